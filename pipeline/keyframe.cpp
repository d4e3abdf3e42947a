// Position tracks sampled at a scene time: linear between keys, looping every frameCount frames.
#include "pipeline/keyframe.h"

#include <cmath>
#include <cstdint>

namespace {

// The one result record every sample call overwrites; frame and extra stay 0.
Key sampleResult{};

// Frame numbers are compared and converted as unsigned 32-bit values: a file frame of -1 sorts
// after every other frame.
std::uint32_t frameOf(const Key& key) {
    return static_cast<std::uint32_t>(key.frame);
}

// trunc(c) taken as unsigned 32-bit (two's-complement wrap of the whole part). A NaN gives 0 and
// values beyond the 64-bit range saturate first, so no input makes the conversion undefined.
std::uint32_t wholeFrame(double c) {
    if (std::isnan(c)) return 0;
    if (c >= 9.2e18) return static_cast<std::uint32_t>(INT64_MAX);
    if (c <= -9.2e18) return static_cast<std::uint32_t>(INT64_MIN);
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(c));
}

void copyPosition(const Key& key) {
    sampleResult.x = key.x;
    sampleResult.y = key.y;
    sampleResult.z = key.z;
}

}  // namespace

std::uint32_t findKeyIndex(const Key* keys, std::uint32_t count, std::uint32_t f) {
    for (std::uint32_t i = 0; i + 1 < count; ++i) {
        if (frameOf(keys[i]) <= f && frameOf(keys[i + 1]) > f) return i;
    }
    return f < frameOf(keys[count - 1]) ? 0 : count - 1;
}

const Key* KeyTrack::sample(std::uint32_t frameCount, float time, float rate) const {
    // A track without keys leaves the previous result alone; callers check positionCount first.
    if (positionCount == 0 || positionKeys.size() < positionCount) return &sampleResult;
    const Key* keys = positionKeys.data();
    if (positionCount < 2) {
        copyPosition(keys[0]);
        return &sampleResult;
    }
    const double c = static_cast<double>(time) * static_cast<double>(rate);
    // A zero-length loop would divide by zero: the frame is then taken without wrapping.
    std::uint32_t f = wholeFrame(c);
    if (frameCount != 0) f %= frameCount;
    const double fraction = c - std::floor(c);
    const float position = static_cast<float>(static_cast<double>(f) + fraction);  // frames, fraction kept

    const std::uint32_t i = findKeyIndex(keys, positionCount, f);
    const Key& key = keys[i];
    // After the last key the next one is key 0, which is never later: the last value is held.
    const Key& next = (i == positionCount - 1) ? keys[0] : keys[i + 1];
    const float span = static_cast<float>(static_cast<double>(frameOf(next)) - static_cast<double>(frameOf(key)));
    if (span <= 0.0f) {
        copyPosition(key);
        return &sampleResult;
    }
    // Negative before the first key: the first segment is extended backwards.
    const float tau = static_cast<float>(static_cast<double>(position) - static_cast<double>(frameOf(key)));
    const double t = tau;
    const double d = span;
    sampleResult.x = static_cast<float>(key.x + t * ((static_cast<double>(next.x) - key.x) / d));
    sampleResult.y = static_cast<float>(key.y + t * ((static_cast<double>(next.y) - key.y) / d));
    sampleResult.z = static_cast<float>(key.z + t * ((static_cast<double>(next.z) - key.z) / d));
    return &sampleResult;
}
