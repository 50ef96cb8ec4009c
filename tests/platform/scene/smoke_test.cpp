/*
 * Constructs an engine and runs two frames without registering a scene.
 */
#include <gtest/gtest.h>
#include "platform/scene/engine.h"
TEST(Smoke, Builds) { eng::Engine e; e.run(2); SUCCEED(); }
