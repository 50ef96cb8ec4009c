/*
 * Gathers one trip's figures in current_ between open() and close(), which appends a copy to the
 * list of ended trips. While driving, readHud() keeps the last countdown and comfort seen. The
 * failure panel is judged by those readings, and close() uses them to fill in the report, so the
 * HUD has to be read before the panels. open() must come first, as it wipes the report and the
 * readings.
 */
#include "autopilot/trip_recorder.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace autopilot {

namespace {

constexpr const char* kTotalCash = "TotalCash";

float clockSeconds(const Screen& screen, const TripWords& w) {
  const SeenText* m = screen.text(w.minutes);
  const SeenText* s = screen.text(w.seconds);
  // -1 means unreadable and stays distinct from a clock showing zero. Minutes "2" and seconds "05"
  // give 125.
  if (!m || !s) return -1.f;
  const auto mv = numberIn(m->text), sv = numberIn(s->text);
  if (!mv || !sv) return -1.f;
  return static_cast<float>(*mv * 60 + *sv);
}

std::int64_t amount(const Screen& screen, const Names& label, const Names& within) {
  const SeenText* t = screen.text(label, within);
  // A missing label and a text without a number both count as 0, so a report cannot tell them from
  // a payment of nothing.
  if (!t) return 0;
  return numberIn(t->text).value_or(0);
}

std::string textOf(const Screen& screen, const Names& label, const Names& within) {
  const SeenText* t = screen.text(label, within);
  return t ? t->text : std::string();
}

}  // namespace

void TripRecorder::open(eng::Engine& engine) {
  current_ = TripReport{};
  current_.number = static_cast<int>(trips_.size()) + 1;
  current_.cashBefore = engine.store().read(kTotalCash);
  open_ = true;
  start_ = engine.time().time();
  // Without this reset, the last trip's readings could decide why this one failed.
  lastClock_ = lastComfort_ = -1.f;
}

void TripRecorder::close(eng::Engine& engine, TripEnd end) {
  current_.end = end;
  current_.cashAfter = engine.store().read(kTotalCash);
  current_.gameSeconds = engine.time().time() - start_;
  // Fills the time left only where no panel gave a positive one. A timed-out trip is excepted, or
  // its 0 would be replaced by the last second seen.
  if (current_.timeLeft <= 0.f && lastClock_ > 0.f && end != TripEnd::TimedOut) current_.timeLeft = lastClock_;
  if (lastComfort_ >= 0.f) current_.comfort = lastComfort_;
  trips_.push_back(current_);
  open_ = false;
}

void TripRecorder::readHud(const Screen& screen, const TripWords& w) {
  const float clock = clockSeconds(screen, w);
  // Zero is not stored, so the last running value survives when the clock runs out or disappears.
  if (clock > 0.f) lastClock_ = clock;
  if (const SeenImage* bar = screen.image(w.comfortBar)) lastComfort_ = bar->fill * 100.f;
}

TripEnd TripRecorder::readFailure(const Screen& screen, const TripWords& w) {
  current_.failurePanels += 1;
  current_.city = textOf(screen, w.failedCity, w.failed);
  current_.destination = textOf(screen, w.failedDestination, w.failed);
  // Whole seconds above zero are kept, so a countdown that ran out typically leaves 1, within the
  // 1.5 allowed. The lower bounds rule out -1, not seen. The clock is tested first and wins if the
  // comfort bar is empty too.
  const TripEnd end = lastClock_ >= 0.f && lastClock_ <= 1.5f     ? TripEnd::TimedOut
                      : lastComfort_ >= 0.f && lastComfort_ <= 0.5f ? TripEnd::ComfortLost
                                                                     : TripEnd::Failed;
  if (end == TripEnd::TimedOut) current_.timeLeft = 0.f;
  return end;
}

void TripRecorder::readCompletion(const Screen& screen, const TripWords& w) {
  current_.city = textOf(screen, w.currentCity, w.complete);
  current_.destination = textOf(screen, w.endCity, w.complete);
  current_.jobFees.push_back(amount(screen, w.jobFee, w.complete));
  current_.comfortBonus = amount(screen, w.comfortBonus, w.complete);
  current_.timeBonus = amount(screen, w.timeBonus, w.complete);
  // Added to what the mid-stops paid: 100 there and 250 here make 350.
  current_.totalPaid += amount(screen, w.total, w.complete);
  // The panel's bonuses are what the countdown and the comfort bar came to.
  current_.timeLeft = static_cast<float>(current_.timeBonus) / 2.f;
  // Worked back from the bonus only if the bar was never seen: 140 gives 80, and anything above
  // 175 is held at 100.
  if (lastComfort_ < 0.f) lastComfort_ = std::min(100.f, static_cast<float>(current_.comfortBonus) / 1.75f);
}

void TripRecorder::readMidStop(const Screen& screen, const TripWords& w) {
  current_.midStops += 1;
  current_.jobFees.push_back(amount(screen, w.midJobFee, w.midStop));
  current_.totalPaid += amount(screen, w.midTotal, w.midStop);
  // The first mid-stop that shows a city settles it for later ones; readCompletion() overwrites
  // both names.
  if (current_.city.empty()) current_.city = textOf(screen, w.midCity, w.midStop);
  if (current_.destination.empty()) current_.destination = textOf(screen, w.midDestination, w.midStop);
}

}  // namespace autopilot
