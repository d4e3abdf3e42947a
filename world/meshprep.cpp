// Mesh preparation: bounding box, face normals and vertex normals, computed once at load.
#include <cmath>

#include "world/world.h"

void MeshObject::computeBoundingBox() {
    float halfX = 0.0f, halfY = 0.0f, halfZ = 0.0f;
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        const Vec4& v = vertices[i];
        // Only a strictly greater value replaces the running maximum (a NaN never does).
        if (std::fabs(v.x) > halfX) halfX = std::fabs(v.x);
        if (std::fabs(v.y) > halfY) halfY = std::fabs(v.y);
        if (std::fabs(v.z) > halfZ) halfZ = std::fabs(v.z);
    }
    for (int k = 0; k < 8; ++k) {
        boundingBox[k] = {(k & 4) ? -halfX : halfX, (k & 2) ? -halfY : halfY, (k & 1) ? -halfZ : halfZ, 1.0f};
    }
}

void MeshObject::computeFaceNormals() {
    for (std::uint32_t i = 0; i < faceCount; ++i) {
        const Face& face = faces[i];
        const Vec3 p = xyz(vertices[face.a]);
        const Vec3 q = xyz(vertices[face.b]);
        const Vec3 r = xyz(vertices[face.c]);
        // N = (P - Q) x (R - Q): the operand order fixes which side the normal points to.
        Vec3 u, w, n;
        vecSub(p, q, u);
        vecSub(r, q, w);
        vecCross(u, w, n);
        vecNormalize(n);
        faceNormals[i] = {n.x, n.y, n.z, 1.0f};
    }
}

// Each face adds its normal to its distinct vertices in face order, so every vertex receives the
// same additions in the same order as the scan below: the float sums are bit-identical.
void MeshObject::computeVertexNormals() {
    std::vector<Vec3> sums(vertexCount, Vec3{0.0f, 0.0f, 0.0f});
    for (std::uint32_t j = 0; j < faceCount; ++j) {
        const Face& face = faces[j];
        const Vec3 n = xyz(faceNormals[j]);
        vecAdd(sums[face.a], n, sums[face.a]);
        if (face.b != face.a) vecAdd(sums[face.b], n, sums[face.b]);
        if (face.c != face.a && face.c != face.b) vecAdd(sums[face.c], n, sums[face.c]);
    }
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        vecNormalize(sums[i]);
        vertexNormals[i] = {sums[i].x, sums[i].y, sums[i].z, 1.0f};
    }
}

void MeshObject::computeVertexNormalsByScan() {
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        const auto vertex = static_cast<std::int32_t>(i);
        Vec3 sum{0.0f, 0.0f, 0.0f};
        for (std::uint32_t j = 0; j < faceCount; ++j) {
            const Face& face = faces[j];
            if (face.a == vertex || face.b == vertex || face.c == vertex) vecAdd(sum, xyz(faceNormals[j]), sum);
        }
        vecNormalize(sum);
        vertexNormals[i] = {sum.x, sum.y, sum.z, 1.0f};
    }
}
