// The co-op combat page with the party's card queue: a teammate's play under the lock, two local
// plays queued behind it (the lead row naming its owner), and another teammate's hovered card above
// that teammate's portrait. Rendered headless to render_out/combat_screen/ and looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "combat_screen/coop_card_queue_fixture.h"
#include "shell/coop_chat.h"

namespace qv {
namespace {

using test::CoopQueuePage;

// What a control covers on the page, its scale and rotation included.
Rect2 page_bounds(const Control& c) {
  const Transform2D t = c.get_global_transform();
  const Vec2 size = c.get_size();
  const Vec2 corners[] = {t.xform(Vec2(0, 0)), t.xform(Vec2(size.x, 0)), t.xform(Vec2(0, size.y)),
                          t.xform(size)};
  Vec2 lo = corners[0], hi = corners[0];
  for (const Vec2& p : corners) {
    lo = Vec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
    hi = Vec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
  }
  return {lo, hi - lo};
}

TEST(CoopQueuePictures, PartyStackAndATeammatesHover) {
  CoopQueuePage p;
  p.hand_of({"strike", "defend", "ink_storm", "defend", "strike"});
  p.game.combat.player_energy = 3;
  p.render();
  p.step();
  MultiplayerCardQueue* q = p.queue();
  p.press(0);
  p.press(1);
  q->observe_grant(CoopQueuePage::grant(test::MATE_ID, 5, "fortify", 2));
  p.hover_handler(test::OTHER_MATE_ID, CoopQueuePage::hover("ink_storm", 2));
  p.game.combat.combat_animating = false;
  p.pump(0.2);
  ASSERT_EQ(q->queue_rows().size(), 3u);
  ASSERT_TRUE(q->hover_nodes.contains(test::OTHER_MATE_ID));
  const Image img = p.png("coop_party_queue");
  EXPECT_EQ(img.width(), 1280);

  // With three members the stack stands clear of every party row, and of the hovered card above
  // the third portrait; the end-turn button stands clear of the chat strip.
  std::vector<const Control*> rows;
  for (const Value& row : q->queue_rows())
    if (const Control* c = q->preview_for(row)) rows.push_back(c);
  ASSERT_EQ(rows.size(), 3u);
  std::vector<const Control*> party;
  p.game.nodes.root->walk_pre_order([&](Node* n) {
    if (auto* c = n->as<Control>(); c && c->get_name() == "PartyHpBar") party.push_back(c);
  });
  ASSERT_EQ(party.size(), 3u);
  for (const Ref<Control>& portrait : p.game.screen_refs.multiplayer_party_art_nodes)
    party.push_back(portrait.get());
  party.push_back(q->hover_nodes.at(test::OTHER_MATE_ID).get());
  for (const Control* row : rows)
    for (const Control* c : party) {
      ASSERT_NE(c, nullptr);
      EXPECT_FALSE(page_bounds(*row).intersects(page_bounds(*c)))
          << std::string(c->get_name()) << " at " << page_bounds(*c).position.x;
    }
  const Control* end_turn = p.game.screen_refs.combat_end_turn_button.get();
  ASSERT_NE(end_turn, nullptr);
  EXPECT_FALSE(page_bounds(*end_turn).intersects(MULTIPLAYER_CHAT_PREVIEW_RECT));
}

}  // namespace
}  // namespace qv
