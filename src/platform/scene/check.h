#pragma once
// Programmer-error checks that stay on in every build (unlike assert, which NDEBUG removes).
// Never put game logic inside a check.
#include <cstdio>
#include <cstdlib>

#define ENG_CHECK(cond, msg)                                                                   \
  do {                                                                                         \
    if (!(cond)) {                                                                             \
      std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, #cond, msg); \
      std::abort();                                                                            \
    }                                                                                          \
  } while (0)
