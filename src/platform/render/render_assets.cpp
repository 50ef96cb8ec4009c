/*
 * Keeps four maps from name to pointer, one for each kind of resource, behind two small templates:
 * put files a resource under the name it carries, and get looks one up. The built-ins go in
 * through the same public add methods as everything else. Running installDefaults again therefore
 * puts fresh objects over whatever sits under those names.
 */
#include "platform/render/render_assets.h"

#include "platform/render/procedural_textures.h"
#include "platform/scene/check.h"

namespace eng {

namespace builtin {
std::string facadeName(int variant) { return "facade_" + std::to_string(variant); }
}  // namespace builtin

namespace {
// The key is the resource's own name, so unnamed resources of one kind all land on the empty key
// and the last one wins. Replacing drops just the map's reference: a texture or render target that
// is still held elsewhere lives on.
template <class Map, class Ptr>
Ptr put(Map& map, Ptr p) {
  ENG_CHECK(p != nullptr, "cannot add an empty resource");
  map[p->name()] = p;
  return p;
}
// Uses find, not operator[], so that asking for a missing name does not leave an empty entry in
// the map.
template <class Map>
auto get(const Map& map, const std::string& name) -> typename Map::mapped_type {
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second;
}
}  // namespace

MeshPtr RenderAssets::addMesh(MeshPtr m) { return put(meshes_, std::move(m)); }
MaterialPtr RenderAssets::addMaterial(MaterialPtr m) { return put(materials_, std::move(m)); }
TexturePtr RenderAssets::addTexture(TexturePtr t) { return put(textures_, std::move(t)); }
RenderTargetPtr RenderAssets::addRenderTarget(RenderTargetPtr t) { return put(targets_, std::move(t)); }

MeshPtr RenderAssets::mesh(const std::string& name) const { return get(meshes_, name); }
MaterialPtr RenderAssets::material(const std::string& name) const { return get(materials_, name); }
TexturePtr RenderAssets::texture(const std::string& name) const { return get(textures_, name); }
RenderTargetPtr RenderAssets::renderTarget(const std::string& name) const { return get(targets_, name); }

void RenderAssets::installDefaults() {
  addTexture(textures::asphalt(64, 1, builtin::kAsphalt));
  addTexture(textures::snowyAsphalt(64, 2, builtin::kSnowyAsphalt));
  addTexture(textures::grass(64, 3, builtin::kGrass));
  addTexture(textures::snow(64, 4, builtin::kSnow));
  for (int i = 0; i < builtin::kFacadeCount; ++i) addTexture(textures::facade(i, 64, builtin::facadeName(i)));
  addTexture(textures::solid({0, 0, 0, 255}, 1, builtin::kBlack));
  addTexture(textures::solid({255, 255, 255, 255}, 1, builtin::kWhite));
  addTexture(textures::disc(32, builtin::kDisc));
  addTexture(textures::arrow(32, builtin::kArrow));
  addMesh(meshes::box(glm::vec3(1.f), builtin::kBox));
  addMesh(meshes::plane(1.f, 1.f, glm::vec2(1.f), builtin::kPlane));
  addMesh(meshes::cylinder(0.5f, 2.f, 16, builtin::kCylinder));
  addMesh(meshes::capsule(0.5f, 2.f, 16, 4, builtin::kCapsule));
}

}  // namespace eng
