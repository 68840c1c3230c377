/*
 * Reads numbers, flags and ids from stored values of uncertain type, answering nullopt where a
 * value has no sensible reading, so each caller picks its own default. The forms that take a key
 * look up the field and pass it to the single-value form. repair_texts is separate: it changes a
 * whole value tree in place so that its texts are valid UTF-8.
 */
#include "profile/profile_readers.h"

#include <cmath>

#include "core/utf8.h"

namespace qv {

std::optional<int64_t> read_int(const Value& v) {
  // Infinity and NaN have no whole-number form, so they are refused before the conversion.
  if (v.is_number_float() && !std::isfinite(v.get<double>())) return std::nullopt;
  if (v.is_number() || v.is_boolean()) {
    const Value rec{{"v", v}};
    return get_int(rec, "v");
  }
  if (v.is_string()) {
    // The lenient reader answers its default for text that is not a whole decimal number; two
    // different defaults tell that apart from a stored value.
    const Value rec{{"v", v}};
    // "12" is settled by the first call. "0" gives 0 with either default and is accepted; "x"
    // gives 0, then 1, and is refused.
    const int64_t a = get_int_lenient(rec, "v", 0);
    if (a != 0 || get_int_lenient(rec, "v", 1) == 0) return a;
  }
  return std::nullopt;
}

std::optional<bool> read_flag(const Value& v) {
  if (v.is_boolean() || v.is_number()) {
    if (v.is_number_float() && std::isnan(v.get<double>())) return std::nullopt;
    const Value rec{{"v", v}};
    return get_bool(rec, "v");
  }
  if (v.is_string()) {
    const std::string& text = v.get_ref<const std::string&>();
    if (text == "true") return true;
    if (text == "false") return false;
  }
  return std::nullopt;
}

std::optional<std::string> read_id(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  // Tested before the signed case, which also holds for unsigned values; reading one above the
  // int64_t maximum as signed would give a wrong id.
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  return std::nullopt;
}

std::optional<int64_t> read_int(const Value& rec, std::string_view key) {
  const Value* v = find_field(rec, key);
  return v ? read_int(*v) : std::nullopt;
}

std::optional<bool> read_flag(const Value& rec, std::string_view key) {
  const Value* v = find_field(rec, key);
  return v ? read_flag(*v) : std::nullopt;
}

std::optional<std::string> read_id(const Value& rec, std::string_view key) {
  const Value* v = find_field(rec, key);
  return v ? read_id(*v) : std::nullopt;
}

void repair_texts(Value& v) {
  // Walks the containers themselves: the value's own iterators cost more than the check.
  if (v.is_string()) {
    std::string& text = v.get_ref<std::string&>();
    if (!utf8_valid(text)) text = utf8_repair(text);
  } else if (v.is_array()) {
    for (Value& e : v.get_ref<Value::array_t&>()) repair_texts(e);
  } else if (v.is_object()) {
    bool keys_valid = true;
    for (auto& [key, value] : v.get_ref<Value::object_t&>()) {
      keys_valid = keys_valid && utf8_valid(key);
      repair_texts(value);
    }
    if (keys_valid) return;
    Value out = Value::object();
    // Keys of a map can't be changed in place, so the object is rebuilt, with its already repaired
    // values moved across. If two keys become the same text, the later one wins.
    for (auto it = v.begin(); it != v.end(); ++it) out[utf8_repair(it.key())] = std::move(it.value());
    v = std::move(out);
  }
}

}  // namespace qv
