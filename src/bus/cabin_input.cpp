/*
 * Polls the keys and the pointer on each update and hands the result to the driving controls as a
 * tilt or a wheel angle, by the steering scheme read that frame. wheelAngle_ carries the wheel's
 * degrees from frame to frame: a drag, the keys or the self-centring changes it, then it is
 * clamped, sent and drawn. Without controls or an input service the update ends early, so the gear
 * and horn keys rest too.
 */
#include "bus/cabin_input.h"

#include <algorithm>

#include "bus/gear_selector.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/vehicle/driving_controls.h"
#include "trip/game_manager.h"

namespace game {

namespace {

// Faces of the steering-scheme buttons: the one in use and the others.
constexpr eng::Color kLit{0.96f, 0.71f, 0.05f, 1.f};
constexpr eng::Color kUnlit{0.2f, 0.45f, 0.78f, 1.f};

}  // namespace

void CabinInput::onDisable() {
  // A drag cut short by disabling must not go on from its old grab point; the next press records a
  // new one, from a centred wheel.
  grabbing_ = false;
  wheelAngle_ = 0.f;
  if (wheelButton) wheelButton->object().transform().setLocalEulerAngles(glm::vec3(0.f));
}

void CabinInput::update() {
  eng::DrivingControls* c = controls.get();
  const auto* input = engine().findService<eng::Input>();
  if (!c || !input) return;
  using eng::Key;
  const eng::SteeringScheme scheme = eng::DrivingControls::scheme();
  for (std::size_t i = 0; i < schemeButtons.size(); ++i) {
    eng::Button* b = schemeButtons[i].get();
    eng::Image* face = b ? b->image() : nullptr;
    if (face) face->setColor(static_cast<std::size_t>(scheme) == i ? kLit : kUnlit);
  }
  if (steerButtons) steerButtons->setActive(scheme == eng::SteeringScheme::Buttons);
  if (wheelButton) wheelButton->object().setActive(scheme == eng::SteeringScheme::Wheel);
  const bool left = input->getKey(Key::LeftArrow) || input->getKey(Key::A);
  const bool right = input->getKey(Key::RightArrow) || input->getKey(Key::D);
  const float keySteer = (right ? 1.f : 0.f) - (left ? 1.f : 0.f);
  // With no arrow held, or both, keySteer is 0 and the tilt already in the controls stands.
  if (scheme == eng::SteeringScheme::Tilt && keySteer != 0.f) c->setTilt(keySteer * c->tiltFullLock);
  if (scheme == eng::SteeringScheme::Wheel) {
    const float dt = time().deltaTime();
    if (wheelButton && wheelButton->isPressed()) {
      const float x = input->pointerPosition().x;
      // The first pressed frame only records the grab, so the wheel does not jump to the pointer.
      // Grabbed at 10 degrees and dragged 30 pixels right, it goes to 10 + 60 = 70.
      if (!grabbing_) {
        grabbing_ = true;
        grabX_ = x;
        grabAngle_ = wheelAngle_;
      }
      wheelAngle_ = grabAngle_ + (x - grabX_) * 2.f;  // two degrees per reference pixel dragged
    } else {
      grabbing_ = false;
      if (keySteer != 0.f) {
        wheelAngle_ += keySteer * keyWheelRate * dt;
      } else {
        const float back = c->wheelFullLock * 2.f * dt;  // a let-go wheel centres in half a second
        wheelAngle_ = wheelAngle_ > 0.f ? std::max(0.f, wheelAngle_ - back) : std::min(0.f, wheelAngle_ + back);
      }
    }
    wheelAngle_ = std::clamp(wheelAngle_, -c->wheelFullLock, c->wheelFullLock);
    c->setWheelAngle(wheelAngle_);
    // The wheel on screen turns as far as it steers.
    if (wheelButton) wheelButton->object().transform().setLocalEulerAngles({0.f, 0.f, wheelAngle_});
  }
  if (input->getKeyDown(Key::G)) {
    if (GearSelector* g = gearLever.get()) g->GearChange();
  }
  if (input->getKeyDown(Key::H)) {
    if (GameManager* f = flow.get()) f->OnClickHorn();
  }
}

}  // namespace game
