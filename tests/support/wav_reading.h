#pragma once
// Reading back the tones a test had played: ALSA's file device, named as the default, writes
// what it is given to a WAV file instead of a sound card, and these helpers take that file
// apart and measure the wave in it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cdmark::wav_reading {

struct Wav {
  unsigned channels = 0;
  unsigned rate = 0;
  unsigned bitsPerSample = 0;
  std::vector<std::int16_t> samples;
};

// The format and the 16-bit samples of a WAV file's bytes; none when they are no WAV file with
// its data.
std::optional<Wav> parseWav(const std::string& bytes);

// The times the wave crosses zero, from below to above or back.
std::size_t signChanges(std::span<const std::int16_t> samples);

// The pitch of a square wave from its sign changes, two a period.
double measuredFrequency(std::span<const std::int16_t> samples, unsigned rate);

// An ALSA configuration whose default device writes the samples to `wavFile` as WAV and plays
// them nowhere.
std::string fileDeviceConfiguration(const std::filesystem::path& wavFile);

}  // namespace cdmark::wav_reading
