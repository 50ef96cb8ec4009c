#pragma once
// One shader program: compiled from a vertex and a fragment body written without a #version
// line (desktop GLSL 3.30, or GLSL ES 3.00 for phones and pages), its uniforms looked up by
// name, deleted with its owner.
#include <string>

#include "shell/gl_api.h"

namespace shell {

class GlProgram {
 public:
  explicit GlProgram(const Gl& gl) : gl_(gl) {}
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// False, with the compiler's or linker's words in `error`, when the sources do not build.
  bool build(bool gles, const char* vertexBody, const char* fragmentBody, std::string& error);
  /// -1 for a uniform the program does not have (or the compiler dropped as unused).
  GLint uniform(const char* name) const { return gl_.GetUniformLocation(program_, name); }
  void use() const { gl_.UseProgram(program_); }
  GLuint id() const { return program_; }

 private:
  const Gl& gl_;
  GLuint program_ = 0;
};

}  // namespace shell
