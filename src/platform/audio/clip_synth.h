#pragma once
// The game's sounds, made in code (there are no sound files). Each is synthesised on first
// request and kept; the longest (the menu music) takes a few milliseconds.
#include <array>
#include <atomic>
#include <future>
#include <mutex>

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

/// Built-in clips, each made once on first use. Asked for from the main thread; a background
/// maker may make them beforehand.
class ClipLibrary {
 public:
  ClipLibrary() = default;
  ClipLibrary(const ClipLibrary&) = delete;
  ClipLibrary& operator=(const ClipLibrary&) = delete;
  ~ClipLibrary();
  /// The clip: ready, or made now, or (when the background maker is on it) waited for.
  AudioClipPtr get(BuiltinClip which);
  /// Makes every clip not yet made on a thread of its own, so that the first scene to play
  /// them (the gameplay music takes tens of milliseconds) does not wait behind its loading.
  /// Where there are no threads (the browser build) they are made one a frame by makeNext().
  void prepareInBackground();
  /// When preparing without a thread: makes the next clip not yet made. Call once a frame.
  void makeNext();
  /// True when `which` has been made.
  bool ready(BuiltinClip which) const;

 private:
  static constexpr std::size_t kCount = static_cast<std::size_t>(BuiltinClip::Count);
  void make(std::size_t i);

  std::array<AudioClipPtr, kCount> clips_;
  std::array<std::once_flag, kCount> made_;
  std::future<void> background_;
  std::atomic<bool> stop_{false};
  std::array<std::atomic<bool>, kCount> ready_{};
  std::size_t nextToMake_ = kCount;  ///< below kCount while clips are made frame by frame
};

}  // namespace eng
