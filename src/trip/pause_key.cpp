#include "trip/pause_key.h"

#include "platform/input/input.h"
#include "trip/game_manager.h"

namespace game {

void PauseKey::update() {
  const auto* input = engine().findService<eng::Input>();
  GameManager* f = flow.get();
  if (!input || !f || !input->backPressed()) return;
  // Over any other panel of the trip the key does nothing: pausing a finished or failed trip
  // and resuming it would drive it on with its clock run out.
  for (const auto* panel : {&f->levelCompletePanel, &f->levelFailedPanel, &f->midStopPanel, &f->loadingPanel}) {
    if (*panel && (*panel)->activeInHierarchy()) return;
  }
  if (f->PausePanel && f->PausePanel->activeSelf()) {
    f->OnClickResume();
    return;
  }
  // From the driving screen, and from the route list, whose rows only start routes: its pause
  // panel leaves the trip or restarts it, and resuming brings the list back. The result panels
  // have their own buttons.
  const bool routeList = f->routeSelectionPanael && f->routeSelectionPanael->activeInHierarchy();
  if (routeList || (f->MainCanvus && f->MainCanvus->activeInHierarchy())) f->OnClickPause();
}

}  // namespace game
