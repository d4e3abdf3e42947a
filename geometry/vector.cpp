// Vector and matrix primitives: every intermediate in double, rounded to float only when stored.
#include "geometry/vector.h"

#include <cmath>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZEMRIK_VECTOR_AVX2 1
#endif

void vecNormalize(Vec3& v) {
    const double x = v.x;
    const double y = v.y;
    const double z = v.z;
    const float length = static_cast<float>(std::sqrt(x * x + y * y + z * z));
    // A NaN length fails this test too, so such a vector stays untouched like the zero vector.
    if (!(length > 0.0f)) return;
    v.x = static_cast<float>(x / length);
    v.y = static_cast<float>(y / length);
    v.z = static_cast<float>(z / length);
}

double vecDot(const Vec3& a, const Vec3& b) {
    const double z = static_cast<double>(a.z) * b.z;
    const double y = static_cast<double>(a.y) * b.y;
    const double x = static_cast<double>(a.x) * b.x;
    return z + y + x;
}

void vecCross(const Vec3& a, const Vec3& b, Vec3& out) {
    const double ax = a.x, ay = a.y, az = a.z;
    const double bx = b.x, by = b.y, bz = b.z;
    out.x = static_cast<float>(ay * bz - az * by);
    out.y = static_cast<float>(az * bx - ax * bz);
    out.z = static_cast<float>(ax * by - ay * bx);
}

void vecAdd(const Vec3& a, const Vec3& b, Vec3& out) {
    const double x = static_cast<double>(a.x) + b.x;
    const double y = static_cast<double>(a.y) + b.y;
    const double z = static_cast<double>(a.z) + b.z;
    out.x = static_cast<float>(x);
    out.y = static_cast<float>(y);
    out.z = static_cast<float>(z);
}

void vecSub(const Vec3& a, const Vec3& b, Vec3& out) {
    const double x = static_cast<double>(a.x) - b.x;
    const double y = static_cast<double>(a.y) - b.y;
    const double z = static_cast<double>(a.z) - b.z;
    out.x = static_cast<float>(x);
    out.y = static_cast<float>(y);
    out.z = static_cast<float>(z);
}

// A byte copy: NaN payloads and the sign of zero pass unchanged.
void vecCopy(const Vec3& src, Vec3& dst) {
    std::memcpy(&dst, &src, sizeof(Vec3));
}

void matMultiply(const Matrix4& a, const Matrix4& b, Matrix4& out) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = static_cast<double>(a.m[4 * r + 0]) * b.m[0 + c];
            sum += static_cast<double>(a.m[4 * r + 1]) * b.m[4 + c];
            sum += static_cast<double>(a.m[4 * r + 2]) * b.m[8 + c];
            sum += static_cast<double>(a.m[4 * r + 3]) * b.m[12 + c];
            out.m[4 * r + c] = static_cast<float>(sum);
        }
    }
}

void transformPoints(const Matrix4& m, const Vec4* in, Vec4* out, const Vec3& origin, std::uint32_t count) {
    // The matrix and origin widened once into locals (float to double is exact): stores to out could
    // otherwise be taken to change them, and every point would load and widen them again.
    double k[16];
    for (int e = 0; e < 16; ++e) k[e] = m.m[e];
    const double ox = origin.x, oy = origin.y, oz = origin.z;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The moved point stays in double: it is never stored, so it is never rounded.
        const double q[4] = {static_cast<double>(in[i].x) - ox, static_cast<double>(in[i].y) - oy,
                             static_cast<double>(in[i].z) - oz, static_cast<double>(in[i].w)};
        float result[4];
        for (int r = 0; r < 4; ++r) {
            double sum = k[4 * r + 0] * q[0];
            sum += k[4 * r + 1] * q[1];
            sum += k[4 * r + 2] * q[2];
            sum += k[4 * r + 3] * q[3];
            result[r] = static_cast<float>(sum);
        }
        out[i] = {result[0], result[1], result[2], result[3]};
    }
}

#ifdef ZEMRIK_VECTOR_AVX2
namespace {

// Four rows at once, one double lane per row: each lane takes the same products and sums in the same
// order as the plain loop, and the conversion to float rounds as a scalar cast does, so the bits agree.
// The target is AVX2 without FMA: a fused multiply-add would round once instead of twice.
__attribute__((target("avx2"))) void transformPointsAvx2(const Matrix4& m, const Vec4* in, Vec4* out,
                                                         const Vec3& origin, std::uint32_t count) {
    const __m256d column0 = _mm256_setr_pd(m.m[0], m.m[4], m.m[8], m.m[12]);
    const __m256d column1 = _mm256_setr_pd(m.m[1], m.m[5], m.m[9], m.m[13]);
    const __m256d column2 = _mm256_setr_pd(m.m[2], m.m[6], m.m[10], m.m[14]);
    const __m256d column3 = _mm256_setr_pd(m.m[3], m.m[7], m.m[11], m.m[15]);
    // w - (+0.0) is w itself for every w, -0.0 and NaN included.
    const __m256d shift = _mm256_setr_pd(origin.x, origin.y, origin.z, 0.0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const __m256d q = _mm256_sub_pd(_mm256_cvtps_pd(_mm_loadu_ps(&in[i].x)), shift);
        __m256d sum = _mm256_mul_pd(column0, _mm256_permute4x64_pd(q, 0x00));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(column1, _mm256_permute4x64_pd(q, 0x55)));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(column2, _mm256_permute4x64_pd(q, 0xaa)));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(column3, _mm256_permute4x64_pd(q, 0xff)));
        _mm_storeu_ps(&out[i].x, _mm256_cvtpd_ps(sum));
    }
}

// Four columns of a row at once, one double lane per column: the same products summed in the same
// order as matMultiply's loop.
__attribute__((target("avx2"))) void matMultiplyAvx2(const Matrix4& a, const Matrix4& b, Matrix4& out) {
    const __m256d row0 = _mm256_cvtps_pd(_mm_loadu_ps(&b.m[0]));
    const __m256d row1 = _mm256_cvtps_pd(_mm_loadu_ps(&b.m[4]));
    const __m256d row2 = _mm256_cvtps_pd(_mm_loadu_ps(&b.m[8]));
    const __m256d row3 = _mm256_cvtps_pd(_mm_loadu_ps(&b.m[12]));
    for (int r = 0; r < 4; ++r) {
        __m256d sum = _mm256_mul_pd(_mm256_set1_pd(a.m[4 * r + 0]), row0);
        sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(a.m[4 * r + 1]), row1));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(a.m[4 * r + 2]), row2));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(a.m[4 * r + 3]), row3));
        _mm_storeu_ps(&out.m[4 * r], _mm256_cvtpd_ps(sum));
    }
}

// Asked once; the features are read before any static constructor may have run, hence the init.
const bool hasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

}  // namespace
#endif

namespace {

bool vectorGeometryAllowed = true;

}  // namespace

bool vectorGeometry() {
#ifdef ZEMRIK_VECTOR_AVX2
    return hasAvx2 && vectorGeometryAllowed;
#else
    return false;
#endif
}

void allowVectorGeometry(bool allow) {
    vectorGeometryAllowed = allow;
}

void matMultiplyFast(const Matrix4& a, const Matrix4& b, Matrix4& out) {
#ifdef ZEMRIK_VECTOR_AVX2
    if (vectorGeometry()) {
        matMultiplyAvx2(a, b, out);
        return;
    }
#endif
    matMultiply(a, b, out);
}

void transformPointsFast(const Matrix4& m, const Vec4* in, Vec4* out, const Vec3& origin, std::uint32_t count) {
#ifdef ZEMRIK_VECTOR_AVX2
    if (vectorGeometry()) {
        transformPointsAvx2(m, in, out, origin, count);
        return;
    }
#endif
    transformPoints(m, in, out, origin, count);
}
