#include "cli/Arguments.h"

#include "cli/JobCommands.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace duet::cli {

Arguments::Arguments(const std::vector<std::string>& words,
                     const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flags) {
    for (size_t i = 0; i < words.size(); ++i) {
        std::string w = words[i] == "-o" ? "--output" : words[i];
        // A single dash does not make an option, so "-5" is a positional, and so is "--" itself,
        // which does not end option parsing.
        if (w.rfind("--", 0) != 0 || w == "--") {
            positionals_.push_back(w);
            continue;
        }
        std::string name = w.substr(2);
        if (valueOptions.count(name)) {
            if (i + 1 >= words.size()) throw UsageError("option " + words[i] + " needs a value");
            // The next word is taken whatever it looks like, so "--alpha -1" reads -1. A repeated
            // option keeps its last value.
            values_[name] = words[++i];
        } else if (flags.count(name)) {
            flags_.insert(name);
        } else {
            throw UsageError("unknown option " + words[i]);
        }
    }
}

Arguments::Arguments(const std::vector<std::string>& words, const JobCommand& command)
    : Arguments(words, command.values, command.flags) {}

void Arguments::expectPositionals(size_t n, const std::string& names) const {
    if (positionals_.size() < n) throw UsageError("missing " + names);
    if (positionals_.size() > n) throw UsageError("unexpected argument " + positionals_[n]);
}

std::optional<std::string> Arguments::value(const std::string& option) const {
    auto it = values_.find(option);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string Arguments::required(const std::string& option) const {
    auto v = value(option);
    if (!v) throw UsageError(option == "output" ? "missing -o OUT" : "missing --" + option);
    return *v;
}

namespace {

// The shortest text that reads back as the bound: "0" and "2147483647", not
// "0.000000" and "2147483647.000000".
std::string boundText(double bound) {
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, bound);
    return std::string(text, written.ptr);
}

} // namespace

double Arguments::number(const std::string& option, double fallback, double min, double max) const {
    auto v = value(option);
    if (!v) return fallback;
    double x = parseNumber(*v, "--" + option);
    if (x < min || x > max)
        throw UsageError("--" + option + " must be between " + boundText(min) + " and " +
                         boundText(max));
    return x;
}

int Arguments::integer(const std::string& option, int fallback, int min, int max) const {
    double x = number(option, fallback, min, max);
    if (x != std::floor(x)) throw UsageError("--" + option + " must be a whole number");
    // x lies between two int bounds or is the int fallback, so the cast cannot overflow.
    return int(x);
}

double parseNumber(const std::string& text, const std::string& what) {
    char* end = nullptr;
    double x = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.5x" leaves end short of the
    // terminator. "inf" and "nan" are read whole and need the isfinite test.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(x))
        throw UsageError(what + " is not a number: " + text);
    return x;
}

std::pair<double, double> parsePair(const std::string& text, const std::string& what) {
    auto comma = text.find(',');
    if (comma == std::string::npos) throw UsageError(what + " must be written X,Y: " + text);
    // Only the first comma splits: "1,2,3" hands "2,3" to parseNumber, which refuses it.
    return {parseNumber(text.substr(0, comma), what), parseNumber(text.substr(comma + 1), what)};
}

} // namespace duet::cli
