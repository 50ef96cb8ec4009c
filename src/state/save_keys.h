#pragma once
// Every key the game keeps in the save store, declared once. Spellings are the stored ones
// and must not change: existing saves depend on them.
#include <cstdint>
#include <string>
#include <string_view>

namespace game::keys {

// Progress and economy.
inline constexpr std::string_view TotalCash = "TotalCash";
/// "RouteLock" + (route number - 1): 1 = unlocked.
inline constexpr std::string_view RouteLockPrefix = "RouteLock";
/// "PlayerLock" + bus index: 1 = owned.
inline constexpr std::string_view PlayerLockPrefix = "PlayerLock";
inline constexpr std::string_view SelectedPlayer = "SelectedPlayer";

// Trip selection.
inline constexpr std::string_view CurrentLevel = "CurrentLevel";
inline constexpr std::string_view SelectedPath = "SelectedPath";
inline constexpr std::string_view RouteSelected = "RouteSelected";
inline constexpr std::string_view HitTrigger = "HitTrigger";

// Hand-over between a finished trip and the stops.
inline constexpr std::string_view Restart = "Restart";
inline constexpr std::string_view NewPlay = "NewPlay";
inline constexpr std::string_view OldCity = "OldCity";
inline constexpr std::string_view OldPath = "OldPath";
/// Which mid stop of the route was just served: 1 or 2.
inline constexpr std::string_view IsMidComplete = "IsMidComplete";

// Settings and one-time hints.
inline constexpr std::string_view IsMusicAuio = "IsMusicAuio";
inline constexpr std::string_view IsSoundAuio = "IsSoundAuio";
inline constexpr std::string_view isMusicSet = "isMusicSet";
inline constexpr std::string_view Controller = "Controller";
inline constexpr std::string_view Instruction = "Instruction";

// Keys of this game's own.
/// 1 once a first trip has been completed: its hints are not shown again.
inline constexpr std::string_view FirstTripTaught = "FirstTripTaught";

// Scene state.
inline constexpr std::string_view IsStationBackground = "IsStationBackground";
inline constexpr std::string_view SpwanPointsGenrated = "SpwanPointsGenrated";

inline std::string routeLock(int routeIndex) { return std::string(RouteLockPrefix) + std::to_string(routeIndex); }
inline std::string playerLock(int busIndex) { return std::string(PlayerLockPrefix) + std::to_string(busIndex); }

}  // namespace game::keys
