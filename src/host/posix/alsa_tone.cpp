#include "host/posix/alsa_tone.h"

#ifdef CDMARK_HAVE_ALSA

#include <alsa/asoundlib.h>

#include <cstdint>
#include <vector>

#include "host/square_wave.h"

namespace cdmark::host {
namespace {

constexpr unsigned kSampleRate = 48000;
constexpr std::int16_t kAmplitude = 8000;  // about a quarter of full scale: clear, not harsh
constexpr unsigned kLatencyMicroseconds = 100000;

extern "C" void discardAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

class AlsaTone final : public ToneBackend {
 public:
  explicit AlsaTone(snd_pcm_t* pcm) : pcm_(pcm) {}
  ~AlsaTone() override { snd_pcm_close(pcm_); }
  AlsaTone(const AlsaTone&) = delete;
  AlsaTone& operator=(const AlsaTone&) = delete;

  bool play(double frequencyHz, double seconds) override {
    const std::vector<std::int16_t> samples =
        squareWave(frequencyHz, seconds, kSampleRate, kAmplitude);
    if (!writeAll(samples)) return false;
    const bool drained = snd_pcm_drain(pcm_) == 0;
    // A drained stream is stopped; it must be prepared before it takes the next tone.
    return snd_pcm_prepare(pcm_) == 0 && drained;
  }

 private:
  bool writeAll(const std::vector<std::int16_t>& samples) {
    std::size_t done = 0;
    while (done < samples.size()) {
      snd_pcm_sframes_t written =
          snd_pcm_writei(pcm_, samples.data() + done, samples.size() - done);
      if (written < 0) {
        // An underrun or a signal: recover once and go on; anything else ends this device.
        if (snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0) return false;
        continue;
      }
      done += static_cast<std::size_t>(written);
    }
    return true;
  }

  snd_pcm_t* pcm_;
};

}  // namespace

bool alsaBuiltIn() { return true; }

std::unique_ptr<ToneBackend> openAlsaTone() {
  snd_lib_error_set_handler(discardAlsaMessage);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return nullptr;
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1,
                         kLatencyMicroseconds) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return std::make_unique<AlsaTone>(pcm);
}

}  // namespace cdmark::host

#else

namespace cdmark::host {

bool alsaBuiltIn() { return false; }

std::unique_ptr<ToneBackend> openAlsaTone() { return nullptr; }

}  // namespace cdmark::host

#endif
