// Turning camera-space meshes into shaded, depth-sorted polygon records for the fillers: the object
// tests, the facing test and the shading the build uses, and the switch to its reference paths.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/vector.h"

// Whether one plane has all eight box corners outside it: (c0 & c1 & ... & c7 & 31) != 0.
bool allCornersOutside(const std::array<std::uint8_t, 8>& outcodes);
// The OR of the eight outcodes: the planes the object's triangles must be clipped against.
std::uint8_t anyCornersOutside(const std::array<std::uint8_t, 8>& outcodes);
// On projected (screen x, screen y) points, y down: D = (c.y - b.y)(c.x - a.x) - (c.y - a.y)(c.x - b.x);
// front-facing (a -> b -> c counter-clockwise on screen) unless D >= 0, so a NaN D counts as front.
bool isFrontFacing(const Vec3& a, const Vec3& b, const Vec3& c);
// Each byte times s, truncated and masked to 8 bits: (r' << 16) | (g' << 8) | b'.
std::uint32_t scaleColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue, float s);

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
