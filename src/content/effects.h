#pragma once
// Weather: the snowfall that the snow look shows over its districts.
#include "content/world.h"
#include "platform/scene/engine.h"

namespace content {

/// A column of falling flakes round the viewing camera, hidden outside the snowy districts of
/// `world`. Needs the render services and the game's pictures.
eng::SceneObject& buildSnowfall(eng::Scene& scene, const World& world);

}  // namespace content
