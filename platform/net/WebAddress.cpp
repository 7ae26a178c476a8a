/*
 * Checks text with libcurl's URL parser and keeps it beside the scheme and host read from it.
 * Everything starts in parse, the sole caller of the private constructor; webLink runs parse and
 * then isWeb, so it accepts a narrower set of addresses. Failure at any step comes back as an
 * empty optional, without a reason. Nothing here touches the network: a host is judged by its
 * form, not by whether it exists.
 */
#include "platform/net/WebAddress.h"

#include <curl/curl.h>
#include <memory>

namespace duet {

namespace {

// Lets unique_ptr release the parser handle on each way out of parse, the early returns included.
struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

// libcurl allocates the text it hands out, so it is copied and then given back with curl_free. A
// part the address lacks comes back as an empty string, which isWeb relies on to notice a missing
// host.
std::string part(CURLU* handle, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(handle, which, &text, 0) != CURLUE_OK || !text) return {};
    std::string copy(text);
    curl_free(text);
    return copy;
}

} // namespace

WebAddress::WebAddress(std::string text, std::string scheme, std::string host)
    : text_(std::move(text)), scheme_(std::move(scheme)), host_(std::move(host)) {}

std::optional<WebAddress> WebAddress::parse(std::string_view text) {
    std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl_url());
    if (!handle) return std::nullopt;
    // A string_view need not end in a null, which libcurl's C interface needs. The same copy later
    // becomes text(), so callers get their own spelling back, not one rebuilt by the parser.
    std::string copy(text);
    // Other schemes must parse too, so that a caller can tell "not a web link" from "not
    // an address at all".
    if (curl_url_set(handle.get(), CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
        CURLUE_OK)
        return std::nullopt;
    // Moving the copy away does not disturb the two reads beside it: the handle holds its own
    // parsed parts.
    return WebAddress(std::move(copy), part(handle.get(), CURLUPART_SCHEME),
                      part(handle.get(), CURLUPART_HOST));
}

std::optional<std::string> WebAddress::webLink(std::string_view text) {
    auto address = parse(text);
    if (!address || !address->isWeb()) return std::nullopt;
    return address->text();
}

bool WebAddress::isWeb() const {
    return (scheme_ == "http" || scheme_ == "https") && !host_.empty();
}

} // namespace duet
