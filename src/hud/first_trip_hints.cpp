/*
 * Picks one hint a frame from the guidance's goal, the way left and the next turn, and hands it to
 * show, which touches the label and its panel only on a change. The saved key is tested first and
 * ends the hints for good; the completion panel's appearance sets it.
 */
#include "hud/first_trip_hints.h"

#include "state/save_keys.h"
#include "trip/game_manager.h"

namespace game {

std::string FirstTripHints::hintFor(Guidance::Goal goal, float wayLeft, Turn nextTurn, Turn::Side signalled) {
  const bool near = wayLeft <= kNearStop;
  // With 60 m left to the stop and a left turn in 40 m, the signal hint wins; from 50 m on, the
  // stop's own hint does. Signalling the wrong side still asks for the right one.
  if (goal != Guidance::Goal::None && !near && nextTurn.side != Turn::Side::None && nextTurn.distance <= kNearTurn) {
    if (nextTurn.side == signalled) return kSignalOnHint;
    return nextTurn.side == Turn::Side::Left ? kSignalLeftHint : kSignalRightHint;
  }
  switch (goal) {
    case Guidance::Goal::None:
      return {};
    case Guidance::Goal::First:
      return near ? "Stop with the whole bus inside the green box to let them board"
                  : "Follow the blue line on the map to your first stop";
    case Guidance::Goal::Mid:
      return near ? "Stop in the green box: some passengers get off here"
                  : "Drive gently: bumps cost COMFORT, and at zero the trip fails";
    case Guidance::Goal::Final:
      return near ? "Park in the green box at rest to finish the trip"
                  : "Last stop: follow the line and keep an eye on the TIME";
  }
  return {};
}

void FirstTripHints::update() {
  if (store().read(keys::FirstTripTaught) == 1) {
    show({});
    return;
  }
  if (GameManager* gm = flow.get(); gm && gm->levelCompletePanel && gm->levelCompletePanel->activeInHierarchy()) {
    store().write(keys::FirstTripTaught, 1);
    show({});
    return;
  }
  const Guidance* g = guidance.get();
  // Only over the driving screen, never over a panel (the failure panel leaves the HUD up
  // behind it, and a hint there would cover its buttons).
  const GameManager* gm = flow.get();
  // Without a game manager no panel can be checked, and the hints still show.
  if (!g || !g->isActiveAndEnabled() || (gm && gm->panelShown())) {
    show({});
    return;
  }
  const TurnSignals* s = signals.get();
  // Without turn signals no side counts as signalled, so the hint keeps asking for one.
  show(hintFor(g->goal(), g->wayLeft(), g->nextTurn(), s ? s->side() : Turn::Side::None));
}

void FirstTripHints::show(const std::string& hint) {
  eng::Text* t = hintText.get();
  if (!t) return;
  if (t->text() != hint) t->setText(hint);
  if (eng::Transform* panel = t->object().transform().parent()) {
    const bool on = !hint.empty();
    if (panel->object().activeSelf() != on) panel->object().setActive(on);
  }
}

}  // namespace game
