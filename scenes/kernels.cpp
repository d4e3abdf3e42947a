// The per-pixel loops of the 2D scenes in their reference and vector forms, and the choice between them.
#include "scenes/kernels.h"

#include <cstring>

#include "scenes/blend.h"

#if defined(__x86_64__)
#include <immintrin.h>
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

static void blendRectReference(std::uint32_t* view, std::ptrdiff_t viewStride, const std::uint32_t* colour,
                               const std::uint8_t* matte, std::ptrdiff_t sourceStride, int width, int height) {
    const std::uint8_t* table = blendTable().data();
    for (int r = 0; r < height; ++r, view += viewStride, colour += sourceStride, matte += sourceStride) {
        for (int c = 0; c < width; ++c) {
            const int m = matte[c];
            view[c] = blendPixel(table + m * 256, table + (255 - m) * 256, view[c], colour[c]);
        }
    }
}

static const SceneKernels referenceKernels{fillBackdropReference, multiplyRectReference, blendRectReference};

#if defined(__x86_64__)

// ---- SSE2 (every x86-64): four pixels at a time ----
// Bytes widen to 16-bit lanes; a * b <= 65025 fits, and (a * b) >> 8 is the table entry. The
// spare byte is multiplied by 256 and shifted back, so it comes out unchanged.

static inline __m128i loadGrey4(const std::uint8_t* p) {
    std::int32_t bits;
    std::memcpy(&bits, p, 4);
    return _mm_cvtsi32_si128(bits);
}

// Four grey bytes to [g, g, g, 0] per pixel, in the view's byte order.
static inline __m128i spreadGrey4(__m128i g) {
    const __m128i pairs = _mm_unpacklo_epi8(g, g);
    return _mm_and_si128(_mm_unpacklo_epi16(pairs, pairs), _mm_set1_epi32(0x00FFFFFF));
}

static void multiplyRectSse2(std::uint32_t* view, std::ptrdiff_t viewStride, const std::uint8_t* grey,
                             std::ptrdiff_t greyStride, int width, int height) {
    const std::uint8_t* table = blendTable().data();
    const __m128i zero = _mm_setzero_si128();
    const __m128i spare = _mm_set1_epi64x(0x0100000000000000);  // 16-bit lanes 0, 0, 0, 256
    for (int r = 0; r < height; ++r, view += viewStride, grey += greyStride) {
        int c = 0;
        for (; c + 4 <= width; c += 4) {
            const __m128i g = spreadGrey4(loadGrey4(grey + c));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(view + c));
            const __m128i glo = _mm_or_si128(_mm_unpacklo_epi8(g, zero), spare);
            const __m128i ghi = _mm_or_si128(_mm_unpackhi_epi8(g, zero), spare);
            const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), glo), 8);
            const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ghi), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(view + c), _mm_packus_epi16(lo, hi));
        }
        for (; c < width; ++c) view[c] = multiplyPixel(table + grey[c] * 256, view[c]);
    }
}

static void blendRectSse2(std::uint32_t* view, std::ptrdiff_t viewStride, const std::uint32_t* colour,
                          const std::uint8_t* matte, std::ptrdiff_t sourceStride, int width, int height) {
    const std::uint8_t* table = blendTable().data();
    const __m128i zero = _mm_setzero_si128();
    const __m128i spare = _mm_set1_epi64x(0x0100000000000000);  // 16-bit lanes 0, 0, 0, 256
    const __m128i full = _mm_set1_epi64x(0x000000FF00FF00FF);   // 16-bit lanes 255, 255, 255, 0
    for (int r = 0; r < height; ++r, view += viewStride, colour += sourceStride, matte += sourceStride) {
        int c = 0;
        for (; c + 4 <= width; c += 4) {
            const __m128i m = spreadGrey4(loadGrey4(matte + c));
            const __m128i mlo = _mm_unpacklo_epi8(m, zero);
            const __m128i mhi = _mm_unpackhi_epi8(m, zero);
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(view + c));
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour + c));
            const __m128i dlo =
                _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_or_si128(mlo, spare)), 8);
            const __m128i dhi =
                _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_or_si128(mhi, spare)), 8);
            const __m128i slo =
                _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), _mm_sub_epi16(full, mlo)), 8);
            const __m128i shi =
                _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), _mm_sub_epi16(full, mhi)), 8);
            const __m128i out = _mm_packus_epi16(_mm_add_epi16(dlo, slo), _mm_add_epi16(dhi, shi));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(view + c), out);
        }
        for (; c < width; ++c) {
            const int mv = matte[c];
            view[c] = blendPixel(table + mv * 256, table + (255 - mv) * 256, view[c], colour[c]);
        }
    }
}

static const SceneKernels sse2Kernels{fillBackdropReference, multiplyRectSse2, blendRectSse2};

// ---- AVX2: eight pixels at a time ----

#define ZEMRIK_AVX2 __attribute__((target("avx2")))

// Eight grey bytes to [g, g, g, 0] per pixel, in the view's byte order.
ZEMRIK_AVX2 static inline __m256i spreadGrey8(const std::uint8_t* p) {
    const __m256i g = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    const __m256i replicate = _mm256_setr_epi8(0, 0, 0, -128, 4, 4, 4, -128, 8, 8, 8, -128, 12, 12, 12, -128,  //
                                               0, 0, 0, -128, 4, 4, 4, -128, 8, 8, 8, -128, 12, 12, 12, -128);
    return _mm256_shuffle_epi8(g, replicate);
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
        const __m256i index = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(picture + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(view + i), _mm256_permutevar8x32_epi32(palette, index));
    }
    for (; i < count; ++i) view[i] = rotated[picture[i] & 7];
}

ZEMRIK_AVX2 static void multiplyRectAvx2(std::uint32_t* view, std::ptrdiff_t viewStride, const std::uint8_t* grey,
                                         std::ptrdiff_t greyStride, int width, int height) {
    const std::uint8_t* table = blendTable().data();
    const __m256i zero = _mm256_setzero_si256();
    const __m256i spare = _mm256_set1_epi64x(0x0100000000000000);
    for (int r = 0; r < height; ++r, view += viewStride, grey += greyStride) {
        int c = 0;
        for (; c + 8 <= width; c += 8) {
            const __m256i g = spreadGrey8(grey + c);
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(view + c));
            const __m256i glo = _mm256_or_si256(_mm256_unpacklo_epi8(g, zero), spare);
            const __m256i ghi = _mm256_or_si256(_mm256_unpackhi_epi8(g, zero), spare);
            const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), glo), 8);
            const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), ghi), 8);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(view + c), _mm256_packus_epi16(lo, hi));
        }
        for (; c < width; ++c) view[c] = multiplyPixel(table + grey[c] * 256, view[c]);
    }
}

ZEMRIK_AVX2 static void blendRectAvx2(std::uint32_t* view, std::ptrdiff_t viewStride, const std::uint32_t* colour,
                                      const std::uint8_t* matte, std::ptrdiff_t sourceStride, int width, int height) {
    const std::uint8_t* table = blendTable().data();
    const __m256i zero = _mm256_setzero_si256();
    const __m256i spare = _mm256_set1_epi64x(0x0100000000000000);
    const __m256i full = _mm256_set1_epi64x(0x000000FF00FF00FF);
    for (int r = 0; r < height; ++r, view += viewStride, colour += sourceStride, matte += sourceStride) {
        int c = 0;
        for (; c + 8 <= width; c += 8) {
            const __m256i m = spreadGrey8(matte + c);
            const __m256i mlo = _mm256_unpacklo_epi8(m, zero);
            const __m256i mhi = _mm256_unpackhi_epi8(m, zero);
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(view + c));
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colour + c));
            const __m256i dlo =
                _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_or_si256(mlo, spare)), 8);
            const __m256i dhi =
                _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_or_si256(mhi, spare)), 8);
            const __m256i slo =
                _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), _mm256_sub_epi16(full, mlo)), 8);
            const __m256i shi =
                _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), _mm256_sub_epi16(full, mhi)), 8);
            const __m256i out = _mm256_packus_epi16(_mm256_add_epi16(dlo, slo), _mm256_add_epi16(dhi, shi));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(view + c), out);
        }
        for (; c < width; ++c) {
            const int mv = matte[c];
            view[c] = blendPixel(table + mv * 256, table + (255 - mv) * 256, view[c], colour[c]);
        }
    }
}

static const SceneKernels avx2Kernels{fillBackdropAvx2, multiplyRectAvx2, blendRectAvx2};

#endif  // __x86_64__

bool kernelPathAvailable(KernelPath path) {
    switch (path) {
        case KernelPath::reference:
            return true;
#if defined(__x86_64__)
        case KernelPath::sse2:
            return true;
        case KernelPath::avx2:
            __builtin_cpu_init();  // may run before the constructors that usually do this
            return __builtin_cpu_supports("avx2");
#else
        case KernelPath::sse2:
        case KernelPath::avx2:
            return false;
#endif
    }
    return false;
}

const SceneKernels& sceneKernels(KernelPath path) {
#if defined(__x86_64__)
    if (path == KernelPath::avx2) return avx2Kernels;
    if (path == KernelPath::sse2) return sse2Kernels;
#else
    (void)path;
#endif
    return referenceKernels;
}

static KernelPath bestKernelPath() {
    if (kernelPathAvailable(KernelPath::avx2)) return KernelPath::avx2;
    if (kernelPathAvailable(KernelPath::sse2)) return KernelPath::sse2;
    return KernelPath::reference;
}

static KernelPath activePath = bestKernelPath();
static const SceneKernels* active = &sceneKernels(activePath);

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

const char* kernelPathName(KernelPath path) {
    switch (path) {
        case KernelPath::reference:
            return "reference";
        case KernelPath::sse2:
            return "sse2";
        case KernelPath::avx2:
            return "avx2";
    }
    return "?";
}
