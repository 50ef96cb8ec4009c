#pragma once
// Plays the engine's mixed sound through an SDL audio device. With no device the game runs
// silently: opening fails softly and the caller logs it once.
#include <functional>
#include <string>

namespace shell {

class AudioDevice {
 public:
  /// Fills `frames` interleaved stereo float frames; called on SDL's audio thread.
  using Source = std::function<void(float* out, int frames)>;

  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// Opens the default device at 48 kHz stereo float; false with `error` filled when there is none.
  bool open(Source source, std::string& error);
  bool isOpen() const { return device_ != 0; }
  /// Stops the callback; safe to call twice.
  void close();
  int sampleRate() const { return sampleRate_; }
  const std::string& driver() const { return driver_; }

 private:
  static void callback(void* self, unsigned char* stream, int bytes);
  Source source_;
  unsigned device_ = 0;
  int sampleRate_ = 48000;
  std::string driver_;
  bool started_ = false;
};

}  // namespace shell
