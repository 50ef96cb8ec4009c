/*
 * Works out the lights and the right of way at each junction. The constructor fixes a plan per
 * junction: which approaches share a turn, how long the cycle is and who goes first without
 * lights. Later calls compute their answer from that plan and the time passed in, changing
 * nothing, so they can be asked about any moment in any order.
 */
#include "data/signal_plan.h"

#include <algorithm>
#include <cmath>

namespace game {

SignalPlan::SignalPlan(std::vector<Junction> junctions) : junctions_(std::move(junctions)) {
  plans_.resize(junctions_.size());
  for (std::size_t j = 0; j < junctions_.size(); ++j) {
    const Junction& jn = junctions_[j];
    Plan& plan = plans_[j];
    const std::size_t n = jn.approaches.size();
    plan.phaseOfApproach.assign(n, -1);
    plan.priority.assign(n, true);
    if (jn.node >= 0) {
      // The table grows to the highest node seen; nodes without a junction stay -1.
      if (static_cast<std::size_t>(jn.node) >= byNode_.size()) byNode_.resize(static_cast<std::size_t>(jn.node) + 1, -1);
      byNode_[static_cast<std::size_t>(jn.node)] = static_cast<int>(j);
    }
    // Opposite roads go together (the traffic on them does not cross); every other road gets a
    // turn of its own.
    std::vector<int> members;
    for (std::size_t a = 0; a < n; ++a) {
      for (std::size_t b = 0; b < a; ++b) {
        const int p = plan.phaseOfApproach[b];
        // A turn holds at most two roads. At a crossroads listed north, east, south, west, south
        // joins north in turn 0 and west joins east in turn 1; at a T-junction the side road has
        // its own.
        if (members[static_cast<std::size_t>(p)] == 1 &&
            glm::dot(jn.approaches[a].outward, jn.approaches[b].outward) < kOppositeCos) {
          plan.phaseOfApproach[a] = p;
          ++members[static_cast<std::size_t>(p)];
          break;
        }
      }
      if (plan.phaseOfApproach[a] < 0) {
        plan.phaseOfApproach[a] = static_cast<int>(members.size());
        members.push_back(1);
      }
    }
    // Zero turns is how the other methods recognise a junction without lights.
    plan.phases = jn.signalled ? static_cast<int>(members.size()) : 0;
    plan.period = static_cast<float>(members.size()) * (kGreen + kAmber + kAllRed);
    // Neighbouring junctions start their cycles at different points, so the city does not turn
    // green all at once.
    if (plan.phases > 0) plan.offset = std::fmod(static_cast<float>(jn.node) * 7.3f, cycle(static_cast<int>(j)));

    if (jn.signalled || n == 0) continue;
    // Without lights: the widest roads go first; of several, the straight-through pair.
    int widest = 0;
    for (const Approach& a : jn.approaches) widest = std::max(widest, a.lanes);
    std::vector<std::size_t> major;
    for (std::size_t a = 0; a < n; ++a) {
      if (jn.approaches[a].lanes == widest) major.push_back(a);
    }
    // n stands for no pair found.
    std::size_t pa = n, pb = n;
    float straightest = kOppositeCos;
    for (std::size_t x = 0; x < major.size(); ++x) {
      for (std::size_t y = x + 1; y < major.size(); ++y) {
        const float d = glm::dot(jn.approaches[major[x]].outward, jn.approaches[major[y]].outward);
        if (d < straightest) {
          straightest = d;
          pa = major[x];
          pb = major[y];
        }
      }
    }
    for (std::size_t a = 0; a < n; ++a) {
      const bool isMajor = std::find(major.begin(), major.end(), a) != major.end();
      // When no two of the widest roads run straight through, all of them keep priority.
      plan.priority[a] = pa < n ? (a == pa || a == pb) : isMajor;
    }
  }
}

int SignalPlan::junctionOf(int node) const {
  return node >= 0 && static_cast<std::size_t>(node) < byNode_.size() ? byNode_[static_cast<std::size_t>(node)] : -1;
}

// The margin widens the area on every side; where areas overlap, the first junction listed wins.
int SignalPlan::junctionAt(glm::vec2 point, float margin) const {
  for (std::size_t j = 0; j < junctions_.size(); ++j) {
    const glm::vec2 d = glm::abs(point - junctions_[j].centre);
    const glm::vec2 h = junctions_[j].half + glm::vec2(margin);
    if (d.x <= h.x && d.y <= h.y) return static_cast<int>(j);
  }
  return -1;
}

int SignalPlan::approachIndex(int j, int road) const {
  if (j < 0 || static_cast<std::size_t>(j) >= junctions_.size()) return -1;
  const auto& as = junctions_[static_cast<std::size_t>(j)].approaches;
  for (std::size_t a = 0; a < as.size(); ++a) {
    if (as[a].road == road) return static_cast<int>(a);
  }
  return -1;
}

int SignalPlan::phaseOf(int j, int road) const {
  const int a = approachIndex(j, road);
  return a < 0 ? -1 : plans_[static_cast<std::size_t>(j)].phaseOfApproach[static_cast<std::size_t>(a)];
}

int SignalPlan::phases(int j) const {
  return j < 0 || static_cast<std::size_t>(j) >= plans_.size() ? 0 : plans_[static_cast<std::size_t>(j)].phases;
}

// Seconds into the cycle, counted from `shift` after its start. The junction must have lights: the
// index is not checked here and the period must not be zero, so callers test phases() first.
double SignalPlan::cycleTime(int j, double seconds, double shift) const {
  const double period = cycle(j);
  double t = std::fmod(seconds + plans_[static_cast<std::size_t>(j)].offset - shift, period);
  // fmod keeps the sign of its input, so times before the start wrap round to the cycle's end.
  if (t < 0) t += period;
  return t;
}

float SignalPlan::cycle(int j) const {
  return j < 0 || static_cast<std::size_t>(j) >= plans_.size() ? 0.f : plans_[static_cast<std::size_t>(j)].period;
}

Light SignalPlan::phaseLight(int j, int phase, double seconds) const {
  const int count = phases(j);
  // An unknown junction or road, or one without lights, holds nobody up.
  if (count <= 0 || phase < 0 || phase >= count) return Light::Green;
  const double slot = kGreen + kAmber + kAllRed;
  // Negative until the turn comes, which falls through to red.
  const double own = cycleTime(j, seconds) - phase * slot;
  if (own >= 0 && own < kGreen) return Light::Green;
  if (own >= kGreen && own < kGreen + kAmber) return Light::Amber;
  return Light::Red;
}

float SignalPlan::untilGreen(int j, int road, double seconds) const {
  const Light now = light(j, road, seconds);
  if (now == Light::Green) return 0.f;
  // Through the amber, if it shows, then the red.
  const float first = untilChange(j, road, seconds);
  // The extra millisecond puts the second question safely past the end of amber, inside the red,
  // and is added back to the answer.
  return now == Light::Red ? first : first + untilChange(j, road, seconds + first + 1e-3) + 1e-3f;
}

float SignalPlan::untilChange(int j, int road, double seconds) const {
  const int phase = phaseOf(j, road);
  // Stands for a light that never changes.
  if (phases(j) <= 0 || phase < 0) return 1e9f;
  const double period = cycle(j);
  // Shifting before the wrap makes the road's red one unbroken stretch, even where it runs over
  // the end of the junction's cycle.
  const double own = cycleTime(j, seconds, phase * (kGreen + kAmber + kAllRed));
  // A road's own cycle: green from 0, amber from kGreen, red from kGreen + kAmber to the end.
  const double change = own < kGreen ? kGreen : own < kGreen + kAmber ? kGreen + kAmber : period;
  return static_cast<float>(change - own);
}

double SignalPlan::untilAnyChange(int j, double seconds) const {
  const int count = phases(j);
  if (count <= 0) return 1e9;
  const double t = cycleTime(j, seconds);
  // Each turn changes at its start, at its amber and at its red; the next turn's start ends it.
  const double slot = kGreen + kAmber + kAllRed;
  // Turns are equally long, so the place within the current one is enough: 2.5 turns into the
  // cycle is half a turn.
  const double own = std::fmod(t, slot);
  const double change = own < kGreen ? kGreen : own < kGreen + kAmber ? kGreen + kAmber : slot;
  return change - own;
}

Light SignalPlan::light(int j, int road, double seconds) const { return phaseLight(j, phaseOf(j, road), seconds); }

// With two turns this is the other road's green and amber plus both all-red pauses.
float SignalPlan::longestRed(int j) const { return phases(j) > 0 ? cycle(j) - kGreen - kAmber : 0.f; }

bool SignalPlan::hasPriority(int j, int road) const {
  const int a = approachIndex(j, road);
  // With lights the signal decides, so priority holds nobody back.
  if (a < 0 || phases(j) > 0) return true;
  return plans_[static_cast<std::size_t>(j)].priority[static_cast<std::size_t>(a)];
}

int SignalPlan::arrivalRoad(int j, glm::vec2 forward) const {
  if (j < 0 || static_cast<std::size_t>(j) >= junctions_.size()) return -1;
  int best = -1;
  // Above the dot product of any two unit vectors, so the first approach is always taken.
  float most = 2.f;
  for (const Approach& a : junctions_[static_cast<std::size_t>(j)].approaches) {
    // A vehicle faces away from the road it came by, so the lowest product marks that road.
    const float d = glm::dot(a.outward, forward);
    if (d < most) {
      most = d;
      best = a.road;
    }
  }
  return best;
}

}  // namespace game
