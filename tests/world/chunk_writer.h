// Builds 3DS bytes in a test: nested chunks with their lengths filled in when they close.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ChunkWriter {
public:
    // Opens a chunk; its length is written by the matching end().
    ChunkWriter& begin(std::uint16_t id) {
        u16(id);
        open_.push_back(bytes_.size());
        u32(0);
        return *this;
    }
    ChunkWriter& end() {
        const std::size_t at = open_.back();
        open_.pop_back();
        const auto length = static_cast<std::uint32_t>(bytes_.size() - at + 2);
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(length >> (8 * i));
        spans_.push_back({at - 2, bytes_.size()});
        return *this;
    }

    // The file cut at size, with every chunk that the cut passes through shortened to end there,
    // so that the innermost one loses the tail of its own content.
    std::vector<std::uint8_t> clippedAt(std::size_t size) const {
        std::vector<std::uint8_t> cut(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(size));
        for (const auto& [start, finish] : spans_) {
            if (start + 6 > size || finish <= size) continue;
            const auto length = static_cast<std::uint32_t>(size - start);
            for (int i = 0; i < 4; ++i) cut[start + 2 + i] = static_cast<std::uint8_t>(length >> (8 * i));
        }
        return cut;
    }
    // A chunk with a raw length, for malformed files; nothing is closed later.
    ChunkWriter& header(std::uint16_t id, std::uint32_t length) { return u16(id).u32(length); }

    ChunkWriter& u8(std::uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    ChunkWriter& u16(std::uint16_t v) { return u8(static_cast<std::uint8_t>(v)).u8(static_cast<std::uint8_t>(v >> 8)); }
    ChunkWriter& u32(std::uint32_t v) {
        return u16(static_cast<std::uint16_t>(v)).u16(static_cast<std::uint16_t>(v >> 16));
    }
    ChunkWriter& f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return u32(bits);
    }
    ChunkWriter& vec(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    // A name and its terminator (0x00, or 0xFF as some writers use).
    ChunkWriter& str(const std::string& text, std::uint8_t terminator = 0x00) {
        for (char ch : text) u8(static_cast<std::uint8_t>(ch));
        return u8(terminator);
    }

    // Convenience for whole chunks.
    ChunkWriter& material(const std::string& name) { return begin(0xA000).str(name).end(); }
    ChunkWriter& diffuseBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return begin(0xA020).begin(0x0011).u8(r).u8(g).u8(b).end().end();
    }
    ChunkWriter& textureMap(const std::string& file) { return begin(0xA200).begin(0xA300).str(file).end().end(); }
    ChunkWriter& vertices(const std::vector<float>& xyz) {
        begin(0x4110).u16(static_cast<std::uint16_t>(xyz.size() / 3));
        for (float v : xyz) f32(v);
        return end();
    }
    // Opens a face list (0x4120) whose material groups may follow before end().
    ChunkWriter& beginFaces(const std::vector<int>& abc) {
        begin(0x4120).u16(static_cast<std::uint16_t>(abc.size() / 3));
        for (std::size_t i = 0; i < abc.size(); i += 3) {
            u16(static_cast<std::uint16_t>(abc[i])).u16(static_cast<std::uint16_t>(abc[i + 1]));
            u16(static_cast<std::uint16_t>(abc[i + 2])).u16(0);
        }
        return *this;
    }
    ChunkWriter& materialGroup(const std::string& name, const std::vector<int>& faces) {
        begin(0x4130).str(name).u16(static_cast<std::uint16_t>(faces.size()));
        for (int f : faces) u16(static_cast<std::uint16_t>(f));
        return end();
    }
    ChunkWriter& texCoords(const std::vector<float>& uv) {
        begin(0x4140).u16(static_cast<std::uint16_t>(uv.size() / 2));
        for (float v : uv) f32(v);
        return end();
    }
    ChunkWriter& segment(std::uint32_t start, std::uint32_t endFrame) {
        return begin(0xB008).u32(start).u32(endFrame).end();
    }
    ChunkWriter& nodeHeader(const std::string& name) { return begin(0xB010).str(name).u16(0).u16(0).u16(0xFFFF).end(); }
    // A track chunk (0xB020 position, 0xB021 rotation, 0xB022 scale, 0xB024 roll): each key is a
    // frame and the floats as stored in the file.
    struct TrackKey {
        std::uint16_t frame;
        std::vector<float> values;
        std::uint16_t flags = 0;  // spline flags: each of the low five bits adds one float
    };
    ChunkWriter& track(std::uint16_t id, const std::vector<TrackKey>& keys) {
        begin(id).u16(0).u32(0).u32(0).u16(static_cast<std::uint16_t>(keys.size())).u16(0);
        for (const TrackKey& key : keys) {
            u16(key.frame).u16(0).u16(key.flags);
            for (int bit = 0; bit < 5; ++bit) {
                if (key.flags >> bit & 1) f32(0.5f);
            }
            for (float v : key.values) f32(v);
        }
        return end();
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::size_t> open_;
    struct Span {
        std::size_t start, end;  // header offset, one past the last byte
    };
    std::vector<Span> spans_;  // closed chunks
};
