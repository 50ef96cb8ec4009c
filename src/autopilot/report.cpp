/*
 * Turns trip reports into single lines of text: formatTrip() for one trip, formatSummary() for a
 * whole run. Amounts are printed as the report holds them, so the total paid is not worked out
 * from the fees and bonuses beside it.
 */
#include "autopilot/report.h"

#include <cmath>
#include <cstdio>
#include <numeric>
#include <sstream>

namespace autopilot {

namespace {

std::string money(std::int64_t amount) { return "$ " + std::to_string(amount); }

std::string clock(float seconds) {
  // Negative time counts as zero and fractions are cut off, so 95.9 gives "01:35". Minutes are not
  // wrapped into hours: 6000 gives "100:00".
  const int whole = static_cast<int>(std::floor(std::max(0.f, seconds)));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
  return text;
}

}  // namespace

const char* toString(TripEnd end) {
  switch (end) {
    case TripEnd::Completed: return "completed";
    case TripEnd::TimedOut: return "failed: time ran out";
    case TripEnd::ComfortLost: return "failed: comfort ran out";
    case TripEnd::Failed: return "failed";
    case TripEnd::Abandoned: return "abandoned";
  }
  return "?";
}

std::string formatTrip(const TripReport& t) {
  std::ostringstream s;
  s << "trip " << t.number << "  " << (t.city.empty() ? "?" : t.city) << " route " << t.route << " -> "
    << (t.destination.empty() ? "?" : t.destination) << "  " << toString(t.end) << "  time left " << clock(t.timeLeft)
    << "  comfort " << static_cast<int>(std::lround(t.comfort)) << "  job fees ";
  // Without fees the loop below prints nothing, so a zero stands in to keep the column filled.
  if (t.jobFees.empty()) s << money(0);
  for (std::size_t i = 0; i < t.jobFees.size(); ++i) s << (i ? " + " : "") << money(t.jobFees[i]);
  s << "  comfort bonus " << money(t.comfortBonus) << "  time bonus " << money(t.timeBonus) << "  paid "
    << money(t.totalPaid) << "  cash " << money(t.cashAfter);
  return s.str();
}

std::string formatSummary(const std::vector<TripReport>& trips, bool saved) {
  std::size_t completed = 0;
  std::int64_t paid = 0;
  for (const TripReport& t : trips) {
    completed += t.completed() ? 1 : 0;
    paid += t.totalPaid;
  }
  std::ostringstream s;
  // Payments of failed trips count too. The cash is the last trip's, so `trips` must be in playing
  // order; an empty list gives 0 instead of calling back() on it.
  s << trips.size() << (trips.size() == 1 ? " trip, " : " trips, ") << completed << " completed, paid " << money(paid)
    << ", cash " << money(trips.empty() ? 0 : trips.back().cashAfter) << (saved ? "" : ", not saved");
  return s.str();
}

void printTrip(std::ostream& out, const TripReport& trip) { out << formatTrip(trip) << "\n" << std::flush; }

}  // namespace autopilot
