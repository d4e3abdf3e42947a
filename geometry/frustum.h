// The view volume: five camera-space clip planes, their outcode bits and the camera vectors.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/vector.h"

// A point p is outside when vecDot(p, normal) - distance < 0; a point on the plane is inside.
struct Plane {
    Vec3 normal;
    float distance;
};

// The signed distance of p to plane in double: dotProduct's sum less the distance, not rounded.
inline double signedDistance(const Vec3& p, const Plane& plane) {
    return dotProduct(p, plane.normal) - static_cast<double>(plane.distance);
}

// Outcode bits, one per plane; a point's outcode is the OR of the planes it is outside of.
enum : std::uint8_t {
    kOutNear = 1,
    kOutLeft = 2,
    kOutRight = 4,
    kOutTop = 8,
    kOutBottom = 16,
};

// The planes in clipping order with their outcode bits; index into Frustum::planes.
struct ClipPlane {
    std::uint8_t bit;
    int index;
};
constexpr ClipPlane kClipOrder[5] = {
    {kOutNear, 4}, {kOutLeft, 0}, {kOutRight, 1}, {kOutTop, 2}, {kOutBottom, 3},
};

class Frustum {
public:
    // planes[0..4]: left, right, top, bottom, near.
    Plane planes[5];
    // Written by setCamera, read by buildViewMatrix.
    Vec3 down;
    Vec3 forward;
    Vec3 eye;

    // Builds the planes from the focal length and the view size less two pixels (512, 638, 358).
    void init(float focal, float width, float height);
    // Writes the outcode of each camera-space box corner (a mesh's transformedBox into its cornerOutcodes).
    void classifyBox(const std::array<Vec4, 8>& box, std::array<std::uint8_t, 8>& outcodes) const;
    // classifyBox with four corners to a vector where vectorGeometry(): the same outcodes.
    void classifyBoxFast(const std::array<Vec4, 8>& box, std::array<std::uint8_t, 8>& outcodes) const;
    void setCamera(const Vec3& position, float roll, const Vec3& target);
    // view: the full world-to-camera matrix; rotation: the camera rotation alone.
    void buildViewMatrix(Matrix4& view, Matrix4& rotation) const;
};

// The frustum that clipTriangle clips against: the one of the last World constructed.
void setCurrentFrustum(Frustum* frustum);
Frustum* currentFrustum();
