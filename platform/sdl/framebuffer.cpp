// Software-drawn windows without the renderer; see framebuffer.h.
#include "platform/sdl/framebuffer.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstring>
#include <string>

// Reads the renderer's info first: a software flag or the name "software" decides at once. For an
// "opengl" renderer with a current context, it reads the GL_RENDERER string and looks for the
// listed rasterizer names. Any failure along the way returns false, which keeps the renderer.
bool drawsInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) || std::strcmp(info.name, "software") == 0) return true;
    // A GL renderer is current on its context right after creation; Mesa names its rasterizers so.
    if (std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return false;
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    // A missing glGetString or a null string means the name cannot be checked, so the renderer
    // counts as a GPU one.
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    if (!name) return false;
    const std::string text = reinterpret_cast<const char*>(name);
    for (const char* rasterizer : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"})
        if (text.find(rasterizer) != std::string::npos) return true;
    return false;
}

// Resetting the whole struct leaves redraw true and surface null, so the first present plans and
// draws everything. The all-zero shown copy makes the first takePicture count every non-black
// pixel as changed.
void startFramebuffer(Framebuffer& frame, PixelSize picture, ScaleMethod method) {
    frame = Framebuffer{};
    frame.picture = picture;
    frame.method = method;
    frame.shown.assign(std::size_t(picture.width) * picture.height, 0u);
}

// A rectangle with no area adds nothing; otherwise the result is the bounding box. For example,
// {0,0,2,2} and {5,1,1,4} give {0,0,6,5}.
static PixelRect unite(PixelRect a, PixelRect b) {
    if (a.width <= 0 || a.height <= 0) return b;
    if (b.width <= 0 || b.height <= 0) return a;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

bool takePicture(Framebuffer& frame, const std::uint32_t* pixels) {
    // A height of 0 from changedRect means the pictures are equal, so shown and changed stay as
    // they were.
    const PixelRect rect = changedRect(frame.shown.data(), pixels, frame.picture);
    if (rect.height <= 0) return false;
    const std::size_t first = std::size_t(rect.y) * frame.picture.width;
    // One copy of whole rows from rect.y for rect.height rows, at 4 bytes a pixel, rather than the
    // rect's columns alone.
    std::memcpy(frame.shown.data() + first, pixels + first, std::size_t(rect.height) * frame.picture.width * 4);
    // Changes add up across pictures until presentFramebuffer draws them and clears changed.
    frame.changed = unite(frame.changed, rect);
    return true;
}

// Where a change of the picture lands in the window, for the current plan.
static PixelRect outputRect(const Framebuffer& frame, PixelRect change) {
    const ScalePlan& plan = frame.plan;
    if (!plan.smoothStep) {
        const int m = plan.multiple;
        // Each picture pixel covers m by m output pixels. For example, x 10 and width 3 at m 2
        // with target.x 40 give x 60 and width 6.
        return {plan.target.x + change.x * m, plan.target.y + change.y * m, change.width * m, change.height * m};
    }
    const Span x = outputSpan(frame.across, {change.x, change.x + change.width});
    const Span y = outputSpan(frame.down, {change.y, change.y + change.height});
    return {plan.target.x + x.begin, plan.target.y + y.begin, x.end - x.begin, y.end - y.begin};
}

static void enlargeInto(Framebuffer& frame, PixelRect change, PixelRect out, PixelRows rows) {
    const ScalePlan& plan = frame.plan;
    // The rows are moved so their (0, 0) is the target's top left, as enlargeSharp and
    // enlargeLinear expect.
    rows.pixels += std::size_t(plan.target.y) * rows.pitch + plan.target.x;
    if (!plan.smoothStep) {
        enlargeSharp(frame.shown.data(), frame.picture, {change.x, change.x + change.width},
                     {change.y, change.y + change.height}, plan.multiple, rows);
        return;
    }
    // out is in window pixels; subtracting the target's origin gives the taps' output coordinates.
    const int x = out.x - plan.target.x, y = out.y - plan.target.y;
    enlargeLinear(frame.shown.data(), frame.picture, frame.across, frame.down, {x, x + out.width}, {y, y + out.height},
                  rows, frame.scratch);
}

bool presentFramebuffer(Framebuffer& frame, SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return false;
    const PixelSize output{surface->w, surface->h};
    // A new surface or size replans and forces a whole redraw. The taps are rebuilt only for a
    // plan with a smooth step.
    if (surface != frame.surface || output != frame.output) {
        frame.surface = surface;
        frame.output = output;
        frame.plan = planScaling(output, frame.picture, frame.method);
        if (frame.plan.smoothStep) {
            frame.across = axisTaps(frame.plan.target.width, frame.picture.width, frame.plan.multiple);
            frame.down = axisTaps(frame.plan.target.height, frame.picture.height, frame.plan.multiple);
        }
        frame.redraw = true;
    }
    const PixelRect change = frame.redraw ? PixelRect{0, 0, frame.picture.width, frame.picture.height} : frame.changed;
    if (!frame.redraw && change.height <= 0) return true;  // the window shows this picture already
    // An empty target, such as a zero-sized output, leaves out empty, so a redraw only fills the
    // window black.
    const PixelRect out = frame.plan.target.width > 0 ? outputRect(frame, change) : PixelRect{};
    if (!frame.redraw && (out.width <= 0 || out.height <= 0)) {  // a change no output pixel shows
        frame.changed = {};
        return true;
    }

    // A failed lock returns with redraw and changed untouched, so the next call tries the same
    // drawing again.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    if (frame.redraw) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    // Drawing goes straight into the window only for 32-bit RGB888 pixels whose pitch is a whole
    // number of pixels.
    const bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->pitch % 4 == 0;
    if (out.width > 0 && out.height > 0) {
        if (direct) {
            enlargeInto(frame, change, out, {static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4});
        } else {
            // Other window formats get our 0x00RRGGBB output converted by SDL, for the changed part only.
            frame.converted.resize(std::size_t(output.width) * output.height);
            enlargeInto(frame, change, out, {frame.converted.data(), output.width});
            const std::size_t at = std::size_t(out.y) * output.width + out.x;
            auto* to = static_cast<std::uint8_t*>(surface->pixels) + std::size_t(out.y) * surface->pitch +
                       std::size_t(out.x) * surface->format->BytesPerPixel;
            SDL_ConvertPixels(out.width, out.height, SDL_PIXELFORMAT_RGB888, frame.converted.data() + at,
                              output.width * 4, surface->format->format, to, surface->pitch);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

    const SDL_Rect rect{out.x, out.y, out.width, out.height};
    // A redraw sends the whole surface, bars included; otherwise only out is sent. On failure the
    // pending work is kept for the next call.
    const int shown = frame.redraw ? SDL_UpdateWindowSurface(window) : SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    if (shown != 0) return false;
    frame.redraw = false;
    frame.changed = {};
    return true;
}
