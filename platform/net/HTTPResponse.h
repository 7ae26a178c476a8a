#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace duet {

// What came back for a request that reached a server: the final response after redirects.
struct HTTPResponse {
    int statusCode = 0;
    // In the order the server sent them; only the final response's headers.
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<uint8_t> body;
    // The address that answered, after redirects.
    std::string address;

    // The first header of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

} // namespace duet
