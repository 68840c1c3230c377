#pragma once
// CardEntry: one card instance in a deck, a combat pile or a run save. A record holding `id` and
// `upgraded` always; `temporary`, `free_play` and `retain_once` only while true (a false flag is erased,
// never stored); `_multiplayer_uid` once the card-play queues have numbered the entry.

#include <string_view>

#include "core/value.h"

namespace qv {

inline constexpr std::string_view CARD_ENTRY_FLAGS[] = {"temporary", "free_play", "retain_once"};

// A new entry: {"id": id, "upgraded": upgraded}.
Value make_card_entry(std::string_view id, bool upgraded = false);
// Sets a present-only-when-true flag: true stores it, false erases it.
void set_card_entry_flag(Value& entry, std::string_view flag, bool on);
// True only when the entry holds the key with the boolean true (an ill-typed value reads as false).
bool card_entry_flag(const Value& entry, std::string_view flag);

}  // namespace qv
