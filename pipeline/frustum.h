// The view volume: five camera-space clip planes, their outcode bits and the camera vectors.
#pragma once

#include <cstdint>

#include "pipeline/vector.h"

class MeshObject;

// A point p is outside when vecDot(p, normal) - distance < 0; a point on the plane is inside.
struct Plane {
    Vec3 normal;
    float distance;
};

// Outcode bits, one per plane; a point's outcode is the OR of the planes it is outside of.
enum : std::uint8_t {
    kOutNear = 1,
    kOutLeft = 2,
    kOutRight = 4,
    kOutTop = 8,
    kOutBottom = 16,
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
    // Writes object.cornerOutcodes from object.transformedBox.
    void classifyBox(MeshObject& object) const;
    // classifyBox with four corners to a vector where vectorGeometry(): the same outcodes.
    void classifyBoxFast(MeshObject& object) const;
    void setCamera(const Vec3& position, float roll, const Vec3& target);
    // view: the full world-to-camera matrix; rotation: the camera rotation alone.
    void buildViewMatrix(Matrix4& view, Matrix4& rotation) const;
};

// The frustum that clipTriangle clips against: the one of the last World constructed.
void setCurrentFrustum(Frustum* frustum);
Frustum* currentFrustum();
