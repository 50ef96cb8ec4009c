#pragma once
// The game's things as scene-object hierarchies built in code: the city buses, traffic, the
// walking figures, bus-stop shelters, the green parking box, trees and street lamps.
// Low-poly and flat-shaded; parts share the kit's palette material and cached meshes.
//
// Models carry their look, their named points and the trigger volumes that belong to their
// shape (boarding waypoints, "DriverPoint", a traffic vehicle's look-out). Bodies and solid
// colliders of things that move come with their rigid body from the scene builder; each model
// says the box to use.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "data/store.h"
#include "platform/render/color.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene.h"
#include "platform/vehicle/vehicle_settings.h"

namespace content {

class MeshBuilder;
class ModelKit;

/// Tags the game looks objects up by.
inline constexpr const char* kWayPointTag = "wayPoint";
inline constexpr const char* kDriverPointTag = "DriverPoint";
inline constexpr const char* kTrafficTag = "Traffic";

// --- city bus -------------------------------------------------------------------------------

struct BusLivery {
  eng::Color body;    ///< main paint
  eng::Color stripe;  ///< the band under the windows and the skirt
  eng::Color roof;
};
/// The livery of store bus `index` (each bus of the store has its own).
BusLivery busLivery(int index);

/// Where the wheels go, bus space. The front axle sits behind the passenger door so the door
/// opening clears the wheel arch; the vehicle controller should use the same numbers.
struct BusWheels {
  float radius = 0.5f;
  float halfTrack = 1.05f;  ///< x of the wheel centres
  float frontAxleZ = 0.f;
  float rearAxleZ = 0.f;
};
BusWheels busWheels(const BusLayout& layout);
/// Puts the model's wheel places into the vehicle controller's settings, so the physics wheels
/// turn where the drawn ones are.
void applyWheels(eng::VehicleSettings& settings, const BusWheels& wheels);

struct BusModelOptions {
  /// Waypoint and "DriverPoint" trigger volumes (a showroom bus does without).
  bool volumes = true;
  /// The seated driver under "DriverPoint", hidden until the intro's fade shows it.
  bool seatedDriver = true;
};

struct BusModel {
  eng::SceneObject* root = nullptr;
  /// The door leaf, hinged at its front edge; a door swing of -90 degrees about its local Y
  /// (the default of the animation layer's door clip) opens it outwards.
  eng::SceneObject* door = nullptr;
  /// Front left, front right, rear left, rear right; each wheel's local X is its axle.
  std::array<eng::SceneObject*, 4> wheels{};
  /// Seat points in seat order (passengers face ahead), under "Seats".
  std::vector<eng::SceneObject*> seats;
  /// The boarding walk in order: trigger volumes tagged "wayPoint", under "WayPoints".
  std::vector<eng::SceneObject*> wayPoints;
  /// Tagged "DriverPoint", beside the door on the ground; child 0 is the seated driver.
  eng::SceneObject* driverPoint = nullptr;
  eng::SceneObject* seatedDriver = nullptr;
  /// The body box for the solid collider: width, height and length, and its centre.
  glm::vec3 bodySize{0.f};
  glm::vec3 bodyCenter{0.f};
  /// Ground to the underside of the body.
  float floorHeight = 0.f;
  BusWheels wheelPlaces;
};

/// A bus of `busSpec`'s size and places in the livery of store bus `index`, origin on the ground
/// under the middle of the body, facing +Z. Named `busSpec.name`.
BusModel buildBus(eng::Scene& scene, const BusSpec& busSpec, int index, eng::SceneObject* parent = nullptr,
                  const BusModelOptions& options = {});

// --- traffic --------------------------------------------------------------------------------

enum class TrafficKind { Car, Taxi, Van, Truck };
/// "car", "taxi", "van" or "truck"; anything else is a car.
TrafficKind trafficKind(std::string_view name);

struct TrafficModel {
  eng::SceneObject* root = nullptr;  ///< tagged "Traffic"
  /// Front left, front right, rear left, rear right; each turns about its local X.
  std::array<eng::SceneObject*, 4> wheels{};
  /// The look-out volume ahead of the bumper (a trigger, untagged so it never blocks others).
  eng::SceneObject* frontTrigger = nullptr;
  glm::vec3 bodySize{0.f};
  glm::vec3 bodyCenter{0.f};
};

/// A vehicle of `kind`; `variant` picks the paint. Origin on the ground under its middle.
TrafficModel buildTrafficVehicle(eng::Scene& scene, TrafficKind kind, int variant, eng::SceneObject* parent = nullptr);

// --- figures --------------------------------------------------------------------------------

struct FigureStyle {
  eng::Color skin, hair, shirt, trousers, shoes;
  bool cap = false;  ///< the driver's peaked cap
  float height = 1.75f;
};
/// Passengers in varied clothes and looks; the same variant always looks the same.
FigureStyle passengerStyle(int variant);
FigureStyle driverStyle();

struct FigureModel {
  eng::SceneObject* root = nullptr;  ///< origin between the feet, facing +Z
  /// Limbs named "LegL", "LegR", "ArmL", "ArmR", pivoting at hip and shoulder and hanging along
  /// -Y, as the walking and sitting clips expect.
  std::array<eng::SceneObject*, 4> limbs{};
  glm::vec3 colliderSize{0.f};
  glm::vec3 colliderCenter{0.f};
};
FigureModel buildFigure(eng::Scene& scene, const FigureStyle& style, std::string name,
                        eng::SceneObject* parent = nullptr);
/// Bends a figure's legs forward and its arms to the wheel: a driver at rest in the cab.
void poseSeated(const FigureModel& figure, float armsForwardDeg = 55.f);

// --- street -----------------------------------------------------------------------------------

/// The green parking box of `size` (full sizes, a flat translucent box on the ground) with a
/// solid rim, as the children of `marker`.
void addParkingBox(eng::Scene& scene, eng::SceneObject& marker, glm::vec3 size);

/// Street furniture painted into a merged mesh. `frame` places the item (see
/// MeshBuilder::placement); items stand on y = 0 of that frame.
/// A bus-stop shelter with its bench, back panes and the stop sign post at the frame's origin
/// on the kerb; the shelter stands `setBack` metres further from the road (+X of the frame).
void paintShelter(MeshBuilder& mesh, ModelKit& kit, const glm::mat4& frame, float setBack = 3.f);
/// "pine", "broadleaf" or "snowpine" of `height` metres; `seed` varies the shape a little.
/// `far` paints the plainer stand-in seen from a distance: the same crown's colour and outline
/// in a third of the triangles.
void paintTree(MeshBuilder& mesh, ModelKit& kit, const glm::mat4& frame, std::string_view kind, float height,
               unsigned seed = 0, bool far = false);
/// A street lamp whose arm reaches forward (+Z of the frame) over the road; the glowing head
/// goes into `glow` (drawn unlit).
void paintLamp(MeshBuilder& mesh, MeshBuilder& glow, ModelKit& kit, const glm::mat4& frame);

/// The light street lamps throw on the road after dark, one soft warm pool under the head of
/// each lamp placed with the frames given to paintLamp: one see-through object (hidden; the
/// city's conditions show it), apart from how the lamps themselves are meshed.
eng::SceneObject& addLampPools(eng::Scene& scene, const std::vector<glm::mat4>& lamps, eng::SceneObject* parent = nullptr);

/// A traffic light on a mast: the pole at the frame's origin on the kerb, an arm reaching over
/// the road along +X with a head hanging from its end, and a second head on the pole at eye
/// height; both heads face +Z (the traffic they govern) with red over amber over green, their
/// lenses painted dark. The lit lens of each goes in with paintSignalLens.
void paintSignalPost(MeshBuilder& mesh, ModelKit& kit, const glm::mat4& frame);
enum class SignalLens { Red, Amber, Green };
/// The lit `lens` of both heads of a post placed with `frame`, for a glowing mesh.
void paintSignalLens(MeshBuilder& glow, ModelKit& kit, const glm::mat4& frame, SignalLens lens);

/// Headlights for the dark, under `vehicle` (hidden; the city's conditions show them): two
/// glowing lamps on a front `width` wide at `frontZ`, `height` above the ground, and with
/// `pool` a patch of light on the road ahead.
eng::SceneObject& addHeadlights(eng::Scene& scene, eng::SceneObject& vehicle, float width, float frontZ, float height,
                                bool pool);
/// Two wiper arms on a windscreen `width` wide whose glass is at `frontZ`, pivoting `height`
/// above the ground (below the driver's sight line, where they rest out of view), under `bus`
/// (hidden until it rains): each child of the returned object is a pivot whose arm lies along
/// its +X and sweeps up by turning about its Z.
eng::SceneObject& addWipers(eng::Scene& scene, eng::SceneObject& bus, float width, float frontZ, float height);

/// One object holding `mesh` drawn with `material` (a standalone model of merged parts).
eng::SceneObject& addMeshObject(eng::Scene& scene, std::string name, eng::MeshPtr mesh, eng::MaterialPtr material,
                                eng::SceneObject* parent = nullptr);

}  // namespace content
