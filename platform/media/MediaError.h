#pragma once

#include "platform/base/Error.h"

#include <string>

namespace duet {

// Errors of the media layer use the domain "Media" and these codes.
enum MediaErrorCode : int {
    kMediaCannotOpen = 1,   // missing, empty, truncated or not a movie
    kMediaNoVideoTrack,     // the operation needs a video track and there is none
    kMediaDecodeFailed,     // the data cannot be decoded
    kMediaEncodeFailed,     // the encoder or the container refused the frames
    kMediaCannotWrite,      // the output cannot be created, or a file is in the way
    kMediaInvalidArgument,  // a range, time or description that makes no sense
    kMediaCancelled,        // the job was cancelled
    kMediaEmptyComposition, // nothing to export
};

inline Error mediaError(MediaErrorCode code, std::string description) {
    return Error{"Media", code, std::move(description)};
}

} // namespace duet
