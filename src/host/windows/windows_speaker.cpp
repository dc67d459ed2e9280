#include "host/windows/windows_speaker.h"

#include <windows.h>
// Declares waveOut; needs windows.h first.
#include <mmsystem.h>

#include <cmath>

#include "host/square_wave.h"

namespace cdmark::host {
namespace {

constexpr unsigned kSampleRate = 44100;
constexpr std::int16_t kAmplitude = 8000;  // about a quarter of full scale: clear, not harsh
// How much later than its length a tone may be reported done before the device is stopped.
constexpr ULONGLONG kLateMarginMs = 500;

}  // namespace

// One open waveOut device and the tone it is playing.
struct WindowsSpeaker::WaveDevice {
  HWAVEOUT device = nullptr;
  WAVEHDR header{};
  std::vector<std::int16_t> samples;
  bool queued = false;
  ULONGLONG playingMs = 0;  // the length of the tone queued

  ~WaveDevice() {
    waitForEnd();
    if (device != nullptr) waveOutClose(device);
  }

  bool open() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = format.nChannels * format.wBitsPerSample / 8;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    return waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR;
  }

  bool play(double frequencyHz, double seconds) {
    waitForEnd();
    samples = squareWave(frequencyHz, seconds, kSampleRate, kAmplitude);
    header = WAVEHDR{};
    header.lpData = reinterpret_cast<LPSTR>(samples.data());
    header.dwBufferLength = static_cast<DWORD>(samples.size() * sizeof(std::int16_t));
    if (waveOutPrepareHeader(device, &header, sizeof(header)) != MMSYSERR_NOERROR) return false;
    if (waveOutWrite(device, &header, sizeof(header)) != MMSYSERR_NOERROR) {
      waveOutUnprepareHeader(device, &header, sizeof(header));
      return false;
    }
    queued = true;
    playingMs = static_cast<ULONGLONG>(std::llround(seconds * 1000));
    return true;
  }

  // The device marks the buffer done once it has played it out. A device that is late by more
  // than the tone's own length is told to stop, which hands the buffer back at once: a sound
  // driver that never finishes must not keep the run waiting.
  void waitForEnd() {
    if (!queued) return;
    // The device's own thread sets the flag: it is read anew on every turn.
    const volatile DWORD& flags = header.dwFlags;
    const ULONGLONG deadline = GetTickCount64() + 2 * playingMs + kLateMarginMs;
    while ((flags & WHDR_DONE) == 0 && GetTickCount64() < deadline) Sleep(1);
    if ((flags & WHDR_DONE) == 0) {
      waveOutReset(device);
      const ULONGLONG resetDeadline = GetTickCount64() + kLateMarginMs;
      while ((flags & WHDR_DONE) == 0 && GetTickCount64() < resetDeadline) Sleep(1);
    }
    waveOutUnprepareHeader(device, &header, sizeof(header));
    queued = false;
  }
};

WindowsSpeaker::WindowsSpeaker() = default;

WindowsSpeaker::~WindowsSpeaker() { finish(); }

void WindowsSpeaker::startTone(double frequencyHz, double seconds) {
  if (playOnDevice(frequencyHz, seconds)) return;
  finish();
  const auto hz = static_cast<DWORD>(std::lround(frequencyHz));
  const auto ms = static_cast<DWORD>(std::lround(seconds * 1000));
  beeper_ = std::thread([hz, ms] { Beep(hz, ms); });
}

bool WindowsSpeaker::playOnDevice(double frequencyHz, double seconds) {
  if (!deviceTried_) {
    deviceTried_ = true;
    auto device = std::make_unique<WaveDevice>();
    if (device->open()) device_ = std::move(device);
  }
  if (device_ == nullptr) return false;
  if (device_->play(frequencyHz, seconds)) return true;
  // A device that refused once is not tried again: Beep() makes the tones from now on.
  device_.reset();
  return false;
}

void WindowsSpeaker::finish() {
  if (device_ != nullptr) device_->waitForEnd();
  if (beeper_.joinable()) beeper_.join();
}

}  // namespace cdmark::host
