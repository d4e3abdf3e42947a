// The program's icon files, drawn from the data pack's medallion: PNGs for the icon theme's fixed sizes and an SVG.
#include <cairo-svg.h>
#include <cairo.h>

#include "canvas.h"
#include "pack.h"

namespace datagen {

// Draws the icon into any cairo surface, scaled so that drawIcon's kIconSize-unit drawing fills
// size units. It returns false if the context ends in an error state; the context is destroyed
// either way, and the caller still owns the surface.
static bool drawn(cairo_surface_t* surface, double size) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size / kIconSize, size / kIconSize);
    drawIcon(cr);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    return ok;
}

bool writeIcons(const std::string& dir) {
    for (const int size : {48, 128, 256}) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        const std::string path = dir + "/zemrik-" + std::to_string(size) + ".png";
        // The surface is destroyed before the result is checked, so a failed draw or PNG write at
        // any size stops the loop without leaking.
        const bool ok =
            drawn(surface, size) && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        if (!ok) return false;
    }
    cairo_surface_t* svg = cairo_svg_surface_create((dir + "/zemrik.svg").c_str(), kIconSize, kIconSize);
    bool ok = drawn(svg, kIconSize);
    // Finishing the surface makes cairo write out the SVG file, so the status is read only after
    // this call.
    cairo_surface_finish(svg);
    ok = ok && cairo_surface_status(svg) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(svg);
    return ok;
}

}  // namespace datagen
