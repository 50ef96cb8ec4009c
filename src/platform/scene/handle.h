#pragma once
// Safe references between scene objects and components. A handle reads as empty once its
// target is destroyed; it never dangles. Hold handles across frames, never raw pointers.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/scene/check.h"

namespace eng {

/// Base of everything a handle can point at: carries the liveness token handles watch.
class Tracked {
 public:
  Tracked() : alive_(std::make_shared<std::uint64_t>(nextId())) {}
  Tracked(const Tracked&) : Tracked() {}
  Tracked& operator=(const Tracked&) { return *this; }
  virtual ~Tracked() = default;

  /// Unique for the whole run; never reused.
  std::uint64_t instanceId() const { return *alive_; }
  std::weak_ptr<const void> aliveToken() const { return alive_; }
  /// False once destroyed (the object may still be on the stack until the frame ends).
  bool alive() const { return static_cast<bool>(alive_); }

 protected:
  /// Called by the owner when it destroys this; every handle reads empty from now on.
  void markDestroyed() { alive_.reset(); }

 private:
  static std::uint64_t nextId() {
    static std::uint64_t counter = 0;
    return ++counter;
  }
  std::shared_ptr<std::uint64_t> alive_;
  template <class T>
  friend class Handle;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) {  // NOLINT: a pointer converts to a handle where it is stored
    if (target && target->alive()) {
      ptr_ = target;
      life_ = target->alive_;
      id_ = target->instanceId();
    }
  }
  Handle(T& target) : Handle(&target) {}  // NOLINT
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : ptr_(other.get()), life_(other.life_), id_(other.id_) {}  // NOLINT

  /// The target, or nullptr once it is destroyed.
  T* get() const { return life_.expired() ? nullptr : ptr_; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const {
    T* p = get();
    ENG_CHECK(p != nullptr, "use of an empty handle");
    return p;
  }
  T& operator*() const { return *operator->(); }
  void reset() { *this = Handle(); }
  /// Identity of the target, kept after its destruction (0 for a handle never set).
  std::uint64_t id() const { return id_; }

  /// The same target seen as `U`, empty if it is not one.
  template <class U>
  Handle<U> as() const {
    return Handle<U>(dynamic_cast<U*>(get()));
  }

  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<std::uint64_t> life_;
  std::uint64_t id_ = 0;
  template <class U>
  friend class Handle;
};

}  // namespace eng
