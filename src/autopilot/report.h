#pragma once
// What one trip came to, as the panels showed it, and the lines the demo prints.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace autopilot {

enum class TripEnd { Completed, TimedOut, ComfortLost, Failed, Abandoned };
const char* toString(TripEnd end);

struct TripReport {
  int number = 0;             ///< 1 for the first trip of the run
  std::string city;           ///< starting city, as the panels name it
  int route = 0;              ///< 1-4: the row chosen in the route list
  std::string destination;
  TripEnd end = TripEnd::Abandoned;
  float timeLeft = 0.f;       ///< seconds on the countdown when the trip ended
  float comfort = 0.f;        ///< 0-100, the comfort bar at the end
  std::vector<std::int64_t> jobFees;  ///< each mid stop's fee, then the completion's
  std::int64_t comfortBonus = 0;
  std::int64_t timeBonus = 0;
  std::int64_t totalPaid = 0; ///< everything the trip's panels paid
  std::int64_t cashBefore = 0;
  std::int64_t cashAfter = 0;
  int midStops = 0;           ///< mid-stop panels seen
  int failurePanels = 0;      ///< times the failure panel opened
  int restarts = 0;           ///< restarts within the trip
  double gameSeconds = 0.0;   ///< game time from the trip's start to its end

  bool completed() const { return end == TripEnd::Completed; }
};

/// "trip 1  Madrid route 2 -> Vienna  completed  time left 01:35  comfort 100  job fees $ 100 + $ 100
///  comfort bonus $ 175  time bonus $ 191  paid $ 666  cash $ 766"
std::string formatTrip(const TripReport& trip);
/// "3 trips, 3 completed, paid $ 1850, cash $ 1950", with ", not saved" when the cash was not kept.
std::string formatSummary(const std::vector<TripReport>& trips, bool saved = true);
void printTrip(std::ostream& out, const TripReport& trip);

}  // namespace autopilot
