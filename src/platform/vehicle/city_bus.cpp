/*
 * Sets up the object in one call; the controller goes on last because it looks for a Rigidbody on
 * the same object when it wakes.
 */
#include "platform/vehicle/city_bus.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace eng {

VehicleController& equipCityBus(SceneObject& bus, const VehicleSettings& settings, const CityBusBody& body) {
  bus.addComponent<Rigidbody>(body.mass);
  // The box centre is lifted to 0.3 + 2.9 / 2 = 1.75 m with the defaults.
  bus.addComponent<BoxCollider>(body.size, glm::vec3(0.f, body.floorHeight + body.size.y * 0.5f, 0.f));
  return bus.addComponent<VehicleController>(settings);
}

}  // namespace eng
