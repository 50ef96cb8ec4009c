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

}  // namespace

void UiDrawBatch::build(const ImDrawData& data) {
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
      const auto first = static_cast<std::uint32_t>(indices.size());
      const std::uint32_t offset = base + cmd.VtxOffset;
      const ImDrawIdx* from = list.IdxBuffer.Data + cmd.IdxOffset;
      for (unsigned int i = 0; i < cmd.ElemCount; ++i) indices.push_back(offset + from[i]);
      if (!draws.empty() && draws.back().texture == cmd.TextureId && draws.back().scissor == scissor) {
        draws.back().count += cmd.ElemCount;
      } else {
        draws.push_back({cmd.TextureId, scissor, first, cmd.ElemCount});
      }
    }
  }
}

}  // namespace shell
