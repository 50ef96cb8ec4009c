#pragma once
// The game's pictures, drawn in code and registered with the render assets under the names
// below: toggle and button faces, lock and gear icons, the city pictures, map icons.
#include <string>

#include "platform/render/render_assets.h"

namespace content::art {

// Audio toggles (MenuManager.MusicSoundOnOff order: music on, music off, sound on, sound off).
inline constexpr const char* kMusicOn = "ui_music_on";
inline constexpr const char* kMusicOff = "ui_music_off";
inline constexpr const char* kSoundOn = "ui_sound_on";
inline constexpr const char* kSoundOff = "ui_sound_off";
/// Face of a button that buys or unlocks (gold) and of one that goes on (green).
inline constexpr const char* kButtonBuy = "ui_button_buy";
inline constexpr const char* kButtonGo = "ui_button_go";
inline constexpr const char* kLock = "ui_lock";
/// The frame drawn round the chosen city.
inline constexpr const char* kSelectedFrame = "ui_selected_frame";
inline constexpr const char* kGearForward = "ui_gear_forward";
inline constexpr const char* kGearReverse = "ui_gear_reverse";
inline constexpr const char* kSteeringWheel = "ui_steering_wheel";
inline constexpr const char* kHorn = "ui_horn";
inline constexpr const char* kPause = "ui_pause";
inline constexpr const char* kCoin = "ui_coin";
/// Map icons: the bus (an arrow), a stop.
inline constexpr const char* kMapBus = "map_bus";
inline constexpr const char* kMapStop = "map_stop";
/// The next stop on the map, and a dot of the way there.
inline constexpr const char* kMapNextStop = "map_next_stop";
inline constexpr const char* kMapWayDot = "map_way_dot";
/// The next-turn arrow of the guidance.
inline constexpr const char* kTurnAhead = "ui_turn_ahead";
inline constexpr const char* kTurnLeft = "ui_turn_left";
inline constexpr const char* kTurnRight = "ui_turn_right";
inline constexpr const char* kTurnBack = "ui_turn_back";
/// A white disc, tinted by its image: the lamps of the light ahead.
inline constexpr const char* kLamp = "ui_lamp";
/// The mini-map's render target.
inline constexpr const char* kMiniMap = "minimap";

/// The picture of starting city `cityNumber` (1-4).
std::string cityPicture(int cityNumber);

/// Adds every picture above (and the mini-map target) to `assets`; adding again replaces them.
void install(eng::RenderAssets& assets);

}  // namespace content::art
