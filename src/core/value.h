#pragma once
// Records: string-keyed dynamic values (cards, enemies, save records, co-op messages).
// Every reader here is total: a missing key or a value of the wrong type reads as the default.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qv {

using Value = nlohmann::ordered_json;

// True when `rec` is a dictionary holding `key` (of any type, null included).
bool has(const Value& rec, std::string_view key);
// The value stored under `key`, or nullptr when `rec` is not a dictionary or lacks the key.
const Value* find_field(const Value& rec, std::string_view key);

// Integer reader; floats are truncated toward zero, bools read as 0/1, anything else is `def`.
int64_t get_int(const Value& rec, std::string_view key, int64_t def = 0);
// Float reader; integers convert, anything else is `def`.
double get_float(const Value& rec, std::string_view key, double def = 0.0);
// Bool reader; numbers read as "not zero", anything else is `def`.
bool get_bool(const Value& rec, std::string_view key, bool def = false);
std::string get_string(const Value& rec, std::string_view key, std::string_view def = {});
// Array and dictionary readers: a copy, or an empty array/object when missing or mistyped.
Value get_array(const Value& rec, std::string_view key);
Value get_dict(const Value& rec, std::string_view key);

// The same readers on an element of an array (out of range reads as the default).
int64_t get_int(const Value& arr, size_t index, int64_t def = 0);
std::string get_string(const Value& arr, size_t index, std::string_view def = {});

// Lenient integer reader for peer payloads: a number (reals truncated toward zero) or decimal text
// ("76561198000000001", which a real would round); anything else, and text out of range, is `def`.
int64_t get_int_lenient(const Value& rec, std::string_view key, int64_t def = 0);

// Clamped readers: the value read with a default, then clamped into [lo, hi].
int64_t get_int_clamped(const Value& rec, std::string_view key, int64_t def, int64_t lo, int64_t hi);
double get_float_clamped(const Value& rec, std::string_view key, double def, double lo, double hi);

// Overlay, the way an upgrade is copied over a card record: a deep copy of `base` with each key
// of `patch` written over it (replacing the value or adding the key). Keys `patch` does not name
// keep their values. A `patch` that is not a dictionary changes nothing.
Value overlay(const Value& base, const Value& patch);

// Equal values of equal types all the way down, keys in the same order: 1 and 1.0 differ (where ==
// takes them as equal), signed and unsigned integers of one value do not, and NaN equals NaN.
bool values_identical(const Value& a, const Value& b);

// An integer pair (a window size, a grid cell). JSON has no such type, so a pair is a binary value
// with its own subtype holding x and y: no dictionary, array or string can be taken for one.
struct IntPair {
  int64_t x = 0;
  int64_t y = 0;
  bool operator==(const IntPair&) const = default;
};
inline constexpr uint8_t INT_PAIR_SUBTYPE = 0x32;
Value int_pair_value(int64_t x, int64_t y);
inline Value int_pair_value(IntPair p) {
  return int_pair_value(p.x, p.y);
}
bool is_int_pair(const Value& v);
std::optional<IntPair> as_int_pair(const Value& v);
// Pair reader in the style of the others: a missing key or another type reads as `def`.
IntPair get_int_pair(const Value& rec, std::string_view key, IntPair def = {});

}  // namespace qv
