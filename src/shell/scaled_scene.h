#pragma once
// The picture the 3D scene draws into when it draws at less than the window's resolution, and
// its stretch over the window, before the UI is drawn over it at the window's own resolution.
#include <string>

#include "shell/gl_api.h"
#include "shell/gl_program.h"

namespace shell {

class ScaledScene {
 public:
  explicit ScaledScene(const Gl& gl) : gl_(gl), stretch_(gl) {}
  ~ScaledScene();
  ScaledScene(const ScaledScene&) = delete;
  ScaledScene& operator=(const ScaledScene&) = delete;

  bool init(bool gles, std::string& error);
  /// The framebuffer to draw a `width` x `height` scene into, made or resized as needed.
  GLuint target(int width, int height);
  /// Stretches the picture over the window's framebuffer, `width` x `height`, and leaves that
  /// bound.
  void present(int width, int height);

 private:
  void release();

  const Gl& gl_;
  GlProgram stretch_;
  GLint pictureUniform_ = -1;
  GLuint vao_ = 0;
  GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace shell
