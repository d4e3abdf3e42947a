// The colour-cycled backdrops: their colours, shifts and the full-view fill.
#include "scenes/backdrop.h"

#include <cmath>
#include <string>

#include "base/datafiles.h"
#include "image/pcx.h"
#include "scenes/kernels.h"
#include "scenes/picture.h"

const CycleColours storyCycleColours{0x00D7A2E6, 0x00EACCF3, 0x00F6E6F8, 0x00FCF2FD,
                                     0x00FCF2FD, 0x00F6E6F8, 0x00EACCF3, 0x00D7A2E6};
const CycleColours creditsCycleColours = storyCycleColours;

int storyShift = 0;
int creditsShift = 0;

int colourShift(MusicClock t, double stepsPerSecond) {
    // A time too large for an int gives step 0 rather than an undefined conversion.
    const double steps = std::trunc(t * stepsPerSecond);
    if (!(std::fabs(steps) < 2147483647.0)) return 0;
    return static_cast<int>(steps) % 8;
}

void drawBackdrop(ViewBuffer view, const std::uint8_t* picture, int shift, const CycleColours& colours) {
    activeKernels().fillBackdrop(view, picture, kViewPixels, shift, colours.data());
}

Result loadBackdrop(std::string_view name, std::vector<std::uint8_t>& picture) {
    PcxImage image;
    Result status = loadPicture(name, DataKind::Backdrop, image);
    if (!status) return status;
    image.pixels.resize(kViewPixels);  // drops the palette
    picture = std::move(image.pixels);
    return Result::success();
}
