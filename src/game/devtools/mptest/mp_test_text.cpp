#include "game/devtools/mptest/mp_test_text.h"

#include <chrono>

namespace velkor::mptest {
namespace {

// Taken while the program starts up, as the driver's own clock is.
const auto programStart = std::chrono::steady_clock::now();

}  // namespace

double RealSinceStart() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - programStart).count();
}

}  // namespace velkor::mptest
