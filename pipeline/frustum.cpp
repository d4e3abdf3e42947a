// The view frustum's planes and the process-wide current frustum that the clipper reads.
#include "pipeline/frustum.h"

#include <cmath>

namespace {

Frustum* gCurrentFrustum = nullptr;

}  // namespace

void Frustum::init(float focal, float width, float height) {
    // The 0.0001 rad margin keeps projected points off the view's edges; the half-angles are stored
    // as floats before cos and sin see them, like every other stored value of the pipeline.
    const float alpha = static_cast<float>(std::atan2(static_cast<double>(width) * 0.5, focal) - 0.0001);
    const float beta = static_cast<float>(std::atan2(static_cast<double>(height) * 0.5, focal) - 0.0001);
    const float cosA = static_cast<float>(std::cos(static_cast<double>(alpha)));
    const float sinA = static_cast<float>(std::sin(static_cast<double>(alpha)));
    const float cosB = static_cast<float>(std::cos(static_cast<double>(beta)));
    const float sinB = static_cast<float>(std::sin(static_cast<double>(beta)));

    planes[0] = {{cosA, 0.0f, sinA}, 0.0f};   // left, kOutLeft
    planes[1] = {{-cosA, 0.0f, sinA}, 0.0f};  // right, kOutRight
    planes[2] = {{0.0f, cosB, sinB}, 0.0f};   // top, kOutTop
    planes[3] = {{0.0f, -cosB, sinB}, 0.0f};  // bottom, kOutBottom
    planes[4] = {{0.0f, 0.0f, 1.0f}, 10.0f};  // near, kOutNear
}

void setCurrentFrustum(Frustum* frustum) {
    gCurrentFrustum = frustum;
}

Frustum* currentFrustum() {
    return gCurrentFrustum;
}
