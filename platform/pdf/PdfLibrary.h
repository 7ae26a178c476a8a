#pragma once

#include "platform/base/Error.h"

namespace duet {

// Opens libharu, which is loaded when the first PDF is written: a document checks this
// before its first call, so a system without the library gets a failed save that says why.
Status openPdfLibrary();

} // namespace duet
