#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace duet {

// A zero-filled working buffer for a whole picture's worth of intermediate pixels, backed
// by huge pages where the kernel offers them: a fresh block of tens of megabytes otherwise
// costs a page fault every 4 KiB, which on a virtual machine outweighs a filter's arithmetic.
class LargeBuffer {
public:
    // `zeroed` false leaves the pages untouched for a caller that writes every byte it
    // reads: they are then faulted in by whoever writes them first, threads included.
    explicit LargeBuffer(size_t bytes, bool zeroed = true);

    uint8_t* data() { return data_.get(); }
    const uint8_t* data() const { return data_.get(); }
    size_t size() const { return size_; }
    bool ok() const { return data_ != nullptr; }

private:
    struct Free {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, Free> data_;
    size_t size_ = 0;
};

} // namespace duet
