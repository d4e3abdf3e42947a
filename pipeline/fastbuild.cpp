// The fast walk of polygon building: each vertex projected, classified and textured once for all the
// faces around it, the facing test without branches, and the AVX2 forms of those per-vertex and
// per-face steps. Every record is the plain walk's (pipeline/build.cpp), bit for bit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "pipeline/triangles.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZEMRIK_BUILD_AVX2 1
#endif

namespace {

static_assert(sizeof(ClipVertex) == 16 && offsetof(ClipVertex, depth) == 8 && offsetof(ClipVertex, outcode) == 12,
              "the vector path stores a corner as four 32-bit lanes");
// Per-vertex results of the fast path, written for one object by prepareVertices and read by
// buildTrianglesFast right after. An unclipped object keeps its corners' screen positions as the plain
// path writes them (from the float projection); a clipped one keeps what clipTriangle works out for a
// corner no plane moves. 3DS counts are 16-bit, so every loaded object fits these buffers; a larger
// object built by hand takes the plain path.
constexpr std::uint32_t kScratchVertices = 65536;
ClipVertex vertexScratch[kScratchVertices];
// The projected screen position of each vertex, widened to double once for the facing test; x is NaN
// for a vertex not in front of the eye (z not above 0), whose faces the screen test does not judge.
struct FacingPoint {
    double x, y;
};
FacingPoint facingPoints[kScratchVertices];
// Each vertex's texture coordinates for the textured styles, as the plain path works them out per
// corner: scaled to texels and rounded to float, and those as 16.16 texels.
struct VertexTexel {
    float u, v;
    Fixed16 fixedU, fixedV;
};
VertexTexel vertexTexels[kScratchVertices];
// The front-facing faces of the object being built, in face order.
constexpr std::uint32_t kScratchFaces = 65536;
std::uint32_t frontFaces[kScratchFaces];
std::uint32_t frontColours[kScratchFaces];  // the flat colour of each listed face

// One vertex of prepareVertices.
void prepareVertex(const Vec4& t, Vec3& projected, ClipVertex& corner, FacingPoint& facing, std::uint8_t planeMask,
                   const Frustum* frustum) {
    const double x = t.x * kFocalLength / t.z + kViewCentreX;
    const double y = t.y * kFocalLength / t.z + kViewCentreY;
    projected = {static_cast<float>(x), static_cast<float>(y), t.z};
    facing = {t.z > 0.0f ? static_cast<double>(projected.x) : std::numeric_limits<double>::quiet_NaN(), projected.y};
    if (planeMask == 0) {
        corner.x = screenFixed(projected.x, kViewWidth);
        corner.y = screenFixed(projected.y, kViewHeight);
        return;
    }
    corner.x = screenFixed(x, kViewWidth);
    corner.y = screenFixed(y, kViewHeight);
    const std::int64_t whole = truncDepth(t.z);
    corner.depth = whole < 0 ? 0u : (whole > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(whole));
    corner.outcode = clipOutcode(xyz(t), *frustum, planeMask);
}

// One vertex of prepareTexels.
void prepareTexel(const TexCoord& uv, double uScale, double vScale, VertexTexel& texel) {
    texel.u = static_cast<float>(uv.u * uScale);
    texel.v = static_cast<float>(uv.v * vScale);
    texel.fixedU = texelFixed(texel.u);
    texel.fixedV = texelFixed(texel.v);
}

#ifdef ZEMRIK_BUILD_AVX2
// prepareTexel on four vertices at a time, two per vector: the products and float roundings are the
// scalar ones, and texelFixed's truncation in 32-bit lanes is its 64-bit one while the value lies
// within +-2^31; a group with a value outside (or NaN) goes one by one.
__attribute__((target("avx2"))) void prepareTexelsAvx2(const TexCoord* uvs, std::uint32_t count, double uScale,
                                                       double vScale) {
    static_assert(sizeof(TexCoord) == 8 && sizeof(VertexTexel) == 16);
    const __m256d scale = _mm256_setr_pd(uScale, vScale, uScale, vScale);
    const __m256d fixedScale = _mm256_set1_pd(65536.0);
    const __m256d low = _mm256_set1_pd(-2147483648.0);
    const __m256d high = _mm256_set1_pd(2147483648.0);
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        // u0 v0 u1 v1 and u2 v2 u3 v3, in texels, rounded to float.
        const __m128 first = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(&uvs[i].u)), scale));
        const __m128 second = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(&uvs[i + 2].u)), scale));
        const __m256d fixedFirst = _mm256_mul_pd(_mm256_cvtps_pd(first), fixedScale);
        const __m256d fixedSecond = _mm256_mul_pd(_mm256_cvtps_pd(second), fixedScale);
        const int inRange = _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(fixedFirst, low, _CMP_GT_OQ),
                                                             _mm256_cmp_pd(fixedFirst, high, _CMP_LT_OQ))) &
                            _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(fixedSecond, low, _CMP_GT_OQ),
                                                             _mm256_cmp_pd(fixedSecond, high, _CMP_LT_OQ)));
        if (inRange != 0xf) {
            for (std::uint32_t k = i; k < i + 4; ++k) prepareTexel(uvs[k], uScale, vScale, vertexTexels[k]);
            continue;
        }
        const __m128i wholeFirst = _mm256_cvttpd_epi32(fixedFirst);
        const __m128i wholeSecond = _mm256_cvttpd_epi32(fixedSecond);
        const __m128i texelsFirst = _mm_castps_si128(first);
        const __m128i texelsSecond = _mm_castps_si128(second);
        // Per vertex: its two floats, then its two 16.16 values.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(vertexTexels + i), _mm_unpacklo_epi64(texelsFirst, wholeFirst));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(vertexTexels + i + 1), _mm_unpackhi_epi64(texelsFirst, wholeFirst));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(vertexTexels + i + 2),
                         _mm_unpacklo_epi64(texelsSecond, wholeSecond));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(vertexTexels + i + 3),
                         _mm_unpackhi_epi64(texelsSecond, wholeSecond));
    }
    for (; i < count; ++i) prepareTexel(uvs[i], uScale, vScale, vertexTexels[i]);
}

// faceColour of the listed faces, four at a time: the cosine and scale in faceColour's order, the limit
// as min(1, s) (which keeps a NaN s), and each byte's product truncated in 32-bit lanes, whose low byte
// is the 64-bit truncation's while the product stays within +-2^31 (a NaN gives 0x80000000, low byte 0,
// as the scalar guard gives 0). A scale below -2^23 could leave that range: such a group goes scalar.
__attribute__((target("avx2"))) void faceColoursAvx2(const MeshObject& object, const std::uint32_t* faces,
                                                     std::uint32_t count, const Vec3& lightDirection,
                                                     const Material& material, std::uint32_t* colours) {
    const Vec4* normals = object.faceNormals.data();
    const __m256d lightX = _mm256_set1_pd(lightDirection.x);
    const __m256d lightY = _mm256_set1_pd(lightDirection.y);
    const __m256d lightZ = _mm256_set1_pd(lightDirection.z);
    const __m256d red = _mm256_set1_pd(material.red);
    const __m256d green = _mm256_set1_pd(material.green);
    const __m256d blue = _mm256_set1_pd(material.blue);
    const __m128i byteMask = _mm_set1_epi32(0xff);
    std::uint32_t f = 0;
    for (; f + 4 <= count; f += 4) {
        __m128 row0 = _mm_loadu_ps(&normals[faces[f]].x);
        __m128 row1 = _mm_loadu_ps(&normals[faces[f + 1]].x);
        __m128 row2 = _mm_loadu_ps(&normals[faces[f + 2]].x);
        __m128 row3 = _mm_loadu_ps(&normals[faces[f + 3]].x);
        _MM_TRANSPOSE4_PS(row0, row1, row2, row3);
        const __m256d zz = _mm256_mul_pd(_mm256_cvtps_pd(row2), lightZ);
        const __m256d yy = _mm256_mul_pd(_mm256_cvtps_pd(row1), lightY);
        const __m256d xx = _mm256_mul_pd(_mm256_cvtps_pd(row0), lightX);
        const __m256d cosine = _mm256_add_pd(_mm256_add_pd(zz, yy), xx);
        const __m128 scale =
            _mm_min_ps(_mm_set1_ps(1.0f),
                       _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_add_pd(cosine, _mm256_set1_pd(1.0)), _mm256_set1_pd(0.5))));
        const __m256d s = _mm256_cvtps_pd(scale);
        if (_mm256_movemask_pd(_mm256_cmp_pd(s, _mm256_set1_pd(-8388608.0), _CMP_LT_OQ)) != 0) {
            for (int k = 0; k < 4; ++k) colours[f + k] = faceColour(object, faces[f + k], lightDirection, material);
            continue;
        }
        const __m128i r = _mm_and_si128(_mm256_cvttpd_epi32(_mm256_mul_pd(red, s)), byteMask);
        const __m128i g = _mm_and_si128(_mm256_cvttpd_epi32(_mm256_mul_pd(green, s)), byteMask);
        const __m128i b = _mm_and_si128(_mm256_cvttpd_epi32(_mm256_mul_pd(blue, s)), byteMask);
        const __m128i colour = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 16), _mm_slli_epi32(g, 8)), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colours + f), colour);
    }
    for (; f < count; ++f) colours[f] = faceColour(object, faces[f], lightDirection, material);
}

// screenFixed of four values, limit * 65536 in top: the lanes not above 0 (NaN among them) become 0.0
// before the truncation, the others are limited to top; the same results as the scalar tests.
__attribute__((target("avx2"))) inline __m128i screenFixed4(__m256d pixels, __m256d top) {
    const __m256d fixed = _mm256_mul_pd(pixels, _mm256_set1_pd(65536.0));
    const __m256d positive = _mm256_cmp_pd(fixed, _mm256_setzero_pd(), _CMP_GT_OQ);
    return _mm256_cvttpd_epi32(_mm256_and_pd(_mm256_min_pd(fixed, top), positive));
}

// prepareVertex on four vertices at a time: each lane evaluates the scalar expressions in their order
// (products, quotient, sums and float roundings alike), so every result has the scalar bits; the
// remaining vertices go one by one. No FMA in the target: nothing may be fused.
__attribute__((target("avx2"))) void prepareVerticesAvx2(const Vec4* transformed, Vec3* projected, std::uint32_t count,
                                                         std::uint8_t planeMask, const Frustum* frustum) {
    const __m256d focal = _mm256_set1_pd(kFocalLength);
    const __m256d centreX = _mm256_set1_pd(kViewCentreX);
    const __m256d centreY = _mm256_set1_pd(kViewCentreY);
    const __m256d topX = _mm256_set1_pd(kViewWidth * 65536.0);
    const __m256d topY = _mm256_set1_pd(kViewHeight * 65536.0);
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128 row0 = _mm_loadu_ps(&transformed[i].x);
        __m128 row1 = _mm_loadu_ps(&transformed[i + 1].x);
        __m128 row2 = _mm_loadu_ps(&transformed[i + 2].x);
        __m128 row3 = _mm_loadu_ps(&transformed[i + 3].x);
        _MM_TRANSPOSE4_PS(row0, row1, row2, row3);
        const __m256d x = _mm256_cvtps_pd(row0);
        const __m256d y = _mm256_cvtps_pd(row1);
        const __m256d z = _mm256_cvtps_pd(row2);
        const __m256d screenX = _mm256_add_pd(_mm256_div_pd(_mm256_mul_pd(x, focal), z), centreX);
        const __m256d screenY = _mm256_add_pd(_mm256_div_pd(_mm256_mul_pd(y, focal), z), centreY);
        const __m128 roundedX = _mm256_cvtpd_ps(screenX);
        const __m128 roundedY = _mm256_cvtpd_ps(screenY);

        const __m256d wideX = _mm256_cvtps_pd(roundedX);
        const __m256d wideY = _mm256_cvtps_pd(roundedY);
        const __m256d inFront = _mm256_cmp_pd(z, _mm256_setzero_pd(), _CMP_GT_OQ);
        const __m256d facingX =
            _mm256_blendv_pd(_mm256_set1_pd(std::numeric_limits<double>::quiet_NaN()), wideX, inFront);
        const __m256d pairs02 = _mm256_unpacklo_pd(facingX, wideY);  // x0 y0 x2 y2
        const __m256d pairs13 = _mm256_unpackhi_pd(facingX, wideY);  // x1 y1 x3 y3
        static_assert(sizeof(FacingPoint) == 16);
        _mm256_storeu_pd(&facingPoints[i].x, _mm256_permute2f128_pd(pairs02, pairs13, 0x20));
        _mm256_storeu_pd(&facingPoints[i + 2].x, _mm256_permute2f128_pd(pairs02, pairs13, 0x31));

        __m128i cornerX, cornerY;
        __m128i depth = _mm_setzero_si128();
        __m128i outside = _mm_setzero_si128();
        if (planeMask == 0) {
            cornerX = screenFixed4(wideX, topX);
            cornerY = screenFixed4(wideY, topY);
        } else {
            cornerX = screenFixed4(screenX, topX);
            cornerY = screenFixed4(screenY, topY);
            // trunc(z) limited to 0 .. UINT32_MAX: below 1 (NaN too) is 0; otherwise floor of z limited
            // to UINT32_MAX, which is trunc for these, converted about 2^31 to stay in int32 range.
            const __m256d atLeastOne = _mm256_cmp_pd(z, _mm256_set1_pd(1.0), _CMP_GE_OQ);
            const __m256d whole = _mm256_floor_pd(_mm256_min_pd(z, _mm256_set1_pd(4294967295.0)));
            const __m128i offset = _mm256_cvtpd_epi32(_mm256_sub_pd(whole, _mm256_set1_pd(2147483648.0)));
            depth = _mm_add_epi32(offset, _mm_set1_epi32(INT32_MIN));
            const __m256i atLeastOneLanes =
                _mm256_permutevar8x32_epi32(_mm256_castpd_si256(atLeastOne), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
            depth = _mm_and_si128(depth, _mm256_castsi256_si128(atLeastOneLanes));
            // The planes of the mask in clipping order, as clipOutcode applies them.
            for (const ClipPlane& order : kClipOrder) {
                if ((planeMask & order.bit) == 0) continue;
                const Plane& plane = frustum->planes[order.index];
                // dotProduct summed z first, then the plane's distance: clipOutcode's expression.
                const __m256d zz = _mm256_mul_pd(z, _mm256_set1_pd(plane.normal.z));
                const __m256d yy = _mm256_mul_pd(y, _mm256_set1_pd(plane.normal.y));
                const __m256d xx = _mm256_mul_pd(x, _mm256_set1_pd(plane.normal.x));
                const __m256d distance =
                    _mm256_sub_pd(_mm256_add_pd(_mm256_add_pd(zz, yy), xx), _mm256_set1_pd(plane.distance));
                const __m128 below = _mm_cmplt_ps(_mm256_cvtpd_ps(distance), _mm_setzero_ps());
                outside = _mm_or_si128(outside, _mm_and_si128(_mm_castps_si128(below), _mm_set1_epi32(order.bit)));
            }
        }

        // Back to one vertex per place: projected x and y as pairs, z copied as it is.
        const __m128 pairs01 = _mm_unpacklo_ps(roundedX, roundedY);  // x0 y0 x1 y1
        const __m128 pairs23 = _mm_unpackhi_ps(roundedX, roundedY);  // x2 y2 x3 y3
        _mm_storel_pi(reinterpret_cast<__m64*>(&projected[i].x), pairs01);
        _mm_storeh_pi(reinterpret_cast<__m64*>(&projected[i + 1].x), pairs01);
        _mm_storel_pi(reinterpret_cast<__m64*>(&projected[i + 2].x), pairs23);
        _mm_storeh_pi(reinterpret_cast<__m64*>(&projected[i + 3].x), pairs23);
        for (std::uint32_t k = i; k < i + 4; ++k) projected[k].z = transformed[k].z;
        if (planeMask == 0) {
            // Only x and y are read for an unclipped object's corners.
            const __m128d corners01 = _mm_castsi128_pd(_mm_unpacklo_epi32(cornerX, cornerY));
            const __m128d corners23 = _mm_castsi128_pd(_mm_unpackhi_epi32(cornerX, cornerY));
            _mm_storel_pd(reinterpret_cast<double*>(vertexScratch + i), corners01);
            _mm_storeh_pd(reinterpret_cast<double*>(vertexScratch + i + 1), corners01);
            _mm_storel_pd(reinterpret_cast<double*>(vertexScratch + i + 2), corners23);
            _mm_storeh_pd(reinterpret_cast<double*>(vertexScratch + i + 3), corners23);
            continue;
        }
        // The whole corner record: x, y, depth, outcode (the outcode byte's padding zero).
        __m128 c0 = _mm_castsi128_ps(cornerX);
        __m128 c1 = _mm_castsi128_ps(cornerY);
        __m128 c2 = _mm_castsi128_ps(depth);
        __m128 c3 = _mm_castsi128_ps(outside);
        _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
        _mm_storeu_ps(reinterpret_cast<float*>(vertexScratch + i), c0);
        _mm_storeu_ps(reinterpret_cast<float*>(vertexScratch + i + 1), c1);
        _mm_storeu_ps(reinterpret_cast<float*>(vertexScratch + i + 2), c2);
        _mm_storeu_ps(reinterpret_cast<float*>(vertexScratch + i + 3), c3);
    }
    for (; i < count; ++i) {
        prepareVertex(transformed[i], projected[i], vertexScratch[i], facingPoints[i], planeMask, frustum);
    }
}

#endif

// projectVertices, and each vertex's corner values into vertexScratch. The projection's division is
// the one both paths need: the plain path rounds the quotient to float, clipTriangle keeps it in double.
void prepareVertices(MeshObject& object, std::uint8_t planeMask, const Frustum* frustum) {
    const Vec4* transformed = object.transformedVertices.data();
    Vec3* projected = object.projectedVertices.data();
#ifdef ZEMRIK_BUILD_AVX2
    if (vectorGeometry()) {
        prepareVerticesAvx2(transformed, projected, object.vertexCount, planeMask, frustum);
        return;
    }
#endif
    for (std::uint32_t i = 0; i < object.vertexCount; ++i) {
        prepareVertex(transformed[i], projected[i], vertexScratch[i], facingPoints[i], planeMask, frustum);
    }
}

}  // namespace

bool fastWalkFits(const MeshObject& object) {
    return object.vertexCount <= kScratchVertices && object.faceCount <= kScratchFaces;
}

std::uint32_t buildTrianglesFast(MeshObject& object, const ObjectBuild& build, const Frustum* frustum,
                                 PolygonRecord* out) {
    const TriangleStyle& style = build.style;
    const std::uint8_t planeMask = build.planeMask;
    prepareVertices(object, planeMask, frustum);
    const Vec3* projected = object.projectedVertices.data();
    // The faces to build first, listed without a branch on the facing (the rare NaN case aside): about
    // half of a mesh faces away, in no order a branch predictor could follow.
    std::uint32_t frontCount = 0;
    for (std::uint32_t i = 0; i < object.faceCount; ++i) {
        const Face& face = object.faces[i];
        bool front = false;
        if (faceInRange(face, object.vertexCount)) {
            const auto a = static_cast<std::uint32_t>(face.a);
            const auto b = static_cast<std::uint32_t>(face.b);
            const auto c = static_cast<std::uint32_t>(face.c);
            // isFrontFacing's D on the widened positions. A number means all three corners are in front
            // of the eye (a corner that is not has x NaN), so its sign is facesCamera's answer; NaN (such
            // a corner, or a NaN position) leaves the question to facesCamera itself.
            const FacingPoint& pa = facingPoints[a];
            const FacingPoint& pb = facingPoints[b];
            const FacingPoint& pc = facingPoints[c];
            const double d = (pc.y - pb.y) * (pc.x - pa.x) - (pc.y - pa.y) * (pc.x - pb.x);
            front = d < 0.0;
            if (d != d) front = facesCamera(object, projected, a, b, c);
        }
        frontFaces[frontCount] = i;
        frontCount += front ? 1u : 0u;
    }
    if (style.carriesUV) {
#ifdef ZEMRIK_BUILD_AVX2
        if (vectorGeometry()) {
            prepareTexelsAvx2(object.uvs.data(), object.vertexCount, style.uScale, style.vScale);
        } else
#endif
        {
            for (std::uint32_t v = 0; v < object.vertexCount; ++v) {
                prepareTexel(object.uvs[v], style.uScale, style.vScale, vertexTexels[v]);
            }
        }
    }
    if (style.shaded) {
#ifdef ZEMRIK_BUILD_AVX2
        if (vectorGeometry()) {
            faceColoursAvx2(object, frontFaces, frontCount, build.lightDirection, build.material, frontColours);
        } else
#endif
        {
            for (std::uint32_t f = 0; f < frontCount; ++f) {
                frontColours[f] = faceColour(object, frontFaces[f], build.lightDirection, build.material);
            }
        }
    }
    std::uint32_t count = 0;
    for (std::uint32_t f = 0; f < frontCount; ++f) {
        const std::uint32_t i = frontFaces[f];
        const Face& face = object.faces[i];
        const auto a = static_cast<std::uint32_t>(face.a);
        const auto b = static_cast<std::uint32_t>(face.b);
        const auto c = static_cast<std::uint32_t>(face.c);
        out->type = style.type;
        const ClipVertex& cornerA = vertexScratch[a];
        const ClipVertex& cornerB = vertexScratch[b];
        const ClipVertex& cornerC = vertexScratch[c];
        const VertexTexel& texelA = vertexTexels[a];
        const VertexTexel& texelB = vertexTexels[b];
        const VertexTexel& texelC = vertexTexels[c];
        if (planeMask != 0) {
            // Only the textured styles read texels: a flat one leaves them alone, unread.
            FaceTexels texels{};
            if (style.carriesUV) texels = {{texelA.u, texelB.u, texelC.u}, {texelA.v, texelB.v, texelC.v}};
            if (!clipClassifiedTriangle(object, i, *out, planeMask, cornerA, cornerB, cornerC, texels)) continue;
        } else {
            out->vertices[0].x = cornerA.x;
            out->vertices[0].y = cornerA.y;
            out->vertices[1].x = cornerB.x;
            out->vertices[1].y = cornerB.y;
            out->vertices[2].x = cornerC.x;
            out->vertices[2].y = cornerC.y;
            out->vertexCount = 3;
            out->depth = unclippedDepth(projected[a], projected[b], projected[c]);
            if (style.carriesUV) {
                out->vertices[0].u = texelA.fixedU;
                out->vertices[1].u = texelB.fixedU;
                out->vertices[2].u = texelC.fixedU;
                out->vertices[0].v = texelA.fixedV;
                out->vertices[1].v = texelB.fixedV;
                out->vertices[2].v = texelC.fixedV;
            }
        }
        finishRecord(*out, style, style.shaded ? frontColours[f] : 0u);
        ++count;
        ++out;
    }
    return count;
}
