/*
 * Reads the screen by value; a caller's copy misses later changes.
 */
#include "platform/render/screen.h"

#include "platform/scene/engine.h"

namespace eng {

Screen screenOf(const Engine& engine) {
  const Screen* s = engine.findService<Screen>();
  return s ? *s : Screen{};
}

}  // namespace eng
