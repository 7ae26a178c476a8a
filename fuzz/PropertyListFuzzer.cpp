// The property-list reader (XML and binary) behind the stock photo list and the settings.
#include "platform/base/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parsed = duet::parsePropertyList({data, size});
    if (parsed) (void)parsed->dump();
    return 0;
}
