#pragma once
// Ids shared by every render resource (textures, render targets, meshes, materials), unique for
// the whole run, so the shell can key its GPU copies by id and never confuse two resources.
#include <cstdint>

namespace eng {

std::uint64_t nextRenderResourceId();

}  // namespace eng
