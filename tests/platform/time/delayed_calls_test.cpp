// Cancelling delayed calls: by name, or all of one owner, never another owner's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/time/delayed_calls.h"

namespace {

TEST(DelayedCalls, CancelByNameRemovesOnlyThatNameOfThatOwner) {
  struct Case {
    const char* what;
    std::string name;  // empty: every call of owner 1
    std::vector<std::string> ran;
  };
  const Case cases[] = {
      {"one name", "LevelCompleted", {"1:FadeCameraOn", "2:LevelCompleted", "1:FadeCameraOn"}},
      {"a name scheduled twice", "FadeCameraOn", {"1:LevelCompleted", "2:LevelCompleted"}},
      {"everything of the owner", "", {"2:LevelCompleted"}},
      {"a name nobody uses", "showControl",
       {"1:FadeCameraOn", "1:LevelCompleted", "2:LevelCompleted", "1:FadeCameraOn"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::DelayedCalls calls;
    const auto alive = std::make_shared<int>(0);
    std::vector<std::string> ran;
    const auto add = [&](std::uint64_t owner, const std::string& name, double due) {
      calls.schedule(owner, alive, name, due, [&ran, owner, name] { ran.push_back(std::to_string(owner) + ":" + name); });
    };
    add(1, "FadeCameraOn", 1.0);
    add(1, "LevelCompleted", 2.0);
    add(2, "LevelCompleted", 2.0);
    add(1, "FadeCameraOn", 3.0);
    calls.cancel(1, c.name);
    EXPECT_FALSE(calls.isScheduled(1, c.name));
    EXPECT_TRUE(calls.isScheduled(2, "LevelCompleted"));
    calls.runDue(10.0);
    EXPECT_EQ(ran, c.ran);
  }
}

TEST(DelayedCalls, ACallCancelledWhileTheQueueRunsDoesNotRun) {
  // A hand-back that cancels the rest of its own timeline in the same pass.
  eng::DelayedCalls calls;
  const auto alive = std::make_shared<int>(0);
  std::vector<std::string> ran;
  calls.schedule(1, alive, "showControl", 1.0, [&] {
    ran.push_back("showControl");
    calls.cancel(1, "BusDoorClose");
  });
  calls.schedule(1, alive, "BusDoorClose", 1.0, [&] { ran.push_back("BusDoorClose"); });
  calls.runDue(1.0);
  EXPECT_EQ(ran, std::vector<std::string>{"showControl"});
  EXPECT_FALSE(calls.isScheduled(1));
}

// What still waits: neither the cancelled nor those whose owner is gone, each with its place in
// the order of scheduling (a soak tells a finished trip's calls by it).
TEST(DelayedCalls, PendingListsWhatWillStillRunInTheOrderScheduled) {
  eng::DelayedCalls calls;
  auto alive = std::make_shared<int>(0), gone = std::make_shared<int>(0);
  calls.schedule(1, alive, "FadeCameraOn", 1.0, [] {});
  calls.schedule(2, gone, "SitPessenger", 2.0, [] {});
  calls.schedule(1, alive, "LevelCompleted", 3.0, [] {});
  calls.schedule(3, alive, "PessengerDroped", 4.0, [] {});
  calls.cancel(1, "FadeCameraOn");
  gone.reset();
  const auto pending = calls.pending();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].name, "LevelCompleted");
  EXPECT_EQ(pending[0].order, 2u);
  EXPECT_EQ(pending[0].due, 3.0);
  EXPECT_EQ(pending[1].name, "PessengerDroped");
  EXPECT_EQ(pending[1].owner, 3u);
  EXPECT_EQ(calls.scheduledSoFar(), 4u);
}

}  // namespace
