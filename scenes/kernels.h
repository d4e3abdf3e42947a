// The per-pixel loops of the 2D scenes: plain reference loops over the BlendTable, and vector
// loops that compute the same a * b >> 8 with 16-bit multiplies, chosen by what the processor offers.
#pragma once

#include <cstddef>
#include <cstdint>

enum class KernelPath {
    reference,  // plain table look-ups, every architecture
    sse2,       // x86-64 baseline (and WebAssembly, translated): 16-bit multiplies, scalar backdrop
    avx2,       // 16-bit multiplies on 8 pixels, backdrop by one 8-colour permute
    wasm,       // WebAssembly SIMD: 16-bit multiplies on 8 pixels, backdrop by byte swizzles on 16
};

// Strides count elements (pixels for the view and colour, bytes for grey and matte), not bytes.
// A pixel is 0x00RRGGBB; "colour bytes" are blue, green and red; the spare byte (bits 24..31)
// is carried over by multiplyRect and blendRect, never computed.
struct SceneKernels {
    // view[i] = colours[(picture[i] + shift) & 7] for i below count; the & 7 is on the
    // two's-complement sum, so shifts from -7 to 7 all work.
    void (*fillBackdrop)(std::uint32_t* view, const std::uint8_t* picture, std::size_t count, int shift,
                         const std::uint32_t* colours);
    // Each colour byte d of the width x height rectangle becomes T[g * 256 + d], g the grey value.
    void (*multiplyRect)(std::uint32_t* view, std::ptrdiff_t viewStride, const std::uint8_t* grey,
                         std::ptrdiff_t greyStride, int width, int height);
    // Each colour byte becomes T[m * 256 + u] + T[(255 - m) * 256 + s], m the matte value, u the
    // byte of the pixel underneath and s that of the colour pixel; the spare byte is u's. The
    // pixels underneath come from `under` (which may be view itself, for a blend in place);
    // colour and matte share sourceStride.
    void (*blendRect)(std::uint32_t* view, std::ptrdiff_t viewStride, const std::uint32_t* under,
                      std::ptrdiff_t underStride, const std::uint32_t* colour, const std::uint8_t* matte,
                      std::ptrdiff_t sourceStride, int width, int height);
};

// Whether this build on this processor can run the path.
bool kernelPathAvailable(KernelPath path);
// The loops of one path; the path must be available.
const SceneKernels& sceneKernels(KernelPath path);

// The loops the scenes use: the best available path, chosen at start-up.
const SceneKernels& activeKernels();
KernelPath activeKernelPath();
// Switches the scenes to another path (for tests and benchmarks); false when it is unavailable.
bool selectKernelPath(KernelPath path);

const char* kernelPathName(KernelPath path);
