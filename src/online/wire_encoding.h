#pragma once
// The co-op wire encoding: one JSON object per message, integers beyond 2^53 - 1 as decimal text,
// and readers that take a number or a decimal text. Decoding is defensive: the size is checked
// before parsing, nesting deeper than 16 is refused, and anything but an object is dropped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/value.h"

namespace qv {

inline constexpr int64_t MAX_SAFE_JSON_INTEGER = 9007199254740991LL;
inline constexpr int MAX_WIRE_DEPTH = 16;

// Integers beyond +-(2^53 - 1) become decimal text, in arrays and objects too (keys unchanged).
Value json_safe_value(const Value& value);
// The message as compact JSON after json_safe_value; invalid UTF-8 in texts is replaced.
std::string encode_wire_message(const Value& message);
// The object a text holds, or nothing: too long, too deep, not JSON or not an object.
std::optional<Value> decode_wire_message(std::string_view text, size_t max_bytes);
// Nesting depth of a JSON text (arrays and objects), strings skipped.
int json_nesting_depth(std::string_view text);

// An integer field from a number (reals truncated) or a decimal text; `def` when missing, of
// another type, beyond the 64-bit range or not finite.
int64_t wire_int(const Value& rec, std::string_view key, int64_t def = 0);
// The same reading of a decimal text alone (blanks around it and a leading '+' allowed).
int64_t wire_int_text(std::string_view text, int64_t def = 0);
std::string wire_text(const Value& rec, std::string_view key, std::string_view def = {});
bool wire_bool(const Value& rec, std::string_view key, bool def = false);
// Blanks removed at both ends.
std::string trim_blanks(std::string_view text);

}  // namespace qv
