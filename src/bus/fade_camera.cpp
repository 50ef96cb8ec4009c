/*
 * Moves one opacity value towards the end that IsFadeOn selects, writes it into a single black
 * pixel and stretches that pixel over the whole screen. Until start() has made the texture,
 * painting and drawing do nothing.
 */
#include "bus/fade_camera.h"

#include "platform/render/screen.h"
#include "platform/ui/number_format.h"
#include "platform/ui/overlay.h"

namespace game {

void FadeCamera::start() {
  _texture = std::make_shared<eng::Texture>(1, 1, "fade");
  paint();
}

void FadeCamera::paint() {
  if (!_texture) return;
  _texture->setPixel(0, 0, eng::Color{0.f, 0.f, 0.f, _alpha});
  _texture->apply();
}

void FadeCamera::update() {
  const float dt = time().deltaTime();
  if (IsFadeOn && _alpha < 1.f) {
    debugLog("TrueIsFade + _alpha" + std::string("True") + eng::formatGeneral(_alpha, 7));
    _alpha += dt * kFadeSpeed;
    // Landing exactly on 1 makes the test above fail next frame, so a finished fade stops logging
    // and repainting.
    if (_alpha > 1.f) _alpha = 1.f;
    paint();
  } else if (!IsFadeOn && _alpha > 0.f) {
    debugLog("FalseIsFade + _alpha" + std::string("False") + eng::formatGeneral(_alpha, 7));
    _alpha += dt * -kFadeSpeed;
    if (_alpha < 0.f) _alpha = 0.f;
    paint();
  }
}

void FadeCamera::onGUI() {
  if (!_texture) return;
  const eng::Screen screen = eng::screenOf(engine());
  service<eng::Overlay>().drawTexture(
      {0.f, 0.f, static_cast<float>(screen.width), static_cast<float>(screen.height)}, _texture);
}

}  // namespace game
