/*
 * Keeps the play state of one source: play and stop set it, and the mixer's reports move it on
 * through applyReport.
 */
#include "platform/audio/audio_source.h"

namespace eng {

AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      clip(other.clip),
      loop(other.loop),
      volume(other.volume),
      mute(other.mute),
      playOnAwake(other.playOnAwake),
      pitch(other.pitch),
      panStereo(other.panStereo) {}

void AudioSource::play() {
  if (!isActiveAndEnabled()) {
    log().warning("Audio source on '" + object().name() + "' cannot play: it is disabled or its object is inactive");
    return;
  }
  // A new number for each play lets applyReport tell a late report on the previous one, which
  // could otherwise stop a restarted clip.
  ++serial_;
  time_ = 0.0;
  playing_ = clip != nullptr && !clip->samples.empty();
}

void AudioSource::stop() {
  playing_ = false;
  time_ = 0.0;
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::applyReport(const VoiceReport& report) {
  if (!playing_ || report.serial != serial_) return;  // about an earlier play
  time_ = report.seconds;
  // Also puts the time back to 0.
  if (report.finished) stop();
}

}  // namespace eng
