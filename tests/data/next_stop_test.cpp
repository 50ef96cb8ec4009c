/*
 * Runs nextStop on short hand-written lists of stops and compares the position it returns, which
 * pins the order of choice: a waiting first stop, then the waiting mid stop of lowest rank, then a
 * final stop.
 */
#include "data/next_stop.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using content::nextStop;
using content::StopSighting;
using content::StopTag;

constexpr StopTag S = StopTag::Start, M = StopTag::Mid, F = StopTag::Finish;

TEST(NextStop, FirstStopThenMidStopsByRankThenTheFinalStop) {
  const struct {
    const char* what;
    // Each entry gives the tag, whether the stop still waits, and for mid stops the rank; ranks 9,
    // 2 and 4 therefore select position 1.
    std::vector<StopSighting> stops;
    // A position in stops, not a rank; empty when nothing qualifies.
    std::optional<std::size_t> expected;
  } cases[] = {
      {"nothing seen", {}, std::nullopt},
      {"a waiting first stop comes before everything", {{M, true, 0.f}, {F, true}, {S, true}}, 2},
      {"of two waiting first stops, the one listed first", {{S, true}, {S, true}}, 0},
      {"a first stop that no longer waits is passed over", {{S, false}, {M, true, 5.f}, {F, true}}, 1},
      {"the waiting mid stop of lowest rank", {{M, true, 9.f}, {M, true, 2.f}, {M, true, 4.f}}, 1},
      {"a served mid stop does not count, whatever its rank", {{M, false, 0.f}, {M, true, 7.f}}, 1},
      {"equal ranks go to the one listed first", {{M, true, 3.f}, {M, true, 3.f}}, 0},
      {"ranks say nothing for other stops", {{F, true, -5.f}, {M, true, 8.f}}, 1},
      {"with every mid stop served, the waiting final stop", {{M, false}, {F, false}, {F, true}}, 2},
      {"a final stop whose box is hidden still counts", {{S, false}, {M, false}, {F, false}}, 2},
      {"no final stop: nothing", {{S, false}, {M, false}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(nextStop(c.stops), c.expected);
  }
}

}  // namespace
