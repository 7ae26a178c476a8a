#include "platform/graphics/OptionalCodecLibrary.h"

#include "platform/base/Console.h"
#include "platform/graphics/CodecSupport.h"

namespace duet {

Error OptionalCodecLibrary::missing() {
    const std::string text =
        format_ + " pictures are skipped: " + library_.soname() + " is not installed";
    std::call_once(said_, [&] { console().line(text); });
    return codecError(kImageCodecUnknownFormat, text);
}

} // namespace duet
