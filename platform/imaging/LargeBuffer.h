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
    explicit LargeBuffer(size_t bytes);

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
