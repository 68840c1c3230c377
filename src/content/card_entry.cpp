/*
 * Builds card entry records and edits their flags by key presence. An entry that isn't an object
 * is left untouched by the setter and reads as false, so neither function turns it into a record.
 */
#include "content/card_entry.h"

#include <string>

namespace qv {

Value make_card_entry(std::string_view id, bool upgraded) {
  Value entry = Value::object();
  entry["id"] = std::string(id);
  entry["upgraded"] = upgraded;
  return entry;
}

void set_card_entry_flag(Value& entry, std::string_view flag, bool on) {
  if (!entry.is_object()) return;
  if (on) {
    entry[std::string(flag)] = true;
  } else {
    entry.erase(std::string(flag));
  }
}

bool card_entry_flag(const Value& entry, std::string_view flag) {
  if (!entry.is_object()) return false;
  auto it = entry.find(flag);
  return it != entry.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace qv
