#pragma once

#include <string>

namespace duet::cli {

// Which rows of a manifest one worker takes: all, every N-th from I (--rows I/N, so that N
// machines each take their share without talking to each other), or FROM-TO. Rows count
// from 1; I may be 0 to N-1 or 1 to N, as schedulers number their tasks either way.
class RowSelection {
public:
    RowSelection() = default;
    // Throws UsageError for words that are neither I/N nor FROM-TO.
    static RowSelection parse(const std::string& text);

    bool contains(size_t row) const;

private:
    size_t every_ = 1, remainder_ = 0; // rows r with r % every_ == remainder_
    size_t from_ = 1, to_ = static_cast<size_t>(-1);
};

} // namespace duet::cli
