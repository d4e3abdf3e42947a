// The view frustum: its planes, the box test against them, the camera vectors and view matrix, and the
// process-wide current frustum that the clipper reads.
#include "geometry/frustum.h"

#include <cmath>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZEMRIK_FRUSTUM_AVX2 1
#endif

namespace {

Frustum* gCurrentFrustum = nullptr;

}  // namespace

void Frustum::init(float focal, float width, float height) {
    // The 0.0001 rad margin keeps projected points off the view's edges; the half-angles are stored
    // as floats before cos and sin see them, like every other stored value of the pipeline.
    const float alpha = static_cast<float>(std::atan2(static_cast<double>(width) * 0.5, focal) - 0.0001);
    const float beta = static_cast<float>(std::atan2(static_cast<double>(height) * 0.5, focal) - 0.0001);
    const float cosA = static_cast<float>(std::cos(static_cast<double>(alpha)));
    const float sinA = static_cast<float>(std::sin(static_cast<double>(alpha)));
    const float cosB = static_cast<float>(std::cos(static_cast<double>(beta)));
    const float sinB = static_cast<float>(std::sin(static_cast<double>(beta)));

    planes[0] = {{cosA, 0.0f, sinA}, 0.0f};   // left, kOutLeft
    planes[1] = {{-cosA, 0.0f, sinA}, 0.0f};  // right, kOutRight
    planes[2] = {{0.0f, cosB, sinB}, 0.0f};   // top, kOutTop
    planes[3] = {{0.0f, -cosB, sinB}, 0.0f};  // bottom, kOutBottom
    planes[4] = {{0.0f, 0.0f, 1.0f}, 10.0f};  // near, kOutNear
}

void Frustum::classifyBox(const std::array<Vec4, 8>& box, std::array<std::uint8_t, 8>& outcodes) const {
    for (int k = 0; k < 8; ++k) {
        const Vec3 p = xyz(box[k]);
        std::uint8_t code = 0;
        if (signedDistance(p, planes[4]) < 0.0) code |= kOutNear;
        if (signedDistance(p, planes[0]) < 0.0) code |= kOutLeft;
        if (signedDistance(p, planes[1]) < 0.0) code |= kOutRight;
        if (signedDistance(p, planes[2]) < 0.0) code |= kOutTop;
        if (signedDistance(p, planes[3]) < 0.0) code |= kOutBottom;
        outcodes[k] = code;
    }
}

#ifdef ZEMRIK_FRUSTUM_AVX2
namespace {

// classifyBox on four corners per vector: each lane takes signedDistance's products and sums in its
// order, and the comparison in double is the scalar one (NaN is not below 0). No FMA in the target.
__attribute__((target("avx2"))) void classifyBoxAvx2(const Frustum& frustum, const std::array<Vec4, 8>& box,
                                                     std::array<std::uint8_t, 8>& outcodes) {
    for (int group = 0; group < 8; group += 4) {
        __m128 row0 = _mm_loadu_ps(&box[group].x);
        __m128 row1 = _mm_loadu_ps(&box[group + 1].x);
        __m128 row2 = _mm_loadu_ps(&box[group + 2].x);
        __m128 row3 = _mm_loadu_ps(&box[group + 3].x);
        _MM_TRANSPOSE4_PS(row0, row1, row2, row3);
        const __m256d x = _mm256_cvtps_pd(row0);
        const __m256d y = _mm256_cvtps_pd(row1);
        const __m256d z = _mm256_cvtps_pd(row2);
        std::uint32_t codes = 0;  // byte k: the outcode of corner group + k
        for (const ClipPlane& order : kClipOrder) {
            const Plane& plane = frustum.planes[order.index];
            const __m256d zz = _mm256_mul_pd(z, _mm256_set1_pd(plane.normal.z));
            const __m256d yy = _mm256_mul_pd(y, _mm256_set1_pd(plane.normal.y));
            const __m256d xx = _mm256_mul_pd(x, _mm256_set1_pd(plane.normal.x));
            const __m256d distance =
                _mm256_sub_pd(_mm256_add_pd(_mm256_add_pd(zz, yy), xx), _mm256_set1_pd(plane.distance));
            const auto below = static_cast<std::uint32_t>(
                _mm256_movemask_pd(_mm256_cmp_pd(distance, _mm256_setzero_pd(), _CMP_LT_OQ)));
            // Lane bits 0..3 spread to bit 0 of bytes 0..3 (the shifted copies never overlap).
            codes |= ((below * 0x00204081u) & 0x01010101u) * order.bit;
        }
        for (int k = 0; k < 4; ++k) outcodes[group + k] = static_cast<std::uint8_t>(codes >> (8 * k));
    }
}

}  // namespace
#endif

void Frustum::classifyBoxFast(const std::array<Vec4, 8>& box, std::array<std::uint8_t, 8>& outcodes) const {
#ifdef ZEMRIK_FRUSTUM_AVX2
    if (vectorGeometry()) {
        classifyBoxAvx2(*this, box, outcodes);
        return;
    }
#endif
    classifyBox(box, outcodes);
}

void Frustum::setCamera(const Vec3& position, float roll, const Vec3& target) {
    eye = position;
    vecSub(target, position, forward);
    vecNormalize(forward);
    // The world direction drawn downward on screen: (0, -1, 0) at roll 0, so world +y points up.
    down = {static_cast<float>(std::sin(static_cast<double>(roll))),
            static_cast<float>(-std::cos(static_cast<double>(roll))), 0.0f};
    vecNormalize(down);
}

void Frustum::buildViewMatrix(Matrix4& view, Matrix4& rotation) const {
    Vec3 d = forward;
    vecNormalize(d);
    Vec3 r;
    vecCross(d, down, r);
    vecNormalize(r);
    Vec3 u;
    vecCross(r, d, u);
    vecNormalize(u);
    rotation = {{r.x, r.y, r.z, 0.0f, u.x, u.y, u.z, 0.0f, d.x, d.y, d.z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
    const Matrix4 translation = {
        {1.0f, 0.0f, 0.0f, -eye.x, 0.0f, 1.0f, 0.0f, -eye.y, 0.0f, 0.0f, 1.0f, -eye.z, 0.0f, 0.0f, 0.0f, 1.0f}};
    // A world point p lands at (r.(p - eye), u.(p - eye), d.(p - eye)): right, down, depth.
    matMultiply(rotation, translation, view);
}

void setCurrentFrustum(Frustum* frustum) {
    gCurrentFrustum = frustum;
}

Frustum* currentFrustum() {
    return gCurrentFrustum;
}
