// The yardstick for the fillers' speed: the plainest correct way to draw a frame's polygon records.
#pragma once

#include <cstdint>

#include "base/view.h"
#include "raster/polygon.h"

// drawPolygonList drawn the textbook way: each record as the fan (0, k, k + 1), each triangle set up
// by its three edges' slopes in double, then one loop per row writing pixel by pixel. Pixel (c, r) is
// drawn when the point (c, r) lies inside the triangle, left and top edges included, cut to the view;
// texels are sampled affinely. Pixels on an edge may differ from the fillers' by the rounding of the
// slopes: this is a measure of cost, not of the fillers' exact pixels.
void drawPolygonListPlain(const std::uint32_t* sortedIndices, const PolygonRecord* polygons, ViewBuffer view,
                          std::uint32_t count);
