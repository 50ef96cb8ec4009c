// The gameplay audio rules scan every source every frame by design. Target: at most 20 us
// per frame with 200 sources (0.12 % of a 16.7 ms frame). Also measured: the audio system's
// own per-frame hand-off to the mixer, and the mixer filling one device block.
#include <benchmark/benchmark.h>

#include "hud/audio_controller.h"
#include "platform/audio/audio_system.h"
#include "state/save_keys.h"

namespace {

/// `sources` looping sources (music and ambience among them) plus `others` objects without sound.
struct AudioScene {
  eng::Engine engine;
  game::AudioController* rules = nullptr;

  AudioScene(int sources, int others) {
    engine.registerScene("GamePlay", [&](eng::Scene& s) {
      auto clip = std::make_shared<eng::AudioClip>();
      clip->samples.assign(48000, 0.05f);
      std::vector<eng::AudioSource*> made;
      for (int i = 0; i < sources; ++i) {
        auto& o = s.createObject("Source");
        auto& src = o.addComponent<eng::AudioSource>();
        src.clip = clip;
        src.loop = true;
        made.push_back(&src);
      }
      for (int i = 0; i < others; ++i) s.createObject("Prop");
      rules = &s.createObject("AudioRules").addComponent<game::AudioController>();
      rules->BackGroundMusic = made.at(0);
      rules->StationBackground = made.at(1);
    });
    engine.loadScene("GamePlay");
    engine.tick(1.0 / 60);
  }
  void keys(int soundOn, int station) {
    engine.store().write(game::keys::IsMusicAuio, 1);
    engine.store().write(game::keys::IsSoundAuio, soundOn);
    engine.store().write(game::keys::IsStationBackground, station);
  }
};

// Args: sources, other objects in the scene, sound on, "IsStationBackground".
void BM_GameplayAudioRules(benchmark::State& state) {
  AudioScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  scene.keys(static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
  for (auto _ : state) {
    scene.rules->update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GameplayAudioRules)
    ->ArgNames({"sources", "others", "sound", "station"})
    ->Args({200, 0, 1, 0})
    ->Args({200, 0, 1, 1})
    ->Args({200, 0, 0, 0})
    ->Args({200, 2000, 1, 0})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The audio system's end-of-frame work: scan, reports, submit, headless advance.
void BM_AudioSystemFrame(benchmark::State& state) {
  AudioScene scene(static_cast<int>(state.range(0)), 0);
  auto& audio = scene.engine.emplaceService<eng::AudioSystem>();
  scene.engine.tick(1.0 / 60);
  for (auto _ : state) audio.endFrame(scene.engine);
}
BENCHMARK(BM_AudioSystemFrame)->Arg(200)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One 1024-frame device block with `voices` audible voices.
void BM_MixerBlock(benchmark::State& state) {
  eng::Mixer mixer;
  auto clip = std::make_shared<eng::AudioClip>();
  clip->samples.assign(48000, 0.01f);
  std::vector<eng::VoiceCommand> voices;
  for (int i = 0; i < state.range(0); ++i) {
    eng::VoiceCommand v;
    v.id = static_cast<std::uint64_t>(i + 1);
    v.clip = clip;
    v.loop = true;
    v.pitch = i % 4 == 3 ? 1.5f : 1.f;  // most voices at their own pitch, some (engines) raised
    voices.push_back(v);
  }
  mixer.submit(voices);
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    mixer.render(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixerBlock)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
