/*
 * Connects a component to the engine around it: the accessors go from its object to the scene and
 * on to the engine's services. Delayed calls and sequences are kept by the engine under this
 * component's instance id. object_ starts out null, so a constructor must not use the accessors or
 * anything built on them.
 */
#include "platform/scene/component.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace eng {

namespace {
// The demangled name is allocated with malloc, hence the free; on failure the raw type name is
// used and free gets a harmless null.
std::string readableTypeName(const Component& c) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : typeid(c).name();
  std::free(name);
  return out;
}
}  // namespace

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }
Clock& Component::time() const { return engine().time(); }
Log& Component::log() const { return engine().log(); }
SaveStore& Component::store() const { return engine().store(); }

const CallTable& Component::callTable() const {
  static const CallTable empty;
  return empty;
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled_ && object_) object_->scene().mayStart();
  // Before awake, or on an inactive or destroyed object, only the flag changes and no callback
  // runs.
  if (!awoken_ || !alive() || !object_->activeInHierarchy()) return;
  if (enabled_ && !enableCalled_) {
    // Set before the callback, so that an onEnable which disables its own component still gets the
    // matching onDisable.
    enableCalled_ = true;
    onEnable();
  } else if (!enabled_ && enableCalled_) {
    enableCalled_ = false;
    onDisable();
  }
}

bool Component::isActiveAndEnabled() const { return alive() && enabled_ && object_->activeInHierarchy(); }

void Component::invoke(const std::string& name, double delaySeconds) {
  const CallTable& table = callTable();
  auto it = table.find(name);
  if (it == table.end()) {
    log().error("Delayed call '" + name + "' is not an operation of " + readableTypeName(*this) + "; ignored");
    return;
  }
  auto call = it->second;
  // The due time is in scaled game time: a 1.5 s delay asked for at 12 s falls due at 13.5 s. The
  // lambda holds a bare this, valid only while the component lives, so the alive token goes along
  // with it.
  engine().delayedCalls().schedule(instanceId(), aliveToken(), name, time().time() + delaySeconds,
                                   [this, call] { call(*this); });
}

void Component::cancelInvoke(const std::string& name) { engine().delayedCalls().cancel(instanceId(), name); }

bool Component::isInvoking(const std::string& name) const {
  return engine().delayedCalls().isScheduled(instanceId(), name);
}

void Component::startSequence(Sequence sequence) {
  engine().sequences().start(instanceId(), aliveToken(), std::move(sequence));
}

void Component::stopAllSequences() { engine().sequences().stopAll(instanceId()); }

std::size_t Component::runningSequences() const { return engine().sequences().running(instanceId()); }

void Component::debugLog(std::string_view text) const { engine().log().info(text); }

}  // namespace eng
