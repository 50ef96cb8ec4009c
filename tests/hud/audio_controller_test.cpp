/*
 * Checks which sources are muted, and when the station ambience plays, for given saved music,
 * sound and station values and a time scale. AudioWorld loads a scene without running a frame, so
 * a test can set keys, mute flags and time scale first; a tick then applies the rules and the test
 * reads the sources back. Muting and playing are separate: the ambience can be playing while
 * muted.
 */
#include "hud/audio_controller.h"

#include <gtest/gtest.h>

#include "platform/audio/clip_synth.h"
#include "state/save_keys.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

/// Music, station ambience and two other sources, with the rules object pointing at the first two.
struct AudioWorld {
  eng::Engine engine;
  eng::AudioSource* music = nullptr;
  eng::AudioSource* station = nullptr;
  eng::AudioSource* engineSound = nullptr;
  eng::AudioSource* horn = nullptr;
  game::AudioController* rules = nullptr;

  AudioWorld() {
    engine.registerScene("GamePlay", [this](eng::Scene& s) {
      auto make = [&](const char* name, bool playOnAwake) {
        auto& src = s.createObject(name).addComponent<eng::AudioSource>();
        src.clip = clip();
        // Looping keeps the short clip from ending on its own, so isPlaying() changes through
        // play() and stop().
        src.loop = true;
        src.playOnAwake = playOnAwake;
        return &src;
      };
      music = make("Music", true);
      station = make("Station", false);
      engineSound = make("Engine", true);
      horn = make("Horn", false);
      rules = &s.createObject("AudioRules").addComponent<game::AudioController>();
      // The rules get handles to these two; the engine and horn are picked up by the scan of the
      // scene.
      rules->BackGroundMusic = music;
      rules->StationBackground = station;
    });
    engine.loadScene("GamePlay");
  }
  static eng::AudioClipPtr clip() {
    auto c = std::make_shared<eng::AudioClip>();
    c->samples.assign(4800, 0.1f);
    return c;
  }
  // The value s is 0 while driving and 1 at a stop; with the other values tested, just the music
  // rule applies.
  void keys(int musicOn, int soundOn, int s) {
    engine.store().write(game::keys::IsMusicAuio, musicOn);
    engine.store().write(game::keys::IsSoundAuio, soundOn);
    engine.store().write(game::keys::IsStationBackground, s);
  }
};

TEST(AudioController, AppliesTheRulesTable) {
  struct Case {
    const char* what;
    int musicOn, soundOn, s;
    float timeScale;
    // Chosen so the rows tell a written flag from an untouched one: sound on while driving starts
    // from true and expects false, while the rows with s at 2 and -1 expect the starting flag
    // back.
    bool othersMutedBefore;  // engine, horn and ambience start with this mute flag
    bool music, station, others;  // mute flags after one frame
    bool ambiencePlaying;
  };
  const Case cases[] = {
      {"sound on, driving, music on: everything heard", 1, 1, 0, 1.f, true, false, true, false, false},
      {"sound on, driving, music off: the music stays silent", 0, 1, 0, 1.f, true, true, true, false, false},
      {"sound on, driving, paused: the music follows the time scale", 1, 1, 0, 0.001f, true, true, true, false, false},
      {"sound off, driving, music on: only the music", 1, 0, 0, 1.f, false, false, true, true, false},
      {"sound off, driving, paused: the music follows the time scale", 1, 0, 0, 0.001f, false, true, true, true, false},
      {"sound off, music off", 0, 0, 0, 1.f, false, true, true, true, false},
      {"sound off at a stop: the ambience stays off", 1, 0, 1, 1.f, false, false, true, true, false},
      {"sound on at a stop: only the ambience", 1, 1, 1, 1.f, false, true, false, true, true},
      {"sound on at a stop, ambience muted before: left as it was", 1, 1, 1, 1.f, true, true, true, true, true},
      {"other value: only the music rule", 1, 1, 2, 1.f, true, false, true, true, false},
      {"other value, not running at 1: music muted", 1, 1, -1, 0.5f, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioWorld w;
    w.keys(c.musicOn, c.soundOn, c.s);
    for (auto* a : {w.station, w.engineSound, w.horn}) a->mute = c.othersMutedBefore;
    // Music needs its key at 1 and a time scale of 1 to be heard, so 0.001 or 0.5 mutes it.
    w.engine.time().setTimeScale(c.timeScale);
    w.engine.tick(kFrame);
    EXPECT_EQ(w.music->mute, c.music);
    EXPECT_EQ(w.station->mute, c.station);
    EXPECT_EQ(w.engineSound->mute, c.others);
    EXPECT_EQ(w.horn->mute, c.others);
    EXPECT_EQ(w.station->isPlaying(), c.ambiencePlaying);
    EXPECT_EQ(w.rules->isStationBackgroundPlaying, c.ambiencePlaying);
    EXPECT_TRUE(w.rules->Audios.empty());
  }
}

TEST(AudioController, StartsTheAmbienceOnceAtAStopAndStopsItOnceOnLeaving) {
  AudioWorld w;
  w.keys(1, 1, 0);
  w.engine.run(3, kFrame);
  EXPECT_FALSE(w.station->isPlaying());

  w.engine.store().write(game::keys::IsStationBackground, 1);
  w.engine.tick(kFrame);
  ASSERT_TRUE(w.station->isPlaying());
  // isPlaying() would stay true across a restart, so the serial is what shows a second play().
  const auto serial = w.station->playSerial();
  w.engine.run(30, kFrame);
  EXPECT_EQ(w.station->playSerial(), serial);  // not restarted while s stays 1

  // A source that appears during play falls under the rules from its next frame.
  eng::SceneObject& extra = w.engine.scene().instantiate(*w.engine.scene().find("Engine"));
  auto* extraSound = extra.getComponent<eng::AudioSource>();
  // Cleared so that the tick has to mute it, whatever flag the copy came with.
  extraSound->mute = false;
  w.engine.tick(kFrame);
  EXPECT_TRUE(extraSound->mute);

  // Inactive objects are not scanned.
  w.engine.scene().find("Horn")->setActive(false);
  w.horn->mute = false;
  w.engine.store().write(game::keys::IsStationBackground, 0);
  w.engine.tick(kFrame);
  EXPECT_FALSE(w.station->isPlaying());
  EXPECT_FALSE(w.rules->isStationBackgroundPlaying);
  EXPECT_FALSE(extraSound->mute);
  EXPECT_FALSE(w.music->mute);

  w.station->play();  // someone else plays it: the rules only stop what they started
  // isStationBackgroundPlaying is already false here, so the driving frames have nothing of their
  // own to stop.
  w.engine.run(5, kFrame);
  EXPECT_TRUE(w.station->isPlaying());

  // Sound switched off at a stop: nothing starts the ambience.
  w.station->stop();
  w.keys(1, 0, 1);
  w.engine.run(5, kFrame);
  EXPECT_FALSE(w.station->isPlaying());
  EXPECT_TRUE(w.station->mute);
}

TEST(AudioController, NeverWrittenKeysMeanSoundAndMusicOffWhileDriving) {
  AudioWorld w;
  // Missing keys act like 0, giving the result of the table's row for sound off and music off.
  w.engine.tick(kFrame);
  EXPECT_TRUE(w.music->mute);
  EXPECT_TRUE(w.station->mute);
  EXPECT_TRUE(w.engineSound->mute);
  EXPECT_FALSE(w.station->isPlaying());
}

TEST(AudioController, WorksWithoutItsTwoSources) {
  AudioWorld w;
  w.rules->BackGroundMusic.reset();
  // The rules are left with a handle to a destroyed source, and w.station must not be used from
  // here on.
  w.engine.scene().destroy(*w.engine.scene().find("Station"));
  w.keys(1, 1, 1);
  w.engine.run(3, kFrame);
  // The flag follows the rule, not the sound: it turns true even with no source to play.
  EXPECT_TRUE(w.rules->isStationBackgroundPlaying);
  EXPECT_TRUE(w.music->mute);  // now an ordinary source: muted at a stop
}

}  // namespace
