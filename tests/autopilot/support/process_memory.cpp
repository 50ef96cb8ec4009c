/*
 * Looks up one labelled line in /proc/self/status, reading the file afresh on each call.
 */
#include "process_memory.h"

#include <fstream>
#include <string>

namespace autopilot_test {

namespace {
// A "VmRSS:" style line of /proc/self/status, in bytes.
std::size_t statusField(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  while (status >> name) {
    if (name == field) {
      std::size_t kib = 0;
      status >> kib;
      return kib * 1024;
    }
    // Drops the rest of the line, so only its first word is compared with the label.
    status.ignore(4096, '\n');
  }
  return 0;
}
}  // namespace

std::size_t residentBytes() { return statusField("VmRSS:"); }
std::size_t peakResidentBytes() { return statusField("VmHWM:"); }

}  // namespace autopilot_test
