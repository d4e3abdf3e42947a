// Per-frame polygon building: object culling, projection, back faces, clipping and flat shading in
// the plain walk, the choice between it and the fast walk (pipeline/fastbuild.cpp), and the frame's
// path from the built records through the depth sort to the fillers.
#include "pipeline/build.h"

#include <cstddef>
#include <cstdint>

#include "pipeline/clip.h"
#include "pipeline/sort.h"
#include "pipeline/triangles.h"
#include "raster/polygon.h"
#include "world/world.h"

const std::uint32_t* movieFrame = nullptr;
const std::uint32_t* moviePalette = nullptr;

namespace {

bool referenceGeometryRuns = false;

// The object's material from the world's materials. The loader keeps the index in range; an object
// built by hand falls back to the first material.
const Material& objectMaterial(const MeshObject& object, const Material* materials) {
    std::int32_t index = object.materialIndex;
    if (index < 0 || (object.world != nullptr && static_cast<std::size_t>(index) >= object.world->materials.size())) {
        index = 0;
    }
    return materials[index];
}

// The plain walk: face by face, each corner's projection read from projectedVertices.
std::uint32_t buildTriangles(MeshObject& object, const ObjectBuild& build, PolygonRecord* out) {
    const TriangleStyle& style = build.style;
    const Vec3* projected = object.projectedVertices.data();
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < object.faceCount; ++i) {
        const Face& face = object.faces[i];
        if (!faceInRange(face, object.vertexCount)) continue;
        const auto a = static_cast<std::uint32_t>(face.a);
        const auto b = static_cast<std::uint32_t>(face.b);
        const auto c = static_cast<std::uint32_t>(face.c);
        if (!facesCamera(object, projected, a, b, c)) continue;
        // Texture coordinates in texels (floats), for the textured styles only.
        FaceTexels texels{};
        if (style.carriesUV) {
            const std::uint32_t corners[3] = {a, b, c};
            for (int k = 0; k < 3; ++k) {
                texels.u[k] = static_cast<float>(object.uvs[corners[k]].u * style.uScale);
                texels.v[k] = static_cast<float>(object.uvs[corners[k]].v * style.vScale);
            }
        }

        out->type = style.type;
        if (build.planeMask != 0) {
            if (!clipTriangle(object, i, *out, build.planeMask, texels)) continue;  // out is reused
        } else {
            const Vec3* corners[3] = {&projected[a], &projected[b], &projected[c]};
            for (int k = 0; k < 3; ++k) {
                out->vertices[k].x = screenFixed(corners[k]->x, kViewWidth);
                out->vertices[k].y = screenFixed(corners[k]->y, kViewHeight);
            }
            out->vertexCount = 3;
            out->depth = unclippedDepth(*corners[0], *corners[1], *corners[2]);
            if (style.carriesUV) {
                for (int k = 0; k < 3; ++k) {
                    out->vertices[k].u = texelFixed(texels.u[k]);
                    out->vertices[k].v = texelFixed(texels.v[k]);
                }
            }
        }
        finishRecord(*out, style, style.shaded ? faceColour(object, i, build.lightDirection, build.material) : 0u);
        ++count;
        ++out;
    }
    return count;
}

// The fast walk where it applies, else projectVertices and the plain walk: the same records.
std::uint32_t buildObjectTriangles(MeshObject& object, const ObjectBuild& build, PolygonRecord* out) {
    const Frustum* frustum = clipFrustum(object);
    if (referenceGeometryRuns || !fastWalkFits(object) || (build.planeMask != 0 && frustum == nullptr)) {
        object.projectVertices();
        return buildTriangles(object, build, out);
    }
    return buildTrianglesFast(object, build, frustum, out);
}

std::uint32_t scaleByte(std::uint8_t value, float s) {
    const double scaled = static_cast<double>(value) * static_cast<double>(s);
    // trunc toward zero, masked to 8 bits; a NaN scale gives 0.
    if (!(scaled > -9.2e18 && scaled < 9.2e18)) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(scaled)) & 0xffu;
}

}  // namespace

void useReferenceGeometry(bool reference) {
    referenceGeometryRuns = reference;
}

bool referenceGeometry() {
    return referenceGeometryRuns;
}

bool allCornersOutside(const std::array<std::uint8_t, 8>& outcodes) {
    std::uint8_t all = 31;
    for (std::uint8_t code : outcodes) all &= code;
    return all != 0;
}

std::uint8_t anyCornersOutside(const std::array<std::uint8_t, 8>& outcodes) {
    std::uint8_t any = 0;
    for (std::uint8_t code : outcodes) any |= code;
    return any;
}

bool isFrontFacing(const Vec3& a, const Vec3& b, const Vec3& c) {
    const double d = (static_cast<double>(c.y) - b.y) * (static_cast<double>(c.x) - a.x) -
                     (static_cast<double>(c.y) - a.y) * (static_cast<double>(c.x) - b.x);
    return !(d >= 0.0);
}

std::uint32_t scaleColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue, float s) {
    return (scaleByte(red, s) << 16) | (scaleByte(green, s) << 8) | scaleByte(blue, s);
}

void MeshObject::projectVertices() {
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        const Vec4& t = transformedVertices[i];
        // No guard for z <= 0: such points only reach the facing test of triangles the clipper then cuts.
        projectedVertices[i] = {static_cast<float>(t.x * kFocalLength / t.z + kViewCentreX),
                                static_cast<float>(t.y * kFocalLength / t.z + kViewCentreY), t.z};
    }
}

std::uint32_t MeshObject::buildLitTriangles(const Vec3& lightDirection, PolygonRecord* out, const Material& material) {
    // A texture that was never bound draws as the material's flat colour rather than reading nothing.
    const bool textured = material.hasTexture != 0 && material.texturePixels != nullptr;
    const TriangleStyle style =
        textured ? TriangleStyle{kPolygonTextured, 255.0, 255.0, true, false, material.texturePixels, nullptr}
                 : TriangleStyle{kPolygonFlat, 255.0, 255.0, false, true, nullptr, nullptr};
    return buildObjectTriangles(*this, ObjectBuild{style, material, lightDirection, anyCornersOutside(cornerOutcodes)},
                                out);
}

std::uint32_t MeshObject::buildMovieTriangles(PolygonRecord* out, const Material& material) {
    // Movie frames are 80 x 50 palette images: coordinates 0..1 span columns 0..79 and rows 0..49.
    const TriangleStyle style{kPolygonMovie, 79.0, 49.0, true, false, movieFrame, moviePalette};
    return buildObjectTriangles(
        *this, ObjectBuild{style, material, Vec3{0.0f, 0.0f, 0.0f}, anyCornersOutside(cornerOutcodes)}, out);
}

std::uint32_t MeshObject::buildPolygons(const Vec3& lightDirection, PolygonRecord* out, const Material* materials) {
    if (materials == nullptr || allCornersOutside(cornerOutcodes)) return 0;
    if (movieScreen != 0) return buildMovieTriangles(out, objectMaterial(*this, materials));
    if (kind != kObjectTriangleMesh) return 0;
    return buildLitTriangles(lightDirection, out, objectMaterial(*this, materials));
}

void World::buildAndDrawPolygons(ViewBuffer view) {
    std::uint32_t total = 0;
    const std::uint32_t capacity = static_cast<std::uint32_t>(polygons.size());
    for (std::uint32_t i = 0; i < objectCount && i < objects.size(); ++i) {
        MeshObject* object = objects[i].get();
        // Each object writes at most faceCount records; the buffers were sized for that at load.
        if (object == nullptr || object->faceCount > capacity - total) continue;
        total += object->buildPolygons(viewDirection, polygons.data() + total, materials.data());
    }
    // Keys hold the record index in 16 bits: records past 65535 are not drawn.
    const std::uint32_t drawn = total < kMaxSortedPolygons ? total : kMaxSortedPolygons;
    for (std::uint32_t j = 0; j < drawn; ++j) sortKeys[j] = sortKey(polygons[j].depth, j);
    if (referenceGeometryRuns) {
        radixSortKeys(sortKeys.data(), sortedIndices.data(), drawn);
    } else {
        radixSortKeysFast(sortKeys.data(), sortedIndices.data(), drawn);
    }
    drawPolygonList(sortedIndices.data(), polygons.data(), view, drawn, sizeof(PolygonRecord));
}
