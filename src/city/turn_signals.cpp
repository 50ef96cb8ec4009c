/*
 * Runs the bus's left and right signals from one state, side_. Each frame it reads the keys, then
 * checks whether the turn is over, then paints both arrows, so a press or a cancel shows in the
 * same frame. The call table offers the same two click methods by name, and both end in toggle.
 */
#include "city/turn_signals.h"

#include <cmath>

#include "platform/input/input.h"
#include "platform/scene/call_table.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"

namespace game {

namespace {
constexpr eng::Color kLampOn{1.f, 0.68f, 0.08f, 1.f};
constexpr eng::Color kLampOff{1.f, 1.f, 1.f, 1.f};
}  // namespace

void TurnSignals::toggle(Side s) {
  if (side_ == s) {
    cancel();
    return;
  }
  side_ = s;
  since_ = time().time();
  headingKnown_ = false;
}

void TurnSignals::cancel() {
  side_ = Side::None;
  headingKnown_ = false;
}

bool TurnSignals::lampLit() const {
  if (side_ == Side::None) return false;
  // Counted from the moment of switching on, so a signal starts lit: 0.3 s is lit, 0.5 s is dark,
  // 0.9 s wraps to 0.1 and is lit again.
  return std::fmod(time().time() - since_, 2.0 * kBlinkHalf) < kBlinkHalf;
}

void TurnSignals::update() {
  if (const auto* input = engine().findService<eng::Input>()) {
    if (input->getKeyDown(eng::Key::Z)) OnClickLeftSignal();
    if (input->getKeyDown(eng::Key::X)) OnClickRightSignal();
  }
  selfCancel();
  showLamps();
}

void TurnSignals::selfCancel() {
  const eng::SceneObject* bus = bus_.get(scene());
  if (side_ == Side::None || !bus) return;
  const float heading = eng::Transform::headingFromQuat(bus->transform().rotation());
  // The first frame of a signal only records where the turn starts.
  if (!headingKnown_) {
    startHeading_ = lastHeading_ = heading;
    headingKnown_ = true;
    return;
  }
  const float dt = time().deltaTime();
  const float rate = dt > 0.f ? std::fabs(wrap180(heading - lastHeading_)) / dt : 0.f;
  lastHeading_ = heading;
  // Headings grow turning right.
  const float turned = wrap180(heading - startHeading_) * (side_ == Side::Right ? 1.f : -1.f);
  // Left from 90 to 35 degrees: -55 times -1 is 55, enough once the rate has dropped to 6.
  if (turned >= kCancelTurn && rate <= kSettledRate) cancel();
}

void TurnSignals::showLamps() {
  const bool lit = lampLit();
  if (eng::Image* l = leftLamp.get()) l->setColor(lit && side_ == Side::Left ? kLampOn : kLampOff);
  if (eng::Image* r = rightLamp.get()) r->setColor(lit && side_ == Side::Right ? kLampOn : kLampOff);
}

const eng::CallTable& TurnSignals::callTable() const {
  static const auto table = eng::makeCallTable<TurnSignals>({
      {"OnClickLeftSignal", &TurnSignals::OnClickLeftSignal},
      {"OnClickRightSignal", &TurnSignals::OnClickRightSignal},
  });
  return table;
}

}  // namespace game
