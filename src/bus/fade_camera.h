#pragma once
// Full-screen black veil drawn over everything through the overlay. IsFadeOn moves it towards
// black, otherwise towards clear, at 0.2 opacity per second of scaled time (a full fade is 5 s
// and stands still while time is frozen).
#include <memory>

#include "platform/render/texture.h"
#include "platform/scene/engine.h"

namespace game {

class FadeCamera : public eng::ComponentOf<FadeCamera> {
 public:
  /// Opacity change per scaled second.
  static constexpr float kFadeSpeed = 0.2f;

  FadeCamera() = default;
  // A copy keeps the flag; its veil starts clear, with a texture of its own.
  FadeCamera(const FadeCamera& other) : ComponentOf(other), IsFadeOn(other.IsFadeOn) {}

  /// True: fade towards black; false: towards clear.
  bool IsFadeOn = false;

  void start() override;
  void update() override;
  void onGUI() override;

  /// Opacity of the veil, 0 (clear) to 1 (black).
  float alpha() const { return _alpha; }
  /// The 1 x 1 veil texture (empty before the component starts).
  const std::shared_ptr<eng::Texture>& texture() const { return _texture; }

 private:
  void paint();

  float _alpha = 0.f;
  std::shared_ptr<eng::Texture> _texture;
};

}  // namespace game
