/*
 * Checks the beep twice: first as samples computed by squareWave, then as the WAV file that ALSA's
 * file device writes when PosixSpeaker plays the same tone. Both paths start from the same pitch
 * and length constants and are measured by the same frequency helper, so a failure in the second
 * test alone points at the playing and not at the wave.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/posix/alsa_tone.h"
#include "host/posix/posix_speaker.h"
#include "host/square_wave.h"
#include "host_test_support.h"
#include "support/wav_reading.h"

namespace cdmark::host {
namespace {

using wav_reading::fileDeviceConfiguration;
using wav_reading::measuredFrequency;
using wav_reading::parseWav;
using wav_reading::Wav;

// The beep: the timer input divided by 1492, for 144 periods of the sound timer's divisor 2048.
constexpr double kBeepHz = 1193182.0 / 1492.0;               // about 799.7 Hz
constexpr double kBeepSeconds = 144.0 * 2048.0 / 1193182.0;  // about 0.247 s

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
    // The length is rounded, not cut: the beep at 48000 Hz is 11863.89 samples and gives 11864.
    EXPECT_EQ(wave.size(), static_cast<std::size_t>(std::lround(c.seconds * c.rate)));
    EXPECT_NEAR(measuredFrequency(wave, c.rate), c.hz, c.hz * 0.01);
    for (const std::int16_t sample : wave) ASSERT_TRUE(sample == 1000 || sample == -1000);
    EXPECT_EQ(wave.front(), 1000);
  }
  EXPECT_TRUE(squareWave(800, 0, 48000, 1000).empty());
}

TEST(AlsaToneTest, BeepThroughTheDefaultDeviceIsTheTone) {
  if (!alsaBuiltIn()) GTEST_SKIP() << "built without ALSA";
  host_test::TempDir dir;
  const auto wavFile = dir.path() / "beep.wav";
  // A device that writes what it is given to a WAV file and plays it nowhere.
  const auto config = dir.write("asound.conf", fileDeviceConfiguration(wavFile));
  // Set before the speaker opens a tone, since ALSA finds its default device through this
  // configuration.
  host_test::ScopedEnv alsa("ALSA_CONFIG_PATH", config.string());
  {
    // The inner scope destroys the speaker, and the tone it holds, before the file is read.
    PosixSpeaker speaker({[] { return openAlsaTone(); }});
    speaker.startTone(kBeepHz, kBeepSeconds);
  }

  const std::optional<Wav> wav = parseWav(host_test::readWholeFile(wavFile));
  ASSERT_TRUE(wav.has_value()) << "no WAV written";
  EXPECT_EQ(wav->channels, 1u);
  EXPECT_EQ(wav->bitsPerSample, 16u);
  // The rate is a divisor below, so a zero has to stop the test here.
  ASSERT_GT(wav->rate, 0u);
  const double seconds = static_cast<double>(wav->samples.size()) / wav->rate;
  EXPECT_NEAR(seconds, 0.247, 0.002);
  EXPECT_NEAR(measuredFrequency(wav->samples, wav->rate), 799.7, 8.0);
}

}  // namespace
}  // namespace cdmark::host
