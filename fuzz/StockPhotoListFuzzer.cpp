// The stock photo list as the app loads it: a property list of dictionaries naming pictures.
#include "FuzzInput.h"
#include "app/StockPhotoList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)duet::StockPhotoList::load(duet::fuzz::inputFile({data, size}, ".plist"));
    return 0;
}
