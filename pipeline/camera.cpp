// Frame setup: the animated camera and objects, and every mesh in camera space (World::render,
// World::transformObjects, MeshObject::transform); the view matrix itself comes from the frustum.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry/frustum.h"
#include "geometry/vector.h"
#include "pipeline/build.h"
#include "pipeline/camera.h"
#include "world/world.h"

namespace {

bool referenceFrameSetup = false;

// Keys per second of scene time.
constexpr float kKeyRate = 25.0f;

// A track without position keys leaves the position as it was.
void samplePosition(const KeyTrack& track, std::uint32_t frameCount, float time, Vec3& position) {
    if (track.positionCount == 0) return;
    const Key* key = track.sample(frameCount, time, kKeyRate);
    position = {key->x, key->y, key->z};
}

// Sines and cosines of a rotation (a, b, c), each of the float angle widened to double.
struct RotationTerms {
    double sa, ca, sb, cb, sc, cc;
};

RotationTerms rotationTerms(const Vec3& rotation) {
    return {std::sin(static_cast<double>(rotation.x)), std::cos(static_cast<double>(rotation.x)),
            std::sin(static_cast<double>(rotation.y)), std::cos(static_cast<double>(rotation.y)),
            std::sin(static_cast<double>(rotation.z)), std::cos(static_cast<double>(rotation.z))};
}

Matrix4 objectMatrixFromTerms(const Matrix4& viewMatrix, const RotationTerms& t, const Vec3& position,
                              void (*multiply)(const Matrix4&, const Matrix4&, Matrix4&)) {
    const double sa = t.sa, ca = t.ca, sb = t.sb, cb = t.cb, sc = t.sc, cc = t.cc;
    const Matrix4 model = {{
        static_cast<float>(cb * cc - sa * sb * sc),
        static_cast<float>(-ca * sc),
        static_cast<float>(sb * cc + sa * cb * sc),
        position.x,
        static_cast<float>(cb * sc + sa * sb * cc),
        static_cast<float>(ca * cc),
        static_cast<float>(sb * sc - sa * cb * cc),
        position.y,
        static_cast<float>(-ca * sb),
        static_cast<float>(sa),
        static_cast<float>(ca * cb),
        position.z,
        0.0f,
        0.0f,
        0.0f,
        1.0f,
    }};
    Matrix4 combined;
    multiply(viewMatrix, model, combined);
    return combined;
}

// objectMatrix keeping the terms of the last rotation seen, and with the vector product: the loaded
// objects' rotations are all zero and never change, so the six sines and cosines per object come out
// the same every time. Rotations are compared bit for bit, so a different zero or NaN is worked out afresh.
Matrix4 objectMatrixReusingTerms(const Matrix4& viewMatrix, const Vec3& rotation, const Vec3& position) {
    static Vec3 lastRotation{0.0f, 0.0f, 0.0f};
    static RotationTerms lastTerms = rotationTerms(lastRotation);
    if (std::memcmp(&rotation, &lastRotation, sizeof(Vec3)) != 0) {
        lastRotation = rotation;
        lastTerms = rotationTerms(rotation);
    }
    return objectMatrixFromTerms(viewMatrix, lastTerms, position, matMultiplyFast);
}

}  // namespace

// viewMatrix * translate(position) * Rz(c) * Rx(a) * Ry(b), rotation = (a, b, c).
Matrix4 objectMatrix(const Matrix4& viewMatrix, const Vec3& rotation, const Vec3& position) {
    return objectMatrixFromTerms(viewMatrix, rotationTerms(rotation), position, matMultiply);
}

void MeshObject::transform(const Matrix4& viewMatrix, const Vec3& rotation, const Vec3& position) {
    if (kind == kObjectSkipped) return;
    const Matrix4 matrix = objectMatrix(viewMatrix, rotation, position);
    const Vec3 origin = xyz(localOrigin);
    transformPoints(matrix, vertices.data(), transformedVertices.data(), origin, vertexCount);
    transformPoints(matrix, boundingBox.data(), transformedBox.data(), origin, 8);
}

void useReferenceFrameSetup(bool reference) {
    referenceFrameSetup = reference;
}

void World::transformObjects() {
    Matrix4 view;
    Matrix4 rotation;
    frustum.buildViewMatrix(view, rotation);
    for (std::uint32_t i = 0; i < objectCount && i < objects.size(); ++i) {
        MeshObject* object = objects[i].get();
        if (object == nullptr || object->kind == kObjectSkipped) continue;
        if (referenceFrameSetup) {
            object->transform(view, objectRotations[i], objectPositions[i]);
            frustum.classifyBox(object->transformedBox, object->cornerOutcodes);
            continue;
        }
        // The box first: the vertices of an object that the box test culls are never read this
        // frame, so they are not transformed.
        const Matrix4 matrix = referenceGeometry()
                                   ? objectMatrix(view, objectRotations[i], objectPositions[i])
                                   : objectMatrixReusingTerms(view, objectRotations[i], objectPositions[i]);
        const Vec3 origin = xyz(object->localOrigin);
        const auto transformAll = referenceGeometry() ? transformPoints : transformPointsFast;
        transformAll(matrix, object->boundingBox.data(), object->transformedBox.data(), origin, 8);
        if (referenceGeometry()) {
            frustum.classifyBox(object->transformedBox, object->cornerOutcodes);
        } else {
            frustum.classifyBoxFast(object->transformedBox, object->cornerOutcodes);
        }
        if (!allCornersOutside(object->cornerOutcodes)) {
            transformAll(matrix, object->vertices.data(), object->transformedVertices.data(), origin,
                         object->vertexCount);
        }
    }
}

void World::render(ViewBuffer view, float time) {
    samplePosition(cameraTrack, frameCount, time, cameraPosition);
    samplePosition(targetTrack, frameCount, time, cameraTarget);
    // From the target towards the camera: the light direction; (0, 0, 0) when the two coincide.
    vecSub(cameraPosition, cameraTarget, viewDirection);
    vecNormalize(viewDirection);
    for (std::uint32_t j = 0; j < objectCount && j < objectTracks.size(); ++j) {
        samplePosition(objectTracks[j], frameCount, time, objectPositions[j]);
    }
    frustum.setCamera(cameraPosition, cameraRoll, cameraTarget);
    transformObjects();
    buildAndDrawPolygons(view);
}
