#pragma once
// The game's random numbers: PCG32 (XSH-RR, 64-bit state, 32-bit output) with a fixed stream, so
// that the whole generator is one 64-bit integer a run save can hold. The bounded integer, float
// and shuffle routines are our own too: the standard distributions differ between standard
// libraries, and a saved run or a co-op peer must draw the same numbers everywhere.

#include <cstdint>
#include <utility>
#include <vector>

#include "core/value.h"

namespace qv {

// The raw PCG32 steps (pcg_basic's pcg32_random_r), exposed so tests can check them against the
// published reference outputs for other streams.
namespace pcg32 {
inline constexpr uint64_t MULTIPLIER = 6364136223846793005ULL;
// The state after one step.
constexpr uint64_t advance(uint64_t state, uint64_t inc) {
  return state * MULTIPLIER + inc;
}
// The 32-bit output drawn from a state (taken before advancing).
constexpr uint32_t output(uint64_t state) {
  uint32_t xorshifted = static_cast<uint32_t>(((state >> 18u) ^ state) >> 27u);
  uint32_t rot = static_cast<uint32_t>(state >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}
// The state pcg32_srandom_r(seed, stream) leaves, for the increment (stream << 1) | 1.
constexpr uint64_t seeded_state(uint64_t seed, uint64_t inc) {
  return advance(advance(0, inc) + seed, inc);
}
}  // namespace pcg32

class Rng {
 public:
  // pcg-cpp's default stream, taken through pcg32_srandom_r as the stream id.
  static constexpr uint64_t STREAM = 1442695040888963407ULL;
  static constexpr uint64_t INCREMENT = (STREAM << 1u) | 1u;
  static constexpr uint64_t DEFAULT_SEED = 12047754176567800795ULL;

  Rng() { seed(DEFAULT_SEED); }
  explicit Rng(uint64_t s) { seed(s); }

  // Restarts the sequence from a seed: the same seed always gives the same numbers.
  void seed(uint64_t s) { state_ = pcg32::seeded_state(s, INCREMENT); }
  // Seeds from the operating system's entropy and the clock.
  void randomize();

  // The whole generator; set_state(state()) continues the same sequence.
  uint64_t state() const { return state_; }
  void set_state(uint64_t s) { state_ = s; }

  // A uniform 32-bit number.
  uint32_t randi() {
    uint64_t old = state_;
    state_ = pcg32::advance(old, INCREMENT);
    return pcg32::output(old);
  }
  // Uniform in [0, bound) without bias (rejection below 2^32 mod bound); bound 0 gives 0.
  uint32_t bounded(uint32_t bound);
  // Uniform in [a, b], both included; a > b is taken as [b, a]. Any int64 span works.
  int64_t randi_range(int64_t a, int64_t b);
  // Uniform in [0, 1): one 32-bit draw scaled by 2^-32.
  double randf() { return static_cast<double>(randi()) * (1.0 / 4294967296.0); }
  // a + (b - a) * randf().
  double randf_range(double a, double b) { return a + (b - a) * randf(); }

  // Fisher-Yates, from the last element down, with our bounded routine.
  template <class T>
  void shuffle(std::vector<T>& items) {
    for (size_t i = items.size(); i > 1; --i) {
      size_t j = pick_index(i);
      if (j != i - 1) std::swap(items[i - 1], items[j]);
    }
  }
  // The same shuffle over the elements of an array value; anything else is left alone.
  void shuffle(Value& array);

 private:
  // Uniform in [0, n) for any size_t n >= 1.
  size_t pick_index(size_t n);
  uint64_t randi64() {
    uint64_t hi = randi();
    return (hi << 32u) | randi();
  }

  uint64_t state_ = 0;
};

// The process-wide shuffle source (the one a deck or a reward list draws from when no rule names
// a generator). Randomized on first use; tests seed it. Main thread only.
Rng& shuffle_rng();

}  // namespace qv
