#pragma once
// One stable hash of a text, for pictures whose look follows from an id (the generated relic
// emblem, the enemy identity badge, the talent fallback): the same value for the same bytes in
// every run and on every machine. Nothing stored depends on it.

#include <cstdint>
#include <string_view>

namespace qv {

// 32-bit xor-then-multiply over the bytes: h = 2166136261; per byte h ^= byte, h *= 16777619.
constexpr uint32_t text_hash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (char ch : text) {
    h ^= static_cast<uint8_t>(ch);
    h *= 16777619u;
  }
  return h;
}

}  // namespace qv
