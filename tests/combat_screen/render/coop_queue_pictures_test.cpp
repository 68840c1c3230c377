// The co-op combat page with the party's card queue: a teammate's play under the lock, two local
// plays queued behind it (the lead row naming its owner), and another teammate's hovered card above
// that teammate's portrait. Rendered headless to render_out/combat_screen/ and looked at.
#include <gtest/gtest.h>

#include "combat_screen/coop_card_queue_fixture.h"

namespace qv {
namespace {

using test::CoopQueuePage;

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
}

}  // namespace
}  // namespace qv
