/*
 * Opens follow-up choices on a fresh page, compares the built controls with fixed pixel rects and
 * texts, then clicks or uses the cancel key and reads the combat state. The link between the steps
 * is pending_combat_choice: its kind names the open choice, and it is empty once the choice is
 * finished. State and overlay are checked separately, because the overlay's removal is only
 * expected after a frame has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "choice_overlay_fixture.h"
#include "shell/back_chain.h"

namespace qv {
namespace {

using test::ChoicePage;

TEST(CombatChoiceOverlay, FrameCoversThePageAndStopsThePointer) {
  ChoicePage p;
  bool below_pressed = false;
  // Covers (20, 20) to (220, 80), so the click at (100, 50) would press it if the overlay let the
  // pointer through.
  auto* below = p.root()->make_child<Button>("below");
  below->set_rect(Rect2(20, 20, 200, 60));
  below->pressed.connect([&] { below_pressed = true; });

  p.hand_of({"strike", "defend"});
  p.begin("incinerate");
  Control* overlay = p.overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->get_z_index(), COMBAT_CHOICE_OVERLAY_DRAW_ORDER);
  EXPECT_EQ(overlay->get_mouse_filter(), MouseFilter::stop);
  EXPECT_EQ(overlay->get_global_rect(), Rect2(0, 0, 1280, 720));
  ASSERT_NE(p.label_with("焚烧 · 选择消耗"), nullptr);
  EXPECT_EQ(p.label_with("焚烧 · 选择消耗")->get_rect(), Rect2(330, 78, 620, 44));
  EXPECT_EQ(p.label_with("选择 1 张手牌消耗")->get_rect(), Rect2(330, 119, 620, 28));
  std::vector<Panel*> panels;
  // Only direct children of the overlay count, so panels nested deeper cannot upset the count of
  // one.
  for (Panel* panel : p.all<Panel>())
    if (panel->get_parent() == overlay) panels.push_back(panel);
  ASSERT_EQ(panels.size(), 1u);
  // Centred on the page: 265 + 750 / 2 = 640 and 54 + 612 / 2 = 360.
  EXPECT_EQ(panels[0]->get_rect(), Rect2(265, 54, 750, 612));

  // This point is left of the panel, which starts at x 265, so the overlay itself has to stop the
  // click. The choice must also stay open: clicking beside the panel does not dismiss it.
  p.click_at(Vec2(100, 50));
  EXPECT_FALSE(below_pressed) << "the page below gets no pointer";
  EXPECT_EQ(get_string(p.game.combat.pending_combat_choice, "kind"), "hand_exhaust");
}

TEST(CombatChoiceOverlay, HandGridRowsOfFiveCentred) {
  ChoicePage p;
  p.hand_of({"strike", "defend", "strike", "defend", "strike", "defend", "strike"});
  p.begin("stoat_guard_box");
  const std::vector<Button*> cards = p.all<Button>("ChoiceCard");
  ASSERT_EQ(cards.size(), 7u);
  // Cards are 120 wide with gaps of 18, and each row is centred by itself. Five take 5 * 120 + 4 *
  // 18 = 672, so the row starts at (1280 - 672) / 2 = 304. The two left over take 258 and start at
  // 511.
  const float xs[] = {304, 442, 580, 718, 856, 511, 649};
  for (size_t i = 0; i < cards.size(); ++i) {
    const float y = i < 5 ? 166 : 371;
    EXPECT_EQ(cards[i]->get_rect(), Rect2(xs[i], y, 120, 172)) << i;
  }
  EXPECT_NE(p.label_with("看守药箱 · 选择保留"), nullptr);

  // The sixth button is the first of the second row. Finding the flag on hand[5] shows that button
  // order follows hand order across the row break.
  p.click(cards[5]);
  EXPECT_TRUE(card_entry_flag(p.game.combat.hand[5], "retain_once"));
  EXPECT_TRUE(p.game.combat.pending_combat_choice.empty());
  EXPECT_FALSE(p.game.combat.combat_animating);
  p.step();
  EXPECT_EQ(p.overlay(), nullptr);
  EXPECT_TRUE(p.all<Button>("ChoiceCard").empty());
}

TEST(CombatChoiceOverlay, FamiliarButtons) {
  ChoicePage p;
  p.game.combat.witch_familiar = "raven";
  p.begin("relay_command");
  EXPECT_NE(p.label_with("使魔契约 · 选择使魔"), nullptr);
  EXPECT_NE(p.label_with("还需选择 1 只使魔"), nullptr);
  const char* ids[] = {"black_cat", "raven", "toad", "stoat"};
  const char* lines[] = {"技能触发 · 抽 1 张牌", "消耗触发 · 造成 5 点伤害", "负面触发 · 给予 2 层药渍",
                         "防御触发 · 获得 4 点格挡"};
  for (int i = 0; i < 4; ++i) {
    const std::vector<Button*> found = p.all<Button>(std::string("familiar_") + ids[i]);
    ASSERT_EQ(found.size(), 1u) << ids[i];
    Button* b = found[0];
    // Two columns 310 apart and two rows 150 apart. For i = 3 the button lands at (642, 338), and
    // its line of text at y 402, 2 below the button's bottom edge.
    const float x = 332 + static_cast<float>(i % 2) * 310;
    const float y = static_cast<float>(i / 2) * 150;
    EXPECT_EQ(b->get_rect(), Rect2(x, 188 + y, 275, 62)) << ids[i];
    EXPECT_EQ(b->get_text(), witch_familiar_name(ids[i]));
    EXPECT_EQ(b->get_tooltip_text(), lines[i]);
    EXPECT_EQ(b->is_disabled(), std::string(ids[i]) == "raven")
        << "the current familiar cannot relay to itself";
    ASSERT_NE(p.label_with(lines[i]), nullptr) << ids[i];
    EXPECT_EQ(p.label_with(lines[i])->get_rect(), Rect2(x, 252 + y, 275, 38));
  }

  // The disabled button has to be tried first, since the click on the toad ends the choice.
  p.click(p.all<Button>("familiar_raven")[0]);
  EXPECT_EQ(get_string(p.game.combat.pending_combat_choice, "kind"), "familiar") << "disabled";
  p.click(p.all<Button>("familiar_toad")[0]);
  EXPECT_EQ(p.game.combat.witch_familiar, "toad");
  EXPECT_TRUE(p.game.combat.pending_combat_choice.empty());
}

TEST(CombatChoiceOverlay, DiscardGridAndItsFinishes) {
  ChoicePage p;
  p.discard_of({"strike", "defend", "strike", "defend", "strike", "defend"});
  // Gives both finishes below a card to draw.
  for (int i = 0; i < 3; ++i) p.game.combat.draw_pile.push_back(make_card_entry("strike"));
  p.begin("raven_scraps", true);
  EXPECT_NE(p.label_with("乌鸦叼走废稿"), nullptr);
  const std::vector<ScrollContainer*> scrolls = p.all<ScrollContainer>("DiscardChoiceScroll");
  ASSERT_EQ(scrolls.size(), 1u);
  EXPECT_EQ(scrolls[0]->get_rect(), Rect2(300, 158, 680, 420));
  std::vector<Button*> cards = p.all<Button>("ChoiceCard");
  ASSERT_EQ(cards.size(), 6u);
  // Five columns, 12 apart both ways.
  EXPECT_EQ(cards[1]->get_rect().position.x - cards[0]->get_rect().position.x, 132);
  // The sixth card opens the second row: 172 high plus the gap of 12 gives 184. Positions here are
  // relative to the card's parent, not the page.
  EXPECT_EQ(cards[5]->get_rect().position, Vec2(0, 184));

  p.click(cards[1]);
  EXPECT_EQ(p.game.combat.exhaust_pile.size(), 1u);
  EXPECT_EQ(p.game.combat.player_block, 5);
  ASSERT_NE(p.overlay(), nullptr) << "shown again for the second pick";
  // Five and not eleven: the six buttons of the first grid must no longer be under the overlay
  // when the new ones are counted.
  EXPECT_EQ(p.all<Button>("ChoiceCard").size(), 5u);

  // The cancel key finishes the discard choice, with its draw.
  EXPECT_EQ(handle_pause_shortcut(p.game), "combat_choice");
  p.step();
  EXPECT_TRUE(p.game.combat.pending_combat_choice.empty());
  EXPECT_EQ(p.game.combat.hand.size(), 1u);
  EXPECT_EQ(p.overlay(), nullptr);

  // "完成" does the same.
  p.game.combat.hand.clear();
  p.begin("raven_scraps", true);
  Button* done = nullptr;
  for (Button* b : p.all<Button>())
    if (b->get_text() == "完成") done = b;
  ASSERT_NE(done, nullptr);
  // Centred at 535 + 210 / 2 = 640, and 12 below the scroll area, which ends at 158 + 420 = 578.
  EXPECT_EQ(done->get_rect(), Rect2(535, 590, 210, 46));
  p.click(done);
  EXPECT_TRUE(p.game.combat.pending_combat_choice.empty());
  // The hand was emptied before this choice began, so the one card comes from this finish's draw
  // and not from the earlier one.
  EXPECT_EQ(p.game.combat.hand.size(), 1u);
}

TEST(CombatChoiceOverlay, TheCancelKeyDoesNothingDuringOtherChoices) {
  ChoicePage p;
  p.hand_of({"strike", "defend"});
  p.begin("hat_turbulence");
  const Value choice = p.game.combat.pending_combat_choice;
  // The shortcut reports "combat_choice" here too, although nothing is finished. The return value
  // only says who took the key, so the state has to be checked as well.
  EXPECT_EQ(handle_pause_shortcut(p.game), "combat_choice");
  p.step();
  EXPECT_EQ(p.game.combat.pending_combat_choice, choice);
  EXPECT_NE(p.overlay(), nullptr);
  // The flag stays set for as long as the choice is pending; a finished choice clears it.
  EXPECT_TRUE(p.game.combat.combat_animating);

  // Begun while the first choice is still open, so the kind read below also shows that the new
  // choice took its place.
  p.begin("familiar_council");
  EXPECT_EQ(handle_pause_shortcut(p.game), "combat_choice");
  p.step();
  EXPECT_EQ(get_string(p.game.combat.pending_combat_choice, "kind"), "familiar");
  EXPECT_NE(p.overlay(), nullptr);
}

}  // namespace
}  // namespace qv
