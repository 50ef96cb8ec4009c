/*
 * Keeps what the lever asks for apart from what the bus does: a press flips gearDirectin and
 * requests a gear, while the picture is refreshed each frame from the controller's travel
 * direction.
 */
#include "bus/gear_selector.h"

#include "platform/vehicle/player_tag.h"
#include "platform/vehicle/vehicle_controller.h"

namespace game {

void GearSelector::start() {
  if (eng::SceneObject* bus = scene().findWithTag(eng::kPlayerTag)) vehicle = bus->getComponent<eng::VehicleController>();
}

void GearSelector::update() { GearSwitching(); }

void GearSelector::GearSwitching() {
  if (!vehicle) return;
  // The picture follows the controller, not the lever's own state.
  const bool forward = vehicle->travelDirection() == 1;
  // Any travel direction other than 1 shows the reverse picture.
  if (GearUpwards) GearUpwards->setActive(forward);
  if (GearDownwards) GearDownwards->setActive(!forward);
}

void GearSelector::GearChange() {
  // The lever flips even when no bus was found; only the gear request is skipped.
  gearDirectin = gearDirectin == 1 ? 0 : 1;
  if (!vehicle) return;
  vehicle->setGearMode(eng::GearMode::SemiAutomatic);
  vehicle->changeGear(gearDirectin == 1 ? kReverseGear : kFirstGear);
}

void GearSelector::ResetToForward() {
  gearDirectin = 0;
  if (vehicle) vehicle->resetGear();
  // Refreshes the picture now instead of at the next update().
  GearSwitching();
}

const eng::CallTable& GearSelector::callTable() const {
  static const auto table = eng::makeCallTable<GearSelector>({{"GearChange", &GearSelector::GearChange}});
  return table;
}

}  // namespace game
