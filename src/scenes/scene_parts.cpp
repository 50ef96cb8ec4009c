/*
 * Adds objects that carry a single component to a scene and puts the shared pictures into the
 * engine; settings and audio are optional here, so they are looked up with a null check.
 */
#include "scenes/scene_parts.h"

#include "art/game_art.h"
#include "bus/target_frame_rate.h"
#include "platform/app/settings.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_services.h"
#include "state/ad_service.h"

namespace content {

void addAdService(eng::Scene& scene) {
  auto& ads = scene.createObject("AdService").addComponent<game::AdService>();
  if (const auto* settings = scene.engine().findService<eng::Settings>()) ads.readIds(*settings);
}

void addFrameRate(eng::Scene& scene) { scene.createObject("FrameRate").addComponent<game::TargetFrameRate>(); }

void ensureArt(eng::Engine& engine) {
  eng::installRenderServices(engine);
  auto& assets = engine.service<eng::RenderAssets>();
  // One picture, kMusicOn, stands for the whole set: once it is found nothing is installed, so a
  // later call costs only the lookup.
  if (!assets.texture(art::kMusicOn)) art::install(assets);
}

eng::AudioSource& addSound(eng::Scene& scene, std::string name, eng::BuiltinClip clip, bool loop, bool playOnAwake,
                           float volume, eng::SceneObject* parent) {
  auto& source = scene.createObject(std::move(name), parent).addComponent<eng::AudioSource>();
  // Without an audio system the source is still made, configured and returned; it just gets no
  // clip here.
  if (auto* audio = scene.engine().findService<eng::AudioSystem>()) source.clip = audio->clip(clip);
  source.loop = loop;
  source.playOnAwake = playOnAwake;
  source.volume = volume;
  return source;
}

}  // namespace content
