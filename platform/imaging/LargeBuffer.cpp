#include "platform/imaging/LargeBuffer.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace duet {

namespace {

constexpr size_t hugePage = size_t(2) << 20;

} // namespace

LargeBuffer::LargeBuffer(size_t bytes, bool zeroed) : size_(bytes) {
    size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    if (rounded == 0) rounded = hugePage;
    auto* p = static_cast<uint8_t*>(std::aligned_alloc(hugePage, rounded));
    if (!p) {
        size_ = 0;
        return;
    }
    // Only a hint: without huge pages the buffer works the same, just more slowly.
    madvise(p, rounded, MADV_HUGEPAGE);
    if (zeroed) std::memset(p, 0, rounded);
    data_.reset(p);
}

void LargeBuffer::Free::operator()(uint8_t* p) const {
    std::free(p);
}

} // namespace duet
