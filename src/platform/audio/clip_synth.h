#pragma once
// The game's sounds, made in code (there are no sound files). Each is synthesised on first
// request and kept; the longest (the menu music) takes a few milliseconds.
#include <array>

#include "platform/audio/audio_clip.h"

namespace eng {

enum class BuiltinClip {
  Horn,             ///< two-tone bus horn, 0.7 s
  EngineLoop,       ///< diesel idle, 1 s seamless loop (raise the source's pitch with revs)
  GameplayMusic,    ///< upbeat loop, 16 s
  MenuMusic,        ///< calm loop, 24 s
  StationAmbience,  ///< murmur of a bus station with a chime, 8 s seamless loop
  Door,             ///< pneumatic hiss and the thud of the door, 1 s
  Count
};

namespace synth {
AudioClipPtr horn();
AudioClipPtr engineLoop();
AudioClipPtr gameplayMusic();
AudioClipPtr menuMusic();
AudioClipPtr stationAmbience();
AudioClipPtr door();
AudioClipPtr make(BuiltinClip which);
}  // namespace synth

/// Built-in clips, each made once on first use. Main thread.
class ClipLibrary {
 public:
  AudioClipPtr get(BuiltinClip which);

 private:
  std::array<AudioClipPtr, static_cast<std::size_t>(BuiltinClip::Count)> clips_;
};

}  // namespace eng
