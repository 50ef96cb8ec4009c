#include "platform/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace eng {

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// --- Tiny synthesis kit --------------------------------------------------------------------

/// One cycle of a waveform (a sum of harmonics), read with linear interpolation: far cheaper
/// than evaluating the harmonics per sample.
class Wave {
 public:
  static constexpr int kSize = 2048;
  Wave(std::initializer_list<float> harmonics) {
    for (int i = 0; i <= kSize; ++i) {
      double v = 0.0;
      int k = 1;
      for (float h : harmonics) v += h * std::sin(2.0 * kPi * k++ * i / kSize);
      table_[i] = static_cast<float>(v);
    }
  }
  /// `phase` in cycles, 0 <= phase < 1.
  float at(float phase) const {
    const float p = phase * kSize;
    const int i = static_cast<int>(p);
    if (i >= kSize || i < 0) return table_[0];  // a phase that rounded up to a whole cycle
    const float f = p - static_cast<float>(i);
    return table_[i] + (table_[i + 1] - table_[i]) * f;
  }
  /// `phase` in cycles (any value).
  float operator()(double phase) const { return at(static_cast<float>(phase - std::floor(phase))); }

 private:
  float table_[kSize + 1];
};

const Wave& sine() {
  static const Wave wave{1.f};
  return wave;
}

/// An oscillator stepping through a wave.
class Osc {
 public:
  Osc(const Wave& wave, double hz) : wave_(wave), step_(static_cast<float>(hz / 48000.0)) {}
  float next() {
    const float v = wave_.at(phase_);
    phase_ += step_;
    if (phase_ >= 1.f) phase_ -= 1.f;
    return v;
  }

 private:
  const Wave& wave_;
  float phase_ = 0.f;
  float step_;
};

/// Deterministic white noise in -1..1, so every run makes the same sounds.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.f - 1.f;
  }

 private:
  std::uint32_t state_;
};

/// One-pole low-pass filter.
class LowPass {
 public:
  explicit LowPass(double cutoffHz) : a_(static_cast<float>(1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate))) {}
  float operator()(float x) { return y_ += a_ * (x - y_); }

 private:
  float a_;
  float y_ = 0.f;
};

double midiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

int frames(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

/// Writes a note into a buffer from `start`; a note ringing past the end of a loop wraps to
/// its start (or, for a one-shot, is cut there).
class Writer {
 public:
  Writer(std::vector<float>& buf, double start, bool wrap = true) : buf_(buf), wrap_(wrap) {
    const long n = static_cast<long>(buf.size());
    const long begin = frames(start);
    index_ = static_cast<std::size_t>(wrap ? ((begin % n) + n) % n : std::clamp(begin, 0L, n));
  }
  void add(float value) {
    if (index_ >= buf_.size()) {
      if (!wrap_) return;
      index_ = 0;
    }
    buf_[index_++] += value;
  }

 private:
  std::vector<float>& buf_;
  bool wrap_;
  std::size_t index_;
};

/// A plucked or struck note: quick attack, exponential decay.
void pluck(std::vector<float>& buf, double start, double freq, double decaySeconds, float amp, const Wave& wave,
           bool wrap = true) {
  Writer out(buf, start, wrap);
  const int length = frames(decaySeconds * 4.5);  // rings down to about -40 dB
  const int attack = frames(0.004);
  Osc osc(wave, freq);
  const float fall = static_cast<float>(std::exp(-1.0 / (decaySeconds * kRate)));
  float decay = amp;
  for (int i = 0; i < attack; ++i) out.add(static_cast<float>(i) / attack * amp * osc.next());
  for (int i = attack; i < length; ++i) {
    out.add(decay * osc.next());
    decay *= fall;
  }
}

/// A soft sustained note: slow attack, held, slow release. A second voice a few cents sharp
/// makes it breathe.
void pad(std::vector<float>& buf, double start, double length, double freq, float amp) {
  static const Wave body{0.6f, 0.12f};
  Writer out(buf, start);
  const int total = frames(length);
  const int attack = frames(std::min(0.35, length / 3));
  const int release = frames(std::min(0.6, length / 2));
  Osc base(body, freq), sharp(sine(), freq * 1.004);
  for (int i = 0; i < total + release; ++i) {
    float env = i < attack ? static_cast<float>(i) / attack : 1.f;
    if (i >= total) env *= 1.f - static_cast<float>(i - total) / release;
    out.add(amp * env * (base.next() + 0.4f * sharp.next()));
  }
}

void kick(std::vector<float>& buf, double start, float amp) {
  Writer out(buf, start);
  double phase = 0.0;
  for (int i = 0; i < frames(0.3); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double freq = 50.0 + 90.0 * std::exp(-t * 30.0);
    phase += freq / kRate;
    out.add(amp * static_cast<float>(std::exp(-t * 14.0)) * sine()(phase));
  }
}

void hat(std::vector<float>& buf, double start, float amp, Noise& noise) {
  Writer out(buf, start);
  LowPass body(6000.0);
  for (int i = 0; i < frames(0.06); ++i) {
    const float n = noise.next();
    const float high = n - body(n);  // keep the hiss above 6 kHz
    out.add(amp * static_cast<float>(std::exp(-i / (0.012 * kRate))) * high);
  }
}

void snare(std::vector<float>& buf, double start, float amp, Noise& noise) {
  Writer out(buf, start);
  LowPass tone(3500.0);
  double phase = 0.0;
  for (int i = 0; i < frames(0.25); ++i) {
    const float env = static_cast<float>(std::exp(-i / (0.05 * kRate)));
    phase += 185.0 / kRate;
    out.add(amp * env * (0.6f * tone(noise.next()) + 0.4f * sine()(phase)));
  }
}

/// Scales so the loudest sample reaches `peak`.
void normalise(std::vector<float>& buf, float peak) {
  float max = 0.f;
  for (float v : buf) max = std::max(max, std::abs(v));
  if (max <= 0.f) return;
  const float k = peak / max;
  for (float& v : buf) v *= k;
}

/// Fades the first and last few milliseconds so a one-shot starts and ends without a click.
void fadeEdges(std::vector<float>& buf, double seconds) {
  const int n = std::min(frames(seconds), static_cast<int>(buf.size() / 2));
  for (int i = 0; i < n; ++i) {
    const float g = static_cast<float>(i) / n;
    buf[static_cast<std::size_t>(i)] *= g;
    buf[buf.size() - 1 - static_cast<std::size_t>(i)] *= g;
  }
}

/// Makes `buf` (rendered `overlap` frames longer than wanted) loop without a seam: its tail
/// is cross-faded into its head, then cut off.
void closeLoop(std::vector<float>& buf, int overlap) {
  const std::size_t n = buf.size() - static_cast<std::size_t>(overlap);
  for (int i = 0; i < overlap; ++i) {
    const float g = static_cast<float>(i) / overlap;
    buf[static_cast<std::size_t>(i)] = buf[static_cast<std::size_t>(i)] * g + buf[n + static_cast<std::size_t>(i)] * (1.f - g);
  }
  buf.resize(n);
}

AudioClipPtr finish(const char* name, std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = kRate;
  clip->samples = std::move(samples);
  return clip;
}

struct Chord {
  int root;      // midi note of the bass
  int tones[4];  // midi notes of the chord
  int count;
};

}  // namespace

namespace synth {

AudioClipPtr horn() {
  std::vector<float> buf(static_cast<std::size_t>(frames(0.7)));
  // Two reed tones a major third apart, bright but filtered, like a city-bus horn.
  static const Wave reed{1.f, 1.f / 2, 1.f / 3, 1.f / 4, 1.f / 5, 1.f / 6, 1.f / 7};
  Osc low(reed, 349.23), high(reed, 440.0);
  LowPass tone(2200.0);
  const int attack = frames(0.02), release = frames(0.12);
  const int n = static_cast<int>(buf.size());
  for (int i = 0; i < n; ++i) {
    float env = i < attack ? static_cast<float>(i) / attack : 1.f;
    if (i > n - release) env *= static_cast<float>(n - i) / release;
    buf[static_cast<std::size_t>(i)] = tone(low.next() + 0.9f * high.next()) * env;
  }
  normalise(buf, 0.8f);
  return finish("horn", std::move(buf));
}

AudioClipPtr engineLoop() {
  // Whole-hertz partials over exactly one second repeat seamlessly.
  std::vector<float> buf(static_cast<std::size_t>(kRate));
  const struct {
    double hz;
    float amp;
  } partials[] = {{40, 1.f}, {80, 0.65f}, {120, 0.45f}, {160, 0.3f}, {200, 0.18f}, {280, 0.1f}, {360, 0.05f}};
  for (std::size_t i = 0; i < buf.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    float v = 0.f;
    for (const auto& p : partials) v += p.amp * sine()(p.hz * t);
    // Firing pulses: 20 per second.
    const float pulse = 0.75f + 0.25f * sine()(20.0 * t);
    buf[i] = v * pulse;
  }
  normalise(buf, 0.6f);
  return finish("engine", std::move(buf));
}

AudioClipPtr gameplayMusic() {
  // 120 bpm: a 4-bar phrase of C, G, Am, F played twice, a lead tune over the second time.
  // Bass on the beat, a pad per bar, an arpeggio in eighths, light drums.
  static const Wave bass{1.f, 0.35f, 0.12f}, arp{1.f, 0.3f, 0.08f}, lead{1.f, 0.5f, 0.25f, 0.1f};
  constexpr double beat = 0.5;
  const Chord chords[] = {{36, {60, 64, 67}, 3}, {43, {59, 62, 67}, 3}, {45, {57, 60, 64}, 3}, {41, {57, 60, 65}, 3}};
  std::vector<float> phrase(static_cast<std::size_t>(frames(16 * beat)));
  Noise noise(7);
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& c = chords[bar];
    const double t0 = bar * 4 * beat;
    for (int i = 0; i < c.count; ++i) pad(phrase, t0, 4 * beat, midiToHz(c.tones[i]), 0.07f);
    for (int b = 0; b < 4; ++b) {
      const int note = (b == 3 && bar % 2 == 1) ? c.root + 7 : c.root;  // a fifth leads on
      pluck(phrase, t0 + b * beat, midiToHz(note), 0.22, 0.32f, bass);
    }
    const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int e = 0; e < 8; ++e) {
      pluck(phrase, t0 + e * beat / 2, midiToHz(c.tones[pattern[e]] + 12), 0.16, e % 2 ? 0.1f : 0.14f, arp);
    }
    for (int b = 0; b < 4; ++b) {
      if (b % 2 == 0) kick(phrase, t0 + b * beat, 0.5f);
      if (b % 2 == 1) snare(phrase, t0 + b * beat, 0.22f, noise);
      hat(phrase, t0 + b * beat + beat / 2, 0.12f, noise);
    }
  }
  std::vector<float> buf(phrase.size() * 2);
  std::copy(phrase.begin(), phrase.end(), buf.begin());
  std::copy(phrase.begin(), phrase.end(), buf.begin() + static_cast<std::ptrdiff_t>(phrase.size()));
  const struct {
    double beat;
    int note;
  } tune[] = {{0, 76}, {1, 79}, {2, 76}, {3, 74}, {4, 74}, {5, 71}, {6, 74}, {7, 79},
              {8, 72}, {9, 76}, {10, 72}, {11, 69}, {12, 72}, {13, 77}, {14, 76}, {15, 74}};
  for (const auto& n : tune) pluck(buf, (16 + n.beat) * beat, midiToHz(n.note), 0.3, 0.16f, lead);
  normalise(buf, 0.7f);
  return finish("music.gameplay", std::move(buf));
}

AudioClipPtr menuMusic() {
  // 80 bpm: a 4-bar phrase of Fmaj7, Em7, Dm7, Cmaj7 played twice, with a slow tune over the
  // second time. Warm pad, bell-like quarter notes, soft bass.
  static const Wave bass{1.f, 0.25f}, bell{1.f, 0.f, 0.2f, 0.05f};
  constexpr double beat = 0.75;
  const Chord chords[] = {
      {41, {53, 57, 60, 64}, 4}, {40, {52, 55, 59, 62}, 4}, {38, {50, 53, 57, 60}, 4}, {36, {48, 52, 55, 59}, 4}};
  std::vector<float> phrase(static_cast<std::size_t>(frames(16 * beat)));
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& c = chords[bar];
    const double t0 = bar * 4 * beat;
    for (int i = 0; i < c.count; ++i) pad(phrase, t0, 4 * beat, midiToHz(c.tones[i]), 0.06f);
    pluck(phrase, t0, midiToHz(c.root), 0.9, 0.3f, bass);
    pluck(phrase, t0 + 2.5 * beat, midiToHz(c.root + 7), 0.6, 0.18f, bass);
    const int order[4] = {3, 1, 2, 0};
    for (int i = 0; i < 4; ++i) pluck(phrase, t0 + i * beat, midiToHz(c.tones[order[i]] + 12), 0.5, 0.12f, bell);
  }
  std::vector<float> buf(phrase.size() * 2);
  std::copy(phrase.begin(), phrase.end(), buf.begin());
  std::copy(phrase.begin(), phrase.end(), buf.begin() + static_cast<std::ptrdiff_t>(phrase.size()));
  const struct {
    double beat;
    int note;
  } tune[] = {{0, 81}, {2, 79}, {3, 76}, {4, 79}, {6, 76}, {7, 74}, {8, 77}, {10, 76}, {11, 72}, {12, 74}, {14, 71}};
  for (const auto& n : tune) pluck(buf, (16 + n.beat) * beat, midiToHz(n.note), 0.8, 0.1f, bell);
  normalise(buf, 0.6f);
  return finish("music.menu", std::move(buf));
}

AudioClipPtr stationAmbience() {
  constexpr double seconds = 8.0;
  const int overlap = frames(0.5);
  std::vector<float> buf(static_cast<std::size_t>(frames(seconds) + overlap));
  Noise noise(11);
  LowPass murmur1(350.0), murmur2(350.0), hum(120.0);
  for (std::size_t i = 0; i < buf.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Voices of a crowd: low-passed noise whose loudness drifts slowly.
    const float crowd = murmur2(murmur1(noise.next())) * (0.7f + 0.2f * sine()(t / 4.0) + 0.1f * sine()(t * 0.375));
    const float traffic = hum(noise.next()) * 0.5f;
    buf[i] = 3.f * crowd + traffic;
  }
  closeLoop(buf, overlap);
  normalise(buf, 0.25f);
  // The station's two-note chime, soft and early in the loop.
  static const Wave chime{1.f, 0.f, 0.15f};
  pluck(buf, 1.0, midiToHz(76), 0.6, 0.12f, chime);
  pluck(buf, 1.45, midiToHz(72), 0.8, 0.12f, chime);
  return finish("ambience.station", std::move(buf));
}

AudioClipPtr door() {
  std::vector<float> buf(static_cast<std::size_t>(frames(1.0)));
  Noise noise(23);
  LowPass lowCut(1500.0), highCut(7000.0);
  for (std::size_t i = 0; i < buf.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const float n = highCut(noise.next());
    const float band = n - lowCut(n);  // air through a valve
    const float env = static_cast<float>(std::min(1.0, t / 0.02) * std::exp(-t / 0.25));
    buf[i] = 0.7f * band * env;
  }
  // The leaf reaching its stop: a low thud with a short click.
  double phase = 0.0;
  const long thud = frames(0.7);
  for (int i = 0; i < frames(0.25); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += (70.0 + 50.0 * std::exp(-t * 40.0)) / kRate;
    buf[static_cast<std::size_t>(thud + i)] += 0.8f * static_cast<float>(std::exp(-t / 0.05)) * sine()(phase);
  }
  pluck(buf, 0.7, 1800.0, 0.008, 0.25f, sine(), false);
  fadeEdges(buf, 0.003);
  normalise(buf, 0.7f);
  return finish("door", std::move(buf));
}

AudioClipPtr make(BuiltinClip which) {
  switch (which) {
    case BuiltinClip::Horn:
      return horn();
    case BuiltinClip::EngineLoop:
      return engineLoop();
    case BuiltinClip::GameplayMusic:
      return gameplayMusic();
    case BuiltinClip::MenuMusic:
      return menuMusic();
    case BuiltinClip::StationAmbience:
      return stationAmbience();
    case BuiltinClip::Door:
      return door();
    case BuiltinClip::Count:
      break;
  }
  return nullptr;
}

}  // namespace synth

ClipLibrary::~ClipLibrary() {
  // A game closed at once waits only for the clip being made, not for all of them.
  stop_ = true;
  if (background_.valid()) background_.wait();
}

void ClipLibrary::make(std::size_t i) {
  // Whoever comes first makes it; the other waits for that one clip.
  std::call_once(made_[i], [&] {
    clips_[i] = synth::make(static_cast<BuiltinClip>(i));
    ready_[i] = true;
  });
}

void ClipLibrary::prepareInBackground() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // No threads here: a clip each frame keeps every frame short.
  if (nextToMake_ == kCount) nextToMake_ = 0;
#else
  if (background_.valid()) return;
  background_ = std::async(std::launch::async, [this] {
    for (std::size_t i = 0; i < kCount && !stop_; ++i) make(i);
  });
#endif
}

void ClipLibrary::makeNext() {
  while (nextToMake_ < kCount && ready_[nextToMake_]) ++nextToMake_;
  if (nextToMake_ < kCount) make(nextToMake_++);
}

bool ClipLibrary::ready(BuiltinClip which) const {
  const auto i = static_cast<std::size_t>(which);
  return i < kCount && ready_[i];
}

AudioClipPtr ClipLibrary::get(BuiltinClip which) {
  const auto i = static_cast<std::size_t>(which);
  if (i >= kCount) return nullptr;
  make(i);
  return clips_[i];
}

}  // namespace eng
