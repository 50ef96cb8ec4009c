#pragma once
// Pieces both the menu and the gameplay scene carry: the ad wrapper, the frame-rate holder,
// the game's pictures, music and sound sources, and moving the saved choice of bus into range
// of the bus list.
#include <string>

#include "platform/audio/clip_synth.h"
#include "platform/scene/engine.h"

namespace eng {
class AudioSource;
}

namespace content {

/// The ad wrapper's object, its ad unit identifiers from the settings (when the service is
/// there). The first one loaded survives scene loads; a later one removes itself.
void addAdService(eng::Scene& scene);
/// The frame-rate holder.
void addFrameRate(eng::Scene& scene);
/// Makes sure the game's pictures are among the render assets (once per engine).
void ensureArt(eng::Engine& engine);
/// An audio source on a new child of `parent` (or a root) playing a built-in clip.
eng::AudioSource& addSound(eng::Scene& scene, std::string name, eng::BuiltinClip clip, bool loop, bool playOnAwake,
                           float volume = 1.f, eng::SceneObject* parent = nullptr);

}  // namespace content
