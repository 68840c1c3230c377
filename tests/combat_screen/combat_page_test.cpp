// The combat page build: in-place refresh and its fallbacks, the formation and its members, the
// player side, the buttons and the pile buttons.
#include <gtest/gtest.h>

#include <string>

#include "combat_screen/combat_page_fixture.h"
#include "combat_screen/hand_fan.h"
#include "combat_screen/ink_card_button.h"
#include "combat_screen/pile_viewer.h"
#include "game/palette.h"
#include "platform/controls/panel.h"
#include "platform/controls/range.h"
#include "render/ink_canvas.h"
#include "shell/pause_menu.h"
#include "shell/tutorial.h"

namespace qv {
namespace {

using test::CombatPage;

// Checks the page a first render builds for a lone enemy, by absolute position. Several later
// tests work from these same numbers, so moving a part here means following it there. The hand is
// set before the render because the card buttons are built from it.
TEST(CombatPage, BuildPlacesTheFixedParts) {
  CombatPage p("witch");
  p.hand_of({"strike", "defend", "strike"});
  p.render();
  const ScreenRefs& r = p.game.screen_refs;
  ASSERT_TRUE(r.player_art_node.is_valid());
  ASSERT_TRUE(r.enemy_art_node.is_valid());
  EXPECT_EQ(r.player_art_node->get_rect(), Rect2(200, 160, 240, 290));
  EXPECT_EQ(r.enemy_art_node->get_rect(), Rect2(840, 160, 240, 290));
  EXPECT_EQ(dynamic_cast<InkCanvas*>(r.player_art_node.get())->kind(), "witch");
  // The variant carries two parts joined by a bar, the second being the id of the enemy that the
  // fixture put in the party.
  EXPECT_EQ(dynamic_cast<InkCanvas*>(r.enemy_art_node.get())->variant(), "wraith|origami_hound");
  // On a fresh page the lone enemy lies above the player.
  EXPECT_GT(r.enemy_art_node->get_index(), r.player_art_node->get_index());

  // The pile buttons step by 42 and are 36 high, which leaves 6 between them. The energy display
  // above ends at 538 + 42 = 580, 8 short of the first pile.
  const float pile_y[] = {588, 630, 672};
  // Pointers to the refs, not to the controls, so that the loop can test each ref for validity
  // before it looks through it.
  const Ref<Control>* piles[] = {&r.combat_draw_pile_button, &r.combat_discard_pile_button,
                                 &r.combat_exhaust_pile_button};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(piles[i]->is_valid()) << i;
    EXPECT_EQ((*piles[i])->get_rect(), Rect2(18, pile_y[i], 140, 36)) << i;
    EXPECT_EQ((*piles[i])->get_z_index(), 40);
  }
  ASSERT_TRUE(r.combat_energy_display.is_valid());
  EXPECT_EQ(r.combat_energy_display->get_rect(), Rect2(18, 538, 140, 42));
  // The energy display only shows a number, so it must let the mouse through to whatever lies
  // beneath.
  EXPECT_EQ(r.combat_energy_display->get_mouse_filter(), MouseFilter::ignore);
  EXPECT_EQ(r.combat_end_turn_button->get_rect(), Rect2(1085, 622, 155, 58));
  EXPECT_FALSE(r.combat_escape_button.is_valid()) << "only the ninja escapes";
  ASSERT_TRUE(r.drag_target_panel.is_valid());
  EXPECT_FALSE(r.drag_target_panel->is_visible());
  EXPECT_EQ(r.drag_target_panel->get_z_index(), 70);
  ASSERT_TRUE(r.enemy_status_aura.is_valid());
  // The aura is the portrait's rect grown by 20 on each side: 840 - 20 = 820, 160 - 20 = 140, 240
  // + 40 = 280 and 290 + 40 = 330.
  EXPECT_EQ(r.enemy_status_aura->get_rect(), Rect2(820, 140, 280, 330));
  EXPECT_EQ(r.enemy_status_aura->get_z_index(), 24);
  EXPECT_EQ(r.hand_buttons.size(), 3u);
  EXPECT_TRUE(p.game.screens.combat_layout_reuse_allowed);
  EXPECT_EQ(p.game.shell.current_screen, ScreenId::combat);
}

// A drag holds on to controls of the current page, so a render asked for meanwhile must be put off
// whole: no control is replaced, no rules state is touched, and only a pending flag is set.
TEST(CombatPage, RebuildDuringDragChangesNothing) {
  CombatPage p;
  p.render();
  const Ref<Control> player = p.game.screen_refs.player_art_node;
  const size_t children = p.root()->get_child_count();
  // A drag counts as active while this record has content; the empty object set further down ends
  // it.
  p.game.screens.active_drag_data = Value{{"kind", "hand_card"}};
  // A party that no longer matches the active enemy would be re-synced by a real build.
  p.game.combat.enemy_party.clear();
  render_combat(p.game);
  p.step();
  EXPECT_TRUE(p.game.screens.combat_render_pending_after_drag);
  EXPECT_TRUE(p.game.combat.enemy_party.empty()) << "no party re-sync during a drag";
  EXPECT_EQ(p.root()->get_child_count(), children);
  EXPECT_EQ(p.game.screen_refs.player_art_node, player);

  // Clearing the record renders nothing by itself here. The explicit render then clears the flag
  // and does the work that was put off, which includes refilling the emptied party with its one
  // enemy.
  p.game.screens.active_drag_data = Value::object();
  p.render();
  EXPECT_FALSE(p.game.screens.combat_render_pending_after_drag);
  EXPECT_EQ(p.game.combat.enemy_party.size(), 1u);
}

// With nothing but the hand changed, a second render keeps the portraits and the background and
// replaces the rest. The refs are copied out first, because the screen_refs fields are what the
// next render rewrites.
TEST(CombatPage, InPlaceRefreshKeepsPortraitsAndBackground) {
  CombatPage p;
  p.hand_of({"strike", "defend"});
  p.render();
  const Ref<Control> player = p.game.screen_refs.player_art_node;
  const Ref<Control> enemy = p.game.screen_refs.enemy_art_node;
  const Ref<Control> end_turn = p.game.screen_refs.combat_end_turn_button;
  // These raw pointers are compared only as addresses later on, so the comparison would hold no
  // danger even if the background had been freed.
  const std::vector<InkCanvas*> backgrounds = p.all<InkCanvas>("background");
  ASSERT_EQ(backgrounds.size(), 1u);
  p.hand_of({"strike"});
  p.render();
  EXPECT_EQ(p.game.screen_refs.player_art_node, player);
  EXPECT_EQ(p.game.screen_refs.enemy_art_node, enemy);
  // The copied ref turns invalid once its control is freed, which needs the frame that render()
  // runs after building.
  EXPECT_FALSE(end_turn.is_valid()) << "the rest of the page is built anew";
  EXPECT_EQ(p.all<InkCanvas>("background"), backgrounds);
  EXPECT_EQ(p.game.screen_refs.hand_buttons.size(), 1u);
  // This counts cards in the whole tree, not just those in hand_buttons, so a card left behind
  // from the first hand of two would show up here.
  EXPECT_EQ(p.all<InkCardButton>().size(), 1u);
}

// The in-place refresh is allowed only while no overlay lies over the page. Each case opens one
// kind and expects the old portrait to be freed and a new one built.
TEST(CombatPage, AnOpenOverlayForcesAFullTeardown) {
  struct Case {
    const char* name;
    void (*open)(CombatPage&);
  };
  // The lambdas capture nothing, which is what lets them convert to the plain function pointer in
  // Case.
  const Case cases[] = {
      {"choice overlay",
       [](CombatPage& p) {
         p.game.screen_refs.combat_exhaust_choice_overlay = p.root()->make_child<Control>();
       }},
      {"pile viewer", [](CombatPage& p) { ASSERT_TRUE(show_draw_pile(p.game)); }},
      {"pause overlay",
       [](CombatPage& p) { p.game.screen_refs.pause_overlay = p.root()->make_child<Control>(); }},
      {"tutorial",
       [](CombatPage& p) { p.game.screen_refs.tutorial_overlay = p.root()->make_child<Control>(); }},
  };
  for (const Case& c : cases) {
    CombatPage p;
    p.render();
    const Ref<Control> player = p.game.screen_refs.player_art_node;
    // Noted before the overlay opens, to show that even a full teardown of the same screen does
    // not count as moving to another page.
    const int64_t generation = p.game.shell.page_transition_generation;
    // The overlay has to come after the first render, as the teardown can only be seen against a
    // portrait that already exists.
    c.open(p);
    p.render();
    EXPECT_FALSE(player.is_valid()) << c.name;
    EXPECT_TRUE(p.game.screen_refs.player_art_node.is_valid()) << c.name;
    EXPECT_EQ(p.game.shell.page_transition_generation, generation) << c.name << ": no page turn";
    EXPECT_EQ(p.all<InkCanvas>("background").size(), 1u) << c.name;
  }
}

// Members shrink as the group grows but keep the lone portrait's proportions, its baseline and its
// centre. For two, 204 * 290 / 240 = 246.5 and 203.5 + 246.5 = 450, the same bottom as 160 + 290.
TEST(CombatPage, FormationGeometry) {
  struct Case {
    int index, count;
    Rect2 rect;
  };
  // Two members span 748 to 1172 and three span 728 to 1192, both centred on x 960 with gaps of 16
  // between neighbours.
  const Case cases[] = {
      {0, 2, {748, 203.5f, 204, 246.5f}}, {1, 2, {968, 203.5f, 204, 246.5f}}, {0, 3, {728, 276, 144, 174}},
      {1, 3, {888, 276, 144, 174}},       {2, 3, {1048, 276, 144, 174}},
  };
  for (const Case& c : cases) {
    // Compared within a small tolerance, since the rects are worked out in floats.
    const Rect2 r = enemy_formation_rect(c.index, c.count);
    EXPECT_NEAR(r.position.x, c.rect.position.x, 1e-3) << c.index << "/" << c.count;
    EXPECT_NEAR(r.position.y, c.rect.position.y, 1e-3) << c.index << "/" << c.count;
    EXPECT_NEAR(r.size.x, c.rect.size.x, 1e-3) << c.index << "/" << c.count;
    EXPECT_NEAR(r.size.y, c.rect.size.y, 1e-3) << c.index << "/" << c.count;
  }
}

// A change in the number of enemies cannot be met by keeping the old portrait, as a formation
// member has another size and place.
TEST(CombatPage, LoneEnemySplitIntoTwoBecomesAFormation) {
  CombatPage p;
  p.render();
  const Ref<Control> lone = p.game.screen_refs.enemy_art_node;
  initialize_enemy_party(p.game, {"origami_hound", "drifter"});
  p.render();
  EXPECT_FALSE(lone.is_valid()) << "the lone portrait is gone";
  const auto& formation = p.game.screen_refs.enemy_party_art_nodes;
  ASSERT_EQ(formation.size(), 2u);
  EXPECT_EQ(formation[0]->get_size(), Vec2(204, 246.5f));
  // enemy_art_node follows the active member, so code written for a lone enemy also finds its
  // portrait in a formation. Here that is member 0.
  EXPECT_EQ(p.game.screen_refs.enemy_art_node, formation[0]);
  EXPECT_EQ(p.first("EnemyStatusName"), nullptr) << "a formation has no enemy status block";
  // The player's block is centred on x 320 and the enemy's on 960, so 640 divides the two sides.
  // Player badges are still allowed in a formation.
  for (Panel* badge : p.all<Panel>("StatusBadge"))
    EXPECT_LT(badge->get_position().x, 640) << "nor enemy badges";
}

// Follows one member through its fall, then moves the target with real clicks. A fallen member
// keeps its slot in every list, so the indexes of the others do not shift.
TEST(CombatPage, FallenMemberAndTargetSwitch) {
  CombatPage p("witch", {"origami_hound", "drifter", "guard"});
  p.render();
  store_enemy_party_member(p.game);
  // Member 1 is not the active one, so its HP is set in its own party record and not in the
  // fight's enemy fields.
  p.game.combat.enemy_party[1]["enemy_hp"] = 0;
  p.render();
  const auto& formation = p.game.screen_refs.enemy_party_art_nodes;
  ASSERT_EQ(formation.size(), 3u);
  EXPECT_FLOAT_EQ(formation[1]->get_modulate().a, 0.42f);
  EXPECT_FLOAT_EQ(formation[0]->get_modulate().a, 1.0f);
  const auto lines = p.all<Label>("EnemyMemberLine");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]->get_text(), "已倒下");
  const auto bars = p.all<ProgressBar>("EnemyMemberHpBar");
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[1]->get_theme_style("fill").flat()->bg_color, Palette::MUTED);
  EXPECT_EQ(bars[0]->get_theme_style("fill").flat()->bg_color, Palette::RED);
  // The last number is the count of the living, three members less the fallen one.
  EXPECT_EQ(p.label_with("第 2 层 · 敌群 · 2") != nullptr, true) << "only the living are counted";

  auto targets = p.all<Button>("EnemyTargetButton");
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_TRUE(targets[1]->is_disabled());
  // One above the aura's 24, so the aura does not cover the button.
  EXPECT_EQ(targets[1]->get_z_index(), 25);
  EXPECT_EQ(targets[1]->get_focus_mode(), FocusMode::none);
  // The click is dispatched as a press and release at the button's centre, so it is the disabled
  // state that must stop it, not the absence of a handler call.
  p.click(targets[1]);
  EXPECT_EQ(p.game.combat.active_enemy_index, 0) << "a fallen member cannot be chosen";

  // The buttons are looked up again because raw pointers from before a step may belong to a page
  // that has since been replaced. No render() follows: the click alone has to bring the page up to
  // date with the new target.
  p.click(p.all<Button>("EnemyTargetButton")[2]);
  EXPECT_EQ(p.game.combat.active_enemy_index, 2);
  const auto names = p.all<Label>("EnemyMemberName");
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[2]->get_theme_color("font_color"), Palette::GOLD);
  EXPECT_EQ(names[0]->get_theme_color("font_color"), Palette::INK);
  // Member 2 of 3 lies at (1048, 276) and is 144 wide. Its intent is therefore centred on 1048 +
  // 72 = 1120 at y 276 - 58 = 218, and the aura starts at (1028, 256).
  const Rect2 member2 = enemy_formation_rect(2, 3);
  ASSERT_TRUE(p.game.screen_refs.enemy_intent_display.is_valid());
  const Rect2 intent = p.game.screen_refs.enemy_intent_display->get_rect();
  EXPECT_NEAR(intent.position.x + intent.size.x / 2, member2.center().x, 0.01);
  EXPECT_EQ(intent.position.y, member2.position.y - 58);
  EXPECT_EQ(p.game.screen_refs.enemy_status_aura->get_position(), member2.position - Vec2(20, 20));
}

TEST(CombatPage, NinjaEscapeButton) {
  CombatPage p("ninja");
  p.game.run.ninja_escape_uses_remaining = 2;
  p.render();
  auto* escape = dynamic_cast<Button*>(p.game.screen_refs.combat_escape_button.get());
  ASSERT_NE(escape, nullptr);
  // Same column and size as the end turn button, and 12 above it: 552 + 58 = 610 against 622.
  EXPECT_EQ(escape->get_rect(), Rect2(1085, 552, 155, 58));
  EXPECT_FALSE(escape->is_disabled());
  // Only the parts that carry numbers are searched for, which leaves the rest of the wording free
  // to change.
  const std::string tip = escape->get_tooltip_text();
  EXPECT_NE(tip.find("剩余 2 次"), std::string::npos) << tip;
  EXPECT_NE(tip.find("50%"), std::string::npos) << tip;

  // In a boss fight the button stays on the page but is disabled, even with uses left.
  p.game.combat.combat_context = "boss";
  p.render();
  EXPECT_TRUE(p.game.screen_refs.combat_escape_button->is_disabled());
}

// The middle record, id 22, disagrees with the game set up in CoopPartyDisplay on character, block
// and readiness. That shows which source the page reads for the local member. The last one has a
// character id that does not exist.
std::vector<LobbyMember> three_members() {
  return {{.steam_id = 11,
           .name = "墨客",
           .character = "priest",
           .hp = 30,
           .max_hp = 60,
           .block = 0,
           .turn_ready = false,
           .defeated = false},
          {.steam_id = 22,
           .name = "本机",
           .character = "ninja",
           .hp = 0,
           .max_hp = 0,
           .block = 0,
           .turn_ready = false,
           .defeated = false},
          {.steam_id = 33,
           .name = "远客",
           .character = "no_such_character",
           .hp = 12,
           .max_hp = 40,
           .block = 5,
           .turn_ready = true,
           .defeated = false}};
}

// The page takes the party from the hooks but draws the local member from the game's own state, so
// that member shows the witch, block 4 and a finished turn although its lobby record says
// otherwise.
TEST(CombatPage, CoopPartyDisplay) {
  CombatPage p("witch");
  p.game.run.game_mode = "multiplayer";
  p.game.hooks.members = [](const Game&) { return three_members(); };
  p.game.hooks.local_steam_id = [](const Game&) -> int64_t { return 22; };
  p.game.combat.witch_familiar = "raven";
  p.game.combat.player_block = 4;
  p.game.multiplayer.multiplayer_local_turn_ready = true;
  p.render();
  const ScreenRefs& r = p.game.screen_refs;
  ASSERT_EQ(r.multiplayer_party_art_nodes.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(r.multiplayer_party_art_nodes[i]->get_rect(), Rect2(30 + 205.0f * i, 158, 175, 238)) << i;
  // The local member is found by its id, 22, not by its place in the list. The shared player refs
  // then point into its party portrait.
  EXPECT_EQ(r.player_art_node, r.multiplayer_party_art_nodes[1]) << "the local member";
  EXPECT_EQ(dynamic_cast<InkCanvas*>(r.multiplayer_party_art_nodes[1].get())->kind(), "witch")
      << "the local member shows the selected character";
  EXPECT_EQ(dynamic_cast<InkCanvas*>(r.multiplayer_party_art_nodes[2].get())->kind(), "witch")
      << "an unknown character shows as the witch";
  // The bar is found by its tag inside the portrait, and player_hp_bar must be that very control,
  // so updates to the player's HP land on the party display.
  Control* bar = party_tagged_control(*r.multiplayer_party_art_nodes[1].get(), "party_hp_bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(r.player_hp_bar.get(), bar);
  auto* state = dynamic_cast<Label*>(
      party_tagged_control(*r.multiplayer_party_art_nodes[1].get(), "party_state_label"));
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->get_text(), "格挡 4 · 已结束");
  EXPECT_EQ(p.first("PlayerStatusName"), nullptr) << "no player status block in co-op";
  // The block of 4 would earn a badge in a solo fight; here it is told by the state label alone.
  EXPECT_EQ(p.game.shell.combat_status_amounts.count("player:block"), 0u) << "no player badges";

  auto* end_turn = dynamic_cast<Button*>(r.combat_end_turn_button.get());
  EXPECT_EQ(end_turn->get_text(), "已结束");
  EXPECT_TRUE(end_turn->is_disabled());
  ASSERT_TRUE(r.player_familiar_art_node.is_valid());
  // The portrait's right and bottom edges less fixed offsets: x = 410 - 43 = 367 and y = 396 - 101
  // = 295.
  EXPECT_EQ(r.player_familiar_art_node->get_rect(), Rect2(30 + 205 + 175 - 43, 158 + 238 - 101, 76, 94));
  EXPECT_EQ(p.game.screens.combat_multiplayer_member_ids, (std::vector<int64_t>{11, 22, 33}));

  // The same party refreshes in place.
  const Ref<Control> first = r.multiplayer_party_art_nodes[0];
  p.render();
  EXPECT_EQ(p.game.screen_refs.multiplayer_party_art_nodes[0], first);
}

// The companion appears on a refresh of a page built without one, so a familiar called in
// mid-fight needs no new page.
TEST(CombatPage, WitchFamiliarCompanion) {
  CombatPage p("witch");
  p.render();
  EXPECT_FALSE(p.game.screen_refs.player_familiar_art_node.is_valid()) << "no familiar, no companion";
  p.game.combat.witch_familiar = "toad";
  p.render();
  Control* familiar = p.game.screen_refs.player_familiar_art_node.get();
  ASSERT_NE(familiar, nullptr);
  // Works out to (415, 317): it overlaps the portrait's right edge at 440 by 25 and starts 133
  // above its bottom at 450.
  EXPECT_EQ(familiar->get_rect(), Rect2(200 + 240 - 25, 160 + 290 - 133, 116, 126));
  EXPECT_EQ(familiar->get_z_index(), p.game.screen_refs.player_art_node->get_z_index() + 2);
  // It must receive the mouse for its tooltip to show, unlike the energy display.
  EXPECT_EQ(familiar->get_mouse_filter(), MouseFilter::stop);
  EXPECT_EQ(familiar->get_tooltip_text().substr(0, familiar->get_tooltip_text().find('\n')), "蟾蜍");
}

// The fixture starts with one battle won, so the first page has no tour. The second sets the count
// back to 0 before its first render, which is when the tour is decided.
TEST(CombatPage, FirstCombatTourOnlyBeforeTheFirstWin) {
  CombatPage p;
  p.render();
  EXPECT_FALSE(p.game.screen_refs.tutorial_overlay.is_valid());
  CombatPage first;
  first.game.run.battles_won = 0;
  first.render();
  EXPECT_TRUE(first.game.screen_refs.tutorial_overlay.is_valid());
  EXPECT_EQ(first.game.shell.tutorial_context, "first_combat");
}

// Goes through the hook that install_combat_screen fills, not render_combat, and then to the map.
// The step after each call lets the old controls be freed, without which the enemy ref would still
// be valid.
TEST(CombatPage, RendererSlotOpensTheCombatPage) {
  CombatPage p;
  p.game.hooks.render_screen(p.game, ScreenId::combat);
  p.step();
  EXPECT_TRUE(p.game.screen_refs.enemy_art_node.is_valid());
  p.game.hooks.render_screen(p.game, ScreenId::map);
  p.step();
  EXPECT_EQ(p.game.shell.current_screen, ScreenId::map);
  EXPECT_FALSE(p.game.screen_refs.enemy_art_node.is_valid());
}

// Checks how a member's step is picked from its pattern and how its value is scaled, using a bare
// record and no game.
TEST(CombatPage, MemberIntentReducedForm) {
  Value member = Value::parse(R"({"enemy_id": "x", "enemy_hp": 10, "enemy_turn": 4,
      "enemy": {"max_hp": 40, "party_power_scale": 0.5, "reverse_each_cycle": true,
                "pattern": [{"kind": "attack", "value": 7}, {"kind": "block", "value": 1},
                            {"kind": "buff", "value": 5}]}})");
  // Turn 4 of 3 steps: second cycle (reversed), index 1 -> 1.
  Value step = enemy_party_member_intent(member);
  EXPECT_EQ(get_string(step, "kind"), "block");
  EXPECT_EQ(get_int(step, "value"), 1) << "scaled values never go below 1";
  // Turn 3 opens the second cycle. Reversed, position 0 reads index 2, the buff, with 5 * 0.5 =
  // 2.5; unreversed it would be the attack.
  member["enemy_turn"] = 3;
  step = enemy_party_member_intent(member);
  EXPECT_EQ(get_string(step, "kind"), "buff");
  EXPECT_EQ(get_int(step, "value"), 3) << "2.5 rounds away from zero";
  // An empty pattern has no step to pick and no length to divide the turn by, so a waiting intent
  // is returned instead.
  member["enemy"]["pattern"] = Value::array();
  EXPECT_EQ(get_string(enemy_party_member_intent(member), "label"), "等待");
  EXPECT_EQ(get_string(enemy_party_member_intent(Value("not a record")), "kind"), "special");
}

// Cards spread evenly around x 332: two lie at 279 and 385, 53 to either side. Angles are negative
// on the left and positive on the right, and the spacing narrows from 106 for two cards to 72 for
// ten.
TEST(CombatPage, HandFanPoses) {
  EXPECT_EQ(hand_fan_pose(0, 1).position, Vec2(332, 24));
  EXPECT_EQ(hand_fan_pose(0, 1).rotation, 0);
  EXPECT_EQ(hand_fan_pose(0, 2).position, Vec2(279, 48));
  EXPECT_EQ(hand_fan_pose(1, 2).position, Vec2(385, 48));
  EXPECT_NEAR(hand_fan_pose(0, 2).rotation, -0.086, 1e-6);
  EXPECT_NEAR(hand_fan_pose(6, 7).rotation, 0.21, 1e-6);
  EXPECT_NEAR(hand_fan_pose(1, 10).position.x - hand_fan_pose(0, 10).position.x, 72, 1e-4);
  // Index 3 has z 13: a card's depth comes from its place in the hand.
  EXPECT_EQ(hand_fan_pose(3, 10).z_index, 13);
}

// With no energy the card is only marked. It keeps its hover, hand index and drag target, so it
// can still be looked at and read.
TEST(CombatPage, UnaffordableHandCardIsDimmed) {
  CombatPage p;
  p.hand_of({"strike", "strike"});
  p.game.combat.player_energy = 0;
  p.render();
  auto& hand = p.game.screen_refs.hand_buttons;
  ASSERT_EQ(hand.size(), 2u);
  auto* card = dynamic_cast<InkCardButton*>(hand[0].get());
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->insufficient_energy);
  EXPECT_TRUE(card->hover_enabled);
  EXPECT_EQ(card->hand_index, 0);
  EXPECT_EQ(card->drag_target, "enemy");
}

}  // namespace
}  // namespace qv
