/*
 * Takes a WAV file's bytes apart chunk by chunk and works out a pitch from the samples. parseWav
 * reads its numbers through little, and measuredFrequency rests on signChanges. The configuration
 * text comes first in use: it makes ALSA write the file that is parsed afterwards.
 */
#include "support/wav_reading.h"

namespace cdmark::wav_reading {
namespace {

unsigned little(const std::string& bytes, std::size_t at, std::size_t width) {
  unsigned value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    // Without the step through unsigned char, a byte of 0x80 or more could sign-extend and fill
    // the higher bits.
    value |= static_cast<unsigned>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

}  // namespace

std::optional<Wav> parseWav(const std::string& bytes) {
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    return std::nullopt;
  }
  Wav wav;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    std::size_t length = little(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    if (id == "fmt ") {
      wav.channels = little(bytes, body + 2, 2);
      wav.rate = little(bytes, body + 4, 4);
      wav.bitsPerSample = little(bytes, body + 14, 2);
    } else if (id == "data") {
      // The length may run past the bytes there are (a file not closed yet): take those.
      if (length > bytes.size() - body) length = bytes.size() - body;
      for (std::size_t i = 0; i + 1 < length; i += 2) {
        wav.samples.push_back(static_cast<std::int16_t>(little(bytes, body + i, 2)));
      }
      return wav;
    }
    // Chunks are padded to an even length, so one of 5 bytes moves on by 6.
    at = body + length + (length & 1);
  }
  return std::nullopt;
}

std::size_t signChanges(std::span<const std::int16_t> samples) {
  std::size_t changes = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    // Zero counts with the positive side, so -3, 0, 5 is one change.
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++changes;
  }
  return changes;
}

double measuredFrequency(std::span<const std::int16_t> samples, unsigned rate) {
  // 1600 changes over one second make 800 Hz.
  return static_cast<double>(signChanges(samples)) / 2.0 /
         (static_cast<double>(samples.size()) / rate);
}

std::string fileDeviceConfiguration(const std::filesystem::path& wavFile) {
  return "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" + wavFile.string() +
         "\"\n  format \"wav\"\n}\n";
}

}  // namespace cdmark::wav_reading
