/*
 * Lets a test read the order of engine callbacks across objects: the overrides that record go
 * through note(), which appends to a vector the test owns and must keep alive while the component
 * can still be called.
 */
#pragma once
// Small components that record what the engine calls on them.
#include <string>
#include <vector>

#include "platform/scene/engine.h"

namespace testing_support {

/// Appends "<name>.<callback>" to a shared journal.
class Recorder : public eng::ComponentOf<Recorder> {
 public:
  Recorder() = default;
  Recorder(std::vector<std::string>* journal, std::string name, int order = 0)
      : journal_(journal), name_(std::move(name)), order_(order) {}

  int executionOrder() const override { return order_; }
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void fixedUpdate() override { note("fixed"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }

  void Ping() { note("Ping"); }
  // Makes Ping callable by name, as in invoke("Ping", 1.0).
  const eng::CallTable& callTable() const override {
    static const auto table = eng::makeCallTable<Recorder>({{"Ping", &Recorder::Ping}});
    return table;
  }

  std::vector<std::string>* journal_ = nullptr;
  std::string name_;
  int order_ = 0;

 private:
  void note(const char* what) {
    // A default-built Recorder has no journal and drops its notes until a test attaches one.
    if (journal_) journal_->push_back(name_ + "." + what);
  }
};

}  // namespace testing_support
