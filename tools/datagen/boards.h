// The credits boards' lettering and layouts: drawn for the data pack's textures and, from a
// creator's own lines, by zemrik-import --text, so both boards look alike.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pack.h"

namespace datagen {

inline constexpr std::uint32_t kDelft = 0x1D3F8F;
inline constexpr std::uint32_t kDelftLight = 0xDCE6F5;
inline constexpr std::uint32_t kOrange = 0xFF7A00;
inline constexpr std::uint32_t kCream = 0xFDF0D5;
inline constexpr double kBoardBorder = 14;  // the card's frame, inside the board's orange bars
// The width a line of lettering has between the frame's sides.
inline constexpr double kLetteringRoom = 256 - 2 * kBoardBorder - 8;

// Card background: the ground colour in a thick Delft-blue frame.
void card(cairo_t* cr, std::uint32_t ground);
// One line of bold lettering (UTF-8) centred on (128, y) in the current colour, its letter gaps
// opened as far as the room allows; a line too long even with narrow gaps is squeezed sideways.
void lettering(cairo_t* cr, const char* text, double y, double size);
// The heading: Delft-blue letters on an orange band across the top of the card.
void heading(cairo_t* cr, const char* text, double bandHeight, double size);

// The width the lettering takes at this size with the narrowest letter gaps (before any squeeze).
double letteringWidth(cairo_t* cr, const char* text, double size);

// A board of one heading and one or two names (the pack's credits) or up to five names (the
// greetings); the pack's layouts, each line at the size given.
struct BoardLine {
    std::string text;
    double size = 0;  // 0: the layout's own size
};
// The layout's own lettering size for line `index` of a board of `count` lines (1 to 6).
double boardLineSize(int count, int index);
RgbImage drawBoard(const std::vector<BoardLine>& lines);

}  // namespace datagen
