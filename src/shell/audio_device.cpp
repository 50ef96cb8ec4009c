/*
 * Feeds SDL's audio output by pull: open() stores the source and starts the device, then SDL's
 * audio thread runs callback() for each buffer until close().
 */
#include "shell/audio_device.h"

#include <SDL.h>

#include <cstring>

namespace shell {

AudioDevice::~AudioDevice() {
  close();
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

bool AudioDevice::open(Source source, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio system: ") + SDL_GetError();
    return false;
  }
  // Set before the device opens, so the destructor releases the subsystem even when no device is
  // found.
  started_ = true;
  source_ = std::move(source);
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioDevice::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The last 0 allows no format changes: SDL converts for the hardware, so callback() can rely on
  // stereo floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    error = std::string("no audio device: ") + SDL_GetError();
    return false;
  }
  sampleRate_ = have.freq;
  if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioDevice::callback(void* self, unsigned char* stream, int bytes) {
  auto* device = static_cast<AudioDevice*>(self);
  // A frame is two 4-byte floats, so 8192 bytes make 1024 frames.
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  if (device->source_) {
    device->source_(reinterpret_cast<float*>(stream), frames);
  } else {
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
  }
}

}  // namespace shell
