// The frame's depth sort: keys of depth and record index, and the two-pass radix sort that orders them.
#pragma once

#include <cstdint>

// The record's depth goes into the low 16 bits of its sort key and its index into the high 16, so
// a frame sorts and draws at most this many records; depths beyond 65535 sort as 65535.
constexpr std::uint32_t kMaxSortedPolygons = 65536;
constexpr std::uint32_t kMaxSortDepth = 65535;

// Sort key of record index with depth: the depth limited to 0 .. 65535, plus index << 16.
std::uint32_t sortKey(std::int32_t depth, std::uint32_t index);
// Two-pass LSD radix sort of count keys on their low 16 bits into out, stable (equal depths keep
// key order); keys is left in first-pass order. The high 16 bits ride along.
void radixSortKeys(std::uint32_t* keys, std::uint32_t* out, std::uint32_t count);
// radixSortKeys with each pass split over four parts of the keys, each part with its own counters:
// the same out and keys.
void radixSortKeysFast(std::uint32_t* keys, std::uint32_t* out, std::uint32_t count);
