#include "shell/ui_painter.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "platform/render/render_assets.h"
#include "platform/render/texture.h"
#include "platform/ui/overlay.h"
#include "platform/ui/ui_screen.h"
#include "platform/ui/ui_system.h"
#include "shell/scene_renderer.h"
#include "shell/ui_renderer.h"
#include "shell/window.h"

namespace shell {

namespace {

// The font is rasterised once, large, and scaled down per label.
constexpr float kFontRasterSize = 64.f;

ImU32 toImColor(const eng::Color& c) {
  auto q = [](float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return IM_COL32(q(c.r), q(c.g), q(c.b), q(c.a));
}

ImTextureID toTextureId(GLuint texture) {
  return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
}

ImVec2 alignedOrigin(const ImVec2& topLeft, const ImVec2& size, const ImVec2& textSize, eng::TextAlignment a) {
  const int column = static_cast<int>(a) % 3;  // left, centre, right
  const int row = static_cast<int>(a) / 3;     // upper, middle, lower
  const float x = topLeft.x + (size.x - textSize.x) * (column * 0.5f);
  const float y = topLeft.y + (size.y - textSize.y) * (row * 0.5f);
  return {x, y};
}

}  // namespace

UiPainter::UiPainter() = default;

UiPainter::~UiPainter() {
  if (!started_) return;
  renderer_.reset();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool UiPainter::init(void* sdlWindow, const Gl& gl, const std::string& fontPath, std::string& error) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the diagnostics window is worth a file
  if (!fontPath.empty() && std::filesystem::exists(fontPath)) {
    font_ = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), kFontRasterSize);
  }
  if (!font_) font_ = io.Fonts->AddFontDefault();
  if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(sdlWindow), SDL_GL_GetCurrentContext())) {
    error = "the UI cannot attach to the window";
    return false;
  }
  started_ = true;
  renderer_ = std::make_unique<UiRenderer>(gl);
  std::string why;
  if (!renderer_->init(kGles, *io.Fonts, why)) {
    error = "the UI cannot start its OpenGL renderer: " + why;
    return false;
  }
  io.BackendRendererName = "citybus";
  // The renderer rebases every list's indices itself, so lists may pass 64k vertices.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  return true;
}

bool UiPainter::handleEvent(const void* sdlEvent) {
  ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(sdlEvent));
  return ImGui::GetIO().WantCaptureMouse;
}

void UiPainter::newFrame() {
  ImGui_ImplSDL2_NewFrame();
  // The UI is laid out in the drawable's pixels. On a high-density screen (a phone's page, a
  // scaled desktop) those outnumber the window's points, and ImGui would scale everything again.
  ImGuiIO& io = ImGui::GetIO();
  const ImVec2 scale = io.DisplayFramebufferScale;
  io.DisplaySize = ImVec2(io.DisplaySize.x * scale.x, io.DisplaySize.y * scale.y);
  io.MousePos = ImVec2(io.MousePos.x * scale.x, io.MousePos.y * scale.y);
  io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
  ImGui::NewFrame();
}

namespace {
// An image or plain rectangle turned clockwise about its centre (window y runs down).
void paintTurned(ImDrawList& list, const eng::UiDrawItem& item, const eng::Rect& r, GLuint tex) {
  const float a = glm::radians(item.rotation);
  const float c = std::cos(a), s = std::sin(a);
  const ImVec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  auto corner = [&](float dx, float dy) { return ImVec2(centre.x + dx * c - dy * s, centre.y + dx * s + dy * c); };
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  const ImVec2 p1 = corner(-hw, -hh), p2 = corner(hw, -hh), p3 = corner(hw, hh), p4 = corner(-hw, hh);
  const ImU32 colour = toImColor(item.color);
  if (!tex) {
    list.AddQuadFilled(p1, p2, p3, p4, colour);
    return;
  }
  // Texture rows run bottom-up: the top edge shows the uv rectangle's top.
  const float u0 = item.uv.x, u1 = item.uv.x + item.uv.width, vTop = item.uv.y + item.uv.height, vBottom = item.uv.y;
  list.AddImageQuad(toTextureId(tex), p1, p2, p3, p4, ImVec2(u0, vTop), ImVec2(u1, vTop), ImVec2(u1, vBottom),
                    ImVec2(u0, vBottom), colour);
}
}  // namespace

void UiPainter::paint(eng::Engine& engine, SceneRenderer& renderer, int width, int height) {
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  // The layout the UI was given this frame; without a UiScreen the reference fit.
  const auto* screen = engine.findService<eng::UiScreen>();
  const eng::UiScale scale = screen ? screen->scale() : eng::UiScale::forWindow(width, height);
  const auto* assets = engine.findService<eng::RenderAssets>();
  if (auto* ui = engine.findService<eng::UiSystem>()) {
    for (const eng::UiDrawItem& item : ui->drawList()) {
      const eng::Rect r = scale.toWindow(item.visibleRect);
      const ImVec2 lo(r.x, r.y), hi(r.x + r.width, r.y + r.height);
      if (item.kind == eng::UiDrawItem::Kind::Text) {
        if (item.text.empty()) continue;
        const float size = item.fontSize * scale.scale;
        const float wrap = item.wrap ? r.width : 0.f;
        const ImVec2 textSize = font_->CalcTextSizeA(size, FLT_MAX, wrap, item.text.c_str());
        const ImVec2 at = alignedOrigin(lo, ImVec2(r.width, r.height), textSize, item.alignment);
        list->AddText(font_, size, at, toImColor(item.color), item.text.c_str(), nullptr, wrap);
        continue;
      }
      const GLuint tex = assets ? renderer.spriteTexture(*assets, item.sprite) : 0;
      if (std::fmod(item.rotation, 360.f) != 0.f) {
        paintTurned(*list, item, r, tex);
      } else if (tex) {
        // Texture rows run bottom-up: the top-left corner shows the uv rectangle's top.
        const ImVec2 uvTopLeft(item.uv.x, item.uv.y + item.uv.height);
        const ImVec2 uvBottomRight(item.uv.x + item.uv.width, item.uv.y);
        list->AddImage(toTextureId(tex), lo, hi, uvTopLeft, uvBottomRight, toImColor(item.color));
      } else {
        list->AddRectFilled(lo, hi, toImColor(item.color), item.kind == eng::UiDrawItem::Kind::Panel ? 6.f * scale.scale : 0.f);
      }
    }
  }
  // The overlay goes over everything; its rectangles are already window pixels.
  if (auto* overlay = engine.findService<eng::Overlay>()) {
    ImDrawList* top = ImGui::GetForegroundDrawList();
    for (const eng::OverlayCommand& c : overlay->commands()) {
      const ImVec2 lo(c.screenRect.x, c.screenRect.y), hi(c.screenRect.x + c.screenRect.width, c.screenRect.y + c.screenRect.height);
      switch (c.kind) {
        case eng::OverlayCommand::Kind::Texture:
          // The screen fade draws its texture over the whole screen in every frame, faded out
          // or not: blending a clear picture over a million pixels is most of the UI's cost.
          if (c.texture && !clearTexture(*c.texture)) {
            top->AddImage(toTextureId(renderer.texture(*c.texture)), lo, hi, ImVec2(0, 1), ImVec2(1, 0), toImColor(c.color));
          }
          break;
        case eng::OverlayCommand::Kind::FilledRect:
          top->AddRectFilled(lo, hi, toImColor(c.color));
          break;
        case eng::OverlayCommand::Kind::Label:
          top->AddText(font_, c.fontSize, lo, toImColor(c.color), c.text.c_str());
          break;
      }
    }
  }
}

bool UiPainter::clearTexture(const eng::Texture& texture) {
  // Each scene start brings a new fade texture: forget the old ones now and then.
  constexpr std::size_t kRemembered = 64;
  if (textureAlpha_.size() > kRemembered && !textureAlpha_.contains(texture.id())) textureAlpha_.clear();
  TextureAlpha& known = textureAlpha_[texture.id()];
  if (known.version != texture.version()) {
    known.version = texture.version();
    const auto& px = texture.pixels();
    known.clear = std::all_of(px.begin(), px.end(), [](const eng::Color32& p) { return p.a == 0; });
  }
  return known.clear;
}

void UiPainter::render() {
  ImGui::Render();
  renderer_->render(*ImGui::GetDrawData());
}

void UiPainter::setCountingLayers(bool on) {
  if (renderer_) renderer_->setCountingLayers(on);
}

std::size_t UiPainter::drawCallsLastFrame() const { return renderer_ ? renderer_->drawCallsLastFrame() : 0; }

}  // namespace shell
