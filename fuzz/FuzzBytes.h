#pragma once
// Reads a fuzz input as a stream of choices; past its end every choice is 0
// and every text empty, so a short input is a short, valid run.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzbytes {

class FuzzBytes {
public:
    FuzzBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
    // A number in [0, n); n > 0.
    uint32_t pick(uint32_t n)
    {
        uint32_t value = byte();
        if (n > 256)
            value = value << 8 | byte();
        return value % n;
    }
    // Up to 32 bytes of raw text, its length first.
    std::string text()
    {
        const size_t length = byte() % 33;
        std::string out;
        for (size_t i = 0; i < length && !empty(); ++i)
            out += char(byte());
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace fuzzbytes
