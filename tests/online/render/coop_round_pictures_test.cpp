// Pictures of a co-op combat while its round waits, rendered headless to render_out/online/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "online/coop_round_fixture.h"
#include "platform/text.h"
#include "support/image_compare.h"

namespace qv::test {
namespace {

void shot(RoundParty& p, CoopMember& m, const std::string& name, std::string_view status) {
  p.h.pump(1);
  EXPECT_NE(m.find_text(status), nullptr) << name;
  EXPECT_EQ(count_unknown_glyphs(std::string(status)), 0) << name;
  std::filesystem::create_directories(render_out_dir() + "/online");
  render_png(m.root(), Vec2i{1280, 720}, "online/" + name);
}

TEST(CoopRoundPictures, TheStatusLineWhileTheRoundWaits) {
  RoundParty p(2);
  CoopMember& guest = *p.members[1];
  p.end_turn(guest);
  p.h.pump(3);
  shot(p, guest, "coop_round_waiting_for_team", "等待其他队员结束回合...");

  // The commit stays away, so the enemy half's line stays up.
  p.muted[&guest].insert("round_commit");
  p.end_turn(p.host());
  ASSERT_TRUE(
      p.h.pump_until([&] { return !guest.game.multiplayer.multiplayer_round_result_payload.empty(); }));
  render_combat(guest.game);
  shot(p, guest, "coop_round_enemy_acting", "敌人正在对全队行动...");
}

}  // namespace
}  // namespace qv::test
