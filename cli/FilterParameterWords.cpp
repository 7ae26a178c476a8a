/*
 * Separates the --param pairs from a command's words and turns each value into a number or a
 * vector. Pairs keep their order and repeated keys, and the remaining words keep theirs for
 * Arguments to parse.
 */
#include "cli/FilterParameterWords.h"

#include "cli/Arguments.h"

namespace duet::cli {

namespace {

FilterValue parseParameterValue(const std::string& text, const std::string& key) {
    if (text.find(',') == std::string::npos) return parseNumber(text, "--param " + key);
    FilterVector v;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        // An empty element, as in "1,,2" or "1,", is refused by parseNumber. For the last element
        // comma is npos, and the count still reaches the end of the text.
        v.push_back(parseNumber(text.substr(start, comma - start), "--param " + key));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return v;
}

} // namespace

std::vector<std::pair<std::string, FilterValue>>
takeFilterParameters(std::vector<std::string>& words) {
    std::vector<std::pair<std::string, FilterValue>> params;
    std::vector<std::string> rest;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] != "--param") {
            rest.push_back(words[i]);
            continue;
        }
        if (i + 1 >= words.size()) throw UsageError("option --param needs KEY=VALUE");
        const std::string& kv = words[++i];
        auto eq = kv.find('=');
        // Only the first "=" splits, and a key must stand before it.
        if (eq == std::string::npos || eq == 0)
            throw UsageError("--param must be written KEY=VALUE: " + kv);
        std::string key = kv.substr(0, eq);
        params.emplace_back(key, parseParameterValue(kv.substr(eq + 1), key));
    }
    // The caller's words are replaced only after each pair has parsed, so an error leaves them
    // untouched.
    words = std::move(rest);
    return params;
}

} // namespace duet::cli
