/*
 * Searches depth first by recursion, passing over dead components and dead children.
 */
#include "platform/ui/text.h"

namespace eng {

namespace {
Text* search(SceneObject& o, bool includeInactive) {
  for (const auto& c : o.components()) {
    if (!c->alive()) continue;
    if (auto* t = dynamic_cast<Text*>(c.get())) return t;
  }
  for (Transform* child : o.transform().children()) {
    SceneObject& co = child->object();
    // Testing activeSelf() is enough, because the descent already stopped at any inactive object
    // between the start and this child.
    if (!co.alive() || (!includeInactive && !co.activeSelf())) continue;
    if (Text* t = search(co, includeInactive)) return t;
  }
  return nullptr;
}
}  // namespace

Text* firstTextInChildren(SceneObject& object, bool includeInactive) { return search(object, includeInactive); }

}  // namespace eng
