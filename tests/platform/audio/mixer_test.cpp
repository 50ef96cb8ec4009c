/*
 * Drives the mixer directly, with no engine or scene. A test submits a list of voice commands,
 * pulls blocks of frames, and checks the samples or the per-voice reports. Clips of one constant
 * value make the expected output simple arithmetic, and positions follow from frames pulled at
 * 48000 per second.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

eng::AudioClipPtr constantClip(float value, int samples) {
  auto c = std::make_shared<eng::AudioClip>();
  c->samples.assign(static_cast<std::size_t>(samples), value);
  return c;
}

// The serial stays at 1, so submitting the same id again carries the voice on from where it was
// instead of restarting it.
eng::VoiceCommand voice(std::uint64_t id, eng::AudioClipPtr clip, float gain = 1.f, bool loop = true) {
  eng::VoiceCommand v;
  v.id = id;
  v.serial = 1;
  v.clip = std::move(clip);
  v.gain = gain;
  v.loop = loop;
  return v;
}

std::vector<float> pull(eng::Mixer& m, int frames) {
  // Two interleaved samples, left and right, for each frame.
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  m.render(out.data(), frames);
  return out;
}

// Lets tests pass a braced list by giving it a name first. The list is the full set of voices: one
// that is left out stops.
void submit(eng::Mixer& m, std::vector<eng::VoiceCommand> voices) { m.submit(voices); }

eng::VoiceReport reportOf(const eng::Mixer& m, std::uint64_t id) {
  std::vector<eng::VoiceReport> reports;
  m.copyReports(reports);
  for (const auto& r : reports) {
    if (r.id == id) return r;
  }
  // Fails the test but still returns an empty report, so the remaining checks can run.
  ADD_FAILURE() << "no report for voice " << id;
  return {};
}

TEST(Mixer, SumsVoicesWithGainAndMasterIntoBothChannels) {
  eng::Mixer m;
  m.setMasterGain(1.f);
  submit(m, {voice(1, constantClip(0.25f, 4800)), voice(2, constantClip(0.125f, 4800), 0.5f)});
  const auto out = pull(m, 256);
  for (float s : out) EXPECT_NEAR(s, 0.25f + 0.0625f, 1e-5f);

  // Loud sums are limited, not wrapped.
  submit(m, {voice(1, constantClip(0.9f, 4800)), voice(2, constantClip(0.9f, 4800))});
  // 0.9 + 0.9 is 1.8, held at 1. Even if voice 2 is still ramping up from its earlier gain of 0.5,
  // the sum is at least 1.35.
  for (float s : pull(m, 64)) EXPECT_EQ(s, 1.f);

  submit(m, {});
  for (float s : pull(m, 64)) EXPECT_EQ(s, 0.f);
}

TEST(Mixer, OneShotsFinishLoopsWrapPausedVoicesHoldTheirPlace) {
  eng::Mixer m;
  m.setMasterGain(1.f);
  submit(m, {voice(1, constantClip(0.5f, 1000), 1.f, false), voice(2, constantClip(0.5f, 1000), 1.f, true)});
  pull(m, 600);
  EXPECT_FALSE(reportOf(m, 1).finished);
  pull(m, 600);
  EXPECT_TRUE(reportOf(m, 1).finished);
  EXPECT_NEAR(reportOf(m, 2).seconds, 200.0 / 48000, 1e-9);  // 1200 mod 1000

  eng::Mixer m2;
  m2.setMasterGain(1.f);
  auto clip = constantClip(0.5f, 48000);
  submit(m2, {voice(7, clip)});
  pull(m2, 4800);
  auto p = voice(7, clip);
  p.paused = true;
  submit(m2, {p});
  pull(m2, 512);  // fades out over one block
  const double held = reportOf(m2, 7).seconds;
  for (float s : pull(m2, 4800)) EXPECT_EQ(s, 0.f);
  EXPECT_DOUBLE_EQ(reportOf(m2, 7).seconds, held);
  submit(m2, {voice(7, clip)});
  pull(m2, 480);
  // 480 frames at 48000 per second are 0.01 s, counted from the held place.
  EXPECT_NEAR(reportOf(m2, 7).seconds, held + 0.01, 1e-9);

  // A new serial restarts from the beginning.
  auto again = voice(7, clip);
  again.serial = 2;
  submit(m2, {again});
  pull(m2, 48);
  EXPECT_NEAR(reportOf(m2, 7).seconds, 0.001, 1e-9);
}

TEST(Mixer, MutingRampsToSilenceAndAdvanceMovesWithoutSound) {
  eng::Mixer m;
  m.setMasterGain(1.f);
  auto clip = constantClip(0.5f, 48000);
  submit(m, {voice(3, clip)});
  pull(m, 256);
  submit(m, {voice(3, clip, 0.f)});
  const auto ramp = pull(m, 256);
  // The gain slides from 1 to 0 across the block, so the first sample is near 0.5 and the last
  // near 0. A sudden cut would click.
  EXPECT_GT(ramp.front(), 0.4f);
  EXPECT_LT(ramp.back(), 0.01f);
  for (float s : pull(m, 256)) EXPECT_EQ(s, 0.f);
  const double before = reportOf(m, 3).seconds;
  m.advance(4800);
  // 4800 frames are 0.1 s, passed without rendering a sample.
  EXPECT_NEAR(reportOf(m, 3).seconds, before + 0.1, 1e-9);
}

}  // namespace
