#include "cli/RowSelection.h"

#include "cli/Arguments.h"

#include <cstdlib>

namespace duet::cli {

namespace {

size_t wholeNumber(const std::string& text, const std::string& all) {
    char* end = nullptr;
    unsigned long long n = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || text[0] == '-' || *end != '\0')
        throw UsageError("--rows takes I/N or FROM-TO, not " + all);
    return size_t(n);
}

} // namespace

RowSelection RowSelection::parse(const std::string& text) {
    RowSelection selection;
    if (auto slash = text.find('/'); slash != std::string::npos) {
        size_t i = wholeNumber(text.substr(0, slash), text);
        size_t n = wholeNumber(text.substr(slash + 1), text);
        if (n == 0 || i > n) throw UsageError("--rows I/N needs 0 <= I <= N and N >= 1: " + text);
        selection.every_ = n;
        selection.remainder_ = i % n;
        return selection;
    }
    if (auto dash = text.find('-'); dash != std::string::npos && dash > 0) {
        selection.from_ = wholeNumber(text.substr(0, dash), text);
        selection.to_ = wholeNumber(text.substr(dash + 1), text);
        if (selection.from_ == 0 || selection.from_ > selection.to_)
            throw UsageError("--rows FROM-TO needs 1 <= FROM <= TO: " + text);
        return selection;
    }
    throw UsageError("--rows takes I/N or FROM-TO, not " + text);
}

bool RowSelection::contains(size_t row) const {
    return row % every_ == remainder_ && row >= from_ && row <= to_;
}

} // namespace duet::cli
