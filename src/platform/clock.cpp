#include "platform/clock.h"

#include <chrono>

namespace qv {

namespace {
FakeClock* g_fake = nullptr;
// Taken when the program loads, so the ticks count from start-up, not from the first reading.
const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();

uint64_t steady_usec() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - g_start)
          .count());
}
}  // namespace

uint64_t ticks_usec() {
  return g_fake ? g_fake->now_usec() : steady_usec();
}
uint64_t ticks_msec() {
  return ticks_usec() / 1000;
}

FakeClock::FakeClock(uint64_t start_usec) : now_(start_usec), previous_(g_fake) {
  g_fake = this;
}
FakeClock::~FakeClock() {
  if (g_fake == this) g_fake = previous_;
}

void FakeClock::advance_seconds(double seconds) {
  if (seconds > 0) now_ += static_cast<uint64_t>(seconds * 1e6 + 0.5);
}

}  // namespace qv
