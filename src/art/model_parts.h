#pragma once
// What the model files share: the paints, and the small steps of putting a model together.
// For the files of src/art only.
#include <string>

#include <glm/glm.hpp>

#include "art/model_kit.h"
#include "platform/render/color.h"
#include "platform/scene/engine.h"

namespace content::model_parts {

using eng::Color;
using glm::vec2;
using glm::vec3;

// Shared paints.
// Shared paints.
inline constexpr Color kBlack{0.05f, 0.05f, 0.06f, 1.f};
inline constexpr Color kTyre{0.08f, 0.08f, 0.09f, 1.f};
inline constexpr Color kHub{0.62f, 0.64f, 0.66f, 1.f};
inline constexpr Color kChassis{0.16f, 0.16f, 0.18f, 1.f};
inline constexpr Color kFrame{0.1f, 0.11f, 0.13f, 1.f};
inline constexpr Color kInterior{0.78f, 0.78f, 0.74f, 1.f};
inline constexpr Color kFloor{0.35f, 0.37f, 0.4f, 1.f};
inline constexpr Color kSeat{0.14f, 0.32f, 0.52f, 1.f};
inline constexpr Color kPole{0.95f, 0.78f, 0.1f, 1.f};
inline constexpr Color kHeadlight{1.f, 0.96f, 0.8f, 1.f};
inline constexpr Color kTailLight{0.85f, 0.08f, 0.06f, 1.f};
inline constexpr Color kIndicator{1.f, 0.6f, 0.05f, 1.f};
inline constexpr Color kDestination{1.f, 0.62f, 0.1f, 1.f};
inline constexpr Color kDarkGlass{0.16f, 0.22f, 0.3f, 1.f};
inline constexpr Color kMetal{0.3f, 0.31f, 0.33f, 1.f};
inline constexpr Color kConcrete{0.62f, 0.62f, 0.6f, 1.f};
inline constexpr Color kWood{0.55f, 0.36f, 0.2f, 1.f};
inline constexpr Color kBark{0.36f, 0.25f, 0.16f, 1.f};
inline constexpr Color kSnowWhite{0.95f, 0.97f, 1.f, 1.f};
inline constexpr Color kStopBlue{0.1f, 0.35f, 0.7f, 1.f};
inline constexpr Color kStopYellow{1.f, 0.82f, 0.1f, 1.f};
inline constexpr Color kParkingRim{0.2f, 1.f, 0.3f, 1.f};
inline constexpr Color kLampLight{1.f, 0.93f, 0.7f, 1.f};

/// The colour as six hex digits, for mesh keys.
std::string colourKey(const Color& c);
/// A new object under `parent` at `localPosition`.
eng::SceneObject& child(eng::Scene& scene, std::string name, eng::SceneObject& parent, vec3 localPosition);
/// A wheel (tyre and hub, turning about x) under `parent` at `at`; metres.
eng::SceneObject& addWheel(eng::Scene& scene, ModelKit& kit, eng::SceneObject& parent, std::string name, vec3 at,
                           float radius, float width);

}  // namespace content::model_parts
