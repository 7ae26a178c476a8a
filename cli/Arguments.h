#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace duet::cli {

struct JobCommand;

// Wrong words on the command line: the program says why and exits with status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One command's words: positional arguments and options. Options that take a value are
// named up front; any other word starting with "--" is a flag. "-o" is "--output".
class Arguments {
public:
    Arguments(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
              const std::set<std::string>& flags = {});
    // A job command's words, read with the options it declares.
    Arguments(const std::vector<std::string>& words, const JobCommand& command);

    const std::vector<std::string>& positionals() const { return positionals_; }
    // Exactly n positional arguments, or a UsageError naming what is missing.
    void expectPositionals(size_t n, const std::string& names) const;
    bool has(const std::string& option) const {
        return values_.count(option) || flags_.count(option);
    }
    std::optional<std::string> value(const std::string& option) const;
    std::string required(const std::string& option) const;
    double number(const std::string& option, double fallback, double min, double max) const;
    int integer(const std::string& option, int fallback, int min, int max) const;

private:
    std::vector<std::string> positionals_;
    std::map<std::string, std::string> values_;
    std::set<std::string> flags_;
};

// "1.5" -> 1.5; anything else (or trailing words) is a UsageError mentioning what.
double parseNumber(const std::string& text, const std::string& what);
// "12,-4.5" -> {12, -4.5}.
std::pair<double, double> parsePair(const std::string& text, const std::string& what);

} // namespace duet::cli
