#pragma once
// The samples of a square wave, as the PC speaker makes it: full swings between two levels.

#include <cstdint>
#include <vector>

namespace cdmark::host {

// round(seconds x sampleRate) signed 16-bit samples; the first half of every period is high.
std::vector<std::int16_t> squareWave(double frequencyHz, double seconds, unsigned sampleRate,
                                     std::int16_t amplitude);

}  // namespace cdmark::host
