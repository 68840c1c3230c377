// The pile and deck viewers: when they open, what they list, and how they close.
#include <gtest/gtest.h>

#include "combat_screen/combat_page_fixture.h"
#include "combat_screen/ink_card_button.h"
#include "combat_screen/pile_viewer.h"
#include "shell/back_chain.h"

namespace qv {
namespace {

using test::CombatPage;

// Opens the pile and deck viewers by direct call, by button and by hook on a rendered combat page,
// then reads the overlay they build. All of them use the one slot screen_refs.deck_overlay, so
// while it is filled no other viewer opens, and a test has to close one before asking for the
// next. Closing frees the overlay through the frame loop, which is why p.step() comes between.
TEST(PileViewer, ListsThePileInOrderWithItsCounts) {
  CombatPage p;
  p.game.combat.draw_pile = CombatPage::cards({"strike", "defend", "incinerate", "strike"});
  p.render();
  ASSERT_TRUE(show_draw_pile(p.game));
  p.step();
  Control* overlay = p.game.screen_refs.deck_overlay.get();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->get_z_index(), 140);
  EXPECT_EQ(overlay->get_mouse_filter(), MouseFilter::stop);
  EXPECT_EQ(p.first("CollectionPanel")->get_rect(), Rect2(48, 40, 1184, 640));
  EXPECT_EQ(p.first<Label>("CollectionCount")->get_text(), "共 4 张 · 攻击 2 · 防御 1 · 技能 1");
  std::vector<InkCardButton*> cards;
  for (InkCardButton* c : p.all<InkCardButton>())
    if (overlay->is_ancestor_of(c)) cards.push_back(c);
  ASSERT_EQ(cards.size(), 4u);
  EXPECT_EQ(cards[2]->get_meta_string("card_id"), "incinerate") << "pile order: the next draw is last";
  EXPECT_TRUE(cards[0]->is_disabled());
  EXPECT_EQ(cards[1]->get_position().x - cards[0]->get_position().x, 120 + 16);
}

TEST(PileViewer, RefusedWhileAnimatingOffCombatOrOverAnother) {
  CombatPage p;
  p.render();
  // The same call is refused and then accepted with only this flag changed, so the animation is
  // what blocks it.
  p.game.combat.combat_animating = true;
  EXPECT_FALSE(show_discard_pile(p.game));
  p.game.combat.combat_animating = false;
  ASSERT_TRUE(show_discard_pile(p.game));
  const Ref<Control> first = p.game.screen_refs.deck_overlay;
  EXPECT_FALSE(show_exhaust_pile(p.game)) << "viewers never stack";
  EXPECT_FALSE(show_combat_deck(p.game));
  EXPECT_EQ(p.game.screen_refs.deck_overlay, first);
  // An empty pile still opens a viewer, with a notice in place of cards.
  ASSERT_NE(p.first<Label>("CollectionEmpty"), nullptr);
  EXPECT_EQ(p.first<Label>("CollectionEmpty")->get_text(), "牌堆为空");

  // The back chain closes it.
  EXPECT_EQ(handle_pause_shortcut(p.game), "hide_combat_deck");
  p.step();
  EXPECT_FALSE(first.is_valid());
  // The slot is free again by now, so this refusal can come only from the screen.
  p.game.shell.current_screen = ScreenId::map;
  EXPECT_FALSE(show_combat_deck(p.game));
}

TEST(PileViewer, PileButtonsAndTheHeaderDeckButtonOpenViewers) {
  CombatPage p;
  p.game.run.deck = CombatPage::cards({"strike", "defend"});
  p.game.combat.exhaust_pile = CombatPage::cards({"defend"});
  p.render();
  EXPECT_EQ(dynamic_cast<Button*>(p.game.screen_refs.combat_exhaust_pile_button.get())->get_text(),
            "已消耗牌堆 1");
  p.click(p.game.screen_refs.combat_exhaust_pile_button.get());
  ASSERT_NE(p.label_with("已消耗牌堆"), nullptr);
  // The exhaust viewer must be gone first, since an open one would make the deck hook do nothing.
  p.game.hooks.hide_combat_deck(p.game);
  p.step();
  p.game.hooks.show_combat_deck(p.game);
  ASSERT_NE(p.label_with("当前牌组"), nullptr);
  EXPECT_EQ(p.first<Label>("CollectionCount")->get_text(), "共 2 张 · 攻击 1 · 防御 1 · 技能 0");
}

TEST(PileViewer, DiscardCountFromThePresentation) {
  CombatPage p;
  p.render();
  // The discard pile was not filled, so the caption must take the 7 it is given rather than count
  // the pile.
  p.game.presentation->show_discard_pile_count(p.game, 7);
  EXPECT_EQ(dynamic_cast<Button*>(p.game.screen_refs.combat_discard_pile_button.get())->get_text(),
            "弃牌堆 7");
}

}  // namespace
}  // namespace qv
