/*
 * Checks the audio path from scene components down to rendered samples. AudioSource flags are set
 * on the game side, an engine tick carries them to the mixer, and render then produces stereo
 * samples whose loudness is measured. A change to a source is therefore heard after the next tick,
 * not before. Other tests run without a device, pull the mixer from a second thread, or check the
 * built-in clips directly.
 */
#include "platform/audio/audio_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <thread>

#include "platform/audio/audio_source.h"
#include "platform/log/log.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Root mean square, used as the measure of loudness. The sum is kept in double so that long clips
// do not lose precision, and an empty block counts as silent instead of dividing by zero.
float rms(const std::vector<float>& s) {
  double sum = 0.0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0.f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

/// A scene with three looping sources; the mixer is pulled by hand as a device would.
struct Fixture {
  eng::Engine engine;
  // Refers to a service held by the engine, so engine has to be declared first: members are
  // initialised in that order.
  eng::AudioSystem& audio = engine.emplaceService<eng::AudioSystem>();
  Fixture() {
    // With a device attached, sound moves on as the mixer is rendered, which gives the tests exact
    // control of playback time.
    audio.setDeviceAttached(true);
    engine.registerScene("T", [this](eng::Scene& s) {
      for (const char* name : {"Music", "Engine", "Horn"}) {
        auto& src = s.createObject(name).addComponent<eng::AudioSource>();
        src.loop = true;
        // Engine and Horn share the engine loop here. With loop set on all three, no source runs
        // out in the middle of a test.
        src.clip = audio.clip(name == std::string("Music") ? eng::BuiltinClip::GameplayMusic : eng::BuiltinClip::EngineLoop);
      }
    });
    engine.loadScene("T");
    for (const char* name : {"Music", "Engine", "Horn"}) {
      sources[name] = engine.scene().find(name)->getComponent<eng::AudioSource>();
    }
  }
  std::map<std::string, eng::Handle<eng::AudioSource>> sources;
  eng::AudioSource& source(const char* name) { return *sources.at(name); }
  // A name that matches no source, such as "none", mutes all three.
  void muteAllBut(const char* keep) {
    for (const char* name : {"Music", "Engine", "Horn"}) source(name).mute = std::string(name) != keep;
  }
  // Ticks once so that changed flags reach the mixer, then renders two blocks and measures the
  // second. Each call thus moves playing sources on by 4096 frames, about 0.085 s at 48000 Hz,
  // which the pause test relies on.
  float loudness() {
    engine.tick(kFrame);
    std::vector<float> out(2 * 2048);
    audio.mixer().render(out.data(), 2048);  // the first block may still ramp
    audio.mixer().render(out.data(), 2048);
    return rms(out);
  }
};

TEST(AudioSystem, MixesOnlyPlayingUnmutedSourcesAndPausesEverything) {
  Fixture f;
  EXPECT_TRUE(f.source("Music").isPlaying());  // play on awake
  f.muteAllBut("Music");
  const float musicOnly = f.loudness();
  EXPECT_GT(musicOnly, 0.02f);

  f.muteAllBut("none");
  EXPECT_EQ(f.loudness(), 0.f);

  f.muteAllBut("Engine");
  EXPECT_GT(f.loudness(), 0.02f);
  f.source("Engine").stop();
  EXPECT_EQ(f.loudness(), 0.f);
  f.source("Engine").play();
  EXPECT_GT(f.loudness(), 0.02f);

  // The global pause silences every source; each keeps its place and resumes from it.
  f.muteAllBut("Music");
  f.audio.setPaused(true);
  EXPECT_EQ(f.loudness(), 0.f);
  // Read after one paused block, so a fade at the start of the pause cannot disturb the
  // comparison.
  const double held = f.source("Music").playbackTime();
  EXPECT_EQ(f.loudness(), 0.f);
  f.engine.tick(kFrame);
  EXPECT_DOUBLE_EQ(f.source("Music").playbackTime(), held);
  EXPECT_TRUE(f.source("Music").isPlaying());
  f.audio.setPaused(false);
  EXPECT_GT(f.loudness(), 0.02f);
  // The tick after rendering brings the mixer's new position back to the source, so the time is
  // read after it.
  f.engine.tick(kFrame);
  EXPECT_NEAR(f.source("Music").playbackTime(), held + 4096.0 / 48000, 1e-6);
}

TEST(AudioSystem, InactiveObjectsAndDisabledSourcesAreSilentAndStopped) {
  Fixture f;
  f.muteAllBut("Music");
  f.engine.scene().find("Music")->setActive(false);
  EXPECT_FALSE(f.source("Music").isPlaying());
  EXPECT_EQ(f.loudness(), 0.f);
  {
    eng::LogCapture log(f.engine.log());
    f.source("Music").play();
    // Playing a source on an inactive object is refused with a log message; it does not wait for
    // the object to become active.
    EXPECT_FALSE(f.source("Music").isPlaying());
    EXPECT_TRUE(log.contains("cannot play"));
  }

  std::vector<eng::AudioSource*> found;
  eng::AudioSystem::findSources(f.engine.scene(), found);
  EXPECT_EQ(found.size(), 2u);  // the scan skips inactive objects

  // muteAllBut("Music") had muted this source. Unless it is unmuted, the silence below would say
  // nothing about disabling.
  f.source("Engine").mute = false;
  f.source("Engine").setEnabled(false);
  EXPECT_FALSE(f.source("Engine").isPlaying());
  EXPECT_EQ(f.loudness(), 0.f);
}

TEST(AudioSystem, HeadlessOneShotsFinishInRealTime) {
  eng::Engine engine;
  auto& audio = engine.emplaceService<eng::AudioSystem>();  // no device: runs silently
  engine.registerScene("T", [&](eng::Scene& s) {
    auto& horn = s.createObject("Horn").addComponent<eng::AudioSource>();
    horn.clip = audio.clip(eng::BuiltinClip::Horn);
  });
  engine.loadScene("T");
  auto& horn = *engine.scene().find("Horn")->getComponent<eng::AudioSource>();
  engine.time().setTimeScale(0.f);  // sound runs in real time, whatever the game's time scale
  // The horn lasts 0.7 s. After 30 frames, 0.5 s, it is still playing; after 20 more, 0.83 s in
  // all, it has finished. The expected position is 29 frames with two frames of slack, since the
  // start may fall on either side of a tick.
  engine.run(30, kFrame);
  EXPECT_TRUE(horn.isPlaying());
  EXPECT_NEAR(horn.playbackTime(), 29 * kFrame, 2 * kFrame);
  engine.run(20, kFrame);
  EXPECT_FALSE(horn.isPlaying());
  // A finished one-shot can be played again.
  horn.play();
  engine.run(2, kFrame);
  EXPECT_TRUE(horn.isPlaying());
}

TEST(AudioSystem, ADevicePullingOnItsOwnThreadHearsTheGame) {
  Fixture f;
  f.muteAllBut("none");
  std::atomic<bool> done{false};
  std::atomic<int> loudBlocks{0};
  // Stands in for a device callback. This thread touches the mixer and the two atomics but no
  // scene objects, which stay with the game thread.
  std::thread device([&] {
    std::vector<float> out(2 * 512);
    while (!done.load()) {
      f.audio.mixer().render(out.data(), 512);
      if (rms(out) > 0.02f) loudBlocks.fetch_add(1);
    }
  });
  for (int i = 0; i < 200; ++i) {
    // Ten silent frames alternate with ten in which Engine is heard. The short sleep gives the
    // other thread time to render in between, and one loud block is enough to pass.
    f.muteAllBut(i % 20 < 10 ? "none" : "Engine");
    f.engine.tick(kFrame);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  done = true;
  // Joined before the fixture goes away, because the thread still renders from its mixer until
  // then.
  device.join();
  EXPECT_GT(loudBlocks.load(), 0);
}

TEST(BuiltinClips, AreMadeOnceSoundAndStayInRange) {
  struct Case {
    eng::BuiltinClip which;
    double seconds;
    bool loops;
  };
  const Case cases[] = {
      {eng::BuiltinClip::Horn, 0.7, false},          {eng::BuiltinClip::EngineLoop, 1.0, true},
      {eng::BuiltinClip::GameplayMusic, 16.0, true}, {eng::BuiltinClip::MenuMusic, 24.0, true},
      {eng::BuiltinClip::StationAmbience, 8.0, true}, {eng::BuiltinClip::Door, 1.0, false},
  };
  eng::ClipLibrary library;
  for (const Case& c : cases) {
    auto clip = library.get(c.which);
    ASSERT_NE(clip, nullptr);
    SCOPED_TRACE(clip->name);
    // The same pointer, not merely equal samples: the library makes a clip once and shares it.
    EXPECT_EQ(library.get(c.which), clip);
    EXPECT_EQ(clip->sampleRate, 48000);
    EXPECT_NEAR(clip->seconds(), c.seconds, 1e-3);
    float peak = 0.f;
    for (float s : clip->samples) peak = std::max(peak, std::abs(s));
    EXPECT_LE(peak, 1.f);
    EXPECT_GT(rms(clip->samples), 0.01f);
    if (c.loops) {
      // No click where the loop joins: the jump across the seam is like any other step.
      EXPECT_LT(std::abs(clip->samples.back() - clip->samples.front()), 0.1f);
    } else {
      EXPECT_LT(std::abs(clip->samples.back()), 0.02f);  // a one-shot ends quietly
    }
  }
}

// Made in the background, the clips are the same as made on the spot, and a clip asked for
// before that starts is kept as it was.
TEST(BuiltinClips, BackgroundMakingGivesTheSameClips) {
  eng::ClipLibrary early, direct;
  const auto horn = early.get(eng::BuiltinClip::Horn);
  early.prepareInBackground();
  early.prepareInBackground();  // a second call changes nothing
  // The clip made before the background work began must not be replaced, since sources may already
  // hold it.
  EXPECT_EQ(early.get(eng::BuiltinClip::Horn), horn);
  // Count follows the last clip, so the loop reaches each one. Asking straight away must give a
  // complete clip however far the background work has got.
  for (int i = 0; i < static_cast<int>(eng::BuiltinClip::Count); ++i) {
    const auto which = static_cast<eng::BuiltinClip>(i);
    const auto clip = early.get(which);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples, direct.get(which)->samples) << clip->name;
    EXPECT_EQ(early.get(which), clip);
  }
}
}  // namespace

namespace {

TEST(AudioSystem, SourcesAddedDisabledOrDestroyedDuringPlayAreHeardOrSilencedAtOnce) {
  Fixture f;
  f.muteAllBut("Music");
  ASSERT_GT(f.loudness(), 0.02f);
  // Lists the names in the order findSources returns them, and the checks below depend on that
  // order.
  auto found = [&] {
    std::vector<std::string> names;
    std::vector<eng::AudioSource*> sources;
    eng::AudioSystem::findSources(f.engine.scene(), sources);
    for (eng::AudioSource* s : sources) names.push_back(s->object().name());
    return names;
  };

  f.source("Music").setEnabled(false);  // disabled, still on an active object: listed, silent
  EXPECT_EQ(found(), (std::vector<std::string>{"Music", "Engine", "Horn"}));
  EXPECT_EQ(f.loudness(), 0.f);
  f.source("Music").setEnabled(true);
  EXPECT_GT(f.loudness(), 0.02f);

  f.engine.scene().destroy(f.source("Music").object());
  // destroy takes effect at the end of the frame; loudness() runs that frame before it measures.
  EXPECT_EQ(f.loudness(), 0.f);  // gone at the end of the frame, and its voice with it
  EXPECT_EQ(found(), (std::vector<std::string>{"Engine", "Horn"}));

  auto& late = f.engine.scene().createObject("Late").addComponent<eng::AudioSource>();
  late.loop = true;
  late.clip = f.audio.clip(eng::BuiltinClip::GameplayMusic);
  late.play();
  EXPECT_EQ(found(), (std::vector<std::string>{"Engine", "Horn", "Late"}));
  // Engine and Horn are still muted, so what is heard comes from Late.
  EXPECT_GT(f.loudness(), 0.02f);
}

}  // namespace
