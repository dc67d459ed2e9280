#include "host/square_wave.h"

#include <cmath>
#include <cstddef>

namespace cdmark::host {

std::vector<std::int16_t> squareWave(double frequencyHz, double seconds, unsigned sampleRate,
                                     std::int16_t amplitude) {
  const double rate = static_cast<double>(sampleRate);
  const auto count = static_cast<std::size_t>(std::lround(std::fmax(seconds, 0.0) * rate));
  std::vector<std::int16_t> samples(count);
  const auto low = static_cast<std::int16_t>(-amplitude);
  for (std::size_t i = 0; i < count; ++i) {
    // The phase is taken from the sample's own time, so errors never add up over the tone.
    const double phase = std::fmod(static_cast<double>(i) * frequencyHz / rate, 1.0);
    samples[i] = phase < 0.5 ? amplitude : low;
  }
  return samples;
}

}  // namespace cdmark::host
