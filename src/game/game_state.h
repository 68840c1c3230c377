#pragma once
// The state groups of the root object. Each group is a plain struct whose default member initialisers
// are its start values, so a reset assigns a fresh group; each has one `visit_fields` naming every
// field once, for reset, the run save, restore and the co-op copies.
//
//   visit_fields(state, [](std::string_view name, auto& field, FieldInfo info) { ... });
//
// Later features add their fields to a group and one line to its visitor; nothing else lists fields.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/rng.h"
#include "core/value.h"
#include "game/run_constants.h"
#include "game/screen_id.h"

namespace qv {

// One card instance: {"id", "upgraded", and the flags present only when true} (content/card_entry.h).
using CardEntry = Value;

// How the run save reads a saved field back: as stored (converted to the field's type), raised to a
// floor, clamped into a range, clamped to a cap of the combat rules (read once character and buff
// are restored), or by a named repair of the restore (its default depends on other fields).
enum class ReadRule : uint8_t { as_stored, at_least, range, cap, repair };
enum class SaveCap : uint8_t { none, prayer, penance, traps, merchant_goods, sword_intent, sword_marks };

struct FieldInfo {
  bool saved = true;  // written to the run save (and restored); false for transient locks and overlays
  ReadRule rule = ReadRule::as_stored;
  int64_t lo = 0;  // at_least: the floor; range: lo..hi
  int64_t hi = 0;
  SaveCap cap = SaveCap::none;
};
inline constexpr FieldInfo SAVED{true};
inline constexpr FieldInfo UNSAVED{false};
inline constexpr FieldInfo AT_LEAST_0{true, ReadRule::at_least, 0, 0};
inline constexpr FieldInfo REPAIRED{true, ReadRule::repair};
constexpr FieldInfo saved_at_least(int64_t lo) {
  return {true, ReadRule::at_least, lo, 0};
}
constexpr FieldInfo saved_range(int64_t lo, int64_t hi) {
  return {true, ReadRule::range, lo, hi};
}
constexpr FieldInfo saved_cap(SaveCap cap) {
  return {true, ReadRule::cap, 0, 0, cap};
}

template <class S, class T>
concept StateOf = std::is_same_v<std::remove_const_t<S>, T>;

// The three card types, as the per-turn type counters start.
inline Value empty_card_type_counts() {
  return Value{{"攻击", 0}, {"防御", 0}, {"技能", 0}};
}

// ---------------------------------------------------------------------------------------------------
// Shell state: the screen on show and the run's random generator.

struct ShellState {
  ScreenId current_screen = ScreenId::main_menu;
  // The run's seeded generator: combat draws, map, rewards and every sound pitch come from it.
  Rng rng;

  // True from the first step of initialisation on; until then the root ignores input and frames.
  bool game_initialized = false;
  ScreenId rendered_screen = ScreenId::none;  // the screen of the last teardown
  std::string pause_view;
  bool page_transitions_enabled = true;
  Value pending_page_transition = Value::object();
  int64_t page_transition_generation = 0;
  double steam_presence_elapsed = 0.5;
  // The seven tutorial contexts, each false until its tutorial was seen.
  Value tutorial_completed =
      Value{{"game_hub", false},    {"character_select", false}, {"difficulty_select", false},
            {"buff_select", false}, {"talent_tree", false},      {"map", false},
            {"first_combat", false}};
  std::string tutorial_context;
  int64_t tutorial_step_index = 0;
  // Joypad.
  bool controller_connected = false;
  int64_t controller_device_id = -1;
  std::string controller_family = "xbox";
  Value controller_focus_memory = Value::object();
  double controller_stick_x = 0.0, controller_stick_y = 0.0;
  int64_t controller_nav_direction_x = 0, controller_nav_direction_y = 0;
  int64_t controller_nav_repeat_at = 0;
  std::vector<int64_t> controller_dpad_held;
  // Audio.
  std::string current_music_path;
  int64_t ui_hover_suppressed_until_msec = 0;
  // Combat page: the portraits' entrance is still to play; the badge amounts of the last build
  // ("player:burn" -> amount), to pulse the ones that changed. Both set again at combat start.
  bool combat_intro_pending = false;
  Value combat_status_amounts = Value::object();
};

template <StateOf<ShellState> S, class F>
void visit_fields(S& s, F&& f) {
  f("current_screen", s.current_screen, UNSAVED);
  f("rng", s.rng, SAVED);
  f("game_initialized", s.game_initialized, UNSAVED);
  f("rendered_screen", s.rendered_screen, UNSAVED);
  f("pause_view", s.pause_view, UNSAVED);
  f("page_transitions_enabled", s.page_transitions_enabled, UNSAVED);
  f("pending_page_transition", s.pending_page_transition, UNSAVED);
  f("page_transition_generation", s.page_transition_generation, UNSAVED);
  f("steam_presence_elapsed", s.steam_presence_elapsed, UNSAVED);
  f("tutorial_completed", s.tutorial_completed, UNSAVED);
  f("tutorial_context", s.tutorial_context, UNSAVED);
  f("tutorial_step_index", s.tutorial_step_index, UNSAVED);
  f("controller_connected", s.controller_connected, UNSAVED);
  f("controller_device_id", s.controller_device_id, UNSAVED);
  f("controller_family", s.controller_family, UNSAVED);
  f("controller_focus_memory", s.controller_focus_memory, UNSAVED);
  f("controller_stick_x", s.controller_stick_x, UNSAVED);
  f("controller_stick_y", s.controller_stick_y, UNSAVED);
  f("controller_nav_direction_x", s.controller_nav_direction_x, UNSAVED);
  f("controller_nav_direction_y", s.controller_nav_direction_y, UNSAVED);
  f("controller_nav_repeat_at", s.controller_nav_repeat_at, UNSAVED);
  f("controller_dpad_held", s.controller_dpad_held, UNSAVED);
  f("current_music_path", s.current_music_path, UNSAVED);
  f("ui_hover_suppressed_until_msec", s.ui_hover_suppressed_until_msec, UNSAVED);
  f("combat_intro_pending", s.combat_intro_pending, UNSAVED);
  f("combat_status_amounts", s.combat_status_amounts, UNSAVED);
}

// ---------------------------------------------------------------------------------------------------
// Run state: what lasts from the run start to its end.

struct RunState {
  bool run_active = false;
  // Set by the ending page before its teardown: true for a won run (the ending's music reads it).
  bool ending_victory = false;
  std::string selected_character;
  std::string selected_buff_id;
  std::string selected_archetype_id;
  int64_t selected_difficulty = 0;
  std::string game_mode = "single";

  int64_t player_hp = 70;
  int64_t player_max_hp = 70;
  int64_t gold = 80;
  std::vector<CardEntry> deck;
  std::vector<std::string> relics;
  int64_t current_row = 0;
  Value tower_map = Value::array();  // rows of map nodes
  int64_t cards_played = 0;

  Value buff_run_flags = Value::object();
  bool talent_fatal_guard_used = false;
  // Permanent-talent id -> rank, copied when the run began.
  Value run_talent_snapshot = Value::object();

  // HP lost since this turn began, and the previous turn's total. Run start resets them; combat
  // start does not, so a combat's first turn still sees the last turn of the previous combat.
  int64_t buff_current_turn_damage_taken = 0;
  int64_t buff_last_turn_damage_taken = 0;

  int64_t current_col = -1;  // no column chosen yet
  // The starting-buff pick in progress.
  std::string pending_buff_character;
  int64_t pending_buff_difficulty = 0;
  std::vector<std::string> pending_buff_candidates;
  int64_t pending_buff_refreshes_remaining = STARTING_BUFF_REFRESH_LIMIT;
  int64_t ninja_escape_uses_remaining = 0;
  bool ninja_escape_available = false;
  bool last_reward_escaped = false;  // the last combat was left by escape

  // Map progress: one column per floor entered; fights won in the run.
  std::vector<int64_t> path_taken;
  int64_t battles_won = 0;
  int64_t elites_won = 0;
  // Between fights: the last victory's offer, the shop, the event in progress and its pending rewards.
  std::vector<std::string> reward_cards;
  std::string earned_relic;
  std::vector<std::string> earned_bonus_relics;
  int64_t last_reward_gold = 0;
  int64_t last_reward_ink_drops = 0;
  std::vector<std::string> shop_cards;
  std::vector<int64_t> shop_prices;
  std::vector<bool> shop_sold;
  bool shop_remove_used = false;
  int64_t event_index = 0;
  std::vector<int64_t> run_seen_events;
  std::string event_choice_mode;
  int64_t event_choice_remaining = 0;
  Value event_choice_payload = Value::object();
  std::vector<std::string> event_card_offers;
  int64_t next_elite_bonus_relics = 0;
  bool next_combat_becomes_rest = false;
  bool event_elite_bonus_reward = false;
  int64_t event_ink_reward_pending = 0;
  // The permanent talents' allowances within the run.
  int64_t talent_event_rerolls_remaining = 0;
  int64_t talent_reward_rerolls_remaining = 0;
  std::vector<int64_t> talent_extra_event_chapters_used;
};

template <StateOf<RunState> S, class F>
void visit_fields(S& s, F&& f) {
  f("run_active", s.run_active, UNSAVED);
  f("ending_victory", s.ending_victory, UNSAVED);
  f("selected_character", s.selected_character, REPAIRED);
  f("selected_buff_id", s.selected_buff_id, REPAIRED);
  f("selected_archetype_id", s.selected_archetype_id, REPAIRED);
  f("selected_difficulty", s.selected_difficulty, saved_range(MIN_DIFFICULTY, MAX_DIFFICULTY));
  f("game_mode", s.game_mode, UNSAVED);
  f("player_hp", s.player_hp, SAVED);
  f("player_max_hp", s.player_max_hp, SAVED);
  f("gold", s.gold, SAVED);
  f("deck", s.deck, SAVED);
  f("relics", s.relics, SAVED);
  f("current_row", s.current_row, SAVED);
  f("tower_map", s.tower_map, REPAIRED);
  f("cards_played", s.cards_played, SAVED);
  f("buff_run_flags", s.buff_run_flags, SAVED);
  f("talent_fatal_guard_used", s.talent_fatal_guard_used, SAVED);
  f("run_talent_snapshot", s.run_talent_snapshot, REPAIRED);
  f("buff_current_turn_damage_taken", s.buff_current_turn_damage_taken, AT_LEAST_0);
  f("buff_last_turn_damage_taken", s.buff_last_turn_damage_taken, AT_LEAST_0);
  f("current_col", s.current_col, SAVED);
  f("pending_buff_character", s.pending_buff_character, UNSAVED);
  f("pending_buff_difficulty", s.pending_buff_difficulty, UNSAVED);
  f("pending_buff_candidates", s.pending_buff_candidates, UNSAVED);
  f("pending_buff_refreshes_remaining", s.pending_buff_refreshes_remaining, UNSAVED);
  f("ninja_escape_uses_remaining", s.ninja_escape_uses_remaining, REPAIRED);
  f("ninja_escape_available", s.ninja_escape_available, REPAIRED);
  f("last_reward_escaped", s.last_reward_escaped, SAVED);
  f("path_taken", s.path_taken, SAVED);
  f("battles_won", s.battles_won, SAVED);
  f("elites_won", s.elites_won, SAVED);
  f("reward_cards", s.reward_cards, SAVED);
  f("earned_relic", s.earned_relic, SAVED);
  f("earned_bonus_relics", s.earned_bonus_relics, SAVED);
  f("last_reward_gold", s.last_reward_gold, SAVED);
  f("last_reward_ink_drops", s.last_reward_ink_drops, AT_LEAST_0);
  f("shop_cards", s.shop_cards, SAVED);
  f("shop_prices", s.shop_prices, SAVED);
  f("shop_sold", s.shop_sold, SAVED);
  f("shop_remove_used", s.shop_remove_used, SAVED);
  f("event_index", s.event_index, SAVED);
  f("run_seen_events", s.run_seen_events, REPAIRED);
  f("event_choice_mode", s.event_choice_mode, SAVED);
  f("event_choice_remaining", s.event_choice_remaining, AT_LEAST_0);
  f("event_choice_payload", s.event_choice_payload, SAVED);
  f("event_card_offers", s.event_card_offers, SAVED);
  f("next_elite_bonus_relics", s.next_elite_bonus_relics, AT_LEAST_0);
  f("next_combat_becomes_rest", s.next_combat_becomes_rest, SAVED);
  f("event_elite_bonus_reward", s.event_elite_bonus_reward, SAVED);
  f("event_ink_reward_pending", s.event_ink_reward_pending, AT_LEAST_0);
  f("talent_event_rerolls_remaining", s.talent_event_rerolls_remaining, AT_LEAST_0);
  f("talent_reward_rerolls_remaining", s.talent_reward_rerolls_remaining, AT_LEAST_0);
  f("talent_extra_event_chapters_used", s.talent_extra_event_chapters_used, SAVED);
}

// ---------------------------------------------------------------------------------------------------
// Combat state: the per-combat fields. Combat start assigns a fresh group (keeping only
// `enemy_party_serial`) and then sets its own start values in its own order.

struct CombatState {
  // Encounter and the enemy party. The active member's state lives in the flat enemy fields.
  std::string combat_context = "combat";
  std::vector<Value> enemy_party;
  int64_t active_enemy_index = 0;
  int64_t enemy_party_serial = 0;  // last party token handed out; only grows, kept across combats
  std::string enemy_id;
  Value enemy = Value::object();

  // The 25 state fields of the active member (ENEMY_PARTY_STATE_FIELDS, in this order).
  int64_t enemy_hp = 0;
  int64_t enemy_block = 0;
  int64_t enemy_strength = 0;
  int64_t enemy_vulnerable = 0;
  int64_t enemy_burn = 0;
  int64_t enemy_paralyze = 0;
  int64_t enemy_freeze = 0;
  int64_t enemy_poison = 0;
  int64_t enemy_stain = 0;
  int64_t enemy_virulent_poison = 0;
  int64_t enemy_turn = 0;
  int64_t enemy_thorns = 0;
  int64_t enemy_thorns_turns = 0;
  int64_t enemy_skill_thorns = 0;
  int64_t enemy_skill_thorns_turns = 0;
  bool enemy_debuff_guard_ready = false;
  bool enemy_first_hit_strength_ready = false;
  std::string enemy_decree;
  bool enemy_decree_block_ready = false;
  bool enemy_book_wall_active = false;
  int64_t enemy_word_blocks = 0;
  int64_t enemy_script_layers = 0;
  bool enemy_revive_ready = false;
  bool enemy_phase_shift_ready = false;
  std::vector<std::string> enemy_thresholds_triggered;

  std::vector<Value> enemy_sealed_cards;  // {"entry", "turns"}, shared by the whole party

  // The priest's faith mode. `_priest_faith` is read and written through priest_faith().
  bool priest_faith_active = false;
  int64_t priest_faith_entry_hp = 0;
  int64_t _priest_faith = 0;

  // Player statistics.
  int64_t player_block = 0;
  int64_t player_persistent_block = 0;
  int64_t player_persistent_block_turns = 0;
  int64_t player_energy = 3;
  int64_t player_strength = 0;
  int64_t player_weak = 0;
  int64_t player_vulnerable = 0;
  int64_t player_energy_delay = 0;
  int64_t player_draw_reduction = 0;
  int64_t player_skill_tax = 0;
  int64_t player_prayer = 0;
  int64_t player_regeneration = 0;
  int64_t prayer_each_turn = 0;
  bool overflow_healing_to_block_active = false;
  int64_t player_upgrade_suppressed_turns = 0;
  int64_t player_smear_tax = 0;
  int64_t player_glare = 0;
  int64_t player_dampen_block_turns = 0;
  int64_t player_next_turn_discard = 0;
  int64_t player_cards_played_this_turn = 0;
  int64_t player_cards_played_last_turn = 0;
  Value player_card_types_this_turn = empty_card_type_counts();
  Value player_card_types_last_turn = empty_card_type_counts();

  // Piles (the last element of the draw pile is drawn first) and the log.
  std::vector<CardEntry> draw_pile;
  std::vector<CardEntry> discard_pile;
  std::vector<CardEntry> exhaust_pile;
  std::vector<CardEntry> hand;
  std::vector<std::string> battle_log;
  Value pending_combat_choice = Value::object();
  bool combat_animating = false;  // the one combat input lock

  // Base character resources.
  int64_t priest_penance = 0;
  int64_t priest_penance_each_turn = 0;
  int64_t ninja_venom_blade = 0;
  int64_t ninja_traps = 0;
  int64_t ninja_traps_each_turn = 0;
  int64_t ninja_combo = 0;
  int64_t merchant_profit = 0;
  int64_t merchant_goods = 0;
  int64_t merchant_debt = 0;
  int64_t merchant_credit_rating = 0;
  int64_t merchant_money = 0;
  int64_t merchant_turn_volume = 0;
  int64_t merchant_trade_chain = 0;
  int64_t merchant_last_cashflow_direction = 0;
  int64_t merchant_interest = 0;
  int64_t merchant_supply = 0;
  int64_t merchant_dividend_rate = 0;
  int64_t merchant_dividend_cap = 0;
  int64_t swordsman_sword_intent = 0;
  int64_t swordsman_counter = 0;
  int64_t swordsman_marks = 0;
  int64_t swordsman_marks_each_turn = 0;
  std::string swordsman_stance = "normal";

  // Expansion character resources and turn mechanics.
  Value expansion_resources = Value::object();           // resource id -> amount, in configuration order
  Value expansion_resource_each_turn = Value::object();  // resource id -> amount gained each turn start
  int64_t expansion_astrology_phase = 0;
  int64_t expansion_astrology_lock = 0;
  std::string expansion_astrology_forecast;
  std::vector<std::string> expansion_music_notes;
  std::vector<Value> expansion_scheduled_effects;

  // Witch.
  bool witch_free_skill_ready = false;
  int64_t witch_codex_count = 0;
  bool witch_fusion_active = false;
  bool witch_oversaturate_active = false;
  int64_t witch_damnation_count = 0;
  std::string witch_familiar;
  Value witch_familiar_auto_used = Value::object();
  int64_t witch_familiar_auto_bonus = 0;
  int64_t witch_command_multiplier = 1;
  int64_t witch_instability = 0;
  int64_t witch_instability_draw_each_turn = 0;
  bool witch_instability_draw_used = false;
  bool witch_instability_waiver = false;
  int64_t witch_command_on_instability_limit = 0;
  int64_t witch_command_on_instability_used = 0;
  int64_t witch_forbidden_page_count = 0;
  bool witch_resolving_familiar = false;

  // Relic, buff and permanent-talent latches of the combat.
  bool crane_feather_pending = false;
  int64_t ink_vein_card_count = 0;
  Value buff_combat_flags = Value::object();
  bool reflection_mirror_ready = false;
  bool ember_sealing_wax_ready = false;
  bool cracked_bronze_bell_ready = false;
  bool first_attack_ready = false;
  bool first_skill_ready = false;
  bool talent_first_attack_ready = false;
  bool talent_first_attack_cost_ready = false;
  bool talent_break_ready = false;
  bool talent_cinnabar_ready = false;

  // Per-turn latches (re-armed by reset_relic_turn_state).
  int64_t attack_cards_played_this_turn = 0;
  int64_t skill_cards_played_this_turn = 0;
  int64_t relic_cards_played_this_turn = 0;
  Value buff_turn_flags = Value::object();
  bool phoenix_pendant_primed = false;
  bool phoenix_pendant_used = false;
  bool trifold_paper_armor_ready = false;
  bool remnant_bookmark_ready = false;
  bool cicada_shell_ready = false;
  bool reverse_writing_talisman_ready = false;
  bool bottomless_inkpot_ready = false;

  // Co-op: the shared enemy state captured before this player's combat-start effects.
  Value multiplayer_combat_base_state = Value::object();

  // The run-save record as it stood at the last frame that showed this combat at rest (no card in
  // flight, no choice pending); a save made mid-action writes it. Empty before the first rest.
  Value combat_rest_record = Value::object();
  // A digest of what that record was built from, so a frame at rest that changed nothing rebuilds
  // nothing.
  int64_t combat_rest_digest = 0;
};

template <StateOf<CombatState> S, class F>
void visit_fields(S& s, F&& f) {
  f("combat_context", s.combat_context, SAVED);
  f("enemy_party", s.enemy_party, REPAIRED);
  f("active_enemy_index", s.active_enemy_index, REPAIRED);
  f("enemy_party_serial", s.enemy_party_serial, REPAIRED);
  f("enemy_id", s.enemy_id, SAVED);
  f("enemy", s.enemy, SAVED);
  f("enemy_hp", s.enemy_hp, SAVED);
  f("enemy_block", s.enemy_block, SAVED);
  f("enemy_strength", s.enemy_strength, SAVED);
  f("enemy_vulnerable", s.enemy_vulnerable, SAVED);
  f("enemy_burn", s.enemy_burn, SAVED);
  f("enemy_paralyze", s.enemy_paralyze, SAVED);
  f("enemy_freeze", s.enemy_freeze, SAVED);
  f("enemy_poison", s.enemy_poison, SAVED);
  f("enemy_stain", s.enemy_stain, SAVED);
  f("enemy_virulent_poison", s.enemy_virulent_poison, SAVED);
  f("enemy_turn", s.enemy_turn, SAVED);
  f("enemy_thorns", s.enemy_thorns, AT_LEAST_0);
  f("enemy_thorns_turns", s.enemy_thorns_turns, AT_LEAST_0);
  f("enemy_skill_thorns", s.enemy_skill_thorns, AT_LEAST_0);
  f("enemy_skill_thorns_turns", s.enemy_skill_thorns_turns, AT_LEAST_0);
  f("enemy_debuff_guard_ready", s.enemy_debuff_guard_ready, SAVED);
  f("enemy_first_hit_strength_ready", s.enemy_first_hit_strength_ready, SAVED);
  f("enemy_decree", s.enemy_decree, SAVED);
  f("enemy_decree_block_ready", s.enemy_decree_block_ready, SAVED);
  f("enemy_book_wall_active", s.enemy_book_wall_active, SAVED);
  f("enemy_word_blocks", s.enemy_word_blocks, AT_LEAST_0);
  f("enemy_script_layers", s.enemy_script_layers, REPAIRED);
  f("enemy_revive_ready", s.enemy_revive_ready, REPAIRED);
  f("enemy_phase_shift_ready", s.enemy_phase_shift_ready, REPAIRED);
  f("enemy_thresholds_triggered", s.enemy_thresholds_triggered, SAVED);
  f("enemy_sealed_cards", s.enemy_sealed_cards, SAVED);
  f("priest_faith_active", s.priest_faith_active, SAVED);
  f("priest_faith_entry_hp", s.priest_faith_entry_hp, AT_LEAST_0);
  f("priest_faith", s._priest_faith, REPAIRED);

  f("player_block", s.player_block, SAVED);
  f("player_persistent_block", s.player_persistent_block, SAVED);
  f("player_persistent_block_turns", s.player_persistent_block_turns, SAVED);
  f("player_energy", s.player_energy, SAVED);
  f("player_strength", s.player_strength, SAVED);
  f("player_weak", s.player_weak, AT_LEAST_0);
  f("player_vulnerable", s.player_vulnerable, AT_LEAST_0);
  f("player_energy_delay", s.player_energy_delay, AT_LEAST_0);
  f("player_draw_reduction", s.player_draw_reduction, AT_LEAST_0);
  f("player_skill_tax", s.player_skill_tax, AT_LEAST_0);
  f("player_prayer", s.player_prayer, saved_cap(SaveCap::prayer));
  f("player_regeneration", s.player_regeneration, AT_LEAST_0);
  f("prayer_each_turn", s.prayer_each_turn, AT_LEAST_0);
  f("overflow_healing_to_block_active", s.overflow_healing_to_block_active, SAVED);
  f("player_upgrade_suppressed_turns", s.player_upgrade_suppressed_turns, AT_LEAST_0);
  f("player_smear_tax", s.player_smear_tax, AT_LEAST_0);
  f("player_glare", s.player_glare, AT_LEAST_0);
  f("player_dampen_block_turns", s.player_dampen_block_turns, AT_LEAST_0);
  f("player_next_turn_discard", s.player_next_turn_discard, AT_LEAST_0);
  f("player_cards_played_this_turn", s.player_cards_played_this_turn, AT_LEAST_0);
  f("player_cards_played_last_turn", s.player_cards_played_last_turn, AT_LEAST_0);
  f("player_card_types_this_turn", s.player_card_types_this_turn, SAVED);
  f("player_card_types_last_turn", s.player_card_types_last_turn, SAVED);

  f("draw_pile", s.draw_pile, SAVED);
  f("discard_pile", s.discard_pile, SAVED);
  f("exhaust_pile", s.exhaust_pile, SAVED);
  f("hand", s.hand, SAVED);
  f("battle_log", s.battle_log, REPAIRED);
  f("pending_combat_choice", s.pending_combat_choice, UNSAVED);
  f("combat_animating", s.combat_animating, UNSAVED);

  f("priest_penance", s.priest_penance, saved_cap(SaveCap::penance));
  f("priest_penance_each_turn", s.priest_penance_each_turn, AT_LEAST_0);
  f("ninja_venom_blade", s.ninja_venom_blade, AT_LEAST_0);
  f("ninja_traps", s.ninja_traps, saved_cap(SaveCap::traps));
  f("ninja_traps_each_turn", s.ninja_traps_each_turn, AT_LEAST_0);
  f("ninja_combo", s.ninja_combo, AT_LEAST_0);
  f("merchant_profit", s.merchant_profit, AT_LEAST_0);
  f("merchant_goods", s.merchant_goods, saved_cap(SaveCap::merchant_goods));
  f("merchant_debt", s.merchant_debt, AT_LEAST_0);
  f("merchant_credit_rating", s.merchant_credit_rating, saved_range(0, 9));
  f("merchant_money", s.merchant_money, AT_LEAST_0);
  f("merchant_turn_volume", s.merchant_turn_volume, AT_LEAST_0);
  f("merchant_trade_chain", s.merchant_trade_chain, AT_LEAST_0);
  f("merchant_last_cashflow_direction", s.merchant_last_cashflow_direction, saved_range(-1, 1));
  f("merchant_interest", s.merchant_interest, AT_LEAST_0);
  f("merchant_supply", s.merchant_supply, AT_LEAST_0);
  f("merchant_dividend_rate", s.merchant_dividend_rate, AT_LEAST_0);
  f("merchant_dividend_cap", s.merchant_dividend_cap, AT_LEAST_0);
  f("swordsman_sword_intent", s.swordsman_sword_intent, saved_cap(SaveCap::sword_intent));
  f("swordsman_counter", s.swordsman_counter, AT_LEAST_0);
  f("swordsman_marks", s.swordsman_marks, saved_cap(SaveCap::sword_marks));
  f("swordsman_marks_each_turn", s.swordsman_marks_each_turn, AT_LEAST_0);
  f("swordsman_stance", s.swordsman_stance, REPAIRED);

  f("expansion_resources", s.expansion_resources, REPAIRED);
  f("expansion_resource_each_turn", s.expansion_resource_each_turn, REPAIRED);
  f("expansion_astrology_phase", s.expansion_astrology_phase, REPAIRED);
  f("expansion_astrology_lock", s.expansion_astrology_lock, AT_LEAST_0);
  f("expansion_astrology_forecast", s.expansion_astrology_forecast, SAVED);
  f("expansion_music_notes", s.expansion_music_notes, SAVED);
  f("expansion_scheduled_effects", s.expansion_scheduled_effects, SAVED);

  f("witch_free_skill_ready", s.witch_free_skill_ready, SAVED);
  f("witch_codex_count", s.witch_codex_count, SAVED);
  f("witch_fusion_active", s.witch_fusion_active, SAVED);
  f("witch_oversaturate_active", s.witch_oversaturate_active, SAVED);
  f("witch_damnation_count", s.witch_damnation_count, SAVED);
  f("witch_familiar", s.witch_familiar, SAVED);
  f("witch_familiar_auto_used", s.witch_familiar_auto_used, SAVED);
  f("witch_familiar_auto_bonus", s.witch_familiar_auto_bonus, AT_LEAST_0);
  f("witch_command_multiplier", s.witch_command_multiplier, saved_at_least(1));
  f("witch_instability", s.witch_instability, AT_LEAST_0);
  f("witch_instability_draw_each_turn", s.witch_instability_draw_each_turn, AT_LEAST_0);
  f("witch_instability_draw_used", s.witch_instability_draw_used, SAVED);
  f("witch_instability_waiver", s.witch_instability_waiver, SAVED);
  f("witch_command_on_instability_limit", s.witch_command_on_instability_limit, AT_LEAST_0);
  f("witch_command_on_instability_used", s.witch_command_on_instability_used, AT_LEAST_0);
  f("witch_forbidden_page_count", s.witch_forbidden_page_count, AT_LEAST_0);
  f("witch_resolving_familiar", s.witch_resolving_familiar, UNSAVED);

  f("crane_feather_pending", s.crane_feather_pending, SAVED);
  f("ink_vein_card_count", s.ink_vein_card_count, AT_LEAST_0);
  f("buff_combat_flags", s.buff_combat_flags, SAVED);
  f("reflection_mirror_ready", s.reflection_mirror_ready, SAVED);
  f("ember_sealing_wax_ready", s.ember_sealing_wax_ready, SAVED);
  f("cracked_bronze_bell_ready", s.cracked_bronze_bell_ready, SAVED);
  f("first_attack_ready", s.first_attack_ready, SAVED);
  f("first_skill_ready", s.first_skill_ready, SAVED);
  f("talent_first_attack_ready", s.talent_first_attack_ready, SAVED);
  f("talent_first_attack_cost_ready", s.talent_first_attack_cost_ready, SAVED);
  f("talent_break_ready", s.talent_break_ready, SAVED);
  f("talent_cinnabar_ready", s.talent_cinnabar_ready, SAVED);

  f("attack_cards_played_this_turn", s.attack_cards_played_this_turn, SAVED);
  f("skill_cards_played_this_turn", s.skill_cards_played_this_turn, SAVED);
  f("relic_cards_played_this_turn", s.relic_cards_played_this_turn, AT_LEAST_0);
  f("buff_turn_flags", s.buff_turn_flags, SAVED);
  f("phoenix_pendant_primed", s.phoenix_pendant_primed, SAVED);
  f("phoenix_pendant_used", s.phoenix_pendant_used, SAVED);
  f("trifold_paper_armor_ready", s.trifold_paper_armor_ready, SAVED);
  f("remnant_bookmark_ready", s.remnant_bookmark_ready, SAVED);
  f("cicada_shell_ready", s.cicada_shell_ready, SAVED);
  f("reverse_writing_talisman_ready", s.reverse_writing_talisman_ready, SAVED);
  f("bottomless_inkpot_ready", s.bottomless_inkpot_ready, SAVED);

  f("multiplayer_combat_base_state", s.multiplayer_combat_base_state, UNSAVED);
  f("combat_rest_record", s.combat_rest_record, UNSAVED);
  f("combat_rest_digest", s.combat_rest_digest, UNSAVED);
}

// ---------------------------------------------------------------------------------------------------
// Settings the rules read.

struct SettingsState {
  std::string language = "zh_CN";
  double animation_speed = 1.0;
  bool screen_shake_enabled = true;
  double music_volume = 0.7;
  double sfx_volume = 0.8;
  bool fullscreen_enabled = false;
  bool vsync_enabled = true;
  int64_t window_width = 1280, window_height = 720;
  bool opening_comic_seen = false;
  Value controller_bindings = Value::object();
  bool controller_vibration_enabled = true;
  bool controller_light_enabled = true;
};

template <StateOf<SettingsState> S, class F>
void visit_fields(S& s, F&& f) {
  f("language", s.language, SAVED);
  f("animation_speed", s.animation_speed, SAVED);
  f("screen_shake_enabled", s.screen_shake_enabled, SAVED);
  f("music_volume", s.music_volume, SAVED);
  f("sfx_volume", s.sfx_volume, SAVED);
  f("fullscreen_enabled", s.fullscreen_enabled, SAVED);
  f("vsync_enabled", s.vsync_enabled, SAVED);
  f("window_width", s.window_width, SAVED);
  f("window_height", s.window_height, SAVED);
  f("opening_comic_seen", s.opening_comic_seen, SAVED);
  f("controller_bindings", s.controller_bindings, SAVED);
  f("controller_vibration_enabled", s.controller_vibration_enabled, SAVED);
  f("controller_light_enabled", s.controller_light_enabled, SAVED);
}

// ---------------------------------------------------------------------------------------------------
// Co-op state.

struct MultiplayerState {
  // Transaction keys ("owner:request") already written to the battle log.
  std::set<std::string> multiplayer_logged_card_actions;
  int64_t multiplayer_map_seed = 0;
  bool multiplayer_applying_node = false;  // a co-op node choice is being applied
  // Raised by every run start and never reset, so a combat-sync retry of an older run is stale.
  int64_t multiplayer_combat_sync_generation = 0;
  int64_t multiplayer_pending_card_index = -1;
  int64_t multiplayer_round_number = -1;
  int64_t multiplayer_enemy_phase_started_round = -1;
  // The co-op chat lines; emptied when a co-op run is left from the pause menu.
  Value multiplayer_chat_messages = Value::array();
  // The card lock: this member holds the host's lock for its current request; the request being
  // played; a pending-card flight already started for that request.
  bool multiplayer_card_action_active = false;
  int64_t multiplayer_current_action_request = 0;
  bool multiplayer_pending_card_feedback = false;
  int64_t multiplayer_pending_card_feedback_request = 0;
  // The enemy round: being resolved on this member; what its retaliation (counters, ambush traps)
  // would deal before block and the strength its unblocked hits gave, for the host's finish.
  bool multiplayer_resolving_enemy_round = false;
  int64_t multiplayer_round_retaliation_raw = 0;
  int64_t multiplayer_round_unblocked_strength = 0;
  // Round bookkeeping by member, the last round messages sent (re-sent on retry) and the sync line.
  Value multiplayer_turn_ready_states = Value::object();
  Value multiplayer_round_results = Value::object();
  Value multiplayer_turn_ready_payload = Value::object();
  Value multiplayer_enemy_phase_payload = Value::object();
  Value multiplayer_round_result_payload = Value::object();
  std::string multiplayer_sync_status;
  // This member has ended its turn; has fallen in this combat.
  bool multiplayer_local_turn_ready = false;
  bool multiplayer_player_defeated = false;
  // The co-op status line shown on the co-op pages; re-expressed when the language changes.
  std::string multiplayer_status_message;
  // The party chat is open (its input shown and focused).
  bool multiplayer_chat_input_active = false;

  // The co-op combat start: the combat's id (`current_row` when it began), the host's stored
  // combat_ready states by member, the start is being synchronised, the host's begin was applied.
  int64_t multiplayer_combat_id = 0;
  Value multiplayer_combat_ready_states = Value::object();
  bool multiplayer_combat_syncing = false;
  bool multiplayer_combat_authoritative_started = false;
  // The card lock as this member sees it (owner id, request id, monotonic ms it was last seen
  // alive), and the orders of grants.
  int64_t multiplayer_host_action_owner = 0;
  int64_t multiplayer_host_action_request = 0;
  int64_t multiplayer_host_action_started_msec = 0;
  int64_t multiplayer_latest_card_order = 0;
  int64_t multiplayer_host_card_order = 0;
  // Host-kept records: waiting requests (oldest first), the active grant, the last commit, every
  // commit by transaction key, and (every member) the cancelled transactions by key.
  Value multiplayer_host_action_queue = Value::array();
  Value multiplayer_host_action_grant_payload = Value::object();
  Value multiplayer_last_card_commit_payload = Value::object();
  Value multiplayer_card_commit_history = Value::object();
  Value multiplayer_cancelled_card_actions = Value::object();
  // The local request in flight: its card, the request whose grant was accepted, the result sent.
  Value multiplayer_pending_card_record = Value::object();
  int64_t multiplayer_executed_action_request = 0;
  Value multiplayer_last_card_result_payload = Value::object();
  // Clock times of the last card_state_request and card_action_heartbeat sent; seconds toward the
  // next watchdog tick.
  int64_t multiplayer_last_recovery_request_msec = 0;
  int64_t multiplayer_last_action_heartbeat_msec = 0;
  double multiplayer_watchdog_elapsed = 0;
  // Request ids of local plays: raised for every queued play and never reset, so they only grow.
  int64_t multiplayer_action_request_counter = 0;
  // Host: the last round commit of this combat, kept to answer late reports.
  Value multiplayer_last_round_commit_payload = Value::object();
};

template <StateOf<MultiplayerState> S, class F>
void visit_fields(S& s, F&& f) {
  f("multiplayer_logged_card_actions", s.multiplayer_logged_card_actions, UNSAVED);
  f("multiplayer_map_seed", s.multiplayer_map_seed, UNSAVED);
  f("multiplayer_applying_node", s.multiplayer_applying_node, UNSAVED);
  f("multiplayer_combat_sync_generation", s.multiplayer_combat_sync_generation, UNSAVED);
  f("multiplayer_pending_card_index", s.multiplayer_pending_card_index, UNSAVED);
  f("multiplayer_round_number", s.multiplayer_round_number, UNSAVED);
  f("multiplayer_enemy_phase_started_round", s.multiplayer_enemy_phase_started_round, UNSAVED);
  f("multiplayer_chat_messages", s.multiplayer_chat_messages, UNSAVED);
  f("multiplayer_card_action_active", s.multiplayer_card_action_active, UNSAVED);
  f("multiplayer_current_action_request", s.multiplayer_current_action_request, UNSAVED);
  f("multiplayer_pending_card_feedback", s.multiplayer_pending_card_feedback, UNSAVED);
  f("multiplayer_pending_card_feedback_request", s.multiplayer_pending_card_feedback_request, UNSAVED);
  f("multiplayer_resolving_enemy_round", s.multiplayer_resolving_enemy_round, UNSAVED);
  f("multiplayer_round_retaliation_raw", s.multiplayer_round_retaliation_raw, UNSAVED);
  f("multiplayer_round_unblocked_strength", s.multiplayer_round_unblocked_strength, UNSAVED);
  f("multiplayer_turn_ready_states", s.multiplayer_turn_ready_states, UNSAVED);
  f("multiplayer_round_results", s.multiplayer_round_results, UNSAVED);
  f("multiplayer_turn_ready_payload", s.multiplayer_turn_ready_payload, UNSAVED);
  f("multiplayer_enemy_phase_payload", s.multiplayer_enemy_phase_payload, UNSAVED);
  f("multiplayer_round_result_payload", s.multiplayer_round_result_payload, UNSAVED);
  f("multiplayer_sync_status", s.multiplayer_sync_status, UNSAVED);
  f("multiplayer_local_turn_ready", s.multiplayer_local_turn_ready, UNSAVED);
  f("multiplayer_player_defeated", s.multiplayer_player_defeated, UNSAVED);
  f("multiplayer_status_message", s.multiplayer_status_message, UNSAVED);
  f("multiplayer_chat_input_active", s.multiplayer_chat_input_active, UNSAVED);
  f("multiplayer_combat_id", s.multiplayer_combat_id, UNSAVED);
  f("multiplayer_combat_ready_states", s.multiplayer_combat_ready_states, UNSAVED);
  f("multiplayer_combat_syncing", s.multiplayer_combat_syncing, UNSAVED);
  f("multiplayer_combat_authoritative_started", s.multiplayer_combat_authoritative_started, UNSAVED);
  f("multiplayer_host_action_owner", s.multiplayer_host_action_owner, UNSAVED);
  f("multiplayer_host_action_request", s.multiplayer_host_action_request, UNSAVED);
  f("multiplayer_host_action_started_msec", s.multiplayer_host_action_started_msec, UNSAVED);
  f("multiplayer_latest_card_order", s.multiplayer_latest_card_order, UNSAVED);
  f("multiplayer_host_card_order", s.multiplayer_host_card_order, UNSAVED);
  f("multiplayer_host_action_queue", s.multiplayer_host_action_queue, UNSAVED);
  f("multiplayer_host_action_grant_payload", s.multiplayer_host_action_grant_payload, UNSAVED);
  f("multiplayer_last_card_commit_payload", s.multiplayer_last_card_commit_payload, UNSAVED);
  f("multiplayer_card_commit_history", s.multiplayer_card_commit_history, UNSAVED);
  f("multiplayer_cancelled_card_actions", s.multiplayer_cancelled_card_actions, UNSAVED);
  f("multiplayer_pending_card_record", s.multiplayer_pending_card_record, UNSAVED);
  f("multiplayer_executed_action_request", s.multiplayer_executed_action_request, UNSAVED);
  f("multiplayer_last_card_result_payload", s.multiplayer_last_card_result_payload, UNSAVED);
  f("multiplayer_last_recovery_request_msec", s.multiplayer_last_recovery_request_msec, UNSAVED);
  f("multiplayer_last_action_heartbeat_msec", s.multiplayer_last_action_heartbeat_msec, UNSAVED);
  f("multiplayer_watchdog_elapsed", s.multiplayer_watchdog_elapsed, UNSAVED);
  f("multiplayer_action_request_counter", s.multiplayer_action_request_counter, UNSAVED);
  f("multiplayer_last_round_commit_payload", s.multiplayer_last_round_commit_payload, UNSAVED);
}

}  // namespace qv
