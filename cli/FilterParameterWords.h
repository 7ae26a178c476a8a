#pragma once

#include "platform/imaging/FilterValue.h"

#include <string>
#include <utility>
#include <vector>

namespace duet::cli {

// The --param KEY=VALUE words, which may repeat, taken out of a command's words: VALUE "x"
// is a number and "x,y[,...]" a vector. A UsageError for a word that is not of that form
// or a number that is not finite.
std::vector<std::pair<std::string, FilterValue>>
takeFilterParameters(std::vector<std::string>& words);

} // namespace duet::cli
