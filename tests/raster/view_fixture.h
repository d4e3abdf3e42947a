// A 640x360 view inside guard zones, and a readable list of the runs of pixels a test drew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/view.h"
#include "raster/polygon.h"

// Shifts through uint32_t so that negative pixel counts become two's-complement 16.16 values
// without left-shifting a negative int: px(-1) gives 0xFFFF0000, which is -65536.
constexpr Fixed16 px(int pixels) {
    return static_cast<Fixed16>(static_cast<std::uint32_t>(pixels) << 16);
}
// Scales and truncates toward zero, so px(1.5) is 98304 and px(-0.3) is -19660.
constexpr Fixed16 px(double pixels) {
    return static_cast<Fixed16>(pixels * 65536.0);
}

// Four rows of kGuard sit on each side of the view; clear() only paints the view, so any write
// that strays above or below it shows up in guardsIntact().
class GuardedView {
public:
    static constexpr std::uint32_t kGuard = 0xdeadbeef;
    static constexpr std::uint32_t kBackground = 0xff000000;
    static constexpr int kGuardPixels = 4 * kViewWidth;

    // The vector starts as kGuard everywhere, and clear() then paints just the middle kViewPixels
    // with the background.
    GuardedView() : pixels_(kGuardPixels + kViewPixels + kGuardPixels, kGuard) { clear(); }

    ViewBuffer view() { return pixels_.data() + kGuardPixels; }
    // There is no bounds check: a column past the width reads the first pixels of the next row.
    std::uint32_t at(int column, int row) const { return pixels_[kGuardPixels + row * kViewWidth + column]; }
    void clear(std::uint32_t value = kBackground) {
        for (int i = 0; i < kViewPixels; ++i) view()[i] = value;
    }
    bool guardsIntact() const {
        for (int i = 0; i < kGuardPixels; ++i) {
            if (pixels_[i] != kGuard || pixels_[kGuardPixels + kViewPixels + i] != kGuard) return false;
        }
        return true;
    }
    int countDrawn() const {
        int drawn = 0;
        // Anything other than kBackground counts, so after clear() with another value every pixel
        // counts as drawn.
        for (int i = 0; i < kViewPixels; ++i) drawn += pixels_[kGuardPixels + i] != kBackground;
        return drawn;
    }
    // Every run of drawn pixels as "row:first-last", row by row.
    std::vector<std::string> runs() const {
        std::vector<std::string> result;
        for (int r = 0; r < kViewHeight; ++r) {
            for (int c = 0; c < kViewWidth; ++c) {
                if (at(c, r) == kBackground) continue;
                const int first = c;
                while (c + 1 < kViewWidth && at(c + 1, r) != kBackground) ++c;
                result.push_back(std::to_string(r) + ":" + std::to_string(first) + "-" + std::to_string(c));
            }
        }
        return result;
    }
    // Compares the guard zones as well as the view.
    bool operator==(const GuardedView& other) const { return pixels_ == other.pixels_; }

private:
    std::vector<std::uint32_t> pixels_;
};
