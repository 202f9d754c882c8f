// The engine's one random generator, seeded so that a run can be replayed.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    void seed(uint32_t seed) { engine_.seed(seed); }
    // Uniform integer in [minInclusive, maxExclusive); min when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform number in [min, max].
    float range(float min, float max);
    // Uniform number in [0, 1].
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937 engine_{12345};
};

}  // namespace engine
