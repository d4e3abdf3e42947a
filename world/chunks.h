// The bounded little-endian reader that every byte of a 3DS file goes through, and chunk names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Reads values from data[position, limit). A read that would pass the limit reads nothing,
// leaves the position alone and returns false; the limit never exceeds the data's size.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size), limit_(size) {}

    std::size_t position() const { return position_; }
    std::size_t limit() const { return limit_; }
    std::size_t left() const { return limit_ - position_; }

    // Reads [start, limit) from now on, both clamped to the data's size.
    void setRange(std::size_t start, std::size_t limit) {
        limit_ = limit < size_ ? limit : size_;
        position_ = start < limit_ ? start : limit_;
    }

    bool skip(std::size_t count) {
        if (count > left()) return false;
        position_ += count;
        return true;
    }
    bool readU8(std::uint8_t& out) {
        if (left() < 1) return false;
        out = data_[position_++];
        return true;
    }
    bool readU16(std::uint16_t& out) {
        if (left() < 2) return false;
        out = static_cast<std::uint16_t>(data_[position_] | data_[position_ + 1] << 8);
        position_ += 2;
        return true;
    }
    bool readU32(std::uint32_t& out) {
        if (left() < 4) return false;
        out = static_cast<std::uint32_t>(data_[position_]) | static_cast<std::uint32_t>(data_[position_ + 1]) << 8 |
              static_cast<std::uint32_t>(data_[position_ + 2]) << 16 |
              static_cast<std::uint32_t>(data_[position_ + 3]) << 24;
        position_ += 4;
        return true;
    }
    // An IEEE single, little-endian.
    bool readF32(float& out) {
        std::uint32_t bits = 0;
        if (!readU32(bits)) return false;
        std::memcpy(&out, &bits, sizeof out);
        return true;
    }
    // A name: bytes up to a 0x00 or 0xFF terminator, which is consumed and not kept. The limit
    // ends a name too, so a name is never longer than what is left.
    std::string readChunkString() {
        std::string text;
        while (position_ < limit_) {
            const std::uint8_t byte = data_[position_++];
            if (byte == 0x00 || byte == 0xFF) break;
            text.push_back(static_cast<char>(byte));
        }
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t limit_;
    std::size_t position_ = 0;
};

constexpr std::size_t kChunkHeaderBytes = 6;  // u16 id, u32 length (the length counts the header)

// A short name for a chunk id ("vertex list"), or nullptr for ids this program does not know.
const char* chunkName(std::uint16_t id);
