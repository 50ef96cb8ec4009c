/*
 * Supplies the small steps that model code shares: colour keys in hex, child objects placed in
 * their parent's frame, and finished wheels. addWheel makes its object through child, then hangs
 * on it the mesh that wheelMesh asks of the kit by a key of radius and width, so wheels of one
 * size go by one key.
 */
#include "art/model_parts.h"

#include <cstdio>
#include <utility>

#include "art/model_mesh.h"
#include "art/models.h"
#include "platform/render/mesh_renderer.h"

namespace content {

namespace model_parts {

std::string colourKey(const Color& c) {
  const eng::Color32 q = eng::Color32::from(c);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02x%02x%02x", q.r, q.g, q.b);
  return buf;
}

eng::SceneObject& child(eng::Scene& scene, std::string name, eng::SceneObject& parent, vec3 localPosition) {
  eng::SceneObject& o = scene.createObject(std::move(name), &parent);
  o.transform().setLocalPosition(localPosition);
  return o;
}

namespace {

eng::MeshPtr wheelMesh(ModelKit& kit, float radius, float width) {
  char key[48];
  std::snprintf(key, sizeof key, "wheel/%.2f/%.2f", radius, width);
  return kit.mesh(key, [&] {
    MeshBuilder m("wheel");
    m.cylinderX({0, 0, 0}, radius, width, 12, kit.paint(kTyre), kit.paint(kTyre));
    // The hub is 0.02 m wider than the tyre, so its caps stand 0.01 m proud on each side; flush
    // caps would share a plane and flicker.
    m.cylinderX({0, 0, 0}, radius * 0.55f, width + 0.02f, 8, kit.paint(kHub), kit.paint(kHub));
    return m.finish();
  });
}

}  // namespace

eng::SceneObject& addWheel(eng::Scene& scene, ModelKit& kit, eng::SceneObject& parent, std::string name, vec3 at,
                           float radius, float width) {
  eng::SceneObject& w = child(scene, std::move(name), parent, at);
  w.addComponent<eng::MeshRenderer>(wheelMesh(kit, radius, width), kit.paintMaterial());
  return w;
}

}  // namespace model_parts

eng::SceneObject& addMeshObject(eng::Scene& scene, std::string name, eng::MeshPtr mesh, eng::MaterialPtr material,
                                eng::SceneObject* parent) {
  eng::SceneObject& o = scene.createObject(std::move(name), parent);
  o.addComponent<eng::MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

}  // namespace content
