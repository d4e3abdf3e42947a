// Construction and sizing of the world model; everything here runs at load time only.
#include "world/world.h"

#include <algorithm>

// A channel value outside the four named ones matches no case, so the track is left unchanged.
void KeyTrack::allocateKeys(KeyChannel channel, std::uint32_t count) {
    switch (channel) {
        case KeyChannel::position:
            positionCount = count;
            positionKeys.assign(count, Key{});
            break;
        case KeyChannel::rotation:
            rotationCount = count;
            rotationKeys.assign(count, Key{});
            break;
        case KeyChannel::scale:
            scaleCount = count;
            scaleKeys.assign(count, Key{});
            break;
        case KeyChannel::roll:
            rollCount = count;
            rollKeys.assign(count, Key{});
            break;
    }
}

void KeyTrack::setPositionKey(std::uint32_t index, std::int32_t frame, const Vec3& v, float extra) {
    // at() throws std::out_of_range when index is at or past the array's length, so a key beyond
    // the count given to allocateKeys is never stored.
    positionKeys.at(index) = {frame, v.x, v.y, v.z, extra};
}

void KeyTrack::setRotationKey(std::uint32_t index, std::int32_t frame, const Vec3& v, float extra) {
    rotationKeys.at(index) = {frame, v.x, v.y, v.z, extra};
}

void KeyTrack::setScaleKey(std::uint32_t index, std::int32_t frame, const Vec3& v, float extra) {
    scaleKeys.at(index) = {frame, v.x, v.y, v.z, extra};
}

void KeyTrack::setRollKey(std::uint32_t index, std::int32_t frame, const Vec3& v, float extra) {
    rollKeys.at(index) = {frame, v.x, v.y, v.z, extra};
}

void MeshObject::setName(const std::string& text) {
    name = text;
}

// Every per-vertex array gets the same length, so one index is valid in all of them; calling again
// discards earlier vertices and normals.
void MeshObject::allocateVertices(std::uint32_t count) {
    vertexCount = count;
    vertices.assign(count, Vec4{0.0f, 0.0f, 0.0f, 1.0f});
    projectedVertices.assign(count, Vec3{0.0f, 0.0f, 0.0f});
    transformedVertices.assign(count, Vec4{0.0f, 0.0f, 0.0f, 1.0f});
    vertexNormals.assign(count, Vec4{0.0f, 0.0f, 0.0f, 1.0f});
    uvs.assign(count, TexCoord{0.0f, 0.0f});
}

void MeshObject::allocateFaces(std::uint32_t count) {
    faceCount = count;
    faces.assign(count, Face{0, 0, 0});
    faceNormals.assign(count, Vec4{0.0f, 0.0f, 0.0f, 1.0f});
}

void MeshObject::setLocalOrigin(const Vec3& v) {
    localOrigin = {v.x, v.y, v.z, 1.0f};
}

World::World(std::uint32_t count)
    : objectCount(count),
      objects(count),
      objectRotations(count, Vec3{0.0f, 0.0f, 0.0f}),
      objectPositions(count, Vec3{0.0f, 0.0f, 0.0f}),
      objectTracks(count) {
    // The newest World's frustum becomes the current one, replacing whatever an earlier world set.
    frustum.init(512.0f, 638.0f, 358.0f);
    setCurrentFrustum(&frustum);
}

World::~World() {
    // Tests build and drop worlds; clipping must never see a frustum that is gone.
    if (currentFrustum() == &frustum) setCurrentFrustum(nullptr);
}

void World::createMaterials(std::uint32_t count) {
    materials.clear();
    if (count > 0) {
        materialCount = count;
        materials.resize(count);
        return;
    }
    // The fallback keeps materialCount at least 1, so an object's materialIndex of 0 still names a
    // material when the file has none.
    materialCount = 1;
    Material fallback;
    fallback.shading = 1;
    fallback.red = 255;
    fallback.green = 127;
    fallback.blue = 63;
    materials.push_back(fallback);
}

void World::allocatePolygonBuffers() {
    std::uint32_t capacity = 0;
    for (const auto& object : objects) {
        // Null slots add nothing; an object with 12 faces and 8 vertices adds 12. Counts set after
        // this call do not grow the buffers.
        if (object) capacity += std::max(object->faceCount, object->vertexCount);
    }
    polygonCapacity = capacity;
    polygons.assign(capacity, PolygonRecord{});
    sortKeys.assign(capacity, 0);
    sortedIndices.assign(capacity, 0);
}
