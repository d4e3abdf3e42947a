// 3dsdump: prints the chunk tree of a 3DS file with the values this program reads from it.
#include <cstdio>
#include <string>
#include <vector>

#include "base/datafiles.h"
#include "world/chunks.h"

namespace {

// Ids whose data is nothing but subchunks; dump recurses into them from the first byte of their
// data.
bool isContainer(std::uint16_t id) {
    switch (id) {
        case 0x4D4D:
        case 0x3D3D:
        case 0xAFFF:
        case 0x4100:
        case 0xA010:
        case 0xA020:
        case 0xA030:
        case 0xA200:
        case 0xB000:
        case 0xB002:
        case 0xB003:
        case 0xB004:
        case 0xB005:
            return true;
        default:
            return false;
    }
}

// Prints up to count floats; when the reader's range runs out it prints "<truncated>" and leaves
// the rest unread.
void printFloats(ByteReader& in, int count) {
    for (int i = 0; i < count; ++i) {
        float v;
        if (!in.readF32(v)) {
            std::printf(" <truncated>");
            return;
        }
        std::printf(" %g", static_cast<double>(v));
    }
}

// Prints the data this program reads from a chunk; returns where its subchunks start.
std::size_t describe(ByteReader& in, std::uint16_t id, int verbose) {
    // Shared count for the list cases; if readU16 fails it stays 0, so no entries are read or
    // printed.
    std::uint16_t n = 0;
    switch (id) {
        case 0x4000:
        case 0xA000:
        case 0xA300:
            std::printf(" \"%s\"", in.readChunkString().c_str());
            break;
        case 0x0010:
            printFloats(in, 3);
            break;
        case 0x0011: {
            std::uint8_t r = 0, g = 0, b = 0;
            // The comma operator reads the three bytes in order; any that fail to read print as 0.
            in.readU8(r), in.readU8(g), in.readU8(b);
            std::printf(" %u %u %u", r, g, b);
            break;
        }
        case 0x4110:
        case 0x4140:
            if (in.readU16(n)) std::printf(" count %u", n);
            // Only the first verbose entries are read and printed, with three floats each for
            // 0x4110 and two for 0x4140. That is enough because these ids are not recursed into,
            // so the returned position is not used.
            for (int i = 0; i < n && i < verbose; ++i) {
                std::printf("\n        [%d]", i);
                printFloats(in, id == 0x4110 ? 3 : 2);
            }
            break;
        case 0x4120:
            if (in.readU16(n)) std::printf(" count %u", n);
            // Every face is read, even past the verbose limit, so that the returned position lands
            // after the face list, where dump looks for 0x4120's subchunks; a short read ends the
            // list early.
            for (int i = 0; i < n; ++i) {
                std::uint16_t a = 0, b = 0, c = 0, flags = 0;
                if (!in.readU16(a) || !in.readU16(b) || !in.readU16(c) || !in.readU16(flags)) break;
                if (i < verbose) std::printf("\n        [%d] %u %u %u flags 0x%04X", i, a, b, c, flags);
            }
            break;
        case 0x4130: {
            const std::string name = in.readChunkString();
            if (in.readU16(n)) std::printf(" \"%s\" faces %u", name.c_str(), n);
            break;
        }
        case 0x4160:
            // Skips 36 bytes and prints only the three floats that follow them.
            std::printf(" origin"), in.skip(36), printFloats(in, 3);
            break;
        case 0x4600:
            std::printf(" position"), printFloats(in, 3);
            break;
        case 0x4700:
            printFloats(in, 8);
            break;
        case 0xA100:
            if (in.readU16(n)) std::printf(" %u", n);
            break;
        case 0xB008: {
            std::uint32_t start = 0, end = 0;
            in.readU32(start), in.readU32(end);
            std::printf(" %u .. %u", start, end);
            break;
        }
        case 0xB010:
            std::printf(" \"%s\"", in.readChunkString().c_str()), in.skip(6);
            break;
        case 0xB020:
        case 0xB021:
        case 0xB022:
        case 0xB024: {
            std::uint16_t unused = 0;
            // Skips 10 bytes, then needs both the key count and the next word to be present before
            // printing the count.
            in.skip(10);
            if (in.readU16(n) && in.readU16(unused)) std::printf(" keys %u", n);
            break;
        }
        default:
            break;
    }
    // For pure containers nothing is consumed, so this is the start of the chunk's data.
    return in.position();
}

// Walks the sibling chunks in [start, end), printing each header and its values and recursing into
// chunks that hold subchunks.
void dump(ByteReader& in, std::size_t start, std::size_t end, int depth, int verbose) {
    std::size_t position = start;
    // Position never passes end, because each step moves to a chunkEnd that the length check keeps
    // within end. A tail shorter than a header ends the loop and is reported as stray bytes.
    while (end - position >= kChunkHeaderBytes) {
        in.setRange(position, end);
        std::uint16_t id = 0;
        std::uint32_t length = 0;
        in.readU16(id), in.readU32(length);
        const char* name = chunkName(id);
        std::printf("%*s%08zX %04X %-20s length %u", depth * 2, "", position, id, name ? name : "-", length);
        // A length shorter than a header or reaching past the parent ends this whole level without
        // a stray-byte report.
        if (length < kChunkHeaderBytes || length > end - position) {
            std::printf("  <bad length: %zu bytes left>\n", end - position);
            return;
        }
        const std::size_t chunkEnd = position + length;
        // Confining the range to this chunk's body keeps describe from reading into the next
        // chunk.
        in.setRange(position + kChunkHeaderBytes, chunkEnd);
        const std::size_t data = describe(in, id, verbose);
        std::printf("\n");
        // These non-container ids keep their subchunks after the fixed data that describe has just
        // read.
        const bool holdsChunks = isContainer(id) || id == 0x4000 || id == 0x4120 || id == 0x4600 || id == 0x4700;
        if (holdsChunks) dump(in, data, chunkEnd, depth + 1, verbose);
        position = chunkEnd;
    }
    if (position != end) std::printf("%*s%zu stray bytes\n", depth * 2, "", end - position);
}

}  // namespace

int main(int argc, char** argv) {
    int verbose = 4;
    int first = 1;
    // With -a, verbose becomes 1 << 30, which in practice lifts the per-list print limit, and file
    // names start at argv[2].
    if (argc > 1 && std::string(argv[1]) == "-a") verbose = 1 << 30, first = 2;
    if (argc <= first) {
        std::fprintf(stderr, "usage: 3dsdump [-a] file.3ds...   (-a: every vertex and face)\n");
        return 2;
    }
    int status = 0;
    for (int i = first; i < argc; ++i) {
        std::vector<std::uint8_t> bytes;
        // A file that cannot be read is reported, and the exit status becomes 1, but the remaining
        // files are still dumped.
        if (const Result read = readFileBytes(argv[i], bytes); !read) {
            std::fprintf(stderr, "%s\n", read.text().c_str());
            status = 1;
            continue;
        }
        std::printf("%s: %zu bytes\n", argv[i], bytes.size());
        ByteReader in(bytes.data(), bytes.size());
        dump(in, 0, bytes.size(), 0, verbose);
    }
    return status;
}
