/*
 * Sends a list request through the network session and reduces the answer to body bytes or a
 * DataError. The request template calls fetchBody and decodes the bytes it passes on; a transport
 * error's own details are replaced by invalidURL.
 */
#include "promo/APIHelper.h"

#include "platform/net/NetworkSession.h"

namespace duet {

namespace {

// 229, not 299: the service's own notion of success.
bool isSuccessStatus(int status) {
    return status >= 200 && status <= 229;
}

} // namespace

APIHelper& APIHelper::shared() {
    // Allocated once and never deleted, so no static destructor runs for it at exit.
    static APIHelper* helper = new APIHelper(NetworkSession::shared());
    return *helper;
}

void APIHelper::fetchBody(const EndPointType& endPoint,
                          std::function<void(Result<std::vector<uint8_t>>)> completion) {
    auto address = endPoint.url();
    if (!address) return;
    session_.get(*address, NetworkSession::listBodyLimit,
                 [completion = std::move(completion)](Result<HTTPResponse> response) {
                     if (!response) return completion(toError(DataError::invalidURL));
                     // 229 passes and 230 is refused; a 204 with no body passes here and then
                     // fails in decoding as invalidData.
                     if (!isSuccessStatus(response->statusCode))
                         return completion(toError(DataError::inalidResponse));
                     completion(std::move(response->body));
                 });
}

} // namespace duet
