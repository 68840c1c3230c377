#include "online/wire_encoding.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qv {

Value json_safe_value(const Value& value) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned()) {
      const uint64_t u = value.get<uint64_t>();
      if (u > static_cast<uint64_t>(MAX_SAFE_JSON_INTEGER)) return std::to_string(u);
      return value;
    }
    const int64_t n = value.get<int64_t>();
    if (n > MAX_SAFE_JSON_INTEGER || n < -MAX_SAFE_JSON_INTEGER) return std::to_string(n);
    return value;
  }
  if (value.is_array()) {
    Value out = Value::array();
    for (const Value& v : value) out.push_back(json_safe_value(v));
    return out;
  }
  if (value.is_object()) {
    Value out = Value::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = json_safe_value(it.value());
    return out;
  }
  return value;
}

namespace {

// Whether json_safe_value would change anything: most messages carry no integer beyond 2^53 - 1,
// and those are written as they are, without a converted copy.
bool has_unsafe_integer(const Value& value) {
  if (value.is_number_unsigned()) return value.get<uint64_t>() > static_cast<uint64_t>(MAX_SAFE_JSON_INTEGER);
  if (value.is_number_integer()) {
    const int64_t n = value.get<int64_t>();
    return n > MAX_SAFE_JSON_INTEGER || n < -MAX_SAFE_JSON_INTEGER;
  }
  if (value.is_array() || value.is_object()) {
    for (const Value& v : value)
      if (has_unsafe_integer(v)) return true;
  }
  return false;
}

}  // namespace

std::string encode_wire_message(const Value& message) {
  if (!has_unsafe_integer(message)) return message.dump(-1, ' ', false, Value::error_handler_t::replace);
  return json_safe_value(message).dump(-1, ' ', false, Value::error_handler_t::replace);
}

int json_nesting_depth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

std::optional<Value> decode_wire_message(std::string_view text, size_t max_bytes) {
  if (text.empty() || text.size() > max_bytes) return std::nullopt;
  if (json_nesting_depth(text) > MAX_WIRE_DEPTH) return std::nullopt;
  Value v = Value::parse(text.begin(), text.end(), nullptr, false);
  if (v.is_discarded() || !v.is_object()) return std::nullopt;
  return v;
}

int64_t wire_int(const Value& rec, std::string_view key, int64_t def) {
  if (!rec.is_object()) return def;
  auto it = rec.find(std::string(key));
  if (it == rec.end()) return def;
  const Value& v = *it;
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? def : static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // 2^63 is exact as a double; anything at or beyond it does not fit.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return def;
    return static_cast<int64_t>(d);
  }
  if (!v.is_string()) return def;
  return wire_int_text(v.get_ref<const std::string&>(), def);
}

int64_t wire_int_text(std::string_view raw, int64_t def) {
  const std::string text = trim_blanks(raw);
  if (text.empty()) return def;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '+') ++first;
  int64_t out = 0;
  auto [ptr, ec] = std::from_chars(first, last, out);
  if (ec != std::errc() || ptr != last) return def;
  return out;
}

std::string wire_text(const Value& rec, std::string_view key, std::string_view def) {
  if (!rec.is_object()) return std::string(def);
  auto it = rec.find(std::string(key));
  if (it == rec.end() || !it->is_string()) return std::string(def);
  return it->get<std::string>();
}

bool wire_bool(const Value& rec, std::string_view key, bool def) {
  if (!rec.is_object()) return def;
  auto it = rec.find(std::string(key));
  if (it == rec.end() || !it->is_boolean()) return def;
  return it->get<bool>();
}

std::string trim_blanks(std::string_view text) {
  const size_t begin = text.find_first_not_of(" \t\r\n\v\f");
  if (begin == std::string_view::npos) return {};
  const size_t end = text.find_last_not_of(" \t\r\n\v\f");
  return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace qv
