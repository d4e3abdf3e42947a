// Turning one object's faces into records: the per-object context, and the steps the plain walk
// (pipeline/build.cpp) and the per-vertex fast walk (pipeline/fastbuild.cpp) share. Pipeline-internal.
#pragma once

#include <cstdint>

#include "geometry/frustum.h"
#include "geometry/vector.h"
#include "pipeline/build.h"
#include "pipeline/clip.h"
#include "raster/polygon.h"
#include "world/world.h"

// How one walk over the faces turns a front-facing triangle into a record.
struct TriangleStyle {
    std::int32_t type;  // kPolygonFlat, kPolygonTextured or kPolygonMovie
    double uScale;      // texture coordinates 0..1 become texels 0..uScale
    double vScale;
    bool carriesUV;  // u and v are written (and clipped)
    bool shaded;     // flat colour from the light
    const std::uint32_t* texture;
    const std::uint32_t* palette;
};

// What building one object's triangles takes besides the object, made once per object by
// MeshObject::buildLitTriangles or buildMovieTriangles and handed to the walk.
struct ObjectBuild {
    TriangleStyle style;
    const Material& material;  // the flat colour of a shaded style
    Vec3 lightDirection;       // the world's viewDirection; unread by unshaded styles
    std::uint8_t planeMask;    // anyCornersOutside of the object's box: the planes to clip against
};

// The single-precision float nearest 1/3: the mean of three corner depths of an unclipped triangle.
constexpr float kOneThird = 0.33333334f;

inline bool faceInRange(const Face& face, std::uint32_t vertexCount) {
    return static_cast<std::uint32_t>(face.a) < vertexCount && static_cast<std::uint32_t>(face.b) < vertexCount &&
           static_cast<std::uint32_t>(face.c) < vertexCount;
}

// The screen test sees a point behind the eye mirrored through it, which reverses the winding of a
// triangle reaching behind the camera: a back face would be drawn (clipped to the near plane) and a
// front face dropped. Such triangles are judged in camera space instead, by the sign of a . (b x c),
// which is the sign the screen test gives whenever all three points lie in front of the eye.
inline bool facesCamera(const MeshObject& object, const Vec3* projected, std::uint32_t a, std::uint32_t b,
                        std::uint32_t c) {
    if (projected[a].z > 0.0f && projected[b].z > 0.0f && projected[c].z > 0.0f) {
        return isFrontFacing(projected[a], projected[b], projected[c]);
    }
    const Vec4& p = object.transformedVertices[a];
    const Vec4& q = object.transformedVertices[b];
    const Vec4& r = object.transformedVertices[c];
    const double crossX = static_cast<double>(q.y) * r.z - static_cast<double>(q.z) * r.y;
    const double crossY = static_cast<double>(q.z) * r.x - static_cast<double>(q.x) * r.z;
    const double crossZ = static_cast<double>(q.x) * r.y - static_cast<double>(q.y) * r.x;
    const double volume = p.x * crossX + p.y * crossY + p.z * crossZ;
    return !(volume >= 0.0);  // as on screen: not a number counts as facing
}

// The depth of an unclipped triangle from its projected corners: trunc of the sum times kOneThird,
// limited to the int32 range.
inline std::int32_t unclippedDepth(const Vec3& a, const Vec3& b, const Vec3& c) {
    const double zSum = static_cast<double>(a.z) + b.z + c.z;
    const std::int64_t depth = truncDepth(zSum * static_cast<double>(kOneThird));
    return depth > INT32_MAX ? INT32_MAX : (depth < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(depth));
}

// The flat colour of face i under the light: the face normal's cosine to it, from -1 .. 1 to 0 .. 1,
// held as a float and limited to 1.
inline std::uint32_t faceColour(const MeshObject& object, std::uint32_t i, const Vec3& lightDirection,
                                const Material& material) {
    float s = static_cast<float>((dotProduct(xyz(object.faceNormals[i]), lightDirection) + 1.0) * 0.5);
    if (s > 1.0f) s = 1.0f;
    return scaleColour(material.red, material.green, material.blue, s);
}

// The rest of a record once its corners, count and depth are written: the flat colour (read only for
// a shaded style), else the style's texels and, for a movie screen, its palette.
inline void finishRecord(PolygonRecord& out, const TriangleStyle& style, std::uint32_t colour) {
    if (style.shaded) {
        out.colour = colour;
    } else {
        out.texture = style.texture;
        if (style.type == kPolygonMovie) out.palette = style.palette;
    }
}

// Whether the fast walk's per-vertex buffers hold the object (every 3DS object fits: its counts are
// 16-bit); a larger object built by hand takes the plain walk.
bool fastWalkFits(const MeshObject& object);
// The plain walk's records for an object in camera space, with the projection and the per-vertex work
// done once per vertex instead of once per face corner (and in AVX2 where vectorGeometry()); writes
// projectedVertices as projectVertices does. frustum: the one clipTriangle clips against, read only
// when build.planeMask is not 0.
std::uint32_t buildTrianglesFast(MeshObject& object, const ObjectBuild& build, const Frustum* frustum,
                                 PolygonRecord* out);
