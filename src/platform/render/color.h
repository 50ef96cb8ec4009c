#pragma once
// Colours: Color is linear 0..1 floats (materials, UI tints); Color32 is one RGBA8 texel.
#include <algorithm>
#include <cstdint>

namespace eng {

struct Color {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

  static constexpr Color white() { return {1.f, 1.f, 1.f, 1.f}; }
  static constexpr Color black() { return {0.f, 0.f, 0.f, 1.f}; }
  static constexpr Color clear() { return {0.f, 0.f, 0.f, 0.f}; }
  static constexpr Color grey(float v, float alpha = 1.f) { return {v, v, v, alpha}; }

  friend constexpr bool operator==(const Color&, const Color&) = default;
  /// Component-wise product (a tint applied over a colour).
  friend constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
};

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;

  friend constexpr bool operator==(const Color32&, const Color32&) = default;

  /// Rounds each channel of a 0..1 colour to 0..255 (values outside 0..1 are clamped).
  static Color32 from(const Color& c) {
    auto q = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
  }
  Color toColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

}  // namespace eng
