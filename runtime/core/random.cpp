// Uniform draws on a Mersenne twister; the distributions are written out here so that a
// seed gives the same draws with any standard library.
#include "engine/random.h"

namespace engine {

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling for an unbiased draw.
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t r;
    do r = engine_();
    while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::range(float min, float max) {
    float u = static_cast<float>(engine_()) / 4294967295.0f;
    return min + (max - min) * u;
}

}  // namespace engine
