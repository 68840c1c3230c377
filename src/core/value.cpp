/*
 * Reads typed values out of string-keyed records, giving the caller's default for a missing key or
 * wrong type, and adds helpers to copy, compare and pack values. The readers first get a pointer
 * from lookup or element and pass it to a shared conversion that takes nullptr as "use the
 * default". Nothing here changes its inputs or keeps state between calls.
 */
#include "core/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace qv {

namespace {

// The pointer aims into rec, so it lasts only until rec is changed or destroyed. A key holding
// null gives a pointer to that null, not nullptr.
const Value* lookup(const Value& rec, std::string_view key) {
  if (!rec.is_object()) return nullptr;
  auto it = rec.find(key);
  return it == rec.end() ? nullptr : &*it;
}

const Value* element(const Value& arr, size_t index) {
  if (!arr.is_array() || index >= arr.size()) return nullptr;
  return &arr[index];
}

// Numbers out of range saturate instead of wrapping: unsigned 9223372036854775808 gives
// 9223372036854775807. NaN and the infinities give def.
int64_t as_int(const Value* v, int64_t def) {
  if (!v) return def;
  if (v->is_number_integer()) {
    if (v->is_number_unsigned()) {
      uint64_t u = v->get<uint64_t>();
      return u > uint64_t(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                               : int64_t(u);
    }
    return v->get<int64_t>();
  }
  if (v->is_number_float()) {
    double d = v->get<double>();
    if (!std::isfinite(d)) return def;
    // The bound is 2^63 as a double. Both range tests must come before the cast, because
    // converting a double that int64_t cannot hold is undefined.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return int64_t(d);
  }
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  return def;
}

std::string as_string(const Value* v, std::string_view def) {
  if (v && v->is_string()) return v->get<std::string>();
  return std::string(def);
}

}  // namespace

const Value* find_field(const Value& rec, std::string_view key) {
  return lookup(rec, key);
}

bool has(const Value& rec, std::string_view key) {
  return lookup(rec, key) != nullptr;
}

int64_t get_int(const Value& rec, std::string_view key, int64_t def) {
  return as_int(lookup(rec, key), def);
}

double get_float(const Value& rec, std::string_view key, double def) {
  const Value* v = lookup(rec, key);
  if (!v || !v->is_number()) return def;
  return v->get<double>();
}

bool get_bool(const Value& rec, std::string_view key, bool def) {
  const Value* v = lookup(rec, key);
  if (!v) return def;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0.0;
  return def;
}

std::string get_string(const Value& rec, std::string_view key, std::string_view def) {
  return as_string(lookup(rec, key), def);
}

Value get_array(const Value& rec, std::string_view key) {
  const Value* v = lookup(rec, key);
  return v && v->is_array() ? *v : Value::array();
}

Value get_dict(const Value& rec, std::string_view key) {
  const Value* v = lookup(rec, key);
  return v && v->is_object() ? *v : Value::object();
}

int64_t get_int(const Value& arr, size_t index, int64_t def) {
  return as_int(element(arr, index), def);
}

std::string get_string(const Value& arr, size_t index, std::string_view def) {
  return as_string(element(arr, index), def);
}

int64_t get_int_lenient(const Value& rec, std::string_view key, int64_t def) {
  const Value* v = lookup(rec, key);
  // Unlike get_int, a boolean reads as def here.
  if (!v || v->is_boolean()) return def;
  if (v->is_number()) return as_int(v, def);
  if (!v->is_string()) return def;
  const std::string& text = v->get_ref<const std::string&>();
  size_t begin = text.find_first_not_of(" \t\r\n");
  size_t end = text.find_last_not_of(" \t\r\n");
  // Blank text has no first character to point at, so this test must precede the pointers.
  if (begin == std::string::npos) return def;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  // from_chars accepts a minus but no plus, so the plus is skipped by hand, and "+-5" is refused
  // rather than read as -5.
  if (*first == '+' && ++first < last && *first == '-') return def;
  int64_t out = 0;
  auto [ptr, ec] = std::from_chars(first, last, out);
  // Stopping before last means leftover characters, so "12a" and "1.5" give def.
  if (ec != std::errc() || ptr != last) return def;
  return out;
}

int64_t get_int_clamped(const Value& rec, std::string_view key, int64_t def, int64_t lo, int64_t hi) {
  // The default is clamped too: def 0 within [1, 5] gives 1. lo must not exceed hi.
  return std::clamp(get_int(rec, key, def), lo, hi);
}

double get_float_clamped(const Value& rec, std::string_view key, double def, double lo, double hi) {
  double v = get_float(rec, key, def);
  // clamp would pass a NaN through, since its comparisons with NaN are false.
  if (std::isnan(v)) v = def;
  return std::clamp(v, lo, hi);
}

Value overlay(const Value& base, const Value& patch) {
  Value out = base;
  if (!patch.is_object()) return out;
  if (!out.is_object()) out = Value::object();
  // Nested objects are replaced whole, not merged. New keys go to the end, while replaced ones
  // keep their place.
  for (auto it = patch.begin(); it != patch.end(); ++it) out[it.key()] = it.value();
  return out;
}

bool values_identical(const Value& a, const Value& b) {
  // Signed and unsigned integers have different type() values, so this must run before the type
  // test.
  if (a.is_number_integer() && b.is_number_integer()) return a == b;
  if (a.type() != b.type()) return false;
  if (a.is_number_float()) {
    double x = a.get<double>(), y = b.get<double>();
    // The sign test makes 0.0 and -0.0 differ, which == alone would not.
    return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!values_identical(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
      if (ia.key() != ib.key() || !values_identical(ia.value(), ib.value())) return false;
    return true;
  }
  return a == b;
}

Value int_pair_value(int64_t x, int64_t y) {
  Value::binary_t::container_type bytes(16);
  // Lowest byte first on any machine: x = 258 starts with bytes 2, 1. Shifting the unsigned form
  // keeps negative numbers well defined.
  for (int i = 0; i < 8; ++i) {
    bytes[i] = uint8_t(uint64_t(x) >> (8 * i));
    bytes[8 + i] = uint8_t(uint64_t(y) >> (8 * i));
  }
  return Value::binary(std::move(bytes), INT_PAIR_SUBTYPE);
}

bool is_int_pair(const Value& v) {
  if (!v.is_binary()) return false;
  const auto& b = v.get_binary();
  // The size test lets as_int_pair read 16 bytes without checking again.
  return b.has_subtype() && b.subtype() == INT_PAIR_SUBTYPE && b.size() == 16;
}

std::optional<IntPair> as_int_pair(const Value& v) {
  if (!is_int_pair(v)) return std::nullopt;
  const auto& b = v.get_binary();
  uint64_t x = 0, y = 0;
  for (int i = 0; i < 8; ++i) {
    // The byte is widened before the shift, as a shift of 32 or more would overrun an int.
    x |= uint64_t(b[i]) << (8 * i);
    y |= uint64_t(b[8 + i]) << (8 * i);
  }
  return IntPair{int64_t(x), int64_t(y)};
}

IntPair get_int_pair(const Value& rec, std::string_view key, IntPair def) {
  const Value* v = lookup(rec, key);
  if (!v) return def;
  return as_int_pair(*v).value_or(def);
}

}  // namespace qv
