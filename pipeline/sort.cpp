// The two-pass LSD radix sort of the frame's depth keys, plain and split over four counter sets.
#include "pipeline/sort.h"

namespace {

// The radix sort's digit counters, turned into output positions in place.
std::uint32_t sortCounters[256];

}  // namespace

std::uint32_t sortKey(std::int32_t depth, std::uint32_t index) {
    const std::uint32_t limited =
        depth < 0
            ? 0u
            : (static_cast<std::uint32_t>(depth) > kMaxSortDepth ? kMaxSortDepth : static_cast<std::uint32_t>(depth));
    return limited + (index << 16);
}

void radixSortKeys(std::uint32_t* keys, std::uint32_t* out, std::uint32_t count) {
    for (int shift = 0; shift < 16; shift += 8) {
        const std::uint32_t* from = keys;
        for (std::uint32_t& counter : sortCounters) counter = 0;
        for (std::uint32_t i = 0; i < count; ++i) ++sortCounters[(from[i] >> shift) & 0xffu];
        std::uint32_t position = 0;
        for (std::uint32_t& counter : sortCounters) {
            const std::uint32_t n = counter;
            counter = position;
            position += n;
        }
        for (std::uint32_t i = 0; i < count; ++i) out[sortCounters[(from[i] >> shift) & 0xffu]++] = from[i];
        // After the low byte the keys take the first pass's order; the high byte's pass leaves it in out.
        if (shift == 0) {
            for (std::uint32_t i = 0; i < count; ++i) keys[i] = out[i];
        }
    }
}

namespace {

// One stable counting pass of radixSortKeys on the byte at shift, whose digits are at most highest.
// Keys of one frame share few depths, so a single set of counters would take run after run of
// increments on one counter, each waiting on the last. Four consecutive parts of the keys count and
// place with their own counters instead; part w's keys of a digit go after parts 0 .. w-1's, which
// keeps the pass stable.
void countingPass(const std::uint32_t* from, std::uint32_t* to, std::uint32_t count, int shift, std::uint32_t highest) {
    constexpr std::uint32_t kParts = 4;
    std::uint32_t counters[kParts][256];
    for (auto& part : counters) {
        for (std::uint32_t d = 0; d <= highest; ++d) part[d] = 0;
    }
    const std::uint32_t part = count / kParts;
    const std::uint32_t* parts[kParts] = {from, from + part, from + 2 * part, from + 3 * part};
    for (std::uint32_t i = 0; i < part; ++i) {
        for (std::uint32_t w = 0; w < kParts; ++w) ++counters[w][(parts[w][i] >> shift) & 0xffu];
    }
    for (std::uint32_t i = kParts * part; i < count; ++i) ++counters[kParts - 1][(from[i] >> shift) & 0xffu];
    std::uint32_t position = 0;
    for (std::uint32_t d = 0; d <= highest; ++d) {
        for (auto& counter : counters) {
            const std::uint32_t n = counter[d];
            counter[d] = position;
            position += n;
        }
    }
    for (std::uint32_t i = 0; i < part; ++i) {
        for (std::uint32_t w = 0; w < kParts; ++w) {
            const std::uint32_t key = parts[w][i];
            to[counters[w][(key >> shift) & 0xffu]++] = key;
        }
    }
    for (std::uint32_t i = kParts * part; i < count; ++i)
        to[counters[kParts - 1][(from[i] >> shift) & 0xffu]++] = from[i];
}

}  // namespace

void radixSortKeysFast(std::uint32_t* keys, std::uint32_t* out, std::uint32_t count) {
    // Below a few dozen keys the counters' set-up outweighs what the split saves.
    if (count < 64) {
        radixSortKeys(keys, out, count);
        return;
    }
    countingPass(keys, out, count, 0, 255);
    std::uint32_t highest = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        keys[i] = out[i];
        const std::uint32_t digit = (out[i] >> 8) & 0xffu;
        highest = digit > highest ? digit : highest;
    }
    countingPass(keys, out, count, 8, highest);
}
