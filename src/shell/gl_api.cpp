/*
 * Fills a Gl from the current OpenGL context, expanding the shared function list into one SDL
 * lookup per entry and returning at the first null result.
 */
#include "shell/gl_api.h"

#include <SDL.h>

namespace shell {

bool Gl::load(const char** missing) {
#define SHELL_GL_LOAD(type, name)                                                     \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                   \
  if (!name) {                                                                        \
    if (missing) *missing = "gl" #name;                                               \
    return false;                                                                     \
  }
  // Entries after a missing one are not looked up.
  SHELL_GL_FUNCTIONS(SHELL_GL_LOAD)
#undef SHELL_GL_LOAD
  return true;
}

}  // namespace shell
