#pragma once
// One frame of Dear ImGui draw data turned into what the GPU needs: every list's vertices in one
// buffer, their indices rebased into one 32-bit index buffer (WebGL 2 has no base-vertex draw),
// and the fewest draws, each with its texture and scissor box in the framebuffer's pixels.
// Panels and buttons are most of the UI's pixels, and a software renderer pays per pixel for
// every texture read and every blend: runs of plain-colour triangles (the library draws them
// with the atlas's white texel) are drawn without the texture, and without blending when every
// corner is opaque. Both give exactly the pixels of the textured, blended draw.
#include <cstdint>
#include <vector>

#include <imgui.h>

namespace shell {

/// A scissor box in framebuffer pixels, origin at the bottom left (GL's convention).
struct UiScissor {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const UiScissor&) const = default;
};

enum class UiFill {
  Textured,    ///< colour times texture, blended
  Plain,       ///< the vertex colour alone, blended
  PlainOpaque  ///< the vertex colour alone, every corner opaque: no blending
};

/// One glDrawElements call: `count` indices from index `first`.
struct UiDraw {
  UiFill fill = UiFill::Textured;
  ImTextureID texture = nullptr;  ///< none for plain fills
  UiScissor scissor;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

struct UiDrawBatch {
  std::vector<ImDrawVert> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UiDraw> draws;
  /// The framebuffer the draw data covers, pixels; zero when there is nothing to draw.
  int framebufferWidth = 0, framebufferHeight = 0;

  /// Refills the batch from `data` (buffers keep their capacity from frame to frame). Commands
  /// clipped away entirely are dropped; neighbours with the same fill, texture and scissor, also
  /// across lists, become one draw, in the library's order. A triangle is plain when it uses
  /// `atlas` and all its corners sit on `whiteUv` (the atlas's TexUvWhitePixel). User callbacks
  /// are not supported (the game adds none).
  void build(const ImDrawData& data, ImTextureID atlas, ImVec2 whiteUv);
};

}  // namespace shell
