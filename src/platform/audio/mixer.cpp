/*
 * Turns the latest submitted voice list into sound, one block at a time. takePending merges the
 * list into the playing voices, step adds each voice to the buffer and moves its place on, and
 * publishReports hands the places back. render and advance run these three in that order under
 * render_, while handoff_ is held only for the short exchanges with the submitting side. The merge
 * and the order of the reports both rest on submit sorting by id.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Mixer::submit(std::vector<VoiceCommand>& voices) {
  std::sort(voices.begin(), voices.end(), [](const VoiceCommand& a, const VoiceCommand& b) { return a.id < b.id; });
  std::lock_guard lock(handoff_);
  // A list that was not yet taken is swapped out here and cleared below, so only the newest one
  // counts.
  pending_.swap(voices);
  fresh_ = true;
  voices.clear();
}

void Mixer::copyReports(std::vector<VoiceReport>& out) const {
  std::lock_guard lock(handoff_);
  out = reports_;
}

void Mixer::takePending() {
  {
    std::lock_guard lock(handoff_);
    // With nothing new submitted, the voices play on under their last commands.
    if (!fresh_) return;
    taken_.swap(pending_);
    fresh_ = false;
  }
  // Both lists are sorted by id: walk them together, keeping the place of voices that go on.
  merged_.clear();
  auto old = voices_.begin();
  for (VoiceCommand& c : taken_) {
    while (old != voices_.end() && old->command.id < c.id) ++old;
    Voice v;
    // Place, gain and the finished mark carry over only when id, serial and clip all match;
    // otherwise the voice starts at position 0.
    if (old != voices_.end() && old->command.id == c.id && old->command.serial == c.serial &&
        old->command.clip == c.clip) {
      v = std::move(*old);
    } else {
      v.gain = c.paused ? 0.f : c.gain;  // a new voice starts at its own loudness
    }
    // Replaced for a continuing voice too, so a new pitch, pan or loop setting applies from this
    // block.
    v.command = std::move(c);
    merged_.push_back(std::move(v));
  }
  voices_.swap(merged_);
  taken_.clear();
}

// Adds to out without clearing it, so the caller zeroes the buffer first; a null out moves the
// places only. frames must be above zero, as the gain ramp divides by it.
void Mixer::step(float* out, int frames) {
  const float master = master_.load();
  for (Voice& v : voices_) {
    const AudioClip* clip = v.command.clip.get();
    if (!clip || clip->samples.empty() || v.finished) continue;
    const float target = v.command.paused ? 0.f : v.command.gain;
    if (v.command.paused && v.gain == 0.f) continue;  // a paused voice keeps its place
    const std::size_t n = clip->samples.size();
    const float* s = clip->samples.data();
    // Clip samples used per output frame: a 24 kHz clip at pitch 1 gives 0.5. A negative pitch
    // counts as 0 and holds the place.
    const double rate = std::max(0.f, v.command.pitch) * clip->sampleRate / kSampleRate;
    // Equal-power pan.
    const float angle = (std::clamp(v.command.pan, -1.f, 1.f) + 1.f) * 0.25f * 3.14159265f;
    // The factor, the square root of 2, brings the centre to unity: pan 0 gives cos and sin of
    // about 0.707, so both sides come to 1.
    const float left = std::cos(angle) * 1.41421356f, right = std::sin(angle) * 1.41421356f;
    // Gain changes (mute, volume) ramp over the block instead of clicking.
    const float g0 = v.gain, dg = (target - g0) / static_cast<float>(frames);
    const bool silent = out == nullptr || (g0 == 0.f && target == 0.f);
    double pos = v.position;
    if (silent) {
      // Muted or headless: only the place moves.
      if (!v.command.paused) {
        pos += rate * frames;
        if (pos >= static_cast<double>(n)) {
          if (v.command.loop) {
            // Keeps the overshoot: place 1010 in a loop of 1000 samples goes on at 10.
            pos = std::fmod(pos, static_cast<double>(n));
          } else {
            v.finished = true;
          }
        }
      }
    } else if (rate == 1.0 && pos == std::floor(pos)) {
      // The usual case (a 48 kHz clip at its own pitch): whole samples, no interpolation.
      std::size_t k = static_cast<std::size_t>(pos);
      int i = 0;
      while (i < frames) {
        // A run ends at the end of the block or the clip, whichever is nearer. With 100 samples
        // left and 256 frames wanted, a loop adds 100, goes back to sample 0 and fills the other
        // 156.
        const int run = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(frames - i), n - k));
        for (int j = 0; j < run; ++j) {
          const float x = s[k + static_cast<std::size_t>(j)] * (g0 + dg * static_cast<float>(i + j)) * master;
          out[2 * (i + j)] += x * left;
          out[2 * (i + j) + 1] += x * right;
        }
        i += run;
        k += static_cast<std::size_t>(run);
        if (k >= n) {
          if (!v.command.loop) {
            v.finished = true;
            break;
          }
          k = 0;
        }
      }
      pos = static_cast<double>(k);
    } else {
      for (int i = 0; i < frames; ++i) {
        const auto k = static_cast<std::size_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(k));
        const float a = s[k];
        // The last sample blends into the first in a loop, which hides the seam, and into silence
        // in a one-shot.
        const float b = k + 1 < n ? s[k + 1] : (v.command.loop ? s[0] : 0.f);
        const float x = (a + (b - a) * frac) * (g0 + dg * static_cast<float>(i)) * master;
        out[2 * i] += x * left;
        out[2 * i + 1] += x * right;
        pos += rate;  // a voice being paused fades out over this block, then holds its place
        if (pos >= static_cast<double>(n)) {
          if (!v.command.loop) {
            v.finished = true;
            break;
          }
          pos = std::fmod(pos, static_cast<double>(n));
        }
      }
    }
    v.position = pos;
    // The next block ramps from here. A voice just paused is now at 0, so later blocks skip it.
    v.gain = target;
  }
}

void Mixer::publishReports() {
  outgoing_.clear();
  for (const Voice& v : voices_) {
    const int rate = v.command.clip ? v.command.clip->sampleRate : kSampleRate;
    outgoing_.push_back({v.command.id, v.command.serial, v.position / rate, v.finished});
  }
  // The reports are built before locking, so copyReports waits for a swap at most.
  std::lock_guard handoff(handoff_);
  reports_.swap(outgoing_);
}

void Mixer::render(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kChannels, 0.f);
  std::lock_guard lock(render_);
  takePending();
  step(out, frames);
  // Voices are summed without a limit, so several loud ones can pass full scale and are cut off
  // here.
  for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
  publishReports();
}

void Mixer::advance(int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(render_);
  takePending();
  step(nullptr, frames);
  publishReports();
}

}  // namespace eng
