/*
 * Once a frame, carries the mixer's reports back to the sources, then submits a fresh list of
 * commands for those still playing. Without a device it also advances the mixer by the frame's
 * real time.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"

namespace eng {

void AudioSystem::findSources(const Scene& scene, std::vector<AudioSource*>& out) {
  // The scene keeps its sources listed as they are added and destroyed; no walk of the objects.
  const std::vector<AudioSource*> sources = scene.findObjectsOfType<AudioSource>();
  out.insert(out.end(), sources.begin(), sources.end());
}

void AudioSystem::endFrame(Engine& engine) {
  mixer_.copyReports(reports_);
  // findSources appends, so last frame's pointers must go first.
  sources_.clear();
  findSources(engine.scene(), sources_);
  commands_.clear();
  for (AudioSource* s : sources_) {
    if (!s->isActiveAndEnabled()) continue;
    const std::uint64_t id = s->instanceId();
    // The binary search relies on the reports being in ascending id order.
    auto it = std::lower_bound(reports_.begin(), reports_.end(), id,
                               [](const VoiceReport& r, std::uint64_t key) { return r.id < key; });
    if (it != reports_.end() && it->id == id) s->applyReport(*it);
    // Checked after the report, which may just have ended the clip.
    if (!s->isPlaying()) continue;
    VoiceCommand c;
    c.id = id;
    c.serial = s->playSerial();
    c.clip = s->clip;
    c.gain = s->mute ? 0.f : std::clamp(s->volume, 0.f, 1.f);
    c.pitch = s->pitch;
    c.pan = s->panStereo;
    c.loop = s->loop;
    c.paused = paused_;
    commands_.push_back(std::move(c));
  }
  mixer_.submit(commands_);

  if (!deviceAttached_) {
    const double want = engine.time().unscaledDeltaTime() * Mixer::kSampleRate + headlessCarry_;
    // Whole frames only; the rest carries over. At 0.0101 s a frame, 484.8 gives 484, then 485.6
    // gives 485.
    const int frames = static_cast<int>(std::floor(want));
    headlessCarry_ = want - frames;
    mixer_.advance(frames);
  }
}

}  // namespace eng
