/*
 * Turns one frame of ImGui draw data into GL calls. init() builds three programs that share a
 * vertex shader, records the vertex layout in one vertex array and uploads the font atlas; it has
 * to succeed before render() is called. render() lets batch_ regroup the draw data, uploads the
 * result, then walks the draws while tracking program, blending, scissor box and texture in local
 * variables, so a GL call is made where one of them changes. The atlas id and white texel position
 * stored by init() are handed to the batch each frame.
 */
#include "shell/ui_renderer.h"

#include <cstddef>
#include <cstdint>

#include <imgui.h>

#include "shell/overdraw.h"


namespace shell {

namespace {

// Attribute locations 0, 1 and 2 must match the pointers set in init(). All three programs use
// this shader, which is why one vertex array serves them all.
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* kTexturedFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = vColour * texture(uTexture, vUv); }
)";

const char* kPlainFragment = R"(
in vec2 vUv;
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vColour; }
)";

// Undoes the cast in init() that stores a GL texture name as an ImTextureID.
GLuint toGl(ImTextureID id) { return static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(id)); }

}  // namespace

// The GL context must still be current here. Names still at 0 were never created, as after an
// init() that failed on a shader.
UiRenderer::~UiRenderer() {
  if (fontTexture_) gl_.DeleteTextures(1, &fontTexture_);
  if (vertexBuffer_) gl_.DeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) gl_.DeleteBuffers(1, &indexBuffer_);
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
}

// Programs are built before any buffer or texture is made, so a shader failure returns with those
// names still 0.
bool UiRenderer::init(bool gles, ImFontAtlas& fonts, std::string& error) {
  if (!textured_.build(gles, kVertex, kTexturedFragment, error)) return false;
  if (!plain_.build(gles, kVertex, kPlainFragment, error)) return false;
  if (!counting_.build(gles, kVertex, kCountUiLayerFragment, error)) return false;
  texturedProjection_ = textured_.uniform("uProjection");
  plainProjection_ = plain_.uniform("uProjection");
  countingProjection_ = counting_.uniform("uProjection");
  textured_.use();
  // Setting a uniform needs its program in use. The value stays with the program, so texture unit
  // 0 is chosen once and not per frame.
  gl_.Uniform1i(textured_.uniform("uTexture"), 0);

  gl_.GenVertexArrays(1, &vao_);
  gl_.GenBuffers(1, &vertexBuffer_);
  gl_.GenBuffers(1, &indexBuffer_);
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // The vertex array remembers this index buffer binding, so render() gets it back just by binding
  // vao_.
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, pos)));
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, uv)));
  gl_.EnableVertexAttribArray(2);
  // Colours are four bytes per vertex; GL_TRUE scales them to 0..1, so 255 reaches the shader as
  // 1.0.
  gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, col)));
  gl_.BindVertexArray(0);

  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  fonts.GetTexDataAsRGBA32(&pixels, &width, &height);
  gl_.GenTextures(1, &fontTexture_);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, fontTexture_);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  atlas_ = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture_));
  fonts.SetTexID(atlas_);
  // Read after GetTexDataAsRGBA32(), which builds the atlas if needed and so settles where the
  // white pixel lies.
  whiteUv_ = fonts.TexUvWhitePixel;
  // The GPU has its copy; the atlas keeps only the glyph tables.
  fonts.ClearTexData();
  return true;
}

void UiRenderer::render(const ImDrawData& data) {
  batch_.build(data, atlas_, whiteUv_);
  // With nothing to draw, no GL state is touched.
  if (batch_.draws.empty()) return;
  const int fbW = batch_.framebufferWidth, fbH = batch_.framebufferHeight;
  gl_.Viewport(0, 0, fbW, fbH);
  gl_.Enable(GL_BLEND);
  gl_.BlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that the target keeps its coverage. Half-transparent colour over
  // an opaque pixel gives 0.5 * 1 + 1 * 0.5 = 1; with GL_SRC_ALPHA for both it would drop to 0.75.
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.Disable(GL_CULL_FACE);
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Enable(GL_SCISSOR_TEST);

  // Window pixels (y down) to clip space.
  const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
  // Column-major, with the translation in the last four values. For a 1280x720 display at (0, 0),
  // x = 0 maps to -1 and x = 1280 to 1, while y = 0 maps to 1 and y = 720 to -1.
  const float projection[16] = {2.f / (r - l),     0.f, 0.f, 0.f, 0.f, 2.f / (t - b), 0.f, 0.f, 0.f, 0.f, -1.f, 0.f,
                                (r + l) / (l - r), (t + b) / (b - t), 0.f, 1.f};
  if (countLayers_) {
    // Every quad counts, the see-through parts of a glyph or an icon too: they are filled all
    // the same.
    gl_.BlendFunc(GL_ONE, GL_ONE);
    counting_.use();
    gl_.UniformMatrix4fv(countingProjection_, 1, GL_FALSE, projection);
  } else {
    // Each program holds its own copy of the projection. textured_ comes last because the loop
    // below starts out assuming it is in use.
    plain_.use();
    gl_.UniformMatrix4fv(plainProjection_, 1, GL_FALSE, projection);
    textured_.use();
    gl_.UniformMatrix4fv(texturedProjection_, 1, GL_FALSE, projection);
  }
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.vertices.size() * sizeof(ImDrawVert)),
                 batch_.vertices.data(), GL_STREAM_DRAW);
  gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.indices.size() * sizeof(std::uint32_t)),
                 batch_.indices.data(), GL_STREAM_DRAW);

  // The texture unit's binding is not known at the start (the scene renderer's last): the first
  // textured draw binds it.
  const UiDraw* last = nullptr;
  // These must mirror the GL state set above: textured_ in use and blending enabled. Otherwise the
  // first draw could skip a switch it needs.
  bool textured = true, blending = true;
  ImTextureID bound = nullptr;
  bool anyBound = false;
  for (const UiDraw& d : batch_.draws) {
    if (!last || !(last->scissor == d.scissor)) gl_.Scissor(d.scissor.x, d.scissor.y, d.scissor.width, d.scissor.height);
    // Layer counting keeps blending on even for opaque fills, since an unblended draw would
    // overwrite the count instead of adding to it.
    const bool wantTexture = d.fill == UiFill::Textured, wantBlend = countLayers_ || d.fill != UiFill::PlainOpaque;
    if (wantTexture != textured && !countLayers_) (wantTexture ? textured_ : plain_).use();
    textured = wantTexture;
    if (wantBlend != blending) wantBlend ? gl_.Enable(GL_BLEND) : gl_.Disable(GL_BLEND);
    blending = wantBlend;
    // anyBound is needed because a null texture id would otherwise look as if it were already
    // bound.
    if (wantTexture && (!anyBound || bound != d.texture)) {
      gl_.BindTexture(GL_TEXTURE_2D, toGl(d.texture));
      bound = d.texture;
      anyBound = true;
    }
    // The offset is in bytes: a draw whose first index is 6 starts at byte 24.
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<std::uintptr_t>(d.first) * sizeof(std::uint32_t)));
    last = &d;
  }
  gl_.BindVertexArray(0);
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Disable(GL_BLEND);
}

}  // namespace shell
