#include "platform/net/CurlTransfer.h"

#include "platform/net/NetworkError.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace duet {

namespace {

struct Received {
    HTTPResponse response;
    std::size_t limit = 0;
    bool overflowed = false;
};

size_t takeBody(char* data, size_t size, size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    size_t length = size * count;
    auto& body = received->response.body;
    if (length > received->limit - body.size()) {
        received->overflowed = true;
        return 0; // anything short of `length` makes curl abort the transfer
    }
    body.insert(body.end(), data, data + length);
    return length;
}

std::string trimmed(std::string_view text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

size_t takeHeader(char* data, size_t size, size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    std::string_view line(data, size * count);
    // Every response along a redirect chain starts with its status line; only the last
    // one's headers describe the body we keep.
    if (line.starts_with("HTTP/")) {
        received->response.headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        received->response.headers.emplace_back(trimmed(line.substr(0, colon)),
                                                trimmed(line.substr(colon + 1)));
    }
    return size * count;
}

NetworkErrorCode codeFor(CURLcode code) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return NetworkErrorCode::unsupportedURL;
    case CURLE_URL_MALFORMAT:
        return NetworkErrorCode::badURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return NetworkErrorCode::cannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return NetworkErrorCode::cannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT:
        return NetworkErrorCode::timedOut;
    case CURLE_TOO_MANY_REDIRECTS:
        return NetworkErrorCode::tooManyRedirects;
    case CURLE_PEER_FAILED_VERIFICATION:
        return NetworkErrorCode::serverCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return NetworkErrorCode::secureConnectionFailed;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return NetworkErrorCode::networkConnectionLost;
    default:
        return NetworkErrorCode::unknown;
    }
}

struct EasyHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void configure(CURL* curl, const std::string& address, const TransferLimits& limits,
               Received& received, char* errorText) {
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Links come from outside; nothing but the web may be fetched, also after a redirect.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The time-out is for silence, not for the whole transfer: a large picture over a slow
    // line must still arrive as long as it keeps arriving.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.idleTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.idleTimeoutSeconds);
    // Worker threads must not get curl's alarm signals.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The loopback never goes through a proxy from the environment.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // Refuses a body announced as too large before any of it arrives; the write callback
    // catches the rest (no length, or compressed).
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, takeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, takeHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &received);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
}

} // namespace

Result<HTTPResponse> CurlTransfer::get(const std::string& address, const TransferLimits& limits) {
    initialiseCurlOnce();
    std::unique_ptr<CURL, EasyHandleDeleter> curl(curl_easy_init());
    if (!curl) return networkError(NetworkErrorCode::unknown, "could not start a request");
    Received received;
    received.limit = limits.maxBodyBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    configure(curl.get(), address, limits, received, errorText);

    CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK) {
        if (received.overflowed || code == CURLE_FILESIZE_EXCEEDED)
            return networkError(NetworkErrorCode::dataLengthExceedsMaximum,
                                "the response is larger than " +
                                    std::to_string(limits.maxBodyBytes) + " bytes");
        std::string why = errorText[0] ? errorText : curl_easy_strerror(code);
        return networkError(codeFor(code), why);
    }
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    char* finalAddress = nullptr;
    curl_easy_getinfo(curl.get(), CURLINFO_EFFECTIVE_URL, &finalAddress);
    received.response.statusCode = static_cast<int>(status);
    received.response.address = finalAddress ? finalAddress : address;
    return std::move(received.response);
}

} // namespace duet
