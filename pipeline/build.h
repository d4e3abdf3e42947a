// Turning camera-space meshes into shaded, depth-sorted polygon records for the fillers.
#pragma once

#include <array>
#include <cstdint>

#include "pipeline/polygon.h"
#include "pipeline/vector.h"

// The record's depth goes into the low 16 bits of its sort key and its index into the high 16, so
// a frame sorts and draws at most this many records; depths beyond 65535 sort as 65535.
constexpr std::uint32_t kMaxSortedPolygons = 65536;
constexpr std::uint32_t kMaxSortDepth = 65535;

// Whether one plane has all eight box corners outside it: (c0 & c1 & ... & c7 & 31) != 0.
bool allCornersOutside(const std::array<std::uint8_t, 8>& outcodes);
// The OR of the eight outcodes: the planes the object's triangles must be clipped against.
std::uint8_t anyCornersOutside(const std::array<std::uint8_t, 8>& outcodes);
// On projected (screen x, screen y) points, y down: D = (c.y - b.y)(c.x - a.x) - (c.y - a.y)(c.x - b.x);
// front-facing (a -> b -> c counter-clockwise on screen) unless D >= 0, so a NaN D counts as front.
bool isFrontFacing(const Vec3& a, const Vec3& b, const Vec3& c);
// Each byte times s, truncated and masked to 8 bits: (r' << 16) | (g' << 8) | b'.
std::uint32_t scaleColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue, float s);
// Sort key of record index with depth: the depth limited to 0 .. 65535, plus index << 16.
std::uint32_t sortKey(std::int32_t depth, std::uint32_t index);
// Two-pass LSD radix sort of count keys on their low 16 bits into out, stable (equal depths keep
// key order); keys is left in first-pass order. The high 16 bits ride along.
void radixSortKeys(std::uint32_t* keys, std::uint32_t* out, std::uint32_t count);
// radixSortKeys with each pass split over four parts of the keys, each part with its own counters:
// the same out and keys.
void radixSortKeysFast(std::uint32_t* keys, std::uint32_t* out, std::uint32_t count);

// The per-frame geometry (transform, projection, record building, sort) normally takes its fast
// paths: vectorized arithmetic, and per-vertex results shared by the faces around each vertex. With
// reference set it runs the plain per-point and per-triangle code instead, for tests to compare
// records bit for bit.
void useReferenceGeometry(bool reference);
bool referenceGeometry();

// The movie-screen source copied into type-9 records: a frame of 80 x 50 palette bytes (carried in
// the record's texel pointer) and 256 colours. Nothing supplies a movie, so both stay null and
// such records draw nothing.
extern const std::uint32_t* movieFrame;
extern const std::uint32_t* moviePalette;
