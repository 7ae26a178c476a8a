#pragma once

#include <cstddef>

namespace duet {

// How urgent work on a global queue is. The pool always takes the most urgent waiting task
// first; within one level tasks start in the order they were posted.
enum class QualityOfService { Background, Utility, Default, UserInitiated, UserInteractive };

inline constexpr int qualityOfServiceLevels = 5;

// The level as an index from 0 (Background) up; a value cast from outside the range is
// taken as the nearest level rather than indexing out of bounds.
constexpr std::size_t qualityOfServiceIndex(QualityOfService qos) {
    int level = static_cast<int>(qos);
    return std::size_t(level < 0                         ? 0
                       : level >= qualityOfServiceLevels ? qualityOfServiceLevels - 1
                                                         : level);
}

} // namespace duet
