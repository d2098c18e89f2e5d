/*
 * Scans /proc/self/status field by field for VmRSS, skipping the rest of other lines, and divides
 * its kilobytes by 1024.
 */
#include "engine/base/memory_use.h"

#include <fstream>
#include <string>

namespace velkor {

double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string field; status >> field;) {
    if (field == "VmRSS:") {
      double kilobytes = 0;
      status >> kilobytes;
      return kilobytes / 1024;
    }
    status.ignore(1 << 10, '\n');
  }
  return 0;
}

}  // namespace velkor
