// The intro: six pictures cycled backwards ten times a second under a matte-blended overlay.
#include "scenes/intro.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "base/datafiles.h"
#include "scenes/kernels.h"
#include "scenes/picture.h"

namespace {

constexpr std::array<const char*, 6> kCycleFiles{"data\\cycle1.pcx", "data\\cycle2.pcx", "data\\cycle3.pcx",
                                                 "data\\cycle4.pcx", "data\\cycle5.pcx", "data\\cycle6.pcx"};

// The overlays' places come from the data file table, where the check and the import read them too.
struct OverlayPlan {
    const char* colourFile;
    const char* matteFile;
};
constexpr std::array<OverlayPlan, 2> kOverlayPlans{{
    {"data\\voorjou2.pcx", "data\\voorjoua.pcx"},
    {"data\\mervillogo.pcx", "data\\mervillogoa.pcx"},
}};

constexpr double kLogoTime = 8.8;  // seconds of music time: overlay 2 from here on

}  // namespace

static std::array<std::vector<std::uint32_t>, 6> introFrames;  // 640x360 view pixels each
static std::array<IntroOverlay, 2> overlays;
static int introFrameIndex = 0;

static Result loadOverlay(const OverlayPlan& plan, IntroOverlay& overlay) {
    PcxImage colour;
    Result status = loadPicture(plan.colourFile, DataKind::Overlay, colour);
    if (!status) return status;
    PcxImage matte;
    const PictureSize colourSize{colour.width, colour.height};
    status = loadPicture(plan.matteFile, DataKind::Matte, matte, &colourSize);
    if (!status) return status;
    const DataFileRule rule = pictureRule(plan.matteFile, DataKind::Matte);
    overlay.x = rule.x;
    overlay.y = rule.y;
    overlay.width = matte.width;
    overlay.height = matte.height;
    overlay.colour = toViewPixels(colour);
    matte.pixels.resize(static_cast<std::size_t>(matte.width) * static_cast<std::size_t>(matte.height));
    overlay.matte = std::move(matte.pixels);
    return Result::success();
}

// Everything is decoded into locals first, so a failed load leaves the scene as it was.
Result loadIntro() {
    std::array<std::vector<std::uint32_t>, 6> frames;
    for (std::size_t i = 0; i < kCycleFiles.size(); ++i) {
        PcxImage image;
        Result status = loadPicture(kCycleFiles[i], DataKind::Picture, image);
        if (!status) return status;
        frames[i] = toViewPixels(image);
    }
    std::array<IntroOverlay, 2> loaded;
    for (std::size_t i = 0; i < kOverlayPlans.size(); ++i) {
        Result status = loadOverlay(kOverlayPlans[i], loaded[i]);
        if (!status) return status;
    }
    introFrames = std::move(frames);
    overlays = std::move(loaded);
    return Result::success();
}

void resetIntro() {
    introFrameIndex = 0;
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        const DataFileRule rule = pictureRule(kOverlayPlans[i].matteFile, DataKind::Matte);
        overlays[i].x = rule.x;
        overlays[i].y = rule.y;
    }
}

int introPictureIndex(MusicClock t) {
    if (!std::isfinite(t)) return 5;
    // fmod keeps the dividend's sign like the integer %; the times that occur are never
    // negative, and a negative one still wraps into 0..5.
    const int index = 5 - static_cast<int>(std::fmod(std::trunc(t * 10.0), 6.0));
    return index > 5 ? index - 6 : index;
}

int currentIntroPicture() {
    return introFrameIndex;
}

const IntroOverlay& introOverlay(int number) {
    return overlays[number == 2 ? 1 : 0];
}

// Whether the overlay's data is complete, and the part of it inside the view.
static bool overlayClip(const IntroOverlay& overlay, ViewClip& clip) {
    const std::size_t count =
        static_cast<std::size_t>(std::max(overlay.width, 0)) * static_cast<std::size_t>(std::max(overlay.height, 0));
    return overlay.colour.size() >= count && overlay.matte.size() >= count &&
           clipToView(overlay.x, overlay.y, overlay.width, overlay.height, clip);
}

// Blends the clipped overlay over the pixels of `under` (a whole view, possibly view itself).
static void blendClipped(ViewBuffer view, const std::uint32_t* under, const IntroOverlay& overlay,
                         const ViewClip& clip) {
    const std::size_t at = static_cast<std::size_t>(clip.top) * kViewWidth + static_cast<std::size_t>(clip.left);
    activeKernels().blendRect(view + at, kViewWidth, under + at, kViewWidth, overlay.colour.data() + clip.sourceOffset,
                              overlay.matte.data() + clip.sourceOffset, overlay.width, clip.width, clip.height);
}

void blendOverlay(ViewBuffer view, const IntroOverlay& overlay) {
    ViewClip clip;
    if (overlayClip(overlay, clip)) blendClipped(view, view, overlay, clip);
}

// The same pixels as copying the picture and then blending the overlay over the view, but the
// picture's pixels under the overlay are blended straight from the picture instead of being
// copied and read back.
void renderIntro(ViewBuffer view, MusicClock t) {
    introFrameIndex = introPictureIndex(t);
    const std::vector<std::uint32_t>& picture = introFrames[static_cast<std::size_t>(introFrameIndex)];
    const IntroOverlay& overlay = t < kLogoTime ? overlays[0] : overlays[1];
    if (picture.size() != static_cast<std::size_t>(kViewPixels)) {
        blendOverlay(view, overlay);
        return;
    }
    ViewClip clip;
    if (!overlayClip(overlay, clip)) {
        std::memcpy(view, picture.data(), kViewBytes);
        return;
    }
    const std::uint32_t* from = picture.data();
    const std::size_t rowBytes = kViewWidth * sizeof(std::uint32_t);
    const int right = clip.left + clip.width;
    std::memcpy(view, from, static_cast<std::size_t>(clip.top) * rowBytes);
    for (int row = clip.top; row < clip.top + clip.height; ++row) {
        const std::size_t at = static_cast<std::size_t>(row) * kViewWidth;
        std::memcpy(view + at, from + at, static_cast<std::size_t>(clip.left) * sizeof(std::uint32_t));
        std::memcpy(view + at + right, from + at + right,
                    static_cast<std::size_t>(kViewWidth - right) * sizeof(std::uint32_t));
    }
    const std::size_t below = static_cast<std::size_t>(clip.top + clip.height) * kViewWidth;
    std::memcpy(view + below, from + below, (kViewPixels - below) * sizeof(std::uint32_t));
    blendClipped(view, from, overlay, clip);
}
