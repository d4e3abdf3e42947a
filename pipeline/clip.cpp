// Sutherland-Hodgman clipping of triangles against the frustum, and their projection into records.
#include "pipeline/clip.h"

#include <cmath>
#include <cstdint>

#include "world/world.h"

namespace {

// A triangle clipped by five planes has at most 8 vertices. Emission stops at 8 all the same, so a
// polygon made slightly non-convex by rounding can never write past the buffers.
constexpr int kClipCapacity = kMaxPolygonVertices;

// The polygon being clipped.
Vec3 clipPositions[kClipCapacity];
float clipU[kClipCapacity];  // texture column per vertex (texels)
float clipV[kClipCapacity];  // texture row per vertex (texels)
// Signed distances to the plane being applied, and bit i set when vertex i is outside it; bit n
// repeats bit 0 so the closing edge sees vertex 0's side.
float clipDistances[kClipCapacity];
std::uint32_t clipOutsideMask = 0;
bool clipCarriesUV = false;

// One clip step's output, copied back into the buffers above.
Vec3 outPositions[kClipCapacity];
float outU[kClipCapacity];
float outV[kClipCapacity];

// Intersection of the edge from outside vertex o to inside vertex i, written as output vertex k.
void emitIntersection(int o, int i, int k) {
    const double dOut = clipDistances[o];
    const double t = dOut / (dOut - static_cast<double>(clipDistances[i]));  // not rounded to float
    const Vec3& po = clipPositions[o];
    const Vec3& pi = clipPositions[i];
    outPositions[k] = {static_cast<float>(po.x + t * (static_cast<double>(pi.x) - po.x)),
                       static_cast<float>(po.y + t * (static_cast<double>(pi.y) - po.y)),
                       static_cast<float>(po.z + t * (static_cast<double>(pi.z) - po.z))};
    if (clipCarriesUV) {
        outU[k] = static_cast<float>(clipU[o] + t * (static_cast<double>(clipU[i]) - clipU[o]));
        outV[k] = static_cast<float>(clipV[o] + t * (static_cast<double>(clipV[i]) - clipV[o]));
    }
}

void emitVertex(int i, int k) {
    outPositions[k] = clipPositions[i];
    if (clipCarriesUV) {
        outU[k] = clipU[i];
        outV[k] = clipV[i];
    }
}

}  // namespace

void setClipU(float a, float b, float c) {
    clipU[0] = a;
    clipU[1] = b;
    clipU[2] = c;
}

void setClipV(float a, float b, float c) {
    clipV[0] = a;
    clipV[1] = b;
    clipV[2] = c;
}

int classifyVertices(int count, const Plane& plane) {
    clipOutsideMask = 0;
    int outside = 0;
    for (int i = 0; i < count; ++i) {
        clipDistances[i] = static_cast<float>(signedDistance(clipPositions[i], plane));
        if (clipDistances[i] < 0.0f) {
            clipOutsideMask |= 1u << i;
            ++outside;
        }
    }
    clipOutsideMask |= (clipOutsideMask & 1u) << count;
    return outside;
}

int clipAgainstPlane(int count) {
    int k = 0;
    std::uint32_t mask = clipOutsideMask;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1 == count) ? 0 : i + 1;
        const bool curOut = (mask & 1u) != 0;
        const bool nextOut = (mask & 2u) != 0;
        if (!curOut) {
            if (k < kClipCapacity) emitVertex(i, k++);
            if (nextOut && k < kClipCapacity) emitIntersection(j, i, k++);
        } else if (!nextOut) {
            if (k < kClipCapacity) emitIntersection(i, j, k++);
        }
        mask >>= 1;
    }
    clipOutsideMask = mask;
    for (int i = 0; i < k; ++i) {
        clipPositions[i] = outPositions[i];
        if (clipCarriesUV) {
            clipU[i] = outU[i];
            clipV[i] = outV[i];
        }
    }
    return k;
}

const Frustum* clipFrustum(const MeshObject& object) {
    const Frustum* frustum = currentFrustum();
    if (frustum == nullptr && object.world != nullptr) frustum = &object.world->frustum;
    return frustum;
}

bool clipTriangle(const MeshObject& object, std::uint32_t faceIndex, PolygonRecord& record, std::uint8_t planeMask,
                  const FaceTexels& texels) {
    if (record.type == kPolygonTextured || record.type == kPolygonMovie) {
        setClipU(texels.u[0], texels.u[1], texels.u[2]);
        setClipV(texels.v[0], texels.v[1], texels.v[2]);
    }
    return clipTriangle(object, faceIndex, record, planeMask);
}

bool clipTriangle(const MeshObject& object, std::uint32_t faceIndex, PolygonRecord& record, std::uint8_t planeMask) {
    const Frustum* frustum = clipFrustum(object);
    if (frustum == nullptr) return false;
    const Face& face = object.faces[faceIndex];
    clipCarriesUV = record.type == kPolygonTextured || record.type == kPolygonMovie;
    clipPositions[0] = xyz(object.transformedVertices[static_cast<std::uint32_t>(face.a)]);
    clipPositions[1] = xyz(object.transformedVertices[static_cast<std::uint32_t>(face.b)]);
    clipPositions[2] = xyz(object.transformedVertices[static_cast<std::uint32_t>(face.c)]);
    int n = 3;

    for (const ClipPlane& plane : kClipOrder) {
        if ((planeMask & plane.bit) == 0) continue;
        const int outside = classifyVertices(n, frustum->planes[plane.index]);
        if (outside == n) return false;
        if (outside > 0) n = clipAgainstPlane(n);
    }

    std::uint64_t depthSum = 0;
    for (int i = 0; i < n; ++i) {
        const Vec3& p = clipPositions[i];
        const double z = p.z;
        ScreenVertex& corner = record.vertices[i];
        corner.x = screenFixed(p.x * kFocalLength / z + kViewCentreX, kViewWidth);
        corner.y = screenFixed(p.y * kFocalLength / z + kViewCentreY, kViewHeight);
        corner.shade = 0;
        if (clipCarriesUV) {
            corner.u = texelFixed(clipU[i]);
            corner.v = texelFixed(clipV[i]);
        }
        // The depth sum is unsigned 32-bit per corner; held in 64 bits so eight far corners cannot wrap.
        const std::int64_t whole = truncDepth(z);
        depthSum += whole < 0 ? 0u : (whole > UINT32_MAX ? UINT32_MAX : static_cast<std::uint64_t>(whole));
    }
    const std::uint64_t mean = depthSum / static_cast<std::uint64_t>(n);
    record.depth = mean > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(mean);
    record.vertexCount = n;
    return true;
}

bool clipClassifiedTriangle(const MeshObject& object, std::uint32_t faceIndex, PolygonRecord& record,
                            std::uint8_t planeMask, const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                            const FaceTexels& texels) {
    const std::uint8_t any = a.outcode | b.outcode | c.outcode;
    if (any != 0) {
        // Planes are applied in the order of their bits, lowest first, and the triangle reaches the
        // first plane any corner is outside of unchanged: all three outside it is clipTriangle's refusal.
        static_assert(kOutNear < kOutLeft && kOutLeft < kOutRight && kOutRight < kOutTop && kOutTop < kOutBottom);
        const std::uint8_t first = any & static_cast<std::uint8_t>(-any);
        if ((a.outcode & b.outcode & c.outcode & first) != 0) return false;
        return clipTriangle(object, faceIndex, record, planeMask, texels);
    }
    const bool carriesUV = record.type == kPolygonTextured || record.type == kPolygonMovie;
    const ClipVertex* corners[3] = {&a, &b, &c};
    std::uint64_t depthSum = 0;
    for (int i = 0; i < 3; ++i) {
        ScreenVertex& corner = record.vertices[i];
        corner.x = corners[i]->x;
        corner.y = corners[i]->y;
        corner.shade = 0;
        if (carriesUV) {
            corner.u = texelFixed(texels.u[i]);
            corner.v = texelFixed(texels.v[i]);
        }
        depthSum += corners[i]->depth;
    }
    const std::uint64_t mean = depthSum / 3u;
    record.depth = mean > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(mean);
    record.vertexCount = 3;
    return true;
}

void setClipPolygon(const Vec3* positions, const float* u, const float* v, int count, bool carriesUV) {
    clipCarriesUV = carriesUV;
    for (int i = 0; i < count && i < kClipCapacity; ++i) {
        clipPositions[i] = positions[i];
        if (u != nullptr) clipU[i] = u[i];
        if (v != nullptr) clipV[i] = v[i];
    }
}

Vec3 clipPosition(int index) {
    return clipPositions[index];
}
float clipUAt(int index) {
    return clipU[index];
}
float clipVAt(int index) {
    return clipV[index];
}
