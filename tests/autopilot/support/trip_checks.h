#pragma once
// Checks shared by the autopilot's whole-game tests (header only: they use GoogleTest).
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "autopilot/report.h"
#include "platform/scene/engine.h"

namespace autopilot_test {

/// What the panels showed adds up, and the saved cash moved by exactly that.
inline void expectPaidAsShown(const autopilot::TripReport& t) {
  SCOPED_TRACE("trip " + std::to_string(t.number));
  EXPECT_EQ(t.totalPaid, std::accumulate(t.jobFees.begin(), t.jobFees.end(), std::int64_t{0}) + t.comfortBonus + t.timeBonus);
  EXPECT_EQ(t.cashAfter, t.cashBefore + t.totalPaid);
}

/// Counts the frames in which a panel appears.
struct PanelWatch {
  const char* panel;
  bool was = false;
  int openings = 0;
  void look(eng::Engine& e) {
    eng::SceneObject* p = e.scene().find(panel);
    const bool now = p && p->activeInHierarchy();
    if (now && !was) ++openings;
    was = now;
  }
};

}  // namespace autopilot_test
