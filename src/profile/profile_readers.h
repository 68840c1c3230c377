#pragma once
// The readers of every profile file and of the run save. A value of another kind is absent
// (nullopt), so each caller takes its own documented default.

#include <cstdint>
#include <optional>
#include <string>

#include "core/value.h"

namespace qv {

// An integer, a finite real truncated toward zero, a boolean as 0/1 or a decimal text.
std::optional<int64_t> read_int(const Value& v);
// A boolean, a number (non-zero is true) or the text "true" / "false".
std::optional<bool> read_flag(const Value& v);
// A text, or an integer's decimal text.
std::optional<std::string> read_id(const Value& v);

// The same readers on a key of a record (a missing key is absent).
std::optional<int64_t> read_int(const Value& rec, std::string_view key);
std::optional<bool> read_flag(const Value& rec, std::string_view key);
std::optional<std::string> read_id(const Value& rec, std::string_view key);

// a + b for a gain b >= 0, stopping at the top of the range (a count read from a damaged file can
// stand there already).
inline int64_t add_capped(int64_t a, int64_t b) {
  return b > 0 && a > INT64_MAX - b ? INT64_MAX : a + b;
}

// Makes every text (keys included) valid UTF-8, bad bytes becoming U+FFFD, so one damaged text never
// makes every later save of its file fail.
void repair_texts(Value& v);

}  // namespace qv
