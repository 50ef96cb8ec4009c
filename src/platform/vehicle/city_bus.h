#pragma once
// Puts the parts of a drivable bus on an object: a 12 t Rigidbody, the body's box collider
// and a VehicleController with `settings`. The object's origin is the ground point midway
// under the bus; +Z is its front.
#include "platform/vehicle/vehicle_settings.h"

namespace eng {

class SceneObject;
class VehicleController;

struct CityBusBody {
  float mass = 12000.f;                 ///< kg
  glm::vec3 size{2.5f, 2.9f, 12.f};     ///< metres: width, height, length of the body box
  float floorHeight = 0.3f;             ///< metres from the ground to the underside of the body
};

VehicleController& equipCityBus(SceneObject& bus, const VehicleSettings& settings = {}, const CityBusBody& body = {});

}  // namespace eng
