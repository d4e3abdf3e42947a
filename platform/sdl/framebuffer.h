// The live picture where the renderer would draw in software anyway (no GPU, or a GL that is a software
// rasterizer): drawn by our own loops straight into the window's pixels, only where it changed, and
// shown only when it did. Costs nothing for the many frames that repeat the one before.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sdl/enlarge.h"
#include "platform/sdl/layout.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

struct Framebuffer {
    PixelSize picture;
    ScaleMethod method = ScaleMethod::Sharp;
    std::vector<std::uint32_t> shown;  // the picture as last drawn into the window
    PixelRect changed;                 // of the picture, since it was last drawn
    bool redraw = true;                // the whole window, bars and all (new, resized, uncovered)
    SDL_Surface* surface = nullptr;    // the window's pixels when last drawn
    PixelSize output;                  // and their size
    ScalePlan plan;
    AxisTaps across, down;                 // the linear step's taps, for a plan with one
    std::vector<std::uint16_t> scratch;    // two filtered rows
    std::vector<std::uint32_t> converted;  // the output for window pixels that are not 0x00RRGGBB
};

// True where the renderer draws on the processor: SDL's software renderer, or GL on llvmpipe, softpipe
// or another software rasterizer. Such a renderer is what Framebuffer replaces.
bool drawsInSoftware(SDL_Renderer* renderer);

void startFramebuffer(Framebuffer& frame, PixelSize picture, ScaleMethod method);

// Takes a new picture (picture.width * picture.height pixels, 0x00RRGGBB); returns whether it differs
// from the one shown.
bool takePicture(Framebuffer& frame, const std::uint32_t* pixels);

// Draws what changed into the window and shows it. False (with SDL's error) where the window has no
// pixels of its own to draw into.
bool presentFramebuffer(Framebuffer& frame, SDL_Window* window);
