// The UI renderer against Dear ImGui's own OpenGL 3 back end, in the offscreen window: the same
// frame must come out pixel for pixel, and the batch must keep every triangle where it was.
#include <gtest/gtest.h>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "shell/gl_api.h"
#include "shell/screenshot.h"
#include "shell/ui_draw_batch.h"
#include "shell/ui_renderer.h"
#include "shell/window.h"

namespace {

ImTextureID textureId(std::uintptr_t n) { return reinterpret_cast<ImTextureID>(n); }

// A frame with what the game's UI uses: translucent rounded panels, text at several sizes, images
// of two textures interleaved with shapes, a clipped label, a window of its own, and the
// foreground list over everything.
void buildFrame(ImTextureID otherTexture) {
  ImGui::NewFrame();
  ImDrawList* back = ImGui::GetBackgroundDrawList();
  ImFont* font = ImGui::GetFont();
  back->AddRectFilled(ImVec2(20, 20), ImVec2(420, 140), IM_COL32(20, 24, 32, 200), 8.f);
  back->AddText(font, 40.f, ImVec2(40, 40), IM_COL32(255, 200, 0, 255), "First stop 140 m");
  back->AddImage(otherTexture, ImVec2(450, 20), ImVec2(610, 180), ImVec2(0, 1), ImVec2(1, 0), IM_COL32(255, 255, 255, 180));
  back->AddRectFilled(ImVec2(460, 60), ImVec2(600, 90), IM_COL32(200, 30, 30, 255));
  back->AddImage(ImGui::GetIO().Fonts->TexID, ImVec2(640, 20), ImVec2(900, 280));
  back->PushClipRect(ImVec2(30, 200), ImVec2(210, 260));
  back->AddText(font, 32.f, ImVec2(20, 210), IM_COL32_WHITE, "a label wider than its box");
  back->PopClipRect();
  back->AddQuadFilled(ImVec2(300, 300), ImVec2(420, 320), ImVec2(400, 420), ImVec2(280, 400), IM_COL32(40, 200, 90, 128));
  ImGui::SetNextWindowPos(ImVec2(500, 320));
  ImGui::SetNextWindowSize(ImVec2(300, 200));
  ImGui::Begin("Frame time");
  ImGui::Text("%d fps  %.2f ms", 60, 16.67);
  const float times[] = {3.f, 9.f, 4.f, 12.f, 6.f};
  ImGui::PlotLines("##frames", times, 5, 0, nullptr, 0.f, 15.f, ImVec2(240, 60));
  ImGui::End();
  ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(1280, 720), IM_COL32(0, 0, 0, 90));
  ImGui::Render();
}

class UiRendererInWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    ASSERT_TRUE(window.open({}, error)) << error;
    const char* missing = nullptr;
    ASSERT_TRUE(gl.load(&missing)) << missing;
    window.drawableSize(width, height);
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.Fonts->AddFontDefault();
  }
  void TearDown() override {
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
  }

  std::vector<std::uint8_t> drawnBy(const std::function<void()>& render) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Viewport(0, 0, width, height);
    gl.ClearColor(0.3f, 0.5f, 0.7f, 1.f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    render();
    return shell::readFramebuffer(gl, width, height).rgba;
  }

  shell::Window window;
  shell::Gl gl;
  int width = 0, height = 0;
};

TEST_F(UiRendererInWindow, DrawsTheSamePixelsAsTheLibrarysBackEnd) {
  ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 330 core"));
  ImGui_ImplOpenGL3_NewFrame();  // the library's back end makes its objects here
  shell::UiRenderer ours(gl);
  std::string error;
  ASSERT_TRUE(ours.init(false, *ImGui::GetIO().Fonts, error)) << error;
  // A second texture: a checker with transparent squares.
  std::vector<std::uint32_t> checker(64 * 64);
  for (int i = 0; i < 64 * 64; ++i) checker[i] = ((i / 8 + i / 512) % 2) ? 0xff3080ffu : 0x00000000u;
  GLuint other = 0;
  gl.GenTextures(1, &other);
  gl.BindTexture(GL_TEXTURE_2D, other);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, checker.data());
  buildFrame(textureId(other));

  const auto mine = drawnBy([&] { ours.render(*ImGui::GetDrawData()); });
  const auto library = drawnBy([] { ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData()); });
  ASSERT_EQ(mine.size(), library.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < mine.size(); ++i) differing += mine[i] != library[i];
  EXPECT_EQ(differing, 0u);
  // Not a blank frame drawn twice: the UI is there.
  const auto untouched = drawnBy([] {});
  std::size_t changed = 0;
  for (std::size_t i = 0; i < mine.size(); ++i) changed += mine[i] != untouched[i];
  EXPECT_GT(changed, mine.size() / 2);

  // The scene's next clear must reach the whole window: no scissor box is left behind.
  const auto cleared = drawnBy([&] {
    ours.render(*ImGui::GetDrawData());
    gl.ClearColor(1.f, 0.f, 1.f, 1.f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
  });
  for (const std::size_t at : {std::size_t{0}, cleared.size() / 2, cleared.size() - 4}) {
    EXPECT_EQ(cleared[at], 255);
    EXPECT_EQ(cleared[at + 1], 0);
    EXPECT_EQ(cleared[at + 2], 255);
  }
  gl.DeleteTextures(1, &other);
  ImGui_ImplOpenGL3_Shutdown();
}

// Every triangle of the batch, as positions read through its rebased indices.
std::vector<ImVec2> trianglesOf(const shell::UiDrawBatch& batch) {
  std::vector<ImVec2> out;
  for (const shell::UiDraw& d : batch.draws) {
    for (std::uint32_t i = d.first; i < d.first + d.count; ++i) out.push_back(batch.vertices[batch.indices[i]].pos);
  }
  return out;
}

TEST(UiDrawBatch, KeepsEveryVisibleTriangleInOrderInTheFewestDrawsOfEachFill) {
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(800, 600);
  io.Fonts->AddFontDefault();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  io.Fonts->SetTexID(textureId(1));
  const ImTextureID image = textureId(2);

  ImGui::NewFrame();
  ImDrawList* back = ImGui::GetBackgroundDrawList();
  back->AddRectFilled(ImVec2(10, 10), ImVec2(100, 50), IM_COL32_WHITE);  // plain and opaque
  // Opaque inside, its anti-aliased edge fading out: the plain run becomes a blended one.
  back->AddRectFilled(ImVec2(10, 60), ImVec2(100, 90), IM_COL32_WHITE, 6.f);
  back->AddText(ImVec2(10, 100), IM_COL32_WHITE, "text");    // the atlas's glyphs: textured
  back->AddImage(image, ImVec2(200, 10), ImVec2(300, 110));  // another texture: another draw
  back->PushClipRect(ImVec2(400, 400), ImVec2(400, 500));    // zero width: shows nothing
  back->AddRectFilled(ImVec2(390, 390), ImVec2(450, 450), IM_COL32_WHITE);
  back->PopClipRect();
  back->PushClipRect(ImVec2(50, 500), ImVec2(150, 580));
  back->AddRectFilled(ImVec2(0, 0), ImVec2(800, 600), IM_COL32_WHITE);
  back->PopClipRect();
  // The foreground list starts again with the atlas and the full screen: it joins no draw of
  // the list before, whose last draw is clipped.
  ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(5, 5), ImVec2(15, 15), IM_COL32_WHITE);
  ImGui::Render();
  const ImDrawData& data = *ImGui::GetDrawData();

  shell::UiDrawBatch batch;
  batch.build(data, textureId(1), io.Fonts->TexUvWhitePixel);
  EXPECT_EQ(batch.framebufferWidth, 800);
  EXPECT_EQ(batch.framebufferHeight, 600);

  // The library's own triangles, less those of the command clipped to nothing.
  std::vector<ImVec2> expected;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.ClipRect.z <= cmd.ClipRect.x) continue;
      for (unsigned int i = 0; i < cmd.ElemCount; ++i) {
        expected.push_back(list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[cmd.IdxOffset + i])].pos);
      }
    }
  }
  const std::vector<ImVec2> got = trianglesOf(batch);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].x, expected[i].x);
    EXPECT_EQ(got[i].y, expected[i].y);
  }

  struct Expected {
    shell::UiFill fill;
    ImTextureID texture;
    shell::UiScissor scissor;
  };
  using F = shell::UiFill;
  const Expected draws[] = {
      {F::Plain, nullptr, {0, 0, 800, 600}},
      {F::Textured, textureId(1), {0, 0, 800, 600}},
      {F::Textured, image, {0, 0, 800, 600}},
      {F::PlainOpaque, nullptr, {50, 20, 100, 80}},  // bottom-left origin: 600 - 580
      {F::PlainOpaque, nullptr, {0, 0, 800, 600}},
  };
  ASSERT_EQ(batch.draws.size(), std::size(draws));
  for (std::size_t i = 0; i < batch.draws.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(batch.draws[i].fill, draws[i].fill);
    EXPECT_EQ(batch.draws[i].texture, draws[i].texture);
    EXPECT_EQ(batch.draws[i].scissor, draws[i].scissor);
    if (i > 0) { EXPECT_EQ(batch.draws[i].first, batch.draws[i - 1].first + batch.draws[i - 1].count); }
  }

  // The same batch object refilled from an empty frame holds nothing of the last one.
  ImGui::NewFrame();
  ImGui::Render();
  batch.build(*ImGui::GetDrawData(), textureId(1), io.Fonts->TexUvWhitePixel);
  EXPECT_TRUE(batch.draws.empty());
  EXPECT_TRUE(batch.indices.empty());
  ImGui::DestroyContext();
}

}  // namespace
