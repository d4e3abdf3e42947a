// Clipping one mesh triangle against the view volume and projecting what is left into a record.
#pragma once

#include <cstdint>

#include "geometry/frustum.h"
#include "raster/polygon.h"

class MeshObject;

// Projection of camera-space points: focal length 512 pixels, view centre (320, 180).
constexpr double kFocalLength = 512.0;
constexpr double kViewCentreX = 320.0;
constexpr double kViewCentreY = 180.0;

// Returns trunc(pixels * 65536) limited to [0, limit * 65536]; NaN gives 0. Points inside the
// frustum project to about 1.1 .. 639 by 1.1 .. 359, where the limits never act: they only keep
// degenerate geometry (infinite or NaN coordinates) off the fillers' arithmetic limits.
inline Fixed16 screenFixed(double pixels, double limit) {
    const double fixed = pixels * 65536.0;
    if (!(fixed > 0.0)) return 0;  // negative, or NaN
    const double top = limit * 65536.0;
    if (fixed >= top) return static_cast<Fixed16>(top);
    return static_cast<Fixed16>(fixed);
}
// Returns trunc(texels * 65536) wrapped to 32 bits, as running texture coordinates wrap; NaN gives 0.
inline Fixed16 texelFixed(double texels) {
    const double fixed = texels * 65536.0;
    if (!(fixed > -9.2e18 && fixed < 9.2e18)) return 0;  // NaN or beyond 64 bits
    return static_cast<Fixed16>(static_cast<std::uint32_t>(static_cast<std::int64_t>(fixed)));
}
// Returns trunc(value) for a depth, limited to the int64 range; NaN gives 0.
inline std::int64_t truncDepth(double value) {
    if (value != value) return 0;
    if (value >= 9.2e18) return INT64_MAX;
    if (value <= -9.2e18) return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

// Texture column (u) and row (v) of a face's vertices a, b, c in texels; only textured triangles
// (types 7 and 9) carry them through the clip.
struct FaceTexels {
    float u[3];
    float v[3];
};

// Clips face faceIndex of object (camera space) against the planes whose outcode bits are in
// planeMask, in the order near, left, right, top, bottom, and writes the surviving polygon,
// projected, into record (whose type is already set): corners' x, y, shade (0), u and v for types
// 7 and 9 (from texels), vertexCount, and depth = the integer mean of trunc(z) over the corners.
// Returns false, writing no vertex data, when the triangle lies wholly outside one tested plane.
bool clipTriangle(const MeshObject& object, std::uint32_t faceIndex, PolygonRecord& record, std::uint8_t planeMask,
                  const FaceTexels& texels);

// The same clip with the texture coordinates stored beforehand into the clip buffers' first three
// entries by setClipU and setClipV (which keep them until a clip overwrites them).
void setClipU(float a, float b, float c);
void setClipV(float a, float b, float c);
bool clipTriangle(const MeshObject& object, std::uint32_t faceIndex, PolygonRecord& record, std::uint8_t planeMask);

// The frustum clipTriangle clips against: the current one, else the object's world's; null if neither.
const Frustum* clipFrustum(const MeshObject& object);

// Bit set for each plane of planeMask that the camera-space point p is outside of, judged exactly as
// classifyVertices judges an unclipped corner: the distance rounded to float, below 0.
inline std::uint8_t clipOutcode(const Vec3& p, const Frustum& frustum, std::uint8_t planeMask) {
    std::uint8_t code = 0;
    for (const ClipPlane& order : kClipOrder) {
        if ((planeMask & order.bit) == 0) continue;
        const Plane& plane = frustum.planes[order.index];
        const double distance = dotProduct(p, plane.normal) - static_cast<double>(plane.distance);
        if (static_cast<float>(distance) < 0.0f) code |= order.bit;
    }
    return code;
}

// What clipTriangle works out for a corner that no plane moves, kept per vertex so that the faces
// sharing a vertex do not work it out again.
struct ClipVertex {
    Fixed16 x;  // screenFixed of the projection in double (never rounded to float)
    Fixed16 y;
    std::uint32_t depth;   // trunc(z) limited to 0 .. UINT32_MAX: the corner's term of the depth mean
    std::uint8_t outcode;  // clipOutcode over the object's plane mask
};

// clipTriangle for face faceIndex whose corners a, b, c (in face order) were classified beforehand:
// the same record and the same answer. A triangle inside every plane is written from the corners'
// values, one wholly outside the first plane any corner is outside of is refused, and any other
// goes through clipTriangle.
bool clipClassifiedTriangle(const MeshObject& object, std::uint32_t faceIndex, PolygonRecord& record,
                            std::uint8_t planeMask, const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                            const FaceTexels& texels);

// The two steps of one plane, over the clip buffers (exposed for tests):
// stores every vertex's signed distance to plane and marks the ones below 0; returns how many.
int classifyVertices(int count, const Plane& plane);
// Replaces the polygon by its part inside the plane last classified; returns the new vertex count.
// Every intersection is computed from the outside end of its edge, so an edge shared by two
// triangles is cut at the same point whichever way they walk it.
int clipAgainstPlane(int count);

// Test access to the clip buffers: loads a polygon of up to 8 vertices, and reads it back.
void setClipPolygon(const Vec3* positions, const float* u, const float* v, int count, bool carriesUV);
Vec3 clipPosition(int index);
float clipUAt(int index);
float clipVAt(int index);
