#pragma once
// Materials are shared: every renderer that holds the same MaterialPtr draws with it, so a
// texture or colour set here changes all of them at once.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/color.h"
#include "platform/render/texture.h"

namespace eng {

enum class ShaderKind {
  Lit,          ///< flat-shaded by the sun and ambient light; main texture x colour
  Unlit,        ///< main texture x colour, no lighting
  Transparent,  ///< unlit, blended by alpha (snowfall, glass)
  Overlay,      ///< unlit, blended by alpha, drawn last over everything (outlines that must show)
  Skybox,       ///< a sky: gradient of the SkyGradient colours, tinted by colour
};

/// Sky colours of a Skybox material, from straight up to straight down.
struct SkyGradient {
  Color top{0.35f, 0.55f, 0.85f, 1.f};
  Color horizon{0.75f, 0.85f, 0.95f, 1.f};
  Color ground{0.35f, 0.35f, 0.35f, 1.f};
};

class Material {
 public:
  explicit Material(std::string name = {}, ShaderKind shader = ShaderKind::Lit);

  const std::string& name() const { return name_; }
  std::uint64_t id() const { return id_; }
  ShaderKind shader() const { return shader_; }
  void setShader(ShaderKind s) { shader_ = s; }

  /// May be empty: the colour alone is drawn.
  const TexturePtr& mainTexture() const { return mainTexture_; }
  void setMainTexture(TexturePtr t) { mainTexture_ = std::move(t); }
  const Color& color() const { return color_; }
  void setColor(const Color& c) { color_ = c; }
  /// Repeats of the main texture per unit of the mesh's uv (roads tile along their length).
  glm::vec2 textureScale() const { return textureScale_; }
  void setTextureScale(glm::vec2 s) { textureScale_ = s; }

  const SkyGradient& sky() const { return sky_; }
  void setSky(const SkyGradient& s) { sky_ = s; }

 private:
  std::string name_;
  std::uint64_t id_;
  ShaderKind shader_;
  TexturePtr mainTexture_;
  Color color_ = Color::white();
  glm::vec2 textureScale_{1.f, 1.f};
  SkyGradient sky_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace eng
