#pragma once
// A small city as world data for tests: a 3 x 3 street grid, 300 m apart, with the five
// districts as a pinwheel round the centre node "c". Node ids by compass: sw s se / w c e /
// nw n ne (north is +Z). Each starting city has its first stop on its outer street, its bus
// 110 m before it, its driver and waiting passengers beside it; one route path (Madrid to
// London over sw s c), one traffic loop round c e ne n, one building. Callers add the mid and
// final stops (after the four first stops) and the scenery they need.
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace small_city {

nlohmann::json vec(glm::vec3 v);
nlohmann::json place(glm::vec3 p, float heading);

/// The world without mid or final stops, kerbs, trees or lamps (those lists are empty).
nlohmann::json base();
/// A stop on the road from node `a` to node `b`, `at` metres along it, using layout "start" or
/// "end" (the latter with the mid stops' leaving walk).
nlohmann::json stop(const char* id, const char* tag, const char* layout, const char* a, const char* b, float at);

}  // namespace small_city
