/*
 * Joins the scene's objects by polling: the components read what other objects hold and push it
 * into labels, images, active flags, cameras and sound, mostly without keeping a copy. CabinInput
 * and PauseKey work the other way and pass key presses on to the vehicle controls and the trip's
 * manager. TurnPhoneGuard goes further and stops the shared clock and sound, so it remembers what
 * it found there. Handles may point to nothing, and the code tests them before use and skips the
 * work that needs them.
 */
#include "content/scene_components.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "bus/driver.h"
#include "bus/gear_selector.h"
#include "bus/player_controller.h"
#include "frontend/level_selection.h"
#include "frontend/store_manager.h"
#include "frontend/ui_helpers.h"
#include "hud/mini_map_controller.h"
#include "platform/anim/animation_controller.h"
#include "platform/anim/clips.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/number_format.h"
#include "platform/ui/overlay.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_screen.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/upright_layout.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/player_tag.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/save_keys.h"
#include "trip/game_manager.h"

namespace content {

namespace {


// Faces of the steering-scheme buttons: the one in use and the others.
constexpr eng::Color kLit{0.96f, 0.71f, 0.05f, 1.f};
constexpr eng::Color kUnlit{0.2f, 0.45f, 0.78f, 1.f};

}  // namespace

// --- FadeVeil --------------------------------------------------------------------------------

float FadeVeil::alpha() const {
  // A missing controller or clip gives 0, which onGUI takes as no veil at all.
  const eng::AnimationController* c = fade.get();
  const eng::ScreenFadeClip* clip = c ? c->clip<eng::ScreenFadeClip>() : nullptr;
  return clip ? std::clamp(clip->alpha(), 0.f, 1.f) : 0.f;
}

void FadeVeil::onGUI() {
  const float a = alpha();
  if (a <= 0.f) return;
  // One panel in sight drops the whole veil for this frame, not just the part behind the panel.
  for (const auto& panel : keepInSight) {
    if (const eng::SceneObject* o = panel.get(); o && o->activeInHierarchy()) return;
  }
  auto* overlay = engine().findService<eng::Overlay>();
  if (!overlay) return;
  const eng::Screen s = eng::screenOf(engine());
  overlay->drawRect({0.f, 0.f, static_cast<float>(s.width), static_cast<float>(s.height)}, eng::Color{0.f, 0.f, 0.f, a});
}

// --- CutSceneCamera --------------------------------------------------------------------------

void CutSceneCamera::lateUpdate() {
  const eng::SceneObject* bus = bus_.get(scene());
  if (!bus) return;
  const eng::Transform& t = bus->transform();
  // Both points go through the bus's transform, so the camera swings round with the bus as it
  // turns and keeps the same side in view.
  transform().setPosition(t.transformPoint(offset));
  transform().lookAt(t.transformPoint(lookAt));
}

// --- DashboardReadout ------------------------------------------------------------------------

void DashboardReadout::update() {
  const eng::Dashboard* d = dashboard.get();
  if (!d) return;
  // Rounded to the nearest whole number, so 49.6 reads 50 where a plain cast would give 49.
  if (speed) speed->setText(std::to_string(static_cast<int>(std::lround(d->speedKmh()))));
  if (gear) gear->setText(d->gearText());
  if (revs) revs->setFillAmount(d->rpmFraction());
}

// --- CabinInput ------------------------------------------------------------------------------

void CabinInput::onDisable() {
  // Hiding the HUD in mid-drag ends the grab and straightens the wheel, so the next time it shows
  // it starts from 0 and a new grab takes its own starting point.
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
    // The scheme's enum value is used as the index here, so schemeButtons must be filled in the
    // enum's order.
    if (face) face->setColor(static_cast<std::size_t>(scheme) == i ? kLit : kUnlit);
  }
  if (steerButtons) steerButtons->setActive(scheme == eng::SteeringScheme::Buttons);
  if (wheelButton) wheelButton->object().setActive(scheme == eng::SteeringScheme::Wheel);
  const bool left = input->getKey(Key::LeftArrow) || input->getKey(Key::A);
  const bool right = input->getKey(Key::RightArrow) || input->getKey(Key::D);
  // Left and right held together cancel out to 0, the same as no key.
  const float keySteer = (right ? 1.f : 0.f) - (left ? 1.f : 0.f);
  // Written only while a key is held; otherwise the tilt already in the controls stands.
  if (scheme == eng::SteeringScheme::Tilt && keySteer != 0.f) c->setTilt(keySteer * c->tiltFullLock);
  if (scheme == eng::SteeringScheme::Wheel) {
    const float dt = time().deltaTime();
    // The finger (or mouse) that took hold of the wheel turns it, also once slid off its rim,
    // while other fingers work the pedals.
    const auto* ui = engine().findService<eng::UiSystem>();
    const std::optional<glm::vec2> grab = ui && wheelButton ? ui->grabPoint(*wheelButton) : std::nullopt;
    if (grab) {
      const float x = grab->x;
      if (!grabbing_) {
        // The first frame of a grab stores the finger's place and the wheel's angle, so the wheel
        // does not jump to the finger.
        grabbing_ = true;
        grabX_ = x;
        grabAngle_ = wheelAngle_;
      }
      // Worked out from the start of the grab, not added up frame by frame: grabbed at x 400 with
      // the wheel at 30 degrees, a drag to 415 gives 30 + 15 * 2 = 60. A finger that has gone past
      // full lock must come back by the same distance before the wheel leaves the lock.
      wheelAngle_ = grabAngle_ + (x - grabX_) * 2.f;  // two degrees per reference pixel dragged
    } else {
      grabbing_ = false;
      if (keySteer != 0.f) {
        wheelAngle_ += keySteer * keyWheelRate * dt;
      } else {
        const float back = c->wheelFullLock * 2.f * dt;  // a let-go wheel centres in half a second
        // Stops exactly at 0 from either side. With a full lock of 100 the wheel returns 200
        // degrees a second, so a step of 0.1 s takes 15 degrees to 0 and not to -5.
        wheelAngle_ = wheelAngle_ > 0.f ? std::max(0.f, wheelAngle_ - back) : std::min(0.f, wheelAngle_ + back);
      }
    }
    // One clamp for dragging, keys and centring, placed before the angle is used, so the controls
    // and the picture get the same limited value.
    wheelAngle_ = std::clamp(wheelAngle_, -c->wheelFullLock, c->wheelFullLock);
    c->setWheelAngle(wheelAngle_);
    // The wheel on screen turns as far as it steers.
    if (wheelButton) wheelButton->object().transform().setLocalEulerAngles({0.f, 0.f, wheelAngle_});
  }
  if (input->getKeyDown(Key::G)) {
    if (game::GearSelector* g = gearLever.get()) g->GearChange();
  }
  if (input->getKeyDown(Key::H)) {
    if (game::GameManager* f = flow.get()) f->OnClickHorn();
  }
}

// --- PauseKey --------------------------------------------------------------------------------

void PauseKey::update() {
  const auto* input = engine().findService<eng::Input>();
  game::GameManager* f = flow.get();
  if (!input || !f || !input->backPressed()) return;
  // Over any other panel of the trip the key does nothing: pausing a finished or failed trip
  // and resuming it would drive it on with its clock run out.
  for (const auto* panel : {&f->levelCompletePanel, &f->levelFailedPanel, &f->midStopPanel, &f->loadingPanel,
                            &f->routeSelectionPanael}) {
    if (*panel && (*panel)->activeInHierarchy()) return;
  }
  // Tested before the driving screen, so a press while the pause panel is up resumes the trip and
  // cannot also pause it again.
  if (f->PausePanel && f->PausePanel->activeSelf()) {
    f->OnClickResume();
    return;
  }
  // Only from the driving screen: the result panels and the route list have their own buttons.
  if (f->MainCanvus && f->MainCanvus->activeInHierarchy()) f->OnClickPause();
}

// --- KeyHelp ---------------------------------------------------------------------------------

void KeyHelp::update() {
  const eng::DrivingInput* in = input.get();
  // Nothing here turns the help on again, so it goes once for this scene object unless other code
  // shows it.
  if (help && in && in->hasDriven() && help->activeSelf()) help->setActive(false);
  const eng::Input* device = engine().findService<eng::Input>();
  if (text && device) {
    const char* words = device->touchInUse() ? kTouch : kKeys;
    // Compared first, so the label is written only when the player changes between touch and keys.
    if (text->text() != words) text->setText(words);
  }
}

// --- CashLabel -------------------------------------------------------------------------------

void CashLabel::update() {
  if (label) label->setText(game::GameManager::Money(store().read(game::keys::TotalCash)));
}

// --- ShowroomLabels --------------------------------------------------------------------------

void ShowroomLabels::update() {
  const game::StoreManager* s = store.get();
  // An empty list must leave before the clamp: its upper bound would be -1, below the lower bound
  // 0, and there would be no element to index.
  if (!s || s->StoreElements.empty()) return;
  const int i = std::clamp(s->shownIndex(), 0, static_cast<int>(s->StoreElements.size()) - 1);
  if (name) name->setText(s->StoreElements[static_cast<std::size_t>(i)]._Name);
  if (action) action->setText(s->shownIsLocked() ? "BUY" : "SELECT");
  if (priceRow) priceRow->setActive(s->shownIsLocked());
  if (ownedRow) ownedRow->setActive(!s->shownIsLocked());
}

// --- RouteButtonLabels -----------------------------------------------------------------------

void RouteButtonLabels::update() {
  const game::LevelSelection* l = list.get();
  if (!l) return;
  // Stops at the shorter of the two lists, so spare labels keep their text and spare routes go
  // without one. Label i belongs to route i, so both must be in the same order.
  for (std::size_t i = 0; i < labels.size() && i < l->routeDetail.size(); ++i) {
    if (!labels[i]) continue;
    const int position = static_cast<int>(i);
    labels[i]->setText(l->isLocked(position) ? "UNLOCK  " + game::GameManager::Money(l->routeDetail[i].price) : "DRIVE");
  }
}

// --- MapIconVisibility -----------------------------------------------------------------------

void MapIconVisibility::lateUpdate() {
  const eng::SceneObject* panel = mapPanel.get();
  for (const game::MapObject& m : game::MiniMapController::mapObjects()) {
    eng::Image* icon = m.icon.get();
    const eng::SceneObject* owner = m.owner.get();
    // An icon whose owner is gone is left as it is; only pairs with both ends alive are switched.
    if (!icon || !owner) continue;
    const eng::Transform* parent = icon->object().transform().parent();
    // Being a direct child of the panel is the sign that the map has placed the icon. Without a
    // panel no icon counts as placed, and all of them are hidden.
    const bool placed = panel && parent == &panel->transform();
    const bool inPlay = placed && owner->activeInHierarchy();
    // activeSelf is the icon's own flag, so the comparison holds even while a parent is hidden.
    if (icon->object().activeSelf() != inPlay) icon->object().setActive(inPlay);
  }
}

// --- SparseCamera ----------------------------------------------------------------------------

void SparseCamera::lateUpdate() {
  // With every at 6 the camera is on for count 0 and off for counts 1 to 5. The count starts at 0,
  // so the first pass switches it on.
  if (eng::Camera* c = camera.get()) c->setEnabled(frame_ == 0);
  // The floor of 1 keeps a zero out of the remainder; with every at 1 or less the count stays 0
  // and the camera stays on.
  frame_ = (frame_ + 1) % std::max(1, every);
}

// --- Turntable -------------------------------------------------------------------------------

void Turntable::update() {
  // Scaled by the frame time, so the speed does not depend on the frame rate: 12 degrees a second
  // is a full turn in 30 seconds.
  transform().rotate({0.f, degreesPerSecond * time().deltaTime(), 0.f});
}

// --- EngineSound -----------------------------------------------------------------------------

void EngineSound::update() {
  eng::AudioSource* s = source.get();
  const auto* v = object().getComponent<eng::VehicleController>();
  if (!s || !v) return;
  // At least 1, and also the floor for the revolutions below, so the pitch never starts from under
  // idle.
  const float idle = std::max(1.f, v->settings.idleRpm);
  // A vehicle that is switched off sounds as if idling, whatever its last engine speed was, and
  // plays more quietly.
  const float revs = v->isActiveAndEnabled() ? std::max(v->engineRpm(), idle) : idle;
  // Idle gives 0.7 and maxRpm 1.3; the limit of 1.4 matters only above maxRpm. With idle at 600
  // and maxRpm at 2600, 1600 revolutions give 0.7 + 0.6 * 0.5 = 1.0. The inner floor of 1 avoids
  // dividing by zero when both settings are equal.
  s->pitch = std::clamp(0.7f + 0.6f * (revs - idle) / std::max(1.f, v->settings.maxRpm - idle), 0.7f, 1.4f);
  s->volume = v->isActiveAndEnabled() ? 0.55f : 0.3f;
}

// --- TurnPhoneGuard ---------------------------------------------------------------------------

void TurnPhoneGuard::update() {
  game::GameManager* f = flow.get();
  eng::SceneObject* p = panel.get();
  if (!f || !p) return;
  const bool tripPanel = game::frontend::isVisible(f->PausePanel) || game::frontend::isVisible(f->midStopPanel) ||
                         game::frontend::isVisible(f->levelCompletePanel) || game::frontend::isVisible(f->levelFailedPanel) ||
                         game::frontend::isVisible(f->loadingPanel) || game::frontend::isVisible(f->routeSelectionPanael);
  const bool hold = eng::isUpright(eng::canvasRectOf(engine())) && !tripPanel;
  // Only a change goes further. Running the part below on every held frame would store the stopped
  // clock as the one to go back to.
  if (hold == holding_) return;
  holding_ = hold;
  p->setActive(hold);
  auto* audio = engine().findService<eng::AudioSystem>();
  if (hold) {
    // Both values are read before they are overwritten, so sound that was already paused is
    // remembered as paused.
    heldTimeScale_ = time().timeScale();
    heldAudioPaused_ = audio && audio->paused();
    time().setTimeScale(0.f);
    if (audio) audio->setPaused(true);
  } else if (time().timeScale() == 0.f) {
    // Turned back: the trip goes on as it was. (A panel that opened meanwhile set its own pause.)
    time().setTimeScale(heldTimeScale_);
    if (audio) audio->setPaused(heldAudioPaused_);
  }
}

// --- IntroCaption ----------------------------------------------------------------------------

void IntroCaption::lateUpdate() {
  const eng::SceneObject* bus = bus_.get(scene());
  // Without a bus or its controller there is no walker either, which hides the caption instead of
  // leaving it as it was.
  const auto* pc = bus ? bus->getComponent<game::PlayerController>() : nullptr;
  // Only while the driver walks: once seated (the seated figure is set on arrival) the caption
  // would linger over the rest of the cut scene.
  const game::Driver* walker = pc ? pc->introDriver().get() : nullptr;
  const bool intro = walker && !walker->driver && pc->iSCutScene;
  if (caption && caption->activeSelf() != intro) caption->setActive(intro);
}

// --- InstructionCue --------------------------------------------------------------------------

void InstructionCue::update() {
  if (shown_) return;
  eng::SceneObject* bus = bus_.get(scene());
  auto* pc = bus ? bus->getComponent<game::PlayerController>() : nullptr;
  // Waits until the cut scene is over, someone is on the passenger list and the intro driver's
  // handle is empty; until then each frame tries again.
  if (!pc || pc->iSCutScene || pc->allPessengerList.empty() || pc->introDriver()) return;
  const auto& table = pc->callTable();
  // Called by name through the controller's call table, and a table without that entry is passed
  // over quietly.
  if (auto it = table.find("Instruction"); it != table.end()) it->second(*pc);
  // Set whether or not the entry was found, so the lookup happens once and later frames leave at
  // the top.
  shown_ = true;
}

}  // namespace content
