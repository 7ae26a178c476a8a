#pragma once

#include "platform/base/Error.h"
#include "promo/DataError.h"
#include "promo/EndPointType.h"
#include "promo/RecordList.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace duet {

class NetworkSession;

// Fetches a promotion list and decodes it. Stateless; one shared instance.
class APIHelper {
public:
    static APIHelper& shared();

    // GETs the endpoint's url and decodes the body as a JSON array of Record. The completion
    // runs on the network client's background queue with the list or a DataError (as an
    // Error, see toError). When the endpoint has no valid url nothing is sent and the
    // completion never runs.
    template <typename Record>
    void request(const EndPointType& endPoint,
                 std::function<void(Result<std::vector<Record>>)> completion) {
        fetchBody(endPoint,
                  [completion = std::move(completion)](Result<std::vector<uint8_t>> body) {
                      if (!body) return completion(body.error());
                      auto records = decodeRecordList<Record>(body.value());
                      if (!records) return completion(toError(DataError::invalidData));
                      completion(std::move(*records));
                  });
    }

    APIHelper(const APIHelper&) = delete;
    APIHelper& operator=(const APIHelper&) = delete;

private:
    explicit APIHelper(NetworkSession& session) : session_(session) {}

    // The body of a 200-to-229 answer, or invalidURL / inalidResponse.
    void fetchBody(const EndPointType& endPoint,
                   std::function<void(Result<std::vector<uint8_t>>)> completion);

    NetworkSession& session_;
};

} // namespace duet
