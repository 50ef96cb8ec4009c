#pragma once
// Draws Dear ImGui's draw data with the game's own GL function table: one vertex and one index
// upload per frame, two programs (textured and plain colour), the raster state set once a
// frame, program, blending and scissor box switched only where they change, and no state read
// back from the driver. Reading state costs a round trip to the GPU process in a browser, and
// the library's back end reads some thirty values a frame.
#include <string>

#include "shell/gl_api.h"
#include "shell/gl_program.h"
#include "shell/ui_draw_batch.h"

namespace shell {

class UiRenderer {
 public:
  explicit UiRenderer(const Gl& gl) : gl_(gl), textured_(gl), plain_(gl), counting_(gl) {}
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Compiles the program (GLSL ES 3.00 when `gles`, else GLSL 3.30) and uploads the font
  /// atlas, whose texture id it sets.
  bool init(bool gles, ImFontAtlas& fonts, std::string& error);
  /// Draws `data` over the bound framebuffer, then leaves blending and the scissor test off
  /// and no vertex array bound: the state the scene renderer starts from.
  void render(const ImDrawData& data);
  /// The overdraw view: each fragment counts one layer (see overdraw.h) instead of its colour.
  void setCountingLayers(bool on) { countLayers_ = on; }
  /// Draws issued by the last render().
  std::size_t drawCallsLastFrame() const { return batch_.draws.size(); }

 private:
  const Gl& gl_;
  GlProgram textured_;  // colour times texture
  GlProgram plain_;     // colour alone
  GlProgram counting_;  // one layer a fragment, for the overdraw view
  bool countLayers_ = false;
  GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, fontTexture_ = 0;
  GLint texturedProjection_ = -1, plainProjection_ = -1, countingProjection_ = -1;
  ImTextureID atlas_ = nullptr;
  ImVec2 whiteUv_;
  UiDrawBatch batch_;
};

}  // namespace shell
