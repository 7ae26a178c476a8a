#include "platform/graphics/TiffLzwEncoder.h"

#include <algorithm>

namespace duet {

namespace {

constexpr uint32_t kClear = 256, kEndOfInformation = 257, kFirstFree = 258;
constexpr int kMinBits = 9, kMaxBits = 12;
// The table is started again one code before it would need 13 bits.
constexpr uint32_t kTableFull = (1u << kMaxBits) - 2;

// Packs codes most significant bit first.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void put(uint32_t code, int bits) {
        buffer_ = (buffer_ << bits) | code;
        count_ += bits;
        while (count_ >= 8) {
            count_ -= 8;
            out_.push_back(uint8_t(buffer_ >> count_));
        }
    }
    void finish() {
        if (count_ > 0) out_.push_back(uint8_t(buffer_ << (8 - count_)));
        count_ = 0;
    }

private:
    std::vector<uint8_t>& out_;
    uint64_t buffer_ = 0;
    int count_ = 0;
};

// Readers add a table entry for every code but the first after a Clear, one step behind
// the encoder, and widen their codes as soon as the next entry would not fit; the encoder
// widens when it has added the entry that makes the table reach that size.
int widthAfter(uint32_t nextFree, int bits) {
    return nextFree > (1u << bits) - 1 ? bits + 1 : bits;
}

} // namespace

TiffLzwEncoder::TiffLzwEncoder() {
    clearTable();
}

void TiffLzwEncoder::clearTable() {
    if (++generation_ == 0) { // the stamps have come round: start them afresh
        stamps_.fill(0);
        generation_ = 1;
    }
}

size_t TiffLzwEncoder::find(uint32_t key) const {
    size_t slot = size_t((key * 2654435761u) >> (32 - kTableBits));
    while (stamps_[slot] == generation_ && keys_[slot] != key)
        slot = (slot + 1) & (kSlots - 1);
    return slot;
}

void TiffLzwEncoder::encode(std::span<const uint8_t> strip, std::vector<uint8_t>& out) {
    BitWriter writer(out);
    int bits = kMinBits;
    uint32_t nextFree = kFirstFree;
    clearTable();
    writer.put(kClear, bits);
    if (strip.empty()) {
        writer.put(kEndOfInformation, bits);
        writer.finish();
        return;
    }
    uint32_t prefix = strip[0];
    for (size_t i = 1; i < strip.size(); ++i) {
        uint8_t byte = strip[i];
        uint32_t key = prefix << 8 | byte;
        size_t slot = find(key);
        if (stamps_[slot] == generation_) {
            prefix = codes_[slot];
            continue;
        }
        writer.put(prefix, bits);
        stamps_[slot] = generation_;
        keys_[slot] = key;
        codes_[slot] = uint16_t(nextFree++);
        if (nextFree == kTableFull) {
            writer.put(kClear, bits);
            clearTable();
            nextFree = kFirstFree;
            bits = kMinBits;
        } else {
            bits = widthAfter(nextFree, bits);
        }
        prefix = byte;
    }
    writer.put(prefix, bits);
    // The reader adds an entry for this last code too, and may widen before the end code.
    ++nextFree;
    if (nextFree == kTableFull) {
        writer.put(kClear, bits);
        bits = kMinBits;
    } else {
        bits = widthAfter(nextFree, bits);
    }
    writer.put(kEndOfInformation, bits);
    writer.finish();
}

} // namespace duet
