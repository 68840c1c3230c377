/*
 * Keeps the witch's current familiar and her instability counter in g.combat and resolves what
 * they do. Commands, automatic triggers and the choir all go through activate_witch_familiar_once,
 * which raises a shared resolving flag around the effect so that automatic triggers stay quiet
 * meanwhile. The two mechanics feed each other: gaining instability may command the familiar, and
 * so may an eruption. Since the tasks can suspend, their counters and once-marks are written
 * before the awaits that could come back to them. Activation tasks pass up the number of cards
 * drawn.
 */
#include "combat/familiars.h"

#include <algorithm>
#include <vector>

#include "combat/block_heal.h"
#include "combat/buffs.h"
#include "combat/damage.h"
#include "combat/enemy_party.h"
#include "combat/piles.h"
#include "combat/statuses.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "core/value.h"
#include "game/battle_log.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"

namespace qv {

namespace {

constexpr int64_t RAVEN_DAMAGE = 5;
constexpr int64_t TOAD_STAIN = 2;
constexpr int64_t STOAT_BLOCK = 4;
constexpr int64_t ERUPTION_STACKS = 3;
constexpr int64_t ERUPTION_COST = 5;
constexpr int64_t ERUPTION_COST_WAIVED = 2;
constexpr int64_t INSURANCE_DAMAGE = 6;
constexpr int64_t FORBIDDEN_PAGE_COMMANDS = 2;
constexpr int64_t FORBIDDEN_PAGE_NEGATIVES = 3;

bool is_witch_familiar(std::string_view id) {
  return std::find(std::begin(WITCH_FAMILIARS), std::end(WITCH_FAMILIARS), id) != std::end(WITCH_FAMILIARS);
}

// The familiar an automatic event wakes: the events come in the familiars' order.
std::string_view familiar_for_event(std::string_view event_id) {
  // Paired by index with WITCH_FAMILIARS: "debuff" stands at 2 and so wakes "toad". Changing the
  // order of one array alone would pair events with other familiars, and a longer EVENTS would
  // read past the end of the familiars.
  constexpr std::string_view EVENTS[] = {"skill", "exhaust", "debuff", "defense"};
  for (size_t i = 0; i < std::size(EVENTS); ++i)
    if (EVENTS[i] == event_id) return WITCH_FAMILIARS[i];
  // An unknown event gives an empty view, which the automatic trigger takes as nothing to wake.
  return {};
}

std::string familiar_display_name(const Game& g, std::string_view id) {
  return localized(g, witch_familiar_name(id));
}

// Looks for "familiar_" plus the id, then falls back to the shared "familiar" entry. That entry
// must be in the status table, because its pointer is dereferenced directly.
const StatusInfo& familiar_status_info(std::string_view familiar_id) {
  std::string key = "familiar_";
  key += familiar_id;
  if (const StatusInfo* info = find_status_info(key)) return *info;
  return *find_status_info("familiar");
}

bool has_command_key(const Value& entry) {
  const Value card = Data::card_value(entry);
  return has(card, "command_familiar") || has(card, "command_if_familiar");
}

// The witch's skill cards a codex may grant: her pool's skills, less the codex itself.
const std::vector<std::string>& codex_candidates() {
  // Filled on the first call and kept for the rest of the run, so card data has to be loaded
  // before then. The pool's order is kept, and the codex picks by index into it.
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> out;
    for (const std::string& id : Data::card_pool("witch")) {
      if (id == "witch_codex") continue;
      const Value* card = Data::CARDS().find(id);
      if (card && get_string(*card, "type") == "技能") out.push_back(id);
    }
    return out;
  }();
  return ids;
}

// Answers the cards drawn, so only the black cat can give more than 0. An id that matches no
// branch does nothing and answers 0.
Task<int64_t> apply_familiar_effect(Game& g, std::string_view id) {
  CombatState& c = g.combat;
  if (id == "black_cat") {
    const int64_t drawn = draw_cards(g, 1);
    add_battle_log(g, "黑猫使你抽取 1 张牌。");
    co_return drawn;
  }
  if (id == "raven") {
    // The damage lands before any await, so combat state is settled while the effects play. The
    // attack effect shows the nominal 5, the damage effect what was really dealt, and it is left
    // out when that is 0.
    const int64_t dealt = damage_enemy(g, RAVEN_DAMAGE);
    add_battle_log(g, "乌鸦造成 %d 点伤害。", {dealt});
    g.presentation->animate_hp_bar(g, FxTarget::enemy, c.enemy_hp);
    co_await play_combat_fx(g, "attack", FxTarget::player, FxTarget::enemy, RAVEN_DAMAGE, 0.25);
    if (dealt > 0) co_await play_damage_fx(g, FxTarget::enemy, dealt, "physical", 0.3);
    co_return 0;
  }
  if (id == "toad") {
    const StatusId status = apply_enemy_stain(g, TOAD_STAIN);
    co_await play_combat_fx(g, status, FxTarget::player, FxTarget::enemy, TOAD_STAIN, 0.3);
    co_return 0;
  }
  if (id == "stoat") {
    const int64_t gained = gain_player_block(g, STOAT_BLOCK);
    add_battle_log(g, "白鼬使你获得 %d 点格挡。", {gained});
    co_await play_combat_fx(g, "shield", FxTarget::player, FxTarget::player, gained, 0.28);
    co_return 0;
  }
  co_return 0;
}

}  // namespace

std::string witch_familiar_name(std::string_view familiar_id) {
  if (familiar_id == "black_cat") return "黑猫";
  if (familiar_id == "raven") return "乌鸦";
  if (familiar_id == "toad") return "蟾蜍";
  if (familiar_id == "stoat") return "白鼬";
  return "使魔";
}

std::string witch_familiar_description(std::string_view familiar_id) {
  return std::string(familiar_status_info(familiar_id).desc);
}

std::string witch_familiar_description(const Game& g, std::string_view familiar_id) {
  return localized(g, familiar_status_info(familiar_id).desc);
}

void summon_witch_familiar(Game& g, std::string_view familiar_id) {
  if (!is_witch_familiar(familiar_id)) return;
  g.combat.witch_familiar = std::string(familiar_id);
  g.services->record_familiar(familiar_id);
  add_battle_log(g, "召唤了%s。", {familiar_display_name(g, familiar_id)});
  // The buff is tested first, so the once-per-combat check is not even asked while another buff is
  // active.
  if (active_buff_is(g, "witch_familiar_roster") && buff_combat_once(g, "familiar_roster")) {
    draw_cards(g, 1);
    gain_player_block(g, 4);
    add_battle_log(g, "使魔轮班表抽 1 张牌并获得 4 点格挡。");
  }
}

Task<int64_t> activate_witch_familiar_once(Game& g, std::string familiar_id) {
  CombatState& c = g.combat;
  // Copied into a local before the await, so the effect keeps its familiar even if the current one
  // changes meanwhile. A given id need not be the summoned familiar, which is how the choir and
  // the council pick use this.
  const std::string id = familiar_id.empty() ? c.witch_familiar : std::move(familiar_id);
  if (id.empty()) co_return 0;
  g.services->record_familiar(id);
  // Kept and put back rather than cleared, so a nested activation cannot end an outer one.
  const bool was_resolving = c.witch_resolving_familiar;
  c.witch_resolving_familiar = true;
  const int64_t drawn = co_await apply_familiar_effect(g, id);
  c.witch_resolving_familiar = was_resolving;
  co_return drawn;
}

Task<int64_t> command_witch_familiar(Game& g, int64_t times) {
  CombatState& c = g.combat;
  if (c.witch_familiar.empty() || times <= 0) co_return 0;
  // A multiplier below 1 counts as 1. The echo is added after the multiplication and is not
  // multiplied itself: 2 times with a multiplier of 3 make 6, or 7 with the echo.
  int64_t activations = times * std::max<int64_t>(1, c.witch_command_multiplier);
  if (active_buff_is(g, "witch_command_echo") && buff_combat_once(g, "command_echo")) {
    ++activations;
    add_battle_log(g, "指使回响额外触发 1 次。");
  }
  g.services->record_familiar_commands(activations);
  int64_t drawn = 0;
  // No id is passed, so each activation reads the current familiar anew. One dismissed midway
  // leaves the remaining activations without effect, and one replaced midway hands them to its
  // successor.
  for (int64_t i = 0; i < activations; ++i) drawn += co_await activate_witch_familiar_once(g);
  co_return drawn;
}

Task<int64_t> trigger_witch_familiar_auto(Game& g, std::string event_id) {
  CombatState& c = g.combat;
  const std::string_view familiar = familiar_for_event(event_id);
  // The resolving flag is tested before the mark is set, so a trigger refused while another
  // familiar acts does not use up the turn's chance.
  if (familiar.empty() || c.witch_familiar != familiar || c.witch_resolving_familiar) co_return 0;
  if (!c.witch_familiar_auto_used.is_object()) c.witch_familiar_auto_used = Value::object();
  // A restored mark counts by its key alone, whatever value it holds.
  if (c.witch_familiar_auto_used.contains(familiar)) co_return 0;
  // Marked before the first await. Between two activations of the loop below the resolving flag
  // may be down, and then this mark is what keeps the same event from starting a second run.
  c.witch_familiar_auto_used[std::string(familiar)] = true;
  // A negative bonus counts as 0; a bonus of 2 gives 3 activations.
  const int64_t activations = 1 + std::max<int64_t>(0, c.witch_familiar_auto_bonus);
  int64_t drawn = 0;
  for (int64_t i = 0; i < activations; ++i)
    drawn += co_await activate_witch_familiar_once(g, std::string(familiar));
  co_return drawn;
}

Task<int64_t> activate_witch_familiar_choir(Game& g, int64_t repeats) {
  int64_t drawn = 0;
  for (int64_t r = 0; r < repeats; ++r) {
    for (std::string_view familiar : WITCH_FAMILIARS) {
      // Tested before each familiar rather than once a round, so a kill by the raven keeps the
      // toad and the stoat from acting. The cards drawn so far are still answered.
      if (combat_enemy_defeated(g)) co_return drawn;
      drawn += co_await activate_witch_familiar_once(g, std::string(familiar));
    }
  }
  co_return drawn;
}

int64_t tutor_familiar_command_cards(Game& g, int64_t amount) {
  CombatState& c = g.combat;
  int64_t moved = 0;
  for (int64_t i = 0; i < amount; ++i) {
    if (c.hand.size() >= HAND_LIMIT) break;
    // Collected anew for every card, because the erase below shifts the indices. Each match is
    // equally likely, whatever its place in the pile.
    std::vector<size_t> positions;
    for (size_t p = 0; p < c.draw_pile.size(); ++p)
      if (has_command_key(c.draw_pile[p])) positions.push_back(p);
    if (positions.empty()) break;
    const size_t pick = positions[g.shell.rng.bounded(static_cast<uint32_t>(positions.size()))];
    c.hand.push_back(std::move(c.draw_pile[pick]));
    // The moved-from slot is erased at once, so the pile never keeps an emptied entry.
    c.draw_pile.erase(c.draw_pile.begin() + static_cast<std::ptrdiff_t>(pick));
    ++moved;
  }
  if (moved > 0) {
    add_battle_log(g, "使魔召请从抽牌堆找到了 %d 张指使牌。", {moved});
    return moved;
  }
  const int64_t drawn = draw_cards(g, 1);
  if (drawn > 0) add_battle_log(g, "抽牌堆没有指使牌，改为抽取 1 张牌。");
  return drawn;
}

// Clears the mark of the current familiar alone; those of the others stay. Answers true whenever a
// familiar is present, even if its mark was not set.
bool refresh_current_familiar_auto(Game& g) {
  CombatState& c = g.combat;
  if (c.witch_familiar.empty()) return false;
  if (c.witch_familiar_auto_used.is_object()) c.witch_familiar_auto_used.erase(c.witch_familiar);
  add_battle_log(g, "使魔庇护重置了%s的自动触发。", {familiar_display_name(g, c.witch_familiar)});
  return true;
}

std::string dismiss_current_witch_familiar(Game& g) {
  CombatState& c = g.combat;
  if (c.witch_familiar.empty()) return {};
  std::string id = std::move(c.witch_familiar);
  // A moved-from string has no guaranteed content, and an empty id is how the other functions
  // recognise that no familiar is there.
  c.witch_familiar.clear();
  add_battle_log(g, "遣散了%s。", {familiar_display_name(g, id)});
  return id;
}

int64_t stabilize_witch_instability(Game& g, int64_t amount) {
  CombatState& c = g.combat;
  // Both sides are floored at 0: removing 5 from 3 stacks takes 3, and a negative amount takes
  // nothing.
  const int64_t removed = std::min(std::max<int64_t>(0, c.witch_instability), std::max<int64_t>(0, amount));
  c.witch_instability -= removed;
  if (removed > 0) add_battle_log(g, "收束了 %d 层失控。", {removed});
  return removed;
}

Task<int64_t> gain_witch_instability(Game& g, int64_t amount) {
  CombatState& c = g.combat;
  const int64_t gained = std::max<int64_t>(0, amount);
  if (gained == 0) co_return 0;
  // A counter below 0 counts as 0, so the whole gain always shows in the total.
  c.witch_instability = std::max<int64_t>(0, c.witch_instability) + gained;
  g.services->record_instability(c.witch_instability);
  add_battle_log(g, "获得 %d 层失控，当前共 %d 层。", {gained, c.witch_instability});
  if (c.witch_instability_draw_each_turn > 0 && !c.witch_instability_draw_used) {
    c.witch_instability_draw_used = true;
    const int64_t drawn = draw_cards(g, c.witch_instability_draw_each_turn);
    if (drawn > 0) add_battle_log(g, "事故记录使你抽取 %d 张牌。", {drawn});
  }
  if (std::max<int64_t>(0, c.witch_command_on_instability_used) < c.witch_command_on_instability_limit) {
    // Counted before the command runs, so that a further gain reached from inside it already sees
    // this use and cannot pass the limit.
    c.witch_command_on_instability_used = std::max<int64_t>(0, c.witch_command_on_instability_used) + 1;
    co_await command_witch_familiar(g, 1);
  }
  co_return gained;
}

Task<bool> tick_witch_instability(Game& g) {
  CombatState& c = g.combat;
  // Whole groups of 3 only: 7 stacks give 2 eruptions and leave 1. The number is fixed here, so
  // stacks gained during the loop wait for the next tick.
  const int64_t eruptions = std::max<int64_t>(0, c.witch_instability) / ERUPTION_STACKS;
  if (eruptions == 0) co_return false;
  // Every eruption's stacks go at once, so a fight ending mid-way leaves them spent.
  c.witch_instability -= eruptions * ERUPTION_STACKS;
  const int64_t cost = c.witch_instability_waiver ? ERUPTION_COST_WAIVED : ERUPTION_COST;
  for (int64_t e = 0; e < eruptions; ++e) {
    int64_t& hp = g.run.player_hp;
    int64_t lost = std::min(std::max<int64_t>(0, hp), cost);
    // The guard stands last in the condition and is asked only when the loss would be deadly. With
    // 4 hp and a cost of 5, lost is first capped at 4; a guard that triggers lowers it to 3 and
    // leaves 1 hp.
    if (!c.priest_faith_active && hp > 0 && lost >= hp && trigger_buff_fatal_guard(g)) {
      lost = std::max<int64_t>(0, hp - 1);
    }
    hp = std::max<int64_t>(0, hp - lost);
    register_buff_player_damage(g, lost);
    g.services->record_hp_lost(lost);
    add_battle_log(g, "失控爆发使你失去 %d 点生命，剩余 %d 层失控。", {lost, c.witch_instability});
    g.presentation->animate_hp_bar(g, FxTarget::player, hp);
    co_await play_damage_fx(g, FxTarget::player, lost, "direct", 0.34);

    if (active_buff_is(g, "witch_instability_insurance") && buff_combat_once(g, "instability_insurance")) {
      const int64_t dealt = damage_enemy(g, INSURANCE_DAMAGE);
      add_battle_log(g, "失控保险对敌人造成 %d 点伤害。", {dealt});
      g.presentation->animate_hp_bar(g, FxTarget::enemy, c.enemy_hp);
    }
    // Runs once per page for each eruption: 2 pages command twice and bring negative effects
    // twice, in alternation.
    for (int64_t p = 0; p < c.witch_forbidden_page_count; ++p) {
      co_await command_witch_familiar(g, FORBIDDEN_PAGE_COMMANDS);
      co_await apply_random_negative_effects(g, FORBIDDEN_PAGE_NEGATIVES);
    }
    // Tested after the insurance and the pages, so they still belong to the eruption that ended
    // the fight; only later eruptions are dropped.
    if (combat_enemy_defeated(g) || g.run.player_hp <= 0) break;
  }
  co_return g.run.player_hp <= 0;
}

int64_t grant_witch_codex_cards(Game& g) {
  CombatState& c = g.combat;
  if (c.witch_codex_count <= 0 || !is_character(g, "witch")) return 0;
  const std::vector<std::string>& candidates = codex_candidates();
  if (candidates.empty()) return 0;
  std::vector<std::string> granted;
  for (int64_t i = 0; i < c.witch_codex_count; ++i) {
    if (c.hand.size() >= HAND_LIMIT) break;
    // Picks with replacement, so the same card can come twice in one turn.
    const std::string& id = candidates[g.shell.rng.bounded(static_cast<uint32_t>(candidates.size()))];
    Value entry = make_card_entry(id, false);
    set_card_entry_flag(entry, "temporary", true);
    set_card_entry_flag(entry, "free_play", true);
    c.hand.push_back(std::move(entry));
    // The lookup finds its card because codex_candidates only keeps ids that are in CARDS.
    add_battle_log(g, "巫师法典给予一张可免费打出的%s。",
                   {localized(g, get_string(*Data::CARDS().find(id), "name"))});
    granted.push_back(id);
  }
  if (!granted.empty()) g.services->discover_character_cards(granted);
  // Smaller than the codex count when the hand filled up first.
  return static_cast<int64_t>(granted.size());
}

}  // namespace qv
