#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace duet {

// An absolute address (scheme, host, path...) as text that parses. Addresses handed over
// by outside services are checked with this before anything fetches or opens them.
class WebAddress {
public:
    // Nothing when the text is not an absolute address (no scheme, spaces, a bad port...).
    static std::optional<WebAddress> parse(std::string_view text);
    // The text when it is an http or https address with a host, else nothing: the only
    // kinds of link we fetch or hand to the system's opener.
    static std::optional<std::string> webLink(std::string_view text);

    const std::string& text() const { return text_; }
    const std::string& scheme() const { return scheme_; } // lower case
    const std::string& host() const { return host_; }
    bool isWeb() const;

private:
    WebAddress(std::string text, std::string scheme, std::string host);

    std::string text_;
    std::string scheme_;
    std::string host_;
};

} // namespace duet
