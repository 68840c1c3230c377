/*
 * Runs the turn-by-turn side of the characters' special rules on top of the resource store. Combat
 * set-up clears the fields and fills the starting amounts; the turn-start step then applies
 * per-turn gains, the scheduled effects and one branch for the character, in that order. Scheduled
 * effects and music notes wait in the combat state until enough turns pass or a third note
 * arrives. The astrology bonus, the intent match and the dividend only read state. The relic and
 * opening-draw helpers stand apart from that cycle.
 */
#include "combat/expansion_turns.h"

#include <algorithm>
#include <vector>

#include "combat/block_heal.h"
#include "combat/combat_page.h"
#include "combat/damage.h"
#include "combat/expansion_resources.h"
#include "combat/intents.h"
#include "combat/piles.h"
#include "combat/resources.h"
#include "content/card_keys.h"
#include "content/game_data.h"
#include "expansion/new_character_data.h"
#include "game/battle_log.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"

namespace qv {

namespace {

Value starting_talent(const Game& g) {
  return Data::character_talent(g.run.selected_character, g.run.selected_buff_id);
}

int64_t res(const Game& g, std::string_view id) {
  return expansion_resource_value(g, id);
}

}  // namespace

// The resets come first, so nothing left from an earlier combat takes up room under the caps of
// the starting gains.
void initialize_expansion_combat(Game& g) {
  CombatState& c = g.combat;
  c.expansion_resources = Value::object();
  c.expansion_resource_each_turn = Value::object();
  c.expansion_music_notes.clear();
  c.expansion_scheduled_effects.clear();
  c.expansion_astrology_phase = 0;
  c.expansion_astrology_lock = 0;
  c.expansion_astrology_forecast.clear();

  if (const Value* configs = NewCharacterData::RESOURCE_CONFIGS().find(g.run.selected_character)) {
    // Each configured resource gets an entry at 0, so the store also lists those the character has
    // not gained yet.
    for (const auto& [id, config] : configs->items()) c.expansion_resources[id] = 0;
  }
  if (const Value* start = NewCharacterData::STARTING_RESOURCES().find(g.run.selected_character)) {
    gain_expansion_resource_amounts(g, *start);
  }
  const Value talent = starting_talent(g);
  gain_expansion_resource_amounts(g, get_dict(talent, "expansion_resource_start"));
  const Value each_turn = get_dict(talent, "expansion_resource_each_turn");
  for (const auto& [id, amount] : each_turn.items()) {
    const int64_t n = get_int(each_turn, id, 0);
    if (n > 0 && !expansion_resource_config(g, id).empty()) c.expansion_resource_each_turn[id] = n;
  }
  // This passes the unfiltered talent map; gain_expansion_resource itself refuses amounts of 0 or
  // less and unconfigured ids.
  gain_expansion_resource_amounts(g, each_turn);
  c.player_energy += get_int(talent, "opening_energy", 0);
}

void apply_expansion_combat_start_talent(Game& g) {
  if (!is_expansion_character(g)) return;
  const Value talent = starting_talent(g);
  const int64_t block = get_int(talent, "opening_block", 0);
  // The block is gained inside the log call's argument, and the draw below works the same way, so
  // removing either log line would also remove its effect.
  if (block > 0) add_battle_log(g, "天赋提供 %d 点格挡。", {gain_player_block(g, block)});
  const int64_t draw = get_int(talent, "opening_draw", 0);
  if (draw > 0) add_battle_log(g, "天赋额外抽取 %d 张牌。", {draw_cards(g, draw)});
  const int64_t vulnerable = get_int(talent, "opening_vulnerable", 0);
  if (vulnerable > 0) {
    g.combat.enemy_vulnerable += vulnerable;
    add_battle_log(g, "天赋给予敌人 %d 层易伤。", {vulnerable});
  }
}

void apply_expansion_turn_start_effects(Game& g) {
  if (!is_expansion_character(g)) return;
  CombatState& c = g.combat;
  const Value each_turn = c.expansion_resource_each_turn;
  gain_expansion_resource_amounts(g, each_turn);
  resolve_expansion_schedule(g, 1);

  if (is_character(g, "musketeer")) {
    // Tested after the per-turn gains, so a bullet supplied by the talent prevents the free one.
    if (res(g, "bullet") == 0) {
      gain_expansion_resource(g, "bullet", 1);
      add_battle_log(g, "空仓自动装填 1 发弹药。");
    }
  } else if (is_character(g, "clockmaker")) {
    // At most 3 future are used per turn: 5 held spends 3 for 6 damage and 6 block, and leaves 2
    // for the next turn.
    const int64_t spent = spend_expansion_resource(g, "future", std::min<int64_t>(3, res(g, "future")));
    if (spent > 0) {
      damage_enemy(g, 2 * spent);
      gain_player_block(g, 2 * spent);
    }
  } else if (is_character(g, "astrologer")) {
    // A forecast takes precedence over both the lock and the normal step, and is used up. The lock
    // count is not lowered on such a turn.
    if (!c.expansion_astrology_forecast.empty()) {
      c.expansion_astrology_phase = astrology_phase_index(c.expansion_astrology_forecast);
      c.expansion_astrology_forecast.clear();
    } else if (c.expansion_astrology_lock > 0) {
      c.expansion_astrology_lock -= 1;
    } else {
      // The dial goes round, so phase 2 gives 3 % 3 = 0. The correction below brings a negative
      // held phase back into 0..2.
      int64_t next = (c.expansion_astrology_phase + 1) % 3;
      if (next < 0) next += 3;
      c.expansion_astrology_phase = next;
    }
  } else if (is_character(g, "tomb_raider")) {
    // Without a torch, dark is raised to at least 1. It is written straight to the store, so
    // neither the configuration nor a cap is consulted.
    if (res(g, "torch") == 0 && res(g, "dark") < 1) {
      c.expansion_resources["dark"] = 1;
    }
  }
}

void apply_expansion_turn_end_effects(Game& g) {
  if (!is_character(g, "tomb_raider")) return;
  // The division rounds down: 8 curse costs 2 HP, and fewer than 3 costs nothing.
  const int64_t loss = res(g, "curse") / 3;
  if (loss <= 0) return;
  const int64_t before = g.run.player_hp;
  // HP stops at 0 and only the real loss is reported: with 1 HP left and a loss of 2, the buff
  // hook, the services and the log all receive 1.
  g.run.player_hp = std::max<int64_t>(0, before - loss);
  const int64_t lost = std::max<int64_t>(0, before - g.run.player_hp);
  register_buff_player_damage(g, lost);
  g.services->record_hp_lost(lost);
  add_battle_log(g, "诅咒使你失去 %d 点生命。", {lost});
}

void schedule_expansion_effect(Game& g, const Value& effect) {
  if (!effect.is_object() || effect.empty()) return;
  Value entry = effect;
  // Missing, zero or negative turns become 1, so an entry cannot be queued as already due.
  entry["turns"] = std::max<int64_t>(1, get_int(effect, "turns", 1));
  g.combat.expansion_scheduled_effects.push_back(std::move(entry));
}

void resolve_expansion_schedule(Game& g, int64_t turns_elapsed) {
  CombatState& c = g.combat;
  if (turns_elapsed <= 0 || c.expansion_scheduled_effects.empty()) return;
  const std::vector<Value> entries = c.expansion_scheduled_effects;
  std::vector<Value> pending;
  for (const Value& entry : entries) {
    Value copy = entry;
    // The count is lowered on a copy: with 1 turn elapsed, an entry at 3 stays queued at 2, while
    // an entry at 1 reaches 0 and fires.
    copy["turns"] = get_int(entry, "turns", 1) - turns_elapsed;
    if (get_int(copy, "turns", 0) > 0) {
      pending.push_back(std::move(copy));
      continue;
    }
    const int64_t damage = get_int(entry, "damage", 0);
    const int64_t block = get_int(entry, "block", 0);
    const int64_t draw = get_int(entry, "draw", 0);
    // Within an entry the damage comes first, then the block, then the draw; parts that are
    // missing or not positive are skipped.
    if (damage > 0) damage_enemy(g, damage);
    if (block > 0) gain_player_block(g, block);
    if (draw > 0) draw_cards(g, draw);
  }
  c.expansion_scheduled_effects = std::move(pending);
}

int64_t astrology_phase_index(std::string_view phase) {
  for (size_t i = 0; i < ASTROLOGY_PHASES.size(); ++i)
    if (ASTROLOGY_PHASES[i] == phase) return static_cast<int64_t>(i);
  return 0;
}

// Once the aspect matches, two parts add up: the card's own phase_bonus for the effect and a share
// of the route's resource. A phase_bonus of 3 on a sunmoon card with 5 eclipse gives 3 + 5 / 2 =
// 5. The route part does not look at the effect, so it is the same whichever one is asked for.
int64_t expansion_astrology_bonus(const Game& g, const Value& card, std::string_view effect) {
  if (!is_character(g, "astrologer")) return 0;
  const int64_t phase = g.combat.expansion_astrology_phase;
  // Keeps the array index in the next test within the three phases.
  if (phase < 0 || phase >= 3) return 0;
  if (get_string(card, "astrology_aspect") != ASTROLOGY_PHASES[static_cast<size_t>(phase)]) return 0;
  int64_t bonus = 0;
  if (card.contains("phase_bonus")) {
    const Value& pb = card["phase_bonus"];
    // A phase_bonus that is present but not an object cancels the route part too, whereas a card
    // with no phase_bonus still gets it.
    if (!pb.is_object()) return 0;
    bonus = std::max<int64_t>(0, get_int(pb, effect, 0));
  }
  const std::string route = get_string(card, "route_id");
  if (route == "sunmoon") bonus += res(g, "eclipse") / 2;
  if (route == "constellation") bonus += res(g, "star") / 3;
  if (route == "prophecy") bonus += res(g, "prophecy") / 3;
  return bonus;
}

// An exact name matches first, then the alias table widens the listed one: "attack" also accepts
// "multi_attack", and "block_attack" satisfies both "attack" and "block". A card without a list
// does not match.
bool expansion_card_matches_intent(const Game& g, const Value& card) {
  const Value* list =
      card.is_object() && card.contains("chess_check_on_intent") ? &card["chess_check_on_intent"] : nullptr;
  if (!list || !list->is_array() || list->empty()) return false;
  const std::string kind = get_string(current_intent(g), "kind");
  struct Alias {
    std::string_view listed;
    std::array<std::string_view, 3> kinds;
  };
  static constexpr Alias ALIASES[] = {
      {"attack", {"multi_attack", "attack_debuff", "block_attack"}},
      {"block", {"block_attack", "defend", ""}},
      {"buff", {"strength", "summon", ""}},
      {"debuff", {"attack_debuff", "curse", ""}},
  };
  for (const Value& v : *list) {
    if (!v.is_string()) continue;
    const std::string& listed = v.get_ref<const std::string&>();
    if (listed == kind) return true;
    for (const Alias& a : ALIASES) {
      // An empty kind is turned away because it would equal the empty strings that pad the shorter
      // alias rows.
      if (a.listed != listed || kind.empty()) continue;
      if (std::find(a.kinds.begin(), a.kinds.end(), kind) != a.kinds.end()) return true;
    }
  }
  return false;
}

namespace {

// The queue must hold at least three notes, since the first three are read without a check.
void resolve_music_phrase(Game& g) {
  auto& notes = g.combat.expansion_music_notes;
  const std::array<std::string, 3> phrase = {notes[0], notes[1], notes[2]};
  notes.erase(notes.begin(), notes.begin() + 3);
  // All three amounts are read before the effects, so the point gained at the end of a branch
  // counts only from the next phrase.
  const int64_t tempo = res(g, "tempo");
  const int64_t echo = res(g, "echo");
  const int64_t song = res(g, "song");
  auto all = [&](std::string_view n) { return phrase[0] == n && phrase[1] == n && phrase[2] == n; };
  auto seq = [&](std::string_view a, std::string_view b, std::string_view c) {
    return phrase[0] == a && phrase[1] == b && phrase[2] == c;
  };
  if (all("zhi")) {
    damage_enemy(g, 12 + tempo);
    gain_expansion_resource(g, "tempo", 1);
  } else if (all("yu")) {
    gain_player_block(g, 12 + echo);
    gain_expansion_resource(g, "echo", 1);
  } else if (all("gong")) {
    draw_cards(g, 2 + song / 4);
    gain_expansion_resource(g, "song", 1);
  } else if (seq("gong", "yu", "zhi")) {
    damage_enemy(g, 8 + tempo);
    gain_player_block(g, 8 + song);
    gain_player_energy_capped(g, 1);
    gain_expansion_resource(g, "tempo", 1);
  } else if (seq("zhi", "yu", "gong")) {
    gain_player_block(g, 10 + echo);
    draw_cards(g, 1 + song / 5);
    gain_expansion_resource(g, "echo", 1);
  } else {
    // Any other mix gets a weaker form of all three effects: tempo 5 and echo 3 give 5 + 2 = 7
    // damage and 5 + 1 = 6 block, plus one card.
    damage_enemy(g, 5 + tempo / 2);
    gain_player_block(g, 5 + echo / 2);
    draw_cards(g, 1);
    gain_expansion_resource(g, "song", 1);
  }
}

}  // namespace

// Looks at the last two queued notes. An equal pair is completed to three of a kind, and gong yu
// or zhi yu to its named sequence. Another pair gets the note it lacks: zhi gong gets yu, which
// resolves as a mixed phrase. With fewer than two notes the answer is gong.
std::string music_wild_note(const Game& g) {
  const auto& notes = g.combat.expansion_music_notes;
  if (notes.size() < 2) return "gong";
  const std::string& first = notes[notes.size() - 2];
  const std::string& second = notes.back();
  if (first == second) return first;
  if (first == "gong" && second == "yu") return "zhi";
  if (first == "zhi" && second == "yu") return "gong";
  for (std::string_view n : MUSIC_NOTES)
    if (n != first && n != second) return std::string(n);
  return "gong";
}

// The note is chosen in layers, each overriding the one before: the card's own note or gong, a
// repeat of the last queued note, then the wild note. A rest empties the queue and adds nothing.
void record_expansion_music_note(Game& g, const Value& card) {
  if (!is_character(g, "musician")) return;
  auto& notes = g.combat.expansion_music_notes;
  if (card_flag(card, "music_rest")) {
    notes.clear();
    return;
  }
  std::string note = card_string(card, "music_note");
  if (note.empty()) note = "gong";
  // The queue can be empty after a phrase has resolved; the card's own note then stands.
  if (card_flag(card, "music_repeat_last") && !notes.empty()) note = notes.back();
  if (card_flag(card, "music_wild")) note = music_wild_note(g);
  // A double note is chosen once and pushed twice. With two notes queued, the first copy completes
  // the phrase and the second opens the next one.
  const int copies = card_flag(card, "music_double_note") ? 2 : 1;
  for (int i = 0; i < copies; ++i) {
    notes.push_back(note);
    if (notes.size() >= 3) resolve_music_phrase(g);
  }
}

int64_t merchant_dividend_value(const Game& g) {
  const CombatState& c = g.combat;
  // Testing the rate here also keeps the division below from dividing by zero.
  if (!is_character(g, "merchant") || c.merchant_dividend_rate <= 0) return 0;
  // Profit is the base only when no money is held. Money 250 at rate 50 gives 5, which a cap of 3
  // cuts to 3.
  const int64_t base = c.merchant_money > 0 ? c.merchant_money : c.merchant_profit;
  return std::min(c.merchant_dividend_cap, base / c.merchant_dividend_rate);
}

int64_t trigger_card_exhausted_relic(Game& g) {
  CombatState& c = g.combat;
  int64_t drawn = 0;
  if (c.remnant_bookmark_ready && has_relic(g, "remnant_bookmark")) {
    // Cleared before the draw, so an exhaust reached from draw_cards would not trigger the
    // bookmark again. The use is gone even if no card was drawn.
    c.remnant_bookmark_ready = false;
    drawn = draw_cards(g, 1);
    if (drawn > 0) add_battle_log(g, "残页书签抽取 1 张牌。");
  }
  if (c.reverse_writing_talisman_ready && has_relic(g, "reverse_writing_talisman")) {
    c.reverse_writing_talisman_ready = false;
    c.player_energy += 1;
    add_battle_log(g, "逆写符恢复 1 点精力。");
  }
  return drawn;
}

void apply_player_turn_start_relics(Game& g, int64_t turn_number) {
  CombatState& c = g.combat;
  // The pending flag is cleared only together with the gain, so it stays set while the relic is
  // not held.
  if (c.crane_feather_pending && has_relic(g, "crane_feather")) {
    c.player_energy += 1;
    c.crane_feather_pending = false;
    add_battle_log(g, "鹤羽提供 1 点额外精力。");
  }
  // Just these three turns count; turn 12 gives nothing.
  if (has_relic(g, "clepsydra") && (turn_number == 3 || turn_number == 6 || turn_number == 9)) {
    c.player_energy += 1;
    add_battle_log(g, "漏刻铜壶提供 1 点额外精力。");
  }
}

// The coroutine holds the game by reference across its waits, so the game must outlive it.
Task<void> finish_initial_draw_animation(Game& g, int64_t drawn_count) {
  // Completed or cancelled, each wait comes back and the rules go on the same way.
  co_await g.presentation->next_frame(g);
  co_await animate_draw_cards(g, drawn_count);
  // Tested after the waits because the screen can change while they run.
  if (g.shell.current_screen != ScreenId::combat) co_return;
  // Released before the redraw, so render_combat starts with the flag already false.
  g.combat.combat_animating = false;
  render_combat(g);
}

}  // namespace qv
