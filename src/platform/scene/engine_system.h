#pragma once
// Engine layers that take part in the frame (physics, input, audio) implement this.

namespace eng {

class Engine;
class Scene;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Step 1 of the frame, after the clock advanced: read input and the like.
  virtual void beginFrame(Engine&) {}
  /// Inside each 0.02 s physics step, after the components' fixedUpdate.
  virtual void physicsStep(Scene&, double /*stepSeconds*/) {}
  /// After the frame's late work and destroys, before drawing.
  virtual void endFrame(Engine&) {}
};

}  // namespace eng
