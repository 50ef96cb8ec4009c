#pragma once
// Draws the UI tree and the immediate-mode overlay with Dear ImGui draw lists, scaled from
// reference pixels to the window as the engine's UiScreen laid it out.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

struct ImFont;

namespace eng {
class Engine;
class Texture;
}

namespace shell {

class SceneRenderer;
struct Gl;
class UiRenderer;

class UiPainter {
 public:
  UiPainter();
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  /// Starts ImGui on the window's GL context (`gl` its functions, kept for the painter's life)
  /// with the font at `fontPath` (built-in font if it cannot be read).
  bool init(void* sdlWindow, const Gl& gl, const std::string& fontPath, std::string& error);
  void newFrame();
  /// Adds the UI tree and the overlay of `engine`'s current scene to this frame's draw lists.
  void paint(eng::Engine& engine, SceneRenderer& renderer, int width, int height);
  /// Draws everything added this frame.
  void render();
  /// The overdraw view for the UI (see overdraw.h).
  void setCountingLayers(bool on);
  /// Draw calls the last render() issued.
  std::size_t drawCallsLastFrame() const;
  /// Lets ImGui see an SDL event (for the diagnostics window only). True if ImGui wants it.
  bool handleEvent(const void* sdlEvent);

 private:
  /// True when every texel of `texture` is fully transparent: drawing it changes no pixel.
  bool clearTexture(const eng::Texture& texture);

  struct TextureAlpha {
    std::uint64_t version = 0;
    bool clear = false;
  };
  std::unordered_map<std::uint64_t, TextureAlpha> textureAlpha_;  // by texture id
  ImFont* font_ = nullptr;
  std::unique_ptr<UiRenderer> renderer_;
  bool started_ = false;
};

}  // namespace shell
