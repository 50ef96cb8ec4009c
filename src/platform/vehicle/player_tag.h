#pragma once
#include <string_view>

namespace eng {

/// The tag of the vehicle the player drives; the kit's camera, dashboard and on-screen
/// controls find it by this tag when they have no target.
inline constexpr std::string_view kPlayerTag = "Player";

}  // namespace eng
