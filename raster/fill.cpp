// The polygon dispatch, the fan, and the flat and textured span loops on top of the shared walk.
#include "raster/fill.h"

#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZEMRIK_SPANS_AVX2 1
#endif

#include "raster/walk.h"

namespace {

std::uint32_t* viewRow(ViewBuffer view, std::int32_t row) {
    return view + static_cast<std::ptrdiff_t>(row) * kViewWidth;
}

// One pixel per store: the reference.
struct FlatSpanPlain {
    ViewBuffer view;
    std::uint32_t colour;
    void operator()(std::int32_t row, std::int32_t xl, std::int32_t xr, const Fixed16*, const Fixed16*) const {
        std::uint32_t* pixels = viewRow(view, row);
        for (std::int32_t x = xl; x < xr; ++x) pixels[x] = colour;
    }
};

// Spans are stored in pieces chosen by length class, each class without a loop, so that the branch
// taken depends only on the class, which neighbouring rows of a triangle mostly share: under 4 pixels
// three single stores (the first, middle and last pixel; they coincide for shorter spans), 4 to 8 two
// 16-byte stores from both ends, 9 to 16 four, and longer spans 16-byte stores in a loop with the
// last one placed at the span's end. Overlapping stores write the same colour twice.
struct FlatSpanFast {
    ViewBuffer view;
    std::uint64_t pair;
    void operator()(std::int32_t row, std::int32_t xl, std::int32_t xr, const Fixed16*, const Fixed16*) const {
        std::uint32_t* const pixel = viewRow(view, row) + xl;
        std::uint32_t* const end = viewRow(view, row) + xr;
        const std::int32_t count = xr - xl;
        const std::uint32_t colour = static_cast<std::uint32_t>(pair);
        if (count < 4) {
            pixel[0] = colour;
            pixel[count >> 1] = colour;
            end[-1] = colour;
            return;
        }
#if defined(__SSE2__)
        const __m128i quad = _mm_set1_epi64x(static_cast<long long>(pair));
        const auto store = [quad](std::uint32_t* at) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), quad); };
#else
        const std::uint64_t doubled = pair;
        const auto store = [doubled](std::uint32_t* at) {
            std::memcpy(at, &doubled, sizeof doubled);
            std::memcpy(at + 2, &doubled, sizeof doubled);
        };
#endif
        store(pixel);
        store(end - 4);
        if (count <= 8) return;
        store(pixel + 4);
        store(end - 8);
        if (count <= 16) return;
        for (std::uint32_t* at = pixel + 8; at < end - 8; at += 4) store(at);
    }
};

// One texel per pixel, the index formed as written down: the reference. u and v wrap at 2^32.
struct TexturedSpanPlain {
    ViewBuffer view;
    const std::uint32_t* texture;
    void operator()(std::int32_t row, std::int32_t xl, std::int32_t xr, const Fixed16* start,
                    const Fixed16* gradient) const {
        std::uint32_t* pixels = viewRow(view, row);
        Fixed16 u = start[0];
        Fixed16 v = start[1];
        for (std::int32_t x = xl; x < xr; ++x) {
            pixels[x] = texture[texelIndex(u, v)];
            u = fxAdd(u, gradient[0]);
            v = fxAdd(v, gradient[1]);
        }
    }
};

// A span pixel by pixel, v held shifted left by 8 as the vector loops hold it: the spans too short for
// a group of four, and every span where there is no SSE2.
void shortTexturedSpan(std::uint32_t* pixel, std::int32_t count, const std::uint32_t* texels, std::uint32_t u,
                       std::uint32_t v8, std::uint32_t du, std::uint32_t dv8) {
    for (std::int32_t k = 0; k < count; ++k) {
        pixel[k] = texels[((u >> 16) + ((v8 >> 16) & 0xff00u)) & 0xffffu];
        u += du;
        v8 += dv8;
    }
}

// Four pixels at a time where SSE2 is there. v runs shifted left by 8 (still exact: the shift is a
// multiplication modulo 2^32), which puts the texel row (v >> 16) & 255 in bits 24..31 of each lane
// and lets one 16-bit add form the whole index in the lane's upper half: (u >> 16) + row * 256,
// wrapping at 65536 on its own. The texels are fetched by plain loads and stored four at a time.
// The upper two indices are moved down with pshufd, which writes its whole register: the compiler's
// choice for an unpack, movhlps, merges into a register last loaded with a texel and so chains each
// group of four to the previous group's loads, halving the speed. The steps by 0 to 3 and by 4 pixels
// are the same for the whole triangle and are made once, in prepare().
struct TexturedSpanFast {
    ViewBuffer view;
    const std::uint32_t* texture;
    // Set by prepare() before the triangle's first span.
    std::uint32_t du, dv8;
#if defined(__SSE2__)
    __m128i uRamp, vRamp, du4, dv4;

    // The texels of four pixels whose u and v << 8 are the lanes of u4 and v4.
    static __m128i texels4(const std::uint32_t* texels, __m128i u4, __m128i v4) {
        const __m128i index =
            _mm_srli_epi32(_mm_add_epi16(u4, _mm_and_si128(v4, _mm_set1_epi32(static_cast<int>(0xff000000u)))), 16);
        const std::uint64_t low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(index));
        const std::uint64_t high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_shuffle_epi32(index, 0x0e)));
        const __m128i first = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(texels[low & 0xffffffffu])),
                                                 _mm_cvtsi32_si128(static_cast<int>(texels[low >> 32])));
        const __m128i second = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(texels[high & 0xffffffffu])),
                                                  _mm_cvtsi32_si128(static_cast<int>(texels[high >> 32])));
        return _mm_unpacklo_epi64(first, second);
    }
#endif

    void prepare(const Fixed16* gradient) {
        du = static_cast<std::uint32_t>(gradient[0]);
        dv8 = static_cast<std::uint32_t>(gradient[1]) << 8;
#if defined(__SSE2__)
        uRamp = _mm_setr_epi32(0, static_cast<int>(du), static_cast<int>(2 * du), static_cast<int>(3 * du));
        vRamp = _mm_setr_epi32(0, static_cast<int>(dv8), static_cast<int>(2 * dv8), static_cast<int>(3 * dv8));
        du4 = _mm_set1_epi32(static_cast<int>(4 * du));
        dv4 = _mm_set1_epi32(static_cast<int>(4 * dv8));
#endif
    }

    void operator()(std::int32_t row, std::int32_t xl, std::int32_t xr, const Fixed16* start, const Fixed16*) const {
        std::uint32_t* pixel = viewRow(view, row) + xl;
        const std::int32_t count = xr - xl;
        const std::uint32_t u = static_cast<std::uint32_t>(start[0]);
        const std::uint32_t v8 = static_cast<std::uint32_t>(start[1]) << 8;
        const std::uint32_t* const texels = texture;
#if defined(__SSE2__)
        if (count >= 4) {
            // Pixel k of the span reads the texel at (u + k du, v + k dv) modulo 2^32 whichever way it
            // is reached, so the last group of four is placed at the span's end, overlapping the group
            // before it when the count is not a multiple of 4: no loop over a remainder.
            __m128i u4 = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(u)), uRamp);
            __m128i v4 = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(v8)), vRamp);
            const std::uint32_t back = static_cast<std::uint32_t>(count - 4);
            std::uint32_t* const last = pixel + back;
            for (; pixel + 4 < last; pixel += 8) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), texels4(texels, u4, v4));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + 4),
                                 texels4(texels, _mm_add_epi32(u4, du4), _mm_add_epi32(v4, dv4)));
                u4 = _mm_add_epi32(u4, _mm_add_epi32(du4, du4));
                v4 = _mm_add_epi32(v4, _mm_add_epi32(dv4, dv4));
            }
            if (pixel < last) _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), texels4(texels, u4, v4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(last),
                             texels4(texels, _mm_add_epi32(_mm_set1_epi32(static_cast<int>(u + back * du)), uRamp),
                                     _mm_add_epi32(_mm_set1_epi32(static_cast<int>(v8 + back * dv8)), vRamp)));
            return;
        }
#endif
        shortTexturedSpan(pixel, count, texels, u, v8, du, dv8);
    }
};

#ifdef ZEMRIK_SPANS_AVX2
// Eight pixels at a time where the processor has AVX2 and BMI1: the index of TexturedSpanFast, the
// same bits, but moved to the integer registers as 16-bit words, four to a register, so that eight
// indices take two moves out of the vector unit and one bextr, movzx or shr each, where the 32-bit
// indices took a move for every two and a shift or a move each besides. The texels are inserted into
// the vector straight from memory. The span loop is bound by the number of instructions it issues:
// this form issues a third fewer per pixel. A span under 8 pixels (most spans of small triangles)
// takes its texels by the same words, pixel by pixel without a loop.
struct TexturedSpanAvx2 {
    ViewBuffer view;
    const std::uint32_t* texture;
    // Set by prepare() before the triangle's first span: the steps by 0 to 7 pixels. They are formed
    // in vector registers: written lane by lane to memory and read back whole, they would wait for the
    // eight stores to retire (a wide load cannot be forwarded from narrow stores) before the first
    // span of every triangle could form its indices.
    std::uint32_t du, dv8;
    __m256i uRamp8, vRamp8;

    __attribute__((target("avx2"))) void prepare(const Fixed16* gradient) {
        du = static_cast<std::uint32_t>(gradient[0]);
        dv8 = static_cast<std::uint32_t>(gradient[1]) << 8;
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        uRamp8 = _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(du)), lanes);
        vRamp8 = _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(dv8)), lanes);
    }

    // Lane k holds the index of pixel k in its upper half; the shuffle gathers the upper halves of each
    // 128-bit lane into its lower 8 bytes.
    __attribute__((target("avx2"))) static __m256i indices8(__m256i u8, __m256i v8) {
        const __m256i upperHalves = _mm256_setr_epi8(2, 3, 6, 7, 10, 11, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, 2, 3,
                                                     6, 7, 10, 11, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1);
        const __m256i rows = _mm256_and_si256(v8, _mm256_set1_epi32(static_cast<int>(0xff000000u)));
        return _mm256_shuffle_epi8(_mm256_add_epi16(u8, rows), upperHalves);
    }

    // The texels at four 16-bit indices, lowest word first.
    __attribute__((target("avx2,bmi"))) static __m128i texels4(const std::uint32_t* texels, std::uint64_t words) {
        __m128i four = _mm_cvtsi32_si128(static_cast<int>(texels[words & 0xffffu]));
        four = _mm_insert_epi32(four, static_cast<int>(texels[_bextr_u64(words, 16, 16)]), 1);
        four = _mm_insert_epi32(four, static_cast<int>(texels[_bextr_u64(words, 32, 16)]), 2);
        return _mm_insert_epi32(four, static_cast<int>(texels[words >> 48]), 3);
    }

    __attribute__((target("avx2,bmi"))) void eight(std::uint32_t* pixel, __m256i u8, __m256i v8) const {
        const __m256i index = indices8(u8, v8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel),
                         texels4(texture, static_cast<std::uint64_t>(_mm256_extract_epi64(index, 0))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + 4),
                         texels4(texture, static_cast<std::uint64_t>(_mm256_extract_epi64(index, 2))));
    }

    __attribute__((target("avx2,bmi"))) void operator()(std::int32_t row, std::int32_t xl, std::int32_t xr,
                                                        const Fixed16* start, const Fixed16*) const {
        std::uint32_t* pixel = viewRow(view, row) + xl;
        const std::int32_t count = xr - xl;
        const std::uint32_t u = static_cast<std::uint32_t>(start[0]);
        const std::uint32_t v8 = static_cast<std::uint32_t>(start[1]) << 8;
        // Pixel k reads the texel at (u + k du, v + k dv) modulo 2^32 whichever way it is reached, so
        // the last group is placed at the span's end, overlapping the one before it: no remainder loop.
        const auto at = [&](std::uint32_t k) __attribute__((target("avx2"))) {
            return std::pair{_mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u + k * du)), uRamp8),
                             _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v8 + k * dv8)), vRamp8)};
        };
        if (count >= 8) {
            auto [u8, vv8] = at(0);
            const __m256i du8 = _mm256_set1_epi32(static_cast<int>(8 * du));
            const __m256i dv8x8 = _mm256_set1_epi32(static_cast<int>(8 * dv8));
            const std::uint32_t back = static_cast<std::uint32_t>(count - 8);
            std::uint32_t* const last = pixel + back;
            for (; pixel < last; pixel += 8) {
                eight(pixel, u8, vv8);
                u8 = _mm256_add_epi32(u8, du8);
                vv8 = _mm256_add_epi32(vv8, dv8x8);
            }
            const auto [uLast, vLast] = at(back);
            eight(last, uLast, vLast);
            return;
        }
        // Under 8 pixels, whatever the exact length, one of two straight paths: the positions of the
        // first four (or eight) are written from the last down, each from its own texel at a position
        // cut to the span's last pixel. A position past the end thus writes the last pixel, and the
        // position of the last pixel writes it again, last, with its own texel: exactly the span is
        // written, without a loop to leave at the count, and every index is taken from its word by a
        // fixed shift.
        const auto [uFirst, vFirst] = at(0);
        const __m256i words = indices8(uFirst, vFirst);
        const auto low = static_cast<std::uint64_t>(_mm256_extract_epi64(words, 0));  // pixels 0 .. 3
        const auto last = static_cast<std::uint32_t>(count - 1);
        const auto downFrom = [&](std::uint64_t four, std::uint32_t first) {
            for (std::uint32_t k = 4; k-- > 0;) {
                const std::uint32_t place = first + k < last ? first + k : last;
                pixel[place] = texture[(four >> (16 * k)) & 0xffffu];
            }
        };
        if (count <= 4) {
            downFrom(low, 0);
            return;
        }
        const auto high = static_cast<std::uint64_t>(_mm256_extract_epi64(words, 2));  // pixels 4 .. 7
        downFrom(high, 4);
        for (std::uint32_t k = 0; k < 4; ++k) pixel[k] = texture[(low >> (16 * k)) & 0xffffu];
    }
};
#endif

// A record's fan (0, k, k + 1) as the fillers' scratch triangles, each handed to fill. Records with
// fewer than 3 or more than 8 corners, and textured ones without texels, give none.
template <class Fill>
void flatFan(const PolygonRecord& record, Fill&& fill) {
    const int n = record.vertexCount;
    if (n < 3 || n > kMaxPolygonVertices) return;
    const ScreenVertex* v = record.vertices;
    for (int k = 1; k + 1 < n; ++k) {
        const FlatTriangle triangle = {{v[0].x, v[0].y}, {v[k].x, v[k].y}, {v[k + 1].x, v[k + 1].y}};
        fill(triangle);
    }
}

template <class Fill>
void texturedFan(const PolygonRecord& record, Fill&& fill) {
    const int n = record.vertexCount;
    if (n < 3 || n > kMaxPolygonVertices || record.texture == nullptr) return;
    const ScreenVertex* v = record.vertices;
    for (int k = 1; k + 1 < n; ++k) {
        const TexturedTriangle triangle = {{v[0].x, v[0].y, v[0].u, v[0].v},
                                           {v[k].x, v[k].y, v[k].u, v[k].v},
                                           {v[k + 1].x, v[k + 1].y, v[k + 1].u, v[k + 1].v}};
        fill(triangle);
    }
}

std::uint64_t colourPair(std::uint32_t colour) {
    return (static_cast<std::uint64_t>(colour) << 32) | colour;
}

// drawPolygonList's loop over the keys, last first, each record handed to draw.
template <class Draw>
void drawRecords(const std::uint32_t* sortedIndices, const PolygonRecord* polygons, std::uint32_t count,
                 std::size_t recordSize, Draw&& draw) {
    const unsigned char* const base = reinterpret_cast<const unsigned char*>(polygons);
    // Depth order jumps about the record array, and the pixels written since a record was built have
    // pushed it out of the cache: ask for the record a few keys ahead (its header and first corners).
    constexpr std::uint32_t kAhead = 4;
    for (std::uint32_t i = count; i-- > 0;) {
        if (i >= kAhead) {
            const unsigned char* const ahead =
                base + static_cast<std::size_t>(sortedIndices[i - kAhead] >> 16) * recordSize;
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
        }
        const std::size_t index = sortedIndices[i] >> 16;
        draw(*reinterpret_cast<const PolygonRecord*>(base + index * recordSize));
    }
}

#ifdef ZEMRIK_SPANS_AVX2
// The walk and the span loop in one body compiled for AVX2, so that the span loop is inlined.
__attribute__((target("avx2,bmi"), flatten)) void fillTexturedTriangleAvx2(const TexturedTriangle& triangle,
                                                                           const std::uint32_t* texture,
                                                                           ViewBuffer view) {
    TexturedSpanAvx2 sink;
    sink.view = view;
    sink.texture = texture;
    walkTriangleFast(triangle, sink);
}

// The whole list in one body compiled for AVX2: a frame of many small triangles spends much of its time
// between triangles, and here the record's dispatch, its fan, the walk and both span loops are one
// loop, without a call or a look at the processor's features per triangle. The two types drawn are the
// filler table's two slots, drawFlatFan and drawTexturedFan, with their walks inlined; every other type
// draws nothing, as its empty slot does.
__attribute__((target("avx2,bmi"), flatten)) void drawPolygonListAvx2(const std::uint32_t* sortedIndices,
                                                                      const PolygonRecord* polygons, ViewBuffer view,
                                                                      std::uint32_t count, std::size_t recordSize) {
    drawRecords(sortedIndices, polygons, count, recordSize, [view](const PolygonRecord& record) {
        if (record.type == kPolygonFlat) {
            const FlatSpanFast sink{view, colourPair(record.colour)};
            flatFan(record, [sink](const FlatTriangle& triangle) { walkTriangleFast(triangle, sink); });
        } else if (record.type == kPolygonTextured) {
            texturedFan(record, [&record, view](const TexturedTriangle& triangle) {
                fillTexturedTriangleAvx2(triangle, record.texture, view);
            });
        }
    });
}

// Asked once; the features are read before any static constructor may have run, hence the init.
const bool hasWideSpans = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0;
}();
#endif

bool wideSpansAllowed = true;

void drawFlatFan(const PolygonRecord& record, ViewBuffer view) {
    flatFan(record, [&record, view](const FlatTriangle& triangle) { fillFlatTriangle(triangle, record.colour, view); });
}

void drawTexturedFan(const PolygonRecord& record, ViewBuffer view) {
    texturedFan(record, [&record, view](const TexturedTriangle& triangle) {
        fillTexturedTriangle(triangle, record.texture, view);
    });
}

}  // namespace

const PolygonFiller polygonFillers[kPolygonFillerSlots] = {
    nullptr, nullptr, nullptr, nullptr, drawFlatFan, nullptr, nullptr, drawTexturedFan, nullptr,
};

void fillFlatTriangle(const FlatTriangle& triangle, std::uint32_t colour, ViewBuffer view) {
    walkTriangleFast(triangle, FlatSpanFast{view, colourPair(colour)});
}

bool wideSpans() {
#ifdef ZEMRIK_SPANS_AVX2
    return hasWideSpans && wideSpansAllowed;
#else
    return false;
#endif
}

void allowWideSpans(bool allow) {
    wideSpansAllowed = allow;
}

void fillTexturedTriangle(const TexturedTriangle& triangle, const std::uint32_t* texture, ViewBuffer view) {
    if (texture == nullptr) return;
#ifdef ZEMRIK_SPANS_AVX2
    if (wideSpans()) {
        fillTexturedTriangleAvx2(triangle, texture, view);
        return;
    }
#endif
    TexturedSpanFast sink;
    sink.view = view;
    sink.texture = texture;
    walkTriangleFast(triangle, sink);
}

void fillFlatTriangleReference(const FlatTriangle& triangle, std::uint32_t colour, ViewBuffer view) {
    walkTriangle<WalkBounds::kClampToView>(triangle, FlatSpanPlain{view, colour});
}

void fillTexturedTriangleReference(const TexturedTriangle& triangle, const std::uint32_t* texture, ViewBuffer view) {
    if (texture == nullptr) return;
    walkTriangle<WalkBounds::kClampToView>(triangle, TexturedSpanPlain{view, texture});
}

void drawPolygonList(const std::uint32_t* sortedIndices, const PolygonRecord* polygons, ViewBuffer view,
                     std::uint32_t count, std::size_t recordSize) {
#ifdef ZEMRIK_SPANS_AVX2
    if (wideSpans()) {
        drawPolygonListAvx2(sortedIndices, polygons, view, count, recordSize);
        return;
    }
#endif
    drawRecords(sortedIndices, polygons, count, recordSize, [view](const PolygonRecord& record) {
        const std::int32_t type = record.type;
        if (type < 0 || type >= kPolygonFillerSlots) return;
        if (const PolygonFiller filler = polygonFillers[type]) filler(record, view);
    });
}
