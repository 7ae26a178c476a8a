#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace duet {

// UTF-8 text cut to at most `limit` characters (code points), never inside one, with "…"
// in place of what was cut; shorter text comes back as it is. For text from outside that
// is shown where only a line or two fit.
std::string cutToLength(std::string_view text, std::size_t limit);

} // namespace duet
