// The event pages, rendered headless to render_out/run/ for looking at: the leaking archive with its
// talent controls, the gamblers, the caravan's leave, the letter, a 2-pick page, the auction's
// offer, the ledger's trade and the sealed door's removal page.

#include <gtest/gtest.h>

#include "content/card_entry.h"
#include "platform/image.h"
#include "run/card_action_confirmation.h"
#include "run/event_actions.h"
#include "run/event_page.h"
#include "run/event_remove_page.h"
#include "support/picture_checks.h"
#include "support/run_fixture.h"

namespace qv {
namespace {

using test::begin_test_run;
using test::RunFixture;

struct EventShots : RunFixture {
  explicit EventShots(int64_t event = 4) {
    begin_test_run(game, "witch");
    game.run.current_row = 7;
    game.run.gold = 130;
    game.run.player_hp = 61;
    game.run.relics = {"lucky_coin", "red_seal", "medicine_gourd"};
    game.run.event_index = event;
    game.run.event_ink_reward_pending = 6;
    saves.clear();
  }
  Image shot(const std::string& name) {
    step();
    step();
    return png(name);
  }
};

TEST(EventPagesRender, EventPages) {
  {
    EventShots f(4);  // insight at rank 2, a reroll and the safe option
    f.services.talent_ranks["event_insight"] = 2;
    f.services.talent_ranks["own_style"] = 1;
    f.game.run.talent_event_rerolls_remaining = 2;
    render_event(f.game);
    EXPECT_FALSE(test::is_blank(f.shot("event_04_talents")));
  }
  {
    EventShots f(13);
    render_event(f.game);
    EXPECT_FALSE(test::is_blank(f.shot("event_13_gamble")));
  }
  {
    EventShots f(15);  // 20 coins and 5 cards: only the leave leads on
    f.game.run.gold = 20;
    f.game.run.deck.resize(5);
    render_event(f.game);
    EXPECT_FALSE(test::is_blank(f.shot("event_15_leave")));
  }
  {
    EventShots f(22);
    render_event(f.game);
    EXPECT_FALSE(test::is_blank(f.shot("event_22_letter")));
  }
  {
    EventShots f(2);
    render_event(f.game);
    EXPECT_FALSE(test::is_blank(f.shot("event_02_sealed_door")));
  }
  {
    EventShots f(4);  // the confirmation of the random upgrades
    render_event(f.game);
    request_event_upgrade_action(f.game, "leak_upgrade");
    EXPECT_FALSE(test::is_blank(f.shot("event_04_upgrade_confirmation")));
  }
}

TEST(EventPagesRender, PickOfferTradeAndRemoval) {
  {
    EventShots f(5);
    render_event(f.game);
    apply_event_action(f.game, "forge_rewrite");  // two basic cards to pick
    EXPECT_FALSE(test::is_blank(f.shot("event_pick_two")));
  }
  {
    EventShots f(20);
    render_event(f.game);
    apply_event_action(f.game, "auction_choose");
    EXPECT_FALSE(test::is_blank(f.shot("event_offer")));
  }
  {
    EventShots f(19);
    render_event(f.game);
    apply_event_action(f.game, "ledger_relic");
    EXPECT_FALSE(test::is_blank(f.shot("event_relic_trade")));
  }
  {
    EventShots f(2);
    render_event(f.game);
    press_event_option(f.game, 0);
    EXPECT_FALSE(test::is_blank(f.shot("event_remove_page")));
    request_event_remove_card(f.game, 3);
    EXPECT_FALSE(test::is_blank(f.shot("event_remove_confirmation")));
  }
}

}  // namespace
}  // namespace qv
