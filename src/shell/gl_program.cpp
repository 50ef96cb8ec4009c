/*
 * Builds a shader program from a vertex and a fragment body, adding the header that desktop GL or
 * ES needs so one body can serve both. Compile and link failures come back as false with the
 * driver's log in the error text.
 */
#include "shell/gl_program.h"

namespace shell {

namespace {

GLuint compile(const Gl& gl, GLenum kind, bool gles, const char* body, std::string& error) {
  const char* header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  // GLSL wants #version ahead of everything else, so the header goes first and a body must not
  // carry its own.
  const char* sources[] = {header, body};
  GLuint shader = gl.CreateShader(kind);
  gl.ShaderSource(shader, 2, sources, nullptr);
  gl.CompileShader(shader);
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("shader does not compile: ") + log;
    gl.DeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_) gl_.DeleteProgram(program_);
}

bool GlProgram::build(bool gles, const char* vertexBody, const char* fragmentBody, std::string& error) {
  GLuint vs = compile(gl_, GL_VERTEX_SHADER, gles, vertexBody, error);
  if (!vs) return false;
  GLuint fs = compile(gl_, GL_FRAGMENT_SHADER, gles, fragmentBody, error);
  if (!fs) {
    gl_.DeleteShader(vs);
    return false;
  }
  GLuint program = gl_.CreateProgram();
  gl_.AttachShader(program, vs);
  gl_.AttachShader(program, fs);
  gl_.LinkProgram(program);
  // A shader deleted while attached is only marked, and goes when its program does; this covers
  // the failed link below too.
  gl_.DeleteShader(vs);
  gl_.DeleteShader(fs);
  GLint ok = 0;
  gl_.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    gl_.GetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("shader program does not link: ") + log;
    gl_.DeleteProgram(program);
    return false;
  }
  // The old program is replaced only once the new one has linked, so a failed rebuild leaves it
  // usable.
  if (program_) gl_.DeleteProgram(program_);
  program_ = program;
  return true;
}

}  // namespace shell
