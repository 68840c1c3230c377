#pragma once
// Field-by-field probes of the state groups: every field written to a non-default value through the
// visitors, and every field read back as text, so a test can compare whole groups by name.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "core/rng.h"
#include "core/value.h"
#include "game/game.h"
#include "game/screen_id.h"

namespace qv::test {

// A value of the field's type that no start value uses; `n` makes each field's value its own.
template <class T>
void make_dirty(T& field, int n) {
  if constexpr (std::is_same_v<T, bool>) {
    field = !field;
  } else if constexpr (std::is_same_v<T, int64_t>) {
    field = 9000 + n;
  } else if constexpr (std::is_same_v<T, double>) {
    field = 900.5 + n;
  } else if constexpr (std::is_same_v<T, std::string>) {
    field = "dirty_" + std::to_string(n);
  } else if constexpr (std::is_same_v<T, std::vector<std::string>> ||
                       std::is_same_v<T, std::set<std::string>>) {
    field = {"dirty_" + std::to_string(n)};
  } else if constexpr (std::is_same_v<T, std::vector<int64_t>>) {
    field = {int64_t(9000 + n)};
  } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
    field = {true, n % 2 == 0};
  } else if constexpr (std::is_same_v<T, std::vector<Value>>) {
    field = {Value{{"dirty", n}}};
  } else if constexpr (std::is_same_v<T, Value>) {
    field = Value{{"dirty", n}};
  } else if constexpr (std::is_same_v<T, Rng>) {
    field.set_state(0x5eed0000ULL + uint64_t(n));
  } else if constexpr (std::is_same_v<T, ScreenId>) {
    field = ScreenId::shop;
  } else {
    static_assert(sizeof(T) == 0, "a field type the probe does not know");
  }
}

template <class T>
std::string describe(const T& field) {
  if constexpr (std::is_same_v<T, Rng>) {
    return std::to_string(field.state());
  } else if constexpr (std::is_same_v<T, ScreenId>) {
    return std::string(screen_id_name(field));
  } else {
    return Value(field).dump();
  }
}

// name -> text of every field of the group.
template <class S>
std::map<std::string, std::string> describe_fields(S& group) {
  std::map<std::string, std::string> out;
  visit_fields(group, [&](std::string_view name, auto& field, FieldInfo) {
    out[std::string(name)] = describe(field);
  });
  return out;
}

template <class S>
void dirty_fields(S& group) {
  int n = 0;
  visit_fields(group, [&](std::string_view, auto& field, FieldInfo) { make_dirty(field, ++n); });
}

// Every field of every group, "group.field" -> text, and the profile's and screen fields that run
// start may touch.
inline std::map<std::string, std::string> describe_game(Game& g) {
  std::map<std::string, std::string> out;
  visit_groups(g, [&](std::string_view group, auto& state) {
    for (auto& [name, text] : describe_fields(state)) out[std::string(group) + "." + name] = text;
  });
  for (auto& [name, text] : describe_fields(g.profile)) out["profile." + name] = text;
  out["screens.character_preview_id"] = g.screens.character_preview_id;
  return out;
}

}  // namespace qv::test
