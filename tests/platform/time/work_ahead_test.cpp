// Work ahead: slices in the order the jobs came, at least one a frame, and all of it on demand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/time/work_ahead.h"

namespace {

/// A job of `slices` slices that writes "name1", "name2"... as it goes.
eng::WorkAhead::Step job(std::vector<std::string>& log, std::string name, int slices) {
  return [&log, name, slices, done = 0]() mutable {
    log.push_back(name + std::to_string(++done));
    return done < slices;
  };
}

TEST(WorkAhead, RunsTheOldestJobFirstAtLeastASliceAFrameAndFinishesOnDemand) {
  std::vector<std::string> log;
  eng::WorkAhead work;
  work.add(job(log, "a", 3));
  work.add(job(log, "b", 1));
  work.runSlices(0.0);
  EXPECT_EQ(log, std::vector<std::string>({"a1"})) << "no budget still gives one slice";
  work.runSlices(0.0);
  // A step that queues more work: it comes after what is already waiting.
  work.add([&] {
    log.push_back("c");
    work.add(job(log, "d", 1));
    return false;
  });
  work.finishAll();
  EXPECT_EQ(log, std::vector<std::string>({"a1", "a2", "a3", "b1", "c", "d1"}));
  EXPECT_TRUE(work.idle());
  work.runSlices(1.0);  // nothing left: returns at once
  EXPECT_EQ(log.size(), 6u);
}

}  // namespace
