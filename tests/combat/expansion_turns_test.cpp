/*
 * Checks what the expansion characters do at fixed points of a fight: set-up, opening talent, turn
 * start and turn end, along with scheduled effects, music phrases, astrology, dividends and
 * relics. The usual order is initialize_expansion_combat, then the turn calls, all of them reading
 * and writing the same combat state. Turn start also drives the schedule, so effects queued by a
 * card fire from there, or earlier through resolve_expansion_schedule. Table-driven tests build a
 * fresh harness for each row so that nothing carries over. The last part runs the opening draw as
 * a coroutine and checks that presentation waits do not alter the result.
 */
#include <gtest/gtest.h>

#include "combat/expansion_resources.h"
#include "combat/expansion_turns.h"
#include "combat/resources.h"
#include "combat_fixture.h"
#include "support/recording_presentation.h"

namespace qv {
namespace {

using ExpansionTurns = test::CombatTest;

TEST_F(ExpansionTurns, TalentSetUpAndPerTurnGains) {
  struct Case {
    const char* character;
    const char* buff;
    const char* resource;
    int64_t preset;        // held before the turn start (-1: as set up)
    int64_t after_set_up;  // the resource after initialize_expansion_combat
    int64_t after_turn;    // after one turn start
    int64_t energy;        // energy after set-up, from 3
  };
  // In the first row the scope gives 1 aim at set-up and 1 more at turn start. The opening energy
  // of the last two rows goes from 3 to 4, whereas energy restored by a first-card talent stops at
  // the cap.
  const Case cases[] = {
      {"musketeer", "musketeer_stable_scope", "aim", -1, 1, 2, 3},
      {"musketeer", "musketeer_auto_breech", "bullet", 6, 4, 6, 3},      // at the cap: no gain, no reload
      {"clockmaker", "clockmaker_morning_chime", "chime", -1, 1, 1, 4},  // opening energy past the cap
      {"tomb_raider", "tomb_raider_fearless", "curse", -1, 2, 2, 4},
  };
  for (const Case& k : cases) {
    test::GameHarness fresh;
    fresh.set_character(k.character, k.buff);
    initialize_enemy_party(fresh.game, {"origami_hound"});
    fresh.combat().player_energy = 3;
    initialize_expansion_combat(fresh.game);
    EXPECT_EQ(expansion_resource_value(fresh.game, k.resource), k.after_set_up) << k.buff;
    EXPECT_EQ(fresh.combat().player_energy, k.energy) << k.buff;
    // The preset is written after the set-up checks, so one row can test both the set-up amount
    // and a turn start at the cap.
    if (k.preset >= 0) fresh.combat().expansion_resources[k.resource] = k.preset;
    apply_expansion_turn_start_effects(fresh.game);
    EXPECT_EQ(expansion_resource_value(fresh.game, k.resource), k.after_turn) << k.buff;
    // The empty-gun reload must stay silent in these rows, since it belongs to a musketeer with no
    // bullets.
    EXPECT_EQ(fresh.last_log().find("空仓"), std::string::npos) << k.buff;
  }
}

TEST_F(ExpansionTurns, SetUpClearsTheDialAndKeepsBaseCharactersEmpty) {
  start({"origami_hound"}, "priest");
  c.expansion_astrology_phase = 2;
  c.expansion_astrology_lock = 3;
  c.expansion_astrology_forecast = "moon";
  c.expansion_music_notes = {"gong"};
  c.expansion_scheduled_effects = {Value{{"turns", 1}}};
  c.expansion_resources = Value{{"aim", 4}};
  const int64_t energy = c.player_energy;
  // Set-up has to wipe whatever an earlier fight left: dial, notes, schedule and store. The priest
  // has no expansion resources, so the aim entry disappears as well instead of being set to 0.
  initialize_expansion_combat(g);
  EXPECT_EQ(c.expansion_astrology_phase, 0);
  EXPECT_EQ(c.expansion_astrology_lock, 0);
  EXPECT_EQ(c.expansion_astrology_forecast, "");
  EXPECT_TRUE(c.expansion_music_notes.empty());
  EXPECT_TRUE(c.expansion_scheduled_effects.empty());
  EXPECT_TRUE(c.expansion_resources.empty());
  EXPECT_EQ(c.player_energy, energy);
  // For such a character the turn start and the opening talent must do nothing, so both can be
  // called without testing the character first.
  apply_expansion_turn_start_effects(g);
  apply_expansion_combat_start_talent(g);
  EXPECT_TRUE(c.expansion_resources.empty());
}

TEST_F(ExpansionTurns, OpeningTalentEffects) {
  start({"origami_hound"}, "musketeer", "musketeer_steady_breath");
  initialize_expansion_combat(g);
  apply_expansion_combat_start_talent(g);
  EXPECT_EQ(c.player_block, 5);
  EXPECT_EQ(h.last_log(), "天赋提供 5 点格挡。");
  test::GameHarness high;
  high.set_character("musketeer", "musketeer_high_ground");
  // No set-up call comes before this one; the talent works from the chosen buff alone.
  apply_expansion_combat_start_talent(high.game);
  EXPECT_EQ(high.combat().enemy_vulnerable, 1);
  EXPECT_EQ(high.last_log(), "天赋给予敌人 1 层易伤。");
}

TEST_F(ExpansionTurns, CharacterTurnStartEffects) {
  start({"origami_hound"}, "musketeer");
  c.expansion_resources = Value{{"bullet", 0}};
  // The reload fires only at 0 bullets. The second turn start finds 1 and adds nothing, so waiting
  // does not fill the gun.
  apply_expansion_turn_start_effects(g);
  EXPECT_EQ(expansion_resource_value(g, "bullet"), 1);
  EXPECT_EQ(h.last_log(), "空仓自动装填 1 发弹药。");
  apply_expansion_turn_start_effects(g);
  EXPECT_EQ(expansion_resource_value(g, "bullet"), 1);

  test::GameHarness clock;
  clock.set_character("clockmaker");
  initialize_enemy_party(clock.game, {"origami_hound"});
  clock.combat().expansion_resources = Value{{"future", 5}};
  const int64_t hp = clock.combat().enemy_hp;
  const size_t lines = clock.combat().battle_log.size();
  // Three of the five future are used up, for 6 damage and 6 block in all, and 2 stay for later
  // turns.
  apply_expansion_turn_start_effects(clock.game);
  EXPECT_EQ(expansion_resource_value(clock.game, "future"), 2);
  EXPECT_EQ(clock.combat().enemy_hp, hp - 6);
  EXPECT_EQ(clock.combat().player_block, 6);
  EXPECT_EQ(clock.combat().battle_log.size(), lines) << "no log line";

  struct Tomb {
    int64_t torch, dark, dark_after;
  };
  // Without a torch the dark grows by 1 each turn and stops at 3. With a torch left it stays at 0.
  for (const Tomb& k : {Tomb{0, 0, 1}, Tomb{0, 3, 3}, Tomb{2, 0, 0}}) {
    test::GameHarness tomb;
    tomb.set_character("tomb_raider");
    tomb.combat().expansion_resources = Value{{"torch", k.torch}, {"dark", k.dark}};
    apply_expansion_turn_start_effects(tomb.game);
    EXPECT_EQ(expansion_resource_value(tomb.game, "dark"), k.dark_after) << k.torch << " " << k.dark;
  }
}

TEST_F(ExpansionTurns, AstrologerForecastBeatsLock) {
  start({"origami_hound"}, "astrologer");
  c.expansion_astrology_forecast = "star";
  c.expansion_astrology_lock = 1;
  std::vector<std::pair<int64_t, int64_t>> seen;
  for (int i = 0; i < 3; ++i) {
    apply_expansion_turn_start_effects(g);
    seen.emplace_back(c.expansion_astrology_phase, c.expansion_astrology_lock);
  }
  // On the first turn the forecast sets phase 2 and leaves the lock at 1. On the second the lock
  // holds the phase and runs down to 0. On the third the phase moves on and wraps from 2 to 0, as
  // there are three phases.
  EXPECT_EQ(seen, (std::vector<std::pair<int64_t, int64_t>>{{2, 1}, {2, 0}, {0, 0}}));
  EXPECT_EQ(c.expansion_astrology_forecast, "");
  EXPECT_EQ(astrology_phase_index("moon"), 1);
  // An unknown name gives 0, the same index as the sun, so the result cannot be used to tell
  // whether a name is valid.
  EXPECT_EQ(astrology_phase_index("comet"), 0);
}

TEST_F(ExpansionTurns, AstrologyBonus) {
  start({"origami_hound"}, "astrologer");
  c.expansion_resources = Value{{"eclipse", 4}};
  Value card{{"astrology_aspect", "sun"}, {"phase_bonus", Value{{"damage", 5}}}, {"route_id", "sunmoon"}};
  // The phase is 0 and matches the sun, so the card gets its own 5 plus a route term of 2 from 4
  // eclipse. Block and draw have no entry in phase_bonus and get the route term alone.
  EXPECT_EQ(expansion_astrology_bonus(g, card, "damage"), 7);
  EXPECT_EQ(expansion_astrology_bonus(g, card, "block"), 2);
  EXPECT_EQ(expansion_astrology_bonus(g, card, "draw"), 2);
  c.expansion_astrology_phase = 1;
  // When the phase does not match, the route term is lost too, not just the card's own bonus.
  EXPECT_EQ(expansion_astrology_bonus(g, card, "damage"), 0);
  c.expansion_astrology_phase = 0;
  // A malformed phase_bonus cancels the whole bonus, while a missing one still leaves the route
  // term.
  card["phase_bonus"] = 3;
  EXPECT_EQ(expansion_astrology_bonus(g, card, "damage"), 0) << "a phase bonus that is not a map gives 0";
  card.erase("phase_bonus");
  EXPECT_EQ(expansion_astrology_bonus(g, card, "damage"), 2) << "the route term alone";
  // The eclipse is still in the store, but the bonus belongs to the astrologer alone.
  h.set_character("musician");
  EXPECT_EQ(expansion_astrology_bonus(g, card, "damage"), 0);
}

TEST_F(ExpansionTurns, ChessIntentMatch) {
  start({"missing_page_patrol"}, "chessmaster");  // its first step is a block_attack
  // Braces make a list with one element, while the bare literal passed further down stays a plain
  // string. That is why the two calls with "attack" give different answers.
  auto matches = [&](Value list) {
    return expansion_card_matches_intent(g, Value{{"chess_check_on_intent", list}});
  };
  // A compound intent matches its own name and either of its halves. An empty list, a plain string
  // and a missing key match nothing.
  EXPECT_TRUE(matches(Value{"attack"}));
  EXPECT_TRUE(matches(Value{"block"}));
  EXPECT_TRUE(matches(Value{"block_attack"}));
  EXPECT_FALSE(matches(Value{"buff", "debuff"}));
  EXPECT_FALSE(matches(Value::array()));
  EXPECT_FALSE(matches("attack"));
  EXPECT_FALSE(expansion_card_matches_intent(g, Value::object()));
  // The enemy's turn number picks the step of its pattern, so changing it is enough to change the
  // intent under test.
  c.enemy_turn = 2;  // buff
  EXPECT_TRUE(matches(Value{"buff"}));
  EXPECT_FALSE(matches(Value{"attack"}));
}

TEST_F(ExpansionTurns, MusicPhrases) {
  // The helper builds a skill card and lets the extra keys override it. An empty extra therefore
  // records gong, the note of a skill.
  auto card = [](Value extra) {
    Value c{{"type", "技能"}};
    for (const auto& [k, v] : extra.items()) c[k] = v;
    return c;
  };
  struct Case {
    const char* name;
    std::vector<Value> cards;
    int64_t damage, block, drawn;
    std::vector<std::string> notes_left;
  };
  // Without a note of its own a card takes one from its type: attack zhi, defence yu, skill gong.
  // The third note completes a phrase and empties the list. Order counts: gong yu zhi gives 8
  // damage and 8 block, while zhi yu gong gives 10 block and 1 card. A double note that completes
  // a phrase with its first copy leaves the second to open the next one.
  const Case cases[] = {
      {"wild after gong and yu is zhi: gong yu zhi",
       {card({{"music_note", "gong"}}), card({{"music_note", "yu"}}), card({{"music_wild", true}})},
       8,
       8,
       0,
       {}},
      {"zhi zhi wild is a third zhi",
       {card({{"type", "攻击"}}), card({{"type", "攻击"}}), card({{"music_wild", true}})},
       12,
       0,
       0,
       {}},
      {"three yu",
       {card({{"type", "防御"}}), card({{"type", "防御"}}), card({{"type", "防御"}})},
       0,
       12,
       0,
       {}},
      {"three gong draw 2", {card({}), card({}), card({})}, 0, 0, 2, {}},
      {"zhi yu gong", {card({{"music_note", "zhi"}}), card({{"music_note", "yu"}}), card({})}, 0, 10, 1, {}},
      {"a double note after one note completes a phrase with two copies",
       {card({}), card({{"music_note", "zhi"}, {"music_double_note", true}})},
       5,
       5,
       1,
       {}},
      {"a double note after two notes leaves its second copy",
       {card({{"music_note", "gong"}}), card({{"music_note", "yu"}}),
        card({{"music_note", "zhi"}, {"music_double_note", true}})},
       8,
       8,
       0,
       {"zhi"}},
      {"rest clears two notes and records nothing",
       {card({}), card({{"music_note", "yu"}}), card({{"music_rest", true}, {"music_note", "zhi"}})},
       0,
       0,
       0,
       {}},
      {"repeat last",
       {card({{"music_note", "yu"}}), card({{"music_repeat_last", true}})},
       0,
       0,
       0,
       {"yu", "yu"}},
      {"wild overrides repeat",
       {card({{"music_note", "gong"}}), card({{"music_note", "yu"}}),
        card({{"music_repeat_last", true}, {"music_wild", true}})},
       8,
       8,
       0,
       {}},
      {"repeat with no note takes the card's own",
       {card({{"music_repeat_last", true}, {"type", "攻击"}})},
       0,
       0,
       0,
       {"zhi"}},
  };
  for (const Case& k : cases) {
    test::GameHarness fresh;
    fresh.set_character("musician");
    initialize_enemy_party(fresh.game, {"ink_pool_parasite"});
    initialize_expansion_combat(fresh.game);
    fresh.combat().player_energy = 0;
    // Five cards are enough for the largest draw in the table, 2, so an empty pile cannot cut a
    // result short. The hand starts empty, which lets its size stand for the cards drawn.
    for (int i = 0; i < 5; ++i) fresh.combat().draw_pile.push_back(make_card_entry("strike"));
    // Life is read after set-up and before the first note, so the difference is the damage of the
    // phrases alone.
    const int64_t hp = fresh.combat().enemy_hp;
    for (const Value& played : k.cards) record_expansion_music_note(fresh.game, played);
    EXPECT_EQ(hp - fresh.combat().enemy_hp, k.damage) << k.name;
    EXPECT_EQ(fresh.combat().player_block, k.block) << k.name;
    EXPECT_EQ(static_cast<int64_t>(fresh.combat().hand.size()), k.drawn) << k.name;
    EXPECT_EQ(fresh.combat().expansion_music_notes, k.notes_left) << k.name;
  }
}

TEST_F(ExpansionTurns, PhraseAmountsAreReadBeforeTheirOwnGain) {
  start({"ink_pool_parasite"}, "musician");
  initialize_expansion_combat(g);
  c.expansion_resources["tempo"] = 2;
  c.expansion_resources["song"] = 3;
  c.player_energy = 2;
  const int64_t hp = c.enemy_hp;
  // A plain gong yu zhi gives 8 and 8. Tempo 2 raises the damage to 10 and song 3 raises the block
  // to 11. The phrase also adds 1 tempo; had that been added first, the damage would be 11.
  for (const char* note : {"gong", "yu", "zhi"}) record_expansion_music_note(g, Value{{"music_note", note}});
  EXPECT_EQ(hp - c.enemy_hp, 10);
  EXPECT_EQ(c.player_block, 11);
  EXPECT_EQ(c.player_energy, 3);
  EXPECT_EQ(expansion_resource_value(g, "tempo"), 3);
  // Energy starts above the cap here. Clamping the sum of old energy and gain to the cap would
  // take energy away, so the gain has to be limited instead.
  c.player_energy = 5;
  for (const char* note : {"gong", "yu", "zhi"}) record_expansion_music_note(g, Value{{"music_note", note}});
  EXPECT_EQ(c.player_energy, 5) << "the capped gain never lowers energy";

  test::GameHarness other;
  other.set_character("witch");
  // For any character but the musician the note must not be recorded, or the list would fill up
  // without a phrase to empty it.
  record_expansion_music_note(other.game, Value{{"music_note", "gong"}});
  EXPECT_TRUE(other.combat().expansion_music_notes.empty());
}

TEST_F(ExpansionTurns, Schedule) {
  start({"origami_hound"}, "clockmaker");
  fill_draw_pile(3);
  // An empty effect is not queued, which is why three entries remain from four calls.
  schedule_expansion_effect(g, Value::object());
  schedule_expansion_effect(g, Value{{"turns", 2}, {"block", 4}});
  // Turns of 0 and missing turns are both raised to 1, so the effect fires at the next turn start
  // and not at once.
  schedule_expansion_effect(g, Value{{"turns", 0}, {"draw", 1}, {"note", "kept"}});
  schedule_expansion_effect(g, Value{{"damage", 5}});
  ASSERT_EQ(c.expansion_scheduled_effects.size(), 3u);
  EXPECT_EQ(c.expansion_scheduled_effects[1]["turns"], 1);
  EXPECT_EQ(c.expansion_scheduled_effects[2]["turns"], 1);
  const int64_t hp = c.enemy_hp;
  const size_t lines = c.battle_log.size();
  // Advancing by 0 turns neither fires nor drops an entry.
  resolve_expansion_schedule(g, 0);
  EXPECT_EQ(c.expansion_scheduled_effects.size(), 3u);
  // The turn start takes 1 from every entry. The draw and the damage reach 0 and fire, while the
  // block goes from 2 to 1 and waits, which is why player_block is still 0.
  apply_expansion_turn_start_effects(g);
  EXPECT_EQ(c.hand.size(), 1u);
  EXPECT_EQ(c.enemy_hp, hp - 5);
  EXPECT_EQ(c.player_block, 0);
  ASSERT_EQ(c.expansion_scheduled_effects.size(), 1u);
  EXPECT_EQ(c.expansion_scheduled_effects[0]["turns"], 1);
  resolve_expansion_schedule(g, 1);  // an early resolution from a card
  EXPECT_EQ(c.player_block, 4);
  EXPECT_TRUE(c.expansion_scheduled_effects.empty());
  EXPECT_EQ(c.battle_log.size(), lines) << "firing writes no line";
}

TEST_F(ExpansionTurns, TombRaiderCurseAtTurnEnd) {
  start({"origami_hound"}, "tomb_raider");
  c.player_block = 30;
  c.expansion_resources = Value{{"curse", 8}};
  // Curse 8 costs 2 life straight from the total, 70 to 68, and the 30 block stays whole. The loss
  // is still reported to the services and added to the damage taken this turn, so rules that count
  // lost life see it.
  apply_expansion_turn_end_effects(g);
  EXPECT_EQ(h.run().player_hp, 68);
  EXPECT_EQ(c.player_block, 30);
  EXPECT_EQ(h.last_log(), "诅咒使你失去 2 点生命。");
  EXPECT_EQ(h.services.hp_lost, std::vector<int64_t>{2});
  EXPECT_EQ(h.run().buff_current_turn_damage_taken, 2);
  // At 2 the curse is too small to cost any life.
  c.expansion_resources["curse"] = 2;
  apply_expansion_turn_end_effects(g);
  EXPECT_EQ(h.run().player_hp, 68);

  // The guard talent is present and life is at 1, so this loss would be the moment for it to step
  // in. The curse kills all the same and leaves the guard unused for a later blow.
  h.services.talent_ranks["undying_ink"] = 1;
  h.run().player_hp = 1;
  c.expansion_resources["curse"] = 9;
  apply_expansion_turn_end_effects(g);
  EXPECT_EQ(h.run().player_hp, 0) << "the curse passes the fatal guards";
  EXPECT_FALSE(h.run().talent_fatal_guard_used);
}

TEST_F(ExpansionTurns, Dividend) {
  struct Case {
    int64_t rate, cap, money, profit, value;
  };
  // The rate is a divisor and the result is rounded down: 30 / 2 = 15 is cut to the cap of 12, and
  // 9 / 2 gives 4. Profit counts when there is no money, so the last row is 30 / 3 = 10 and
  // ignores the 90. A rate of 0 has to return 0 before any division.
  for (const Case& k :
       {Case{2, 12, 30, 0, 12}, Case{2, 12, 0, 9, 4}, Case{0, 12, 30, 0, 0}, Case{3, 50, 30, 90, 10}}) {
    test::GameHarness m;
    m.set_character("merchant");
    m.combat().merchant_dividend_rate = k.rate;
    m.combat().merchant_dividend_cap = k.cap;
    m.combat().merchant_money = k.money;
    m.combat().merchant_profit = k.profit;
    EXPECT_EQ(merchant_dividend_value(m.game), k.value) << k.rate << " " << k.money << " " << k.profit;
  }
  // This harness has not chosen the merchant, so a rate and money alone pay nothing.
  test::GameHarness other;
  other.combat().merchant_dividend_rate = 2;
  other.combat().merchant_money = 30;
  EXPECT_EQ(merchant_dividend_value(other.game), 0);
}

TEST_F(ExpansionTurns, ExhaustAndTurnStartRelics) {
  h.add_relic("remnant_bookmark");
  h.add_relic("reverse_writing_talisman");
  start();
  c.player_energy = 0;
  // The result is the number of cards drawn. With an empty pile that is 0, yet the bookmark is
  // spent for the turn and the talisman still gives its 1 energy.
  EXPECT_EQ(trigger_card_exhausted_relic(g), 0) << "nothing to draw";
  EXPECT_FALSE(c.remnant_bookmark_ready) << "spent all the same";
  EXPECT_EQ(c.player_energy, 1);
  fill_draw_pile(2);
  // There are cards to draw now, but both relics have been used this turn. They work again after
  // reset_relic_turn_state.
  EXPECT_EQ(trigger_card_exhausted_relic(g), 0);
  EXPECT_EQ(c.player_energy, 1);
  reset_relic_turn_state(g);
  EXPECT_EQ(trigger_card_exhausted_relic(g), 1);
  EXPECT_TRUE(logged("残页书签抽取 1 张牌。"));
  EXPECT_EQ(h.last_log(), "逆写符恢复 1 点精力。");

  test::GameHarness clock;
  clock.add_relic("clepsydra");
  clock.add_relic("crane_feather");
  clock.combat().crane_feather_pending = true;
  clock.combat().player_energy = 3;
  std::vector<int64_t> gains;
  // The pending feather pays once, on turn 2, and its flag is cleared. The other relic pays on
  // turns 3, 6 and 9; turn 12 is a multiple of 3 as well but brings nothing.
  for (int64_t turn = 2; turn <= 12; ++turn) {
    const int64_t before = clock.combat().player_energy;
    apply_player_turn_start_relics(clock.game, turn);
    gains.push_back(clock.combat().player_energy - before);
  }
  EXPECT_EQ(gains, (std::vector<int64_t>{1, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0}));
  EXPECT_FALSE(clock.combat().crane_feather_pending);
}

// The combat state a short sequence of rules leaves, with the generator's state.
std::string run_opening(Presentation* presentation, int64_t* rng_state) {
  // The fixed seed makes two runs comparable: any difference has to come from the presentation.
  test::GameHarness h(99);
  // A null argument keeps the presentation the harness already has.
  if (presentation) h.game.presentation = presentation;
  h.set_character("witch");
  initialize_enemy_party(h.game, {"red_margin_wisp"});
  h.game.shell.current_screen = ScreenId::combat;
  h.combat().combat_animating = true;
  Task<void> t = finish_initial_draw_animation(h.game, 5);
  // After release() the handle belongs to the caller, which must destroy it. One resume has to
  // carry the coroutine to its end, so no wait may really suspend here; done() is checked first
  // because the handle is invalid after destroy().
  auto handle = t.release();
  handle.resume();
  EXPECT_TRUE(handle.done());
  handle.destroy();
  // Block, the enemy's defeat and healing follow the draw so that a difference it left in state or
  // generator can show up in later rules as well. The defeat is called by hand, since writing
  // enemy_hp runs no rule.
  gain_player_block(h.game, 5);
  h.combat().enemy_hp = 0;
  combat_enemy_defeated(h.game);
  heal_player(h.game, 3);
  *rng_state = static_cast<int64_t>(h.game.shell.rng.state());
  Value state = Value::object();
  visit_fields(h.combat(), [&](std::string_view name, auto& field, FieldInfo) {
    // Only fields of these four types are collected. Vectors such as the card piles are not part
    // of the compared text.
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, Value> ||
                  std::is_same_v<std::decay_t<decltype(field)>, int64_t> ||
                  std::is_same_v<std::decay_t<decltype(field)>, bool> ||
                  std::is_same_v<std::decay_t<decltype(field)>, std::string>) {
      state[std::string(name)] = field;
    }
  });
  // The screen is part of the shell and not of the combat state, so its name is added to the text.
  return state.dump() + std::string(screen_id_name(h.game.shell.current_screen));
}

TEST(OpeningDraw, SameResultWhenEveryWaitIsCancelled) {
  test::RecordingPresentation cancelling;
  cancelling.cancel_waits = true;
  int64_t rng_headless = 0, rng_cancelled = 0;
  const std::string headless = run_opening(nullptr, &rng_headless);
  const std::string cancelled = run_opening(&cancelling, &rng_cancelled);
  EXPECT_EQ(headless, cancelled);
  EXPECT_EQ(rng_headless, rng_cancelled);
  // Both waits are reached even though the first is already cancelled: a cancelled wait shortens
  // the time and does not end the sequence. The animation and the page rebuild must still happen
  // once each.
  EXPECT_EQ(cancelling.waits, 2);
  EXPECT_EQ(cancelling.count_calls("animate_draw_cards:5"), 1u);
  EXPECT_EQ(cancelling.count_calls("rebuild_combat_page"), 1u);
}

TEST(OpeningDraw, AScreenLeftMidwayIsNotTouched) {
  test::GameHarness h;
  h.game.shell.current_screen = ScreenId::combat;
  h.combat().combat_animating = true;
  // Creating the task runs none of its body, so the screen can be changed before the first step.
  Task<void> t = finish_initial_draw_animation(h.game, 5);
  h.game.shell.current_screen = ScreenId::map;  // left before the task runs its waits
  auto handle = t.release();
  handle.resume();
  // The frame can be destroyed whether the coroutine has finished or is still suspended, so done()
  // is not needed here.
  handle.destroy();
  EXPECT_TRUE(h.combat().combat_animating) << "the next combat start clears the lock";
  EXPECT_EQ(h.game.shell.current_screen, ScreenId::map);
  EXPECT_EQ(h.presentation.count_calls("rebuild_combat_page"), 0u);
  // The task did start and reach its first wait. It then found another screen in place and stopped
  // before the page rebuild and before releasing combat_animating.
  EXPECT_EQ(h.presentation.calls.front(), "next_frame");
}

}  // namespace
}  // namespace qv
