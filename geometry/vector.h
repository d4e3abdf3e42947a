// Vectors and 4x4 matrices of the 3D side: float storage, double intermediates.
#pragma once

#include <cstdint>

struct Vec3 {
    float x, y, z;
};

struct Vec4 {
    float x, y, z, w;
};

// Row-major: element (row r, column c) is m[4 * r + c]; points are column vectors, p' = M * p,
// and the translation of an affine matrix sits in m[3], m[7], m[11].
struct Matrix4 {
    float m[16];
};

static_assert(sizeof(Vec3) == 12, "Vec3 is three packed floats");
static_assert(sizeof(Vec4) == 16, "Vec4 is four packed floats");
static_assert(sizeof(Matrix4) == 64, "Matrix4 is sixteen packed floats");

// Scales v to unit length; a vector whose float length is 0 (or NaN) is left exactly as it was.
void vecNormalize(Vec3& v);
// a.x*b.x + a.y*b.y + a.z*b.z in double, summed z first; not rounded to float.
double vecDot(const Vec3& a, const Vec3& b);
// out = a x b; out must not alias a or b.
void vecCross(const Vec3& a, const Vec3& b, Vec3& out);
// out = a + b and out = a - b; out may alias a.
void vecAdd(const Vec3& a, const Vec3& b, Vec3& out);
void vecSub(const Vec3& a, const Vec3& b, Vec3& out);
void vecCopy(const Vec3& src, Vec3& dst);
// out = a * b (b applies to a point first); out must not alias a or b.
void matMultiply(const Matrix4& a, const Matrix4& b, Matrix4& out);
// out[i] = m * (in[i] - origin), the origin subtracted from x, y, z only; out must not alias in.
void transformPoints(const Matrix4& m, const Vec4* in, Vec4* out, const Vec3& origin, std::uint32_t count);
// matMultiply with a row's four columns in one vector where vectorGeometry(): the same bits (NaNs
// aside, as for transformPointsFast); out must not alias a or b.
void matMultiplyFast(const Matrix4& a, const Matrix4& b, Matrix4& out);
// transformPoints with the four rows of a point in one vector where vectorGeometry(), the plain loop
// elsewhere: the same bits, except which NaN a NaN result is (x86 passes on one operand's NaN, and
// which operand that is follows the compiler's choice; nothing downstream tells NaNs apart).
void transformPointsFast(const Matrix4& m, const Vec4* in, Vec4* out, const Vec3& origin, std::uint32_t count);

// Whether the geometry's fast paths use their AVX2 forms: true where the processor has AVX2, unless a
// test has turned them off to run the scalar forms a processor without AVX2 takes.
bool vectorGeometry();
void allowVectorGeometry(bool allow);

// vecDot for the per-vertex and per-face loops, inlined: the same double products summed in the same
// order (z, then y, then x), so the same bits.
inline double dotProduct(const Vec3& a, const Vec3& b) {
    const double z = static_cast<double>(a.z) * b.z;
    const double y = static_cast<double>(a.y) * b.y;
    const double x = static_cast<double>(a.x) * b.x;
    return z + y + x;
}

// The first three floats of a Vec4, where a Vec3 is expected (normals, points).
inline Vec3 xyz(const Vec4& v) {
    return {v.x, v.y, v.z};
}
