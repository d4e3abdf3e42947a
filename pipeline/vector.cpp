// Vector and matrix primitives: every intermediate in double, rounded to float only when stored.
#include "pipeline/vector.h"

#include <cmath>
#include <cstring>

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
