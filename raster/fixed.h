// The 16.16 fixed-point operations of the triangle walk: exact 64-bit products and dividends,
// results wrapped to 32-bit two's complement. Integer arithmetic only.
#pragma once

#include <cstdint>

#include "raster/polygon.h"

// 32-bit wrapping sum and difference: the walk's running values wrap instead of overflowing.
constexpr std::int32_t fxAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t fxSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// ((v + 65535) mod 2^32) >> 16 unsigned: ceil(v / 65536) for v >= 0, 0 for -65536 < v < 0,
// and a large positive column (never negative) for anything further below 0.
constexpr std::int32_t fxCeil(Fixed16 v) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(v) + 65535u) >> 16);
}

// floor(a * b / 2^s): the product exact in 64 bits, shifted keeping the sign, wrapped to 32 bits.
constexpr std::int32_t fxMulShift(std::int32_t a, std::int32_t b, int s) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) * b) >> s);
}

// trunc(a * 65536 / b), not yet wrapped; b != 0. |result| < 2^47.
constexpr std::int64_t fxDiv64(std::int32_t a, std::int32_t b) {
    return (static_cast<std::int64_t>(a) << 16) / b;
}

// floor(a * trunc(2^30 / b) / 2^14), not yet wrapped; b != 0. |result| < 2^47.
constexpr std::int64_t fxRecipDiv64(std::int32_t a, std::int32_t b) {
    const std::int32_t reciprocal = (1 << 30) / b;
    return (static_cast<std::int64_t>(a) * reciprocal) >> 14;
}

// a / b in 16.16: trunc(a * 65536 / b) with a 64-bit dividend, wrapped to 32 bits; b != 0.
constexpr Fixed16 fxDiv(std::int32_t a, std::int32_t b) {
    return static_cast<Fixed16>(fxDiv64(a, b));
}

// a / b in 16.16 through a 2.30 reciprocal: fxMulShift(a, trunc(2^30 / b), 14); b != 0.
// Cannot overflow the reciprocal for tiny b, but coarse for large b (640 pixels: 25 instead of 25.6).
constexpr Fixed16 fxRecipDiv(std::int32_t a, std::int32_t b) {
    return static_cast<Fixed16>(fxRecipDiv64(a, b));
}
