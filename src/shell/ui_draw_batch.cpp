#include "shell/ui_draw_batch.h"

namespace shell {

namespace {

// The command's clip rectangle in framebuffer pixels, bottom-left origin; false if it shows
// nothing. Rounds the way the library's own OpenGL back end does, so edges fall on the same pixels.
bool scissorOf(const ImDrawCmd& cmd, const ImDrawData& data, int fbHeight, UiScissor& out) {
  const ImVec2 off = data.DisplayPos, scale = data.FramebufferScale;
  const ImVec2 lo((cmd.ClipRect.x - off.x) * scale.x, (cmd.ClipRect.y - off.y) * scale.y);
  const ImVec2 hi((cmd.ClipRect.z - off.x) * scale.x, (cmd.ClipRect.w - off.y) * scale.y);
  if (hi.x <= lo.x || hi.y <= lo.y) return false;
  out = {static_cast<int>(lo.x), static_cast<int>(static_cast<float>(fbHeight) - hi.y), static_cast<int>(hi.x - lo.x),
         static_cast<int>(hi.y - lo.y)};
  return true;
}

bool opaque(const ImDrawVert& v) { return (v.col & IM_COL32_A_MASK) == IM_COL32_A_MASK; }

#ifdef __EMSCRIPTEN__
// A browser's GPU process pays about 0.1 ms for each draw, far more than the texture reads and
// blends a plain run saves: there the runs stay whole.
constexpr bool kSplitPlainRuns = false;
#else
constexpr bool kSplitPlainRuns = true;
#endif

// Appends `count` indices from `from` (rebased by `offset`) as draws: one per run of triangles
// of one fill, joined to the last draw where fill, texture and scissor agree.
void appendRuns(UiDrawBatch& batch, const ImDrawIdx* from, unsigned int count, std::uint32_t offset,
                ImTextureID texture, const UiScissor& scissor, bool mayBePlain, ImVec2 whiteUv) {
  const auto white = [&](const ImDrawVert& v) { return v.uv.x == whiteUv.x && v.uv.y == whiteUv.y; };
  for (unsigned int i = 0; i + 2 < count; i += 3) {
    const std::uint32_t a = offset + from[i], b = offset + from[i + 1], c = offset + from[i + 2];
    const ImDrawVert &va = batch.vertices[a], &vb = batch.vertices[b], &vc = batch.vertices[c];
    const bool plain = mayBePlain && white(va) && white(vb) && white(vc);
    const UiFill fill = !plain ? UiFill::Textured
                        : opaque(va) && opaque(vb) && opaque(vc) ? UiFill::PlainOpaque
                                                                 : UiFill::Plain;
    const ImTextureID drawTexture = plain ? nullptr : texture;
    const auto first = static_cast<std::uint32_t>(batch.indices.size());
    batch.indices.insert(batch.indices.end(), {a, b, c});
    UiDraw* last = batch.draws.empty() ? nullptr : &batch.draws.back();
    if (last && last->scissor == scissor && last->texture == drawTexture) {
      // Opaque corners blend to exactly themselves: a plain run takes them in rather than
      // splitting into more draws.
      const bool plainPair = fill != UiFill::Textured && last->fill != UiFill::Textured;
      if (last->fill == fill || plainPair) {
        if (plainPair && fill != last->fill) last->fill = UiFill::Plain;
        last->count += 3;
        continue;
      }
    }
    batch.draws.push_back({fill, drawTexture, scissor, first, 3});
  }
}

}  // namespace

void UiDrawBatch::build(const ImDrawData& data, ImTextureID atlas, ImVec2 whiteUv) {
  vertices.clear();
  indices.clear();
  draws.clear();
  framebufferWidth = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
  framebufferHeight = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
  if (framebufferWidth <= 0 || framebufferHeight <= 0) {
    framebufferWidth = framebufferHeight = 0;
    return;
  }
  vertices.reserve(static_cast<std::size_t>(data.TotalVtxCount));
  indices.reserve(static_cast<std::size_t>(data.TotalIdxCount));
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), list.VtxBuffer.begin(), list.VtxBuffer.end());
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      IM_ASSERT(cmd.UserCallback == nullptr && "the UI renderer runs no draw callbacks");
      UiScissor scissor;
      if (cmd.ElemCount == 0 || !scissorOf(cmd, data, framebufferHeight, scissor)) continue;
      appendRuns(*this, list.IdxBuffer.Data + cmd.IdxOffset, cmd.ElemCount, base + cmd.VtxOffset, cmd.TextureId,
                 scissor, kSplitPlainRuns && cmd.TextureId == atlas, whiteUv);
    }
  }
}

}  // namespace shell
