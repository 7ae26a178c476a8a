/*
 * Downloads a picture, decodes the body and wraps the bitmap in an Image together with the
 * orientation the decoder reported.
 */
#include "promo/ImageDownloader.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/net/NetworkSession.h"

namespace duet {

Error ImageDownloader::invalidImageData() {
    return Error{"ImageDownloaderError", -1, "Invalid image data"};
}

void ImageDownloader::downloadImage(const std::string& address, Completion completion) {
    NetworkSession::shared().get(
        address, NetworkSession::pictureBodyLimit,
        [completion = std::move(completion)](Result<HTTPResponse> response) {
            if (!response) return completion(response.error());
            // The status code is not consulted; whether the bytes decode settles the outcome, and
            // a failure here replaces them with invalidImageData.
            auto decoded = decodeImage(response->body);
            if (!decoded) return completion(invalidImageData());
            completion(Image::make(std::move(decoded->bitmap), 1.0, decoded->orientation));
        });
}

} // namespace duet
