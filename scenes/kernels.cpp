// The per-pixel loops of the 2D scenes in their reference and vector forms, and the choice between them.
#include "scenes/kernels.h"

#include <cstring>

#include "scenes/blend.h"

// SSE2 is every x86-64's baseline, and WebAssembly builds with SIMD translate it to their own vectors.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

// ---- Reference: the plain table look-ups that define the result ----

static void fillBackdropReference(std::uint32_t* view, const std::uint8_t* picture, std::size_t count, int shift,
                                  const std::uint32_t* colours) {
    for (std::size_t i = 0; i < count; ++i) view[i] = colours[(picture[i] + shift) & 7];
}

// Applies one table row per colour byte; the spare byte is carried over untouched.
static inline std::uint32_t multiplyPixel(const std::uint8_t* row, std::uint32_t d) {
    return (d & 0xFF000000u) | static_cast<std::uint32_t>(row[(d >> 16) & 0xFF]) << 16 |
           static_cast<std::uint32_t>(row[(d >> 8) & 0xFF]) << 8 | row[d & 0xFF];
}

static inline std::uint32_t blendPixel(const std::uint8_t* under, const std::uint8_t* over, std::uint32_t d,
                                       std::uint32_t s) {
    std::uint32_t out = d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t value = under[(d >> shift) & 0xFF] + over[(s >> shift) & 0xFF];
        out |= value << shift;
    }
    return out;
}

static void multiplyRectReference(std::uint32_t* view, std::ptrdiff_t viewStride, const std::uint8_t* grey,
                                  std::ptrdiff_t greyStride, int width, int height) {
    const std::uint8_t* table = blendTable().data();
    for (int r = 0; r < height; ++r, view += viewStride, grey += greyStride) {
        for (int c = 0; c < width; ++c) view[c] = multiplyPixel(table + grey[c] * 256, view[c]);
    }
}

static void blendRectReference(std::uint32_t* view, std::ptrdiff_t viewStride, const std::uint32_t* under,
                               std::ptrdiff_t underStride, const std::uint32_t* colour, const std::uint8_t* matte,
                               std::ptrdiff_t sourceStride, int width, int height) {
    const std::uint8_t* table = blendTable().data();
    for (int r = 0; r < height;
         ++r, view += viewStride, under += underStride, colour += sourceStride, matte += sourceStride) {
        for (int c = 0; c < width; ++c) {
            const int m = matte[c];
            view[c] = blendPixel(table + m * 256, table + (255 - m) * 256, under[c], colour[c]);
        }
    }
}

static const SceneKernels referenceKernels{fillBackdropReference, multiplyRectReference, blendRectReference};

#if defined(__SSE2__)

// ---- Vector paths ----
// A pixel seen as two 16-bit lanes is (blue | green << 8, red | spare << 8). Masking keeps the
// "even" bytes (blue, red) in the low halves; a 16-bit shift brings the "odd" ones (green,
// spare) down. Each lane is multiplied by an 8-bit weight with a 16-bit multiply (the product
// a * b <= 65025 fits), and the table entry a * b >> 8 is the product's high byte: shifted down
// for the even bytes, masked in place for the odd ones. The spare byte is multiplied by 256, so
// its high byte is the byte itself. No byte shuffles touch the view pixels.
//
// From a weight w per pixel (one per 32-bit lane):
//   even weights   w | w << 16              (blue, red)
//   odd weights    w | 256 << 16            (green, spare kept)
//   inverse even   0x00FF00FF - even        (255 - w for blue, red)
//   inverse odd    0x000000FF - w           (255 - w for green, 0 for the spare byte)

// ---- SSE2 (every x86-64): four pixels at a time ----

// Four weight bytes to one 32-bit lane each.
static inline __m128i weights4(const std::uint8_t* p) {
    std::int32_t bits;
    std::memcpy(&bits, p, 4);
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bits), zero), zero);
}

static void multiplyRectSse2(std::uint32_t* view, std::ptrdiff_t viewStride, const std::uint8_t* grey,
                             std::ptrdiff_t greyStride, int width, int height) {
    const std::uint8_t* table = blendTable().data();
    const __m128i evenMask = _mm_set1_epi32(0x00FF00FF);
    const __m128i oddMask = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i spareWeight = _mm_set1_epi32(0x01000000);
    for (int r = 0; r < height; ++r, view += viewStride, grey += greyStride) {
        int c = 0;
        for (; c + 4 <= width; c += 4) {
            const __m128i w = weights4(grey + c);
            const __m128i even = _mm_or_si128(w, _mm_slli_epi32(w, 16));
            const __m128i odd = _mm_or_si128(w, spareWeight);
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(view + c));
            const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(d, evenMask), even), 8);
            const __m128i hi = _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(d, 8), odd), oddMask);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(view + c), _mm_or_si128(lo, hi));
        }
        for (; c < width; ++c) view[c] = multiplyPixel(table + grey[c] * 256, view[c]);
    }
}

static void blendRectSse2(std::uint32_t* view, std::ptrdiff_t viewStride, const std::uint32_t* under,
                          std::ptrdiff_t underStride, const std::uint32_t* colour, const std::uint8_t* matte,
                          std::ptrdiff_t sourceStride, int width, int height) {
    const std::uint8_t* table = blendTable().data();
    const __m128i evenMask = _mm_set1_epi32(0x00FF00FF);
    const __m128i oddMask = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i spareWeight = _mm_set1_epi32(0x01000000);
    const __m128i full = _mm_set1_epi32(0x000000FF);
    for (int r = 0; r < height;
         ++r, view += viewStride, under += underStride, colour += sourceStride, matte += sourceStride) {
        int c = 0;
        for (; c + 4 <= width; c += 4) {
            const __m128i w = weights4(matte + c);
            const __m128i even = _mm_or_si128(w, _mm_slli_epi32(w, 16));
            const __m128i odd = _mm_or_si128(w, spareWeight);
            const __m128i inverseEven = _mm_sub_epi16(evenMask, even);
            const __m128i inverseOdd = _mm_sub_epi32(full, w);
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + c));
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour + c));
            const __m128i lo =
                _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(u, evenMask), even), 8),
                              _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(s, evenMask), inverseEven), 8));
            const __m128i hi = _mm_add_epi16(_mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(u, 8), odd), oddMask),
                                             _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(s, 8), inverseOdd), oddMask));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(view + c), _mm_or_si128(lo, hi));
        }
        for (; c < width; ++c) {
            const int m = matte[c];
            view[c] = blendPixel(table + m * 256, table + (255 - m) * 256, under[c], colour[c]);
        }
    }
}

static const SceneKernels sse2Kernels{fillBackdropReference, multiplyRectSse2, blendRectSse2};

#endif  // __SSE2__

#if defined(__wasm_simd128__)

// ---- WebAssembly SIMD: the backdrop sixteen pixels at a time, the multiplies eight ----
// WebAssembly has no 32-bit permute: the colours are split into four planes of eight bytes (blue,
// green, red, spare), each plane is looked up by one byte swizzle of the sixteen indices, and the
// planes are interleaved back into pixels, bytes to pairs and pairs to whole pixels. The multiplies
// are the SSE2 arithmetic with eight weights widened by one load, where the translated SSE2 builds
// each four from a scalar move and two unpacks.

static void fillBackdropWasm(std::uint32_t* view, const std::uint8_t* picture, std::size_t count, int shift,
                             const std::uint32_t* colours) {
    // Rotated as on AVX2, so that picture & 7 is the index.
    std::uint32_t rotated[8];
    for (int i = 0; i < 8; ++i) rotated[i] = colours[(i + shift) & 7];
    std::uint8_t planeBytes[4][16] = {};
    for (int b = 0; b < 4; ++b) {
        for (int i = 0; i < 8; ++i) planeBytes[b][i] = static_cast<std::uint8_t>(rotated[i] >> (8 * b));
    }
    const v128_t blue = wasm_v128_load(planeBytes[0]);
    const v128_t green = wasm_v128_load(planeBytes[1]);
    const v128_t red = wasm_v128_load(planeBytes[2]);
    const v128_t spare = wasm_v128_load(planeBytes[3]);
    const v128_t seven = wasm_i8x16_splat(7);
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const v128_t index = wasm_v128_and(wasm_v128_load(picture + i), seven);
        const v128_t b = wasm_i8x16_swizzle(blue, index);
        const v128_t g = wasm_i8x16_swizzle(green, index);
        const v128_t r = wasm_i8x16_swizzle(red, index);
        const v128_t a = wasm_i8x16_swizzle(spare, index);
        const v128_t blueGreenLow = wasm_i8x16_shuffle(b, g, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
        const v128_t blueGreenHigh =
            wasm_i8x16_shuffle(b, g, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
        const v128_t redSpareLow = wasm_i8x16_shuffle(r, a, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
        const v128_t redSpareHigh =
            wasm_i8x16_shuffle(r, a, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
        wasm_v128_store(view + i, wasm_i16x8_shuffle(blueGreenLow, redSpareLow, 0, 8, 1, 9, 2, 10, 3, 11));
        wasm_v128_store(view + i + 4, wasm_i16x8_shuffle(blueGreenLow, redSpareLow, 4, 12, 5, 13, 6, 14, 7, 15));
        wasm_v128_store(view + i + 8, wasm_i16x8_shuffle(blueGreenHigh, redSpareHigh, 0, 8, 1, 9, 2, 10, 3, 11));
        wasm_v128_store(view + i + 12, wasm_i16x8_shuffle(blueGreenHigh, redSpareHigh, 4, 12, 5, 13, 6, 14, 7, 15));
    }
    for (; i < count; ++i) view[i] = rotated[picture[i] & 7];
}

// Eight weight bytes widened to 32-bit lanes, four in each half.
struct Weights8 {
    v128_t low, high;
};
static inline Weights8 weights8Wasm(const std::uint8_t* p) {
    const v128_t words = wasm_u16x8_load8x8(p);
    return {wasm_u32x4_extend_low_u16x8(words), wasm_u32x4_extend_high_u16x8(words)};
}

static inline v128_t multiply4Wasm(v128_t d, v128_t w) {
    const v128_t evenMask = wasm_i32x4_splat(0x00FF00FF);
    const v128_t oddMask = wasm_i32x4_splat(static_cast<int>(0xFF00FF00u));
    const v128_t even = wasm_v128_or(w, wasm_i32x4_shl(w, 16));
    const v128_t odd = wasm_v128_or(w, wasm_i32x4_splat(0x01000000));
    const v128_t lo = wasm_u16x8_shr(wasm_i16x8_mul(wasm_v128_and(d, evenMask), even), 8);
    const v128_t hi = wasm_v128_and(wasm_i16x8_mul(wasm_u16x8_shr(d, 8), odd), oddMask);
    return wasm_v128_or(lo, hi);
}

static void multiplyRectWasm(std::uint32_t* view, std::ptrdiff_t viewStride, const std::uint8_t* grey,
                             std::ptrdiff_t greyStride, int width, int height) {
    const std::uint8_t* table = blendTable().data();
    for (int r = 0; r < height; ++r, view += viewStride, grey += greyStride) {
        int c = 0;
        for (; c + 8 <= width; c += 8) {
            const Weights8 w = weights8Wasm(grey + c);
            wasm_v128_store(view + c, multiply4Wasm(wasm_v128_load(view + c), w.low));
            wasm_v128_store(view + c + 4, multiply4Wasm(wasm_v128_load(view + c + 4), w.high));
        }
        for (; c < width; ++c) view[c] = multiplyPixel(table + grey[c] * 256, view[c]);
    }
}

static inline v128_t blend4Wasm(v128_t u, v128_t s, v128_t w) {
    const v128_t evenMask = wasm_i32x4_splat(0x00FF00FF);
    const v128_t oddMask = wasm_i32x4_splat(static_cast<int>(0xFF00FF00u));
    const v128_t even = wasm_v128_or(w, wasm_i32x4_shl(w, 16));
    const v128_t odd = wasm_v128_or(w, wasm_i32x4_splat(0x01000000));
    const v128_t inverseEven = wasm_i16x8_sub(evenMask, even);
    const v128_t inverseOdd = wasm_i32x4_sub(wasm_i32x4_splat(0x000000FF), w);
    const v128_t lo = wasm_i16x8_add(wasm_u16x8_shr(wasm_i16x8_mul(wasm_v128_and(u, evenMask), even), 8),
                                     wasm_u16x8_shr(wasm_i16x8_mul(wasm_v128_and(s, evenMask), inverseEven), 8));
    const v128_t hi = wasm_i16x8_add(wasm_v128_and(wasm_i16x8_mul(wasm_u16x8_shr(u, 8), odd), oddMask),
                                     wasm_v128_and(wasm_i16x8_mul(wasm_u16x8_shr(s, 8), inverseOdd), oddMask));
    return wasm_v128_or(lo, hi);
}

static void blendRectWasm(std::uint32_t* view, std::ptrdiff_t viewStride, const std::uint32_t* under,
                          std::ptrdiff_t underStride, const std::uint32_t* colour, const std::uint8_t* matte,
                          std::ptrdiff_t sourceStride, int width, int height) {
    const std::uint8_t* table = blendTable().data();
    for (int r = 0; r < height;
         ++r, view += viewStride, under += underStride, colour += sourceStride, matte += sourceStride) {
        int c = 0;
        for (; c + 8 <= width; c += 8) {
            const Weights8 w = weights8Wasm(matte + c);
            const v128_t low = blend4Wasm(wasm_v128_load(under + c), wasm_v128_load(colour + c), w.low);
            const v128_t high = blend4Wasm(wasm_v128_load(under + c + 4), wasm_v128_load(colour + c + 4), w.high);
            wasm_v128_store(view + c, low);
            wasm_v128_store(view + c + 4, high);
        }
        for (; c < width; ++c) {
            const int m = matte[c];
            view[c] = blendPixel(table + m * 256, table + (255 - m) * 256, under[c], colour[c]);
        }
    }
}

static const SceneKernels wasmKernels{fillBackdropWasm, multiplyRectWasm, blendRectWasm};

#endif  // __wasm_simd128__

#if defined(__x86_64__)

// ---- AVX2: eight pixels at a time ----

#define ZEMRIK_AVX2 __attribute__((target("avx2")))

// Eight weight bytes to one 32-bit lane each.
ZEMRIK_AVX2 static inline __m256i weights8(const std::uint8_t* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

ZEMRIK_AVX2 static void fillBackdropAvx2(std::uint32_t* view, const std::uint8_t* picture, std::size_t count, int shift,
                                         const std::uint32_t* colours) {
    // Rotating the colours by the shift leaves only picture & 7 as the index, and the permute
    // reads just the low three bits of each index.
    std::uint32_t rotated[8];
    for (int i = 0; i < 8; ++i) rotated[i] = colours[(i + shift) & 7];
    const __m256i palette = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rotated));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i index = weights8(picture + i);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(view + i), _mm256_permutevar8x32_epi32(palette, index));
    }
    for (; i < count; ++i) view[i] = rotated[picture[i] & 7];
}

ZEMRIK_AVX2 static void multiplyRectAvx2(std::uint32_t* view, std::ptrdiff_t viewStride, const std::uint8_t* grey,
                                         std::ptrdiff_t greyStride, int width, int height) {
    const std::uint8_t* table = blendTable().data();
    const __m256i evenMask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i oddMask = _mm256_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m256i spareWeight = _mm256_set1_epi32(0x01000000);
    for (int r = 0; r < height; ++r, view += viewStride, grey += greyStride) {
        int c = 0;
        for (; c + 8 <= width; c += 8) {
            const __m256i w = weights8(grey + c);
            const __m256i even = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
            const __m256i odd = _mm256_or_si256(w, spareWeight);
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(view + c));
            const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, evenMask), even), 8);
            const __m256i hi = _mm256_and_si256(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), odd), oddMask);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(view + c), _mm256_or_si256(lo, hi));
        }
        for (; c < width; ++c) view[c] = multiplyPixel(table + grey[c] * 256, view[c]);
    }
}

ZEMRIK_AVX2 static void blendRectAvx2(std::uint32_t* view, std::ptrdiff_t viewStride, const std::uint32_t* under,
                                      std::ptrdiff_t underStride, const std::uint32_t* colour,
                                      const std::uint8_t* matte, std::ptrdiff_t sourceStride, int width, int height) {
    const std::uint8_t* table = blendTable().data();
    const __m256i evenMask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i oddMask = _mm256_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m256i spareWeight = _mm256_set1_epi32(0x01000000);
    const __m256i full = _mm256_set1_epi32(0x000000FF);
    for (int r = 0; r < height;
         ++r, view += viewStride, under += underStride, colour += sourceStride, matte += sourceStride) {
        int c = 0;
        for (; c + 8 <= width; c += 8) {
            const __m256i w = weights8(matte + c);
            const __m256i even = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
            const __m256i odd = _mm256_or_si256(w, spareWeight);
            const __m256i inverseEven = _mm256_sub_epi16(evenMask, even);
            const __m256i inverseOdd = _mm256_sub_epi32(full, w);
            const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + c));
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colour + c));
            const __m256i lo =
                _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(u, evenMask), even), 8),
                                 _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, evenMask), inverseEven), 8));
            const __m256i hi =
                _mm256_add_epi16(_mm256_and_si256(_mm256_mullo_epi16(_mm256_srli_epi16(u, 8), odd), oddMask),
                                 _mm256_and_si256(_mm256_mullo_epi16(_mm256_srli_epi16(s, 8), inverseOdd), oddMask));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(view + c), _mm256_or_si256(lo, hi));
        }
        for (; c < width; ++c) {
            const int m = matte[c];
            view[c] = blendPixel(table + m * 256, table + (255 - m) * 256, under[c], colour[c]);
        }
    }
}

static const SceneKernels avx2Kernels{fillBackdropAvx2, multiplyRectAvx2, blendRectAvx2};

#endif  // __x86_64__

bool kernelPathAvailable(KernelPath path) {
    switch (path) {
        case KernelPath::reference:
            return true;
        case KernelPath::sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case KernelPath::avx2:
#if defined(__x86_64__)
            __builtin_cpu_init();  // may run before the constructors that usually do this
            return __builtin_cpu_supports("avx2");
#else
            return false;
#endif
        case KernelPath::wasm:
#if defined(__wasm_simd128__)
            return true;
#else
            return false;
#endif
    }
    return false;
}

const SceneKernels& sceneKernels(KernelPath path) {
#if defined(__x86_64__)
    if (path == KernelPath::avx2) return avx2Kernels;
#endif
#if defined(__SSE2__)
    if (path == KernelPath::sse2) return sse2Kernels;
#endif
#if defined(__wasm_simd128__)
    if (path == KernelPath::wasm) return wasmKernels;
#endif
    (void)path;
    return referenceKernels;
}

static KernelPath bestKernelPath() {
    if (kernelPathAvailable(KernelPath::wasm)) return KernelPath::wasm;
    if (kernelPathAvailable(KernelPath::avx2)) return KernelPath::avx2;
    if (kernelPathAvailable(KernelPath::sse2)) return KernelPath::sse2;
    return KernelPath::reference;
}

// The reference loops until the choice below runs, so nothing depends on initialization order.
static KernelPath activePath = KernelPath::reference;
static const SceneKernels* active = &referenceKernels;

const SceneKernels& activeKernels() {
    return *active;
}
KernelPath activeKernelPath() {
    return activePath;
}

bool selectKernelPath(KernelPath path) {
    if (!kernelPathAvailable(path)) return false;
    activePath = path;
    active = &sceneKernels(path);
    return true;
}

[[maybe_unused]] static const bool bestChosen = selectKernelPath(bestKernelPath());

const char* kernelPathName(KernelPath path) {
    switch (path) {
        case KernelPath::reference:
            return "reference";
        case KernelPath::sse2:
            return "sse2";
        case KernelPath::avx2:
            return "avx2";
        case KernelPath::wasm:
            return "wasm";
    }
    return "?";
}
