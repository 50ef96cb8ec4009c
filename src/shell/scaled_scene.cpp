/*
 * Keeps an off-screen framebuffer with colour and depth for the scene, and stretches its colour
 * over the window. After init, a frame calls target, binds what it returns, draws, then calls
 * present. The attachments are reused until the size changes, and deleting them needs the GL
 * context still current.
 */
#include "shell/scaled_scene.h"

namespace shell {

namespace {

// One triangle over the whole window, its picture sampled bilinearly: on a software renderer
// a scaled glBlitFramebuffer took a few milliseconds of processor time a frame more (2400x1080).
const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColour;
void main() { fragColour = vec4(texture(uPicture, vUv).rgb, 1.0); }
)";

}  // namespace

ScaledScene::~ScaledScene() {
  release();
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
}

bool ScaledScene::init(bool gles, std::string& error) {
  if (!stretch_.build(gles, kStretchVertex, kStretchFragment, error)) return false;
  pictureUniform_ = stretch_.uniform("uPicture");
  // The stretch reads no vertex attributes, but a core profile will not draw without a vertex
  // array bound, so an empty one is made.
  gl_.GenVertexArrays(1, &vao_);
  return true;
}

void ScaledScene::release() {
  if (framebuffer_) gl_.DeleteFramebuffers(1, &framebuffer_);
  if (colour_) gl_.DeleteTextures(1, &colour_);
  if (depth_) gl_.DeleteRenderbuffers(1, &depth_);
  framebuffer_ = colour_ = depth_ = 0;
  width_ = height_ = 0;
}

GLuint ScaledScene::target(int width, int height) {
  if (framebuffer_ && width == width_ && height == height_) return framebuffer_;
  release();
  width_ = width;
  height_ = height;
  gl_.GenTextures(1, &colour_);
  gl_.BindTexture(GL_TEXTURE_2D, colour_);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Repeating would let the bilinear filter blend in the opposite edge along the border.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  gl_.GenRenderbuffers(1, &depth_);
  gl_.BindRenderbuffer(GL_RENDERBUFFER, depth_);
  gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  gl_.GenFramebuffers(1, &framebuffer_);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // The caller must bind the result itself: a rebuild ends with the window's framebuffer bound,
  // and a reuse changes no binding.
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  return framebuffer_;
}

void ScaledScene::present(int width, int height) {
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.Viewport(0, 0, width, height);
  // State left over from the scene could clip, reject, blend or cull the triangle. It is not
  // restored, so later passes must set what they need.
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Disable(GL_BLEND);
  gl_.Disable(GL_CULL_FACE);
  stretch_.use();
  gl_.Uniform1i(pictureUniform_, 0);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, colour_);
  gl_.BindVertexArray(vao_);
  // Vertex ids 0, 1 and 2 give corners (-1, -1), (3, -1) and (-1, 3); what lies outside is
  // clipped, and the window is covered once with no seam.
  gl_.DrawArrays(GL_TRIANGLES, 0, 3);
  gl_.BindVertexArray(0);
}

}  // namespace shell
