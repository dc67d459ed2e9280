/*
 * Checks the beep as samples from squareWave and as the WAV file that ALSA's file device writes
 * when PosixSpeaker plays it. The file is taken apart by parseWav, and both tests measure pitch by
 * counting sign changes over the length of the samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/alsa_tone.h"
#include "host/posix_speaker.h"
#include "host/square_wave.h"
#include "host_test_support.h"

namespace cdmark::host {
namespace {

// The beep: the timer input divided by 1492, for 144 periods of the sound timer's divisor 2048.
constexpr double kBeepHz = 1193182.0 / 1492.0;               // about 799.7 Hz
constexpr double kBeepSeconds = 144.0 * 2048.0 / 1193182.0;  // about 0.247 s

// Zero counts as positive, so a sample of 0 next to a positive one makes no change.
std::size_t signChanges(const std::vector<std::int16_t>& samples) {
  std::size_t changes = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++changes;
  }
  return changes;
}

// Two sign changes a period.
double measuredFrequency(const std::vector<std::int16_t>& samples, unsigned rate) {
  // The beep has about 395 changes in 0.247 s, so one edge more or less moves the result by about
  // 2 Hz, well inside the tolerance of 1 percent, about 8 Hz.
  return static_cast<double>(signChanges(samples)) / 2.0 /
         (static_cast<double>(samples.size()) / rate);
}

TEST(SquareWaveTest, LengthAndPitchAreTheTones) {
  struct Case {
    double hz;
    double seconds;
    unsigned rate;
  };
  for (const Case c : {Case{kBeepHz, kBeepSeconds, 48000}, Case{kBeepHz, kBeepSeconds, 44100},
                       Case{440, 1.0, 8000}, Case{1000, 0.5, 48000}}) {
    SCOPED_TRACE(c.hz);
    const std::vector<std::int16_t> wave = squareWave(c.hz, c.seconds, c.rate, 1000);
    // Rounded to the nearest sample: 10899.95 at 44100 Hz gives 10900.
    EXPECT_EQ(wave.size(), static_cast<std::size_t>(std::lround(c.seconds * c.rate)));
    EXPECT_NEAR(measuredFrequency(wave, c.rate), c.hz, c.hz * 0.01);
    for (const std::int16_t sample : wave) ASSERT_TRUE(sample == 1000 || sample == -1000);
    EXPECT_EQ(wave.front(), 1000);
  }
  EXPECT_TRUE(squareWave(800, 0, 48000, 1000).empty());
}

struct Wav {
  unsigned channels = 0;
  unsigned rate = 0;
  unsigned bitsPerSample = 0;
  std::vector<std::int16_t> samples;
};

unsigned little(const std::string& bytes, std::size_t at, std::size_t width) {
  unsigned value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    // Going through unsigned char keeps a byte such as 0xE8 from being sign-extended over the
    // higher bits. The bytes E8 03 give 0x03E8, which is 1000.
    value |= static_cast<unsigned>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

std::optional<Wav> parseWav(const std::string& bytes) {
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    return std::nullopt;
  }
  Wav wav;
  // Chunks start after the 12-byte header, each with a 4-byte name and a 4-byte length; unknown
  // ones are stepped over.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    std::size_t length = little(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    if (id == "fmt ") {
      wav.channels = little(bytes, body + 2, 2);
      wav.rate = little(bytes, body + 4, 4);
      wav.bitsPerSample = little(bytes, body + 14, 2);
    } else if (id == "data") {
      // The length field may claim more than the file holds; the samples then end with the file.
      if (length > bytes.size() - body) length = bytes.size() - body;
      // Samples are read as 16 bits, and an odd last byte is dropped. FC18 becomes -1000 through
      // the cast.
      for (std::size_t i = 0; i + 1 < length; i += 2) {
        wav.samples.push_back(static_cast<std::int16_t>(little(bytes, body + i, 2)));
      }
      return wav;
    }
    // RIFF pads chunks to an even size: after a body of 5 bytes the next chunk starts 6 bytes on.
    at = body + length + (length & 1);
  }
  return std::nullopt;
}

TEST(AlsaToneTest, BeepThroughTheDefaultDeviceIsTheTone) {
  if (!alsaBuiltIn()) GTEST_SKIP() << "built without ALSA";
  host_test::TempDir dir;
  const auto wavFile = dir.path() / "beep.wav";
  // A device that writes what it is given to a WAV file and plays it nowhere.
  const auto config = dir.write("asound.conf",
                                "pcm.!default {\n  type file\n"
                                "  slave.pcm { type null }\n  file \"" +
                                    wavFile.string() + "\"\n  format \"wav\"\n}\n");
  host_test::ScopedEnv alsa("ALSA_CONFIG_PATH", config.string());
  {
    // The speaker is destroyed at the end of this scope, before the file is read.
    PosixSpeaker speaker({[] { return openAlsaTone(); }});
    speaker.startTone(kBeepHz, kBeepSeconds);
  }

  const std::optional<Wav> wav = parseWav(host_test::readWholeFile(wavFile));
  ASSERT_TRUE(wav.has_value()) << "no WAV written";
  EXPECT_EQ(wav->channels, 1u);
  EXPECT_EQ(wav->bitsPerSample, 16u);
  ASSERT_GT(wav->rate, 0u);
  // The count of samples is the count of frames only because the sound has one channel.
  const double seconds = static_cast<double>(wav->samples.size()) / wav->rate;
  EXPECT_NEAR(seconds, 0.247, 0.002);
  EXPECT_NEAR(measuredFrequency(wav->samples, wav->rate), 799.7, 8.0);
}

}  // namespace
}  // namespace cdmark::host
