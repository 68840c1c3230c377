/*
 * Turns the generator's raw 32-bit draws into unbiased ranges and shuffles. bounded redraws until
 * a number is acceptable, randi_range picks its method by the size of the span, and the array
 * shuffle takes its indices from them, so one call can advance the state several times.
 */
#include "core/rng.h"

#include <chrono>
#include <random>

namespace qv {

void Rng::randomize() {
  uint64_t s = 0;
  try {
    std::random_device dev;
    s = (uint64_t(dev()) << 32u) ^ dev();
  } catch (...) {
    // No entropy device: the clock alone still differs between launches.
  }
  s ^= uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()) * 0x9E3779B97F4A7C15ULL;
  seed(s);
}

uint32_t Rng::bounded(uint32_t bound) {
  // Returns before any draw, so the state does not move, and the modulo below never divides by
  // zero.
  if (bound <= 1) return 0;
  // 2^32 mod bound: draws below it would make the low results more likely.
  uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    uint32_t r = randi();
    if (r >= threshold) return r % bound;
  }
}

int64_t Rng::randi_range(int64_t a, int64_t b) {
  if (a > b) std::swap(a, b);
  uint64_t span = uint64_t(b) - uint64_t(a);  // b - a without signed overflow
  if (span == 0) return a;
  uint64_t offset;
  // span + 1 must fit its type: -3 to 3 gives span 6 and bounded(7), while a span of 2^32 - 1
  // would wrap to bound 0 and so takes one raw draw instead.
  if (span < 0xFFFFFFFFull) {
    offset = bounded(static_cast<uint32_t>(span + 1));
  } else if (span == 0xFFFFFFFFull) {
    offset = randi();
  } else if (span == UINT64_MAX) {
    offset = randi64();
  } else {
    uint64_t bound = span + 1;
    uint64_t threshold = (0 - bound) % bound;
    for (;;) {
      uint64_t r = randi64();
      if (r >= threshold) {
        offset = r % bound;
        break;
      }
    }
  }
  return static_cast<int64_t>(uint64_t(a) + offset);
}

size_t Rng::pick_index(size_t n) {
  if (n <= 0xFFFFFFFFull) return bounded(static_cast<uint32_t>(n));
  return static_cast<size_t>(randi_range(0, static_cast<int64_t>(n - 1)));
}

void Rng::shuffle(Value& array) {
  if (!array.is_array()) return;
  for (size_t i = array.size(); i > 1; --i) {
    size_t j = pick_index(i);
    if (j != i - 1) std::swap(array[i - 1], array[j]);
  }
}

Rng& shuffle_rng() {
  static Rng rng = [] {
    Rng r;
    r.randomize();
    return r;
  }();
  return rng;
}

}  // namespace qv
