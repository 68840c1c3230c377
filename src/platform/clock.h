#pragma once
// Monotonic clocks since the process started, and the switch tests use to fake them.

#include <cstdint>

namespace qv {

// Milliseconds and microseconds since start-up, monotonic (steady clock, or the fake clock).
uint64_t ticks_msec();
uint64_t ticks_usec();

// A clock that moves only when told, for tests and the headless frame driver.
class FakeClock {
 public:
  // Installs itself as the process clock until destroyed (nesting restores the previous one).
  explicit FakeClock(uint64_t start_usec = 0);
  ~FakeClock();
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  void advance_usec(uint64_t usec) { now_ += usec; }
  void advance_seconds(double seconds);
  uint64_t now_usec() const { return now_; }

 private:
  uint64_t now_;
  FakeClock* previous_;
};

}  // namespace qv
