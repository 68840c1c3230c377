// What a hover costs: a pointer moving onto a hand card rasterises only that card's face, the card
// it left and the keyword popup, never the rest of the page. And what idling costs the energy
// display: its flickering icon paints each of its steps once, then only places them.
#include <gtest/gtest.h>

#include <set>

#include "combat_screen/combat_page_fixture.h"
#include "combat_screen/ink_card_button.h"
#include "platform/render.h"

namespace qv {
namespace {

using test::CombatPage;

std::set<uint64_t> subtree_ids(Node* node) {
  std::set<uint64_t> ids;
  if (node) node->walk_pre_order([&](Node* n) { ids.insert(n->instance_id()); });
  return ids;
}

TEST(CombatHoverCost, OnlyTheCardsAndThePopupRasterise) {
  CombatPage p("witch");
  p.hand_of({"strike", "incinerate", "defend", "incinerate", "strike"});
  p.render();
  render_to_image(p.root(), {1280, 720});
  render_to_image(p.root(), {1280, 720});
  EXPECT_EQ(render_stats().rasterizations, 0) << "a still page rasterises nothing";

  auto& hand = p.game.screen_refs.hand_buttons;
  ASSERT_EQ(hand.size(), 5u);
  Control* first = hand[1].get();
  Control* second = hand[3].get();
  auto centre = [](Control* c) { return c->get_global_transform().xform(c->get_size() * 0.5f); };

  p.hover_at(centre(first));
  ASSERT_TRUE(p.game.screen_refs.card_keyword_popup.is_valid());
  render_to_image(p.root(), {1280, 720});
  std::set<uint64_t> allowed = subtree_ids(first);
  for (uint64_t id : subtree_ids(p.game.screen_refs.card_keyword_popup.get())) allowed.insert(id);
  EXPECT_GT(render_stats().rasterizations, 0);
  for (uint64_t id : render_stats().rasterized) EXPECT_TRUE(allowed.count(id)) << "rasterised control " << id;

  // From one card to the next: the one left, the one entered and the new popup.
  p.hover_at(centre(second) + Vec2(0, 30));
  render_to_image(p.root(), {1280, 720});
  allowed = subtree_ids(first);
  for (uint64_t id : subtree_ids(second)) allowed.insert(id);
  for (uint64_t id : subtree_ids(p.game.screen_refs.card_keyword_popup.get())) allowed.insert(id);
  for (uint64_t id : render_stats().rasterized) EXPECT_TRUE(allowed.count(id)) << "rasterised control " << id;
}

TEST(CombatIdleCost, TheEnergyIconPaintsEachFlickerStepOnce) {
  CombatPage p("witch", {"origami_hound"}, true);
  p.render();
  Control* display = p.game.screen_refs.combat_energy_display.get();
  ASSERT_NE(display, nullptr);
  const std::set<uint64_t> icon = subtree_ids(display);
  auto icon_rasters = [&] {
    int n = 0;
    for (uint64_t id : render_stats().rasterized) n += icon.count(id) ? 1 : 0;
    return n;
  };
  // The flicker's cycle is 2 pi / 7.5 s, about 50 frames: two cycles paint every step once.
  int first = 0;
  for (int i = 0; i < 110; ++i) {
    p.step();
    render_to_image(p.root(), {1280, 720});
    first += icon_rasters();
  }
  EXPECT_GT(first, 4) << "the flame still flickers";
  EXPECT_LE(first, 24 + 1);
  int later = 0;
  for (int i = 0; i < 60; ++i) {
    p.step();
    render_to_image(p.root(), {1280, 720});
    later += icon_rasters();
  }
  EXPECT_EQ(later, 0) << "an idle frame paints nothing new";
}

}  // namespace
}  // namespace qv
