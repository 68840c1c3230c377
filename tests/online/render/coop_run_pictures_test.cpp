// Pictures of a co-op run, rendered headless to render_out/online/: the combat party with its
// latency labels, the run header's chat collapsed and open and under the map's tour, and teammates'
// cursors at the edges.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "combat/combat_page.h"
#include "combat/enemy_party.h"
#include "game/palette.h"
#include "online/teammate_cursors.h"
#include "online/wire_encoding.h"
#include "platform/controls/label.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "shell/coop_latency.h"
#include "support/coop_harness.h"
#include "support/coop_party.h"
#include "support/image_compare.h"

namespace qv::test {
namespace {

class CoopRunPictures : public ::testing::Test {
 protected:
  CoopHarness h;
  std::vector<CoopMember*> party;

  void start(const std::vector<std::string>& names) {
    bool ok = false;
    party = start_coop_party(h, names, ok);
    ASSERT_TRUE(ok);
  }
  void shot(CoopMember& m, const std::string& name) {
    h.pump(1);
    std::filesystem::create_directories(render_out_dir() + "/online");
    render_png(m.tree->root(), Vec2i{1280, 720}, "online/" + name);
  }
};

TEST_F(CoopRunPictures, CombatPartyWithLatencyInEachColour) {
  start({"澄霁", "墨客", "远行人"});
  CoopMember& host = *party[0];
  const SteamId host_id = host.coop->local_steam_id();
  const SteamId fair = party[1]->coop->local_steam_id();
  const SteamId far = party[2]->coop->local_steam_id();
  // One guest's answers come late, the other's ping and answer both: gold and red at the host.
  h.net.faults.delay_ms = 120;
  h.net.faults.choose = [&](SteamId to, const Value& e) {
    const std::string text = e.value("text", "");
    const SteamId sender = wire_int(e, "sender", 0);
    const bool pong_to_host = to == host_id && text.find("latency_pong") != std::string::npos;
    const bool ping_to_far = to == far && text.find("latency_ping") != std::string::npos;
    return (pong_to_host && (sender == fair || sender == far)) || ping_to_far ? FaultPlan::Fault::delay
                                                                              : FaultPlan::Fault::none;
  };
  for (CoopMember* m : party) {
    m->game.run.battles_won = 1;
    m->game.run.current_row = 2;
    initialize_enemy_party(m->game, {"origami_hound"});
    m->game.shell.current_screen = ScreenId::combat;
    render_combat(m->game);
  }
  party[1]->coop->update_progress(party[1]->game.run.selected_character, 2, 31, 60, "combat", 6, true);
  h.pump_seconds(4.5);
  EXPECT_EQ(multiplayer_latency_color(host.coop->latency_for_member(fair)), Palette::GOLD);
  EXPECT_EQ(multiplayer_latency_color(host.coop->latency_for_member(far)), Palette::RED);
  shot(host, "coop_combat_party_latency");
}

TEST_F(CoopRunPictures, RunHeaderChatCollapsedAndOpen) {
  start({"澄霁", "墨客"});
  CoopMember& guest = *party[1];
  ASSERT_TRUE(party[0]->coop->send_chat_message("先走左边的战斗，再去休息"));
  h.pump(30);
  ASSERT_TRUE(guest.coop->send_chat_message("好，<我>来挡 & 你输出"));
  h.pump(6);
  guest.game.shell.tutorial_completed["map"] = true;
  guest.show(ScreenId::map);
  shot(guest, "coop_chat_collapsed");
  ASSERT_TRUE(
      guest.game.hooks.handle_multiplayer_chat_key(guest.game, InputEvent::make_key(key::enter, true)));
  h.pump(2);
  shot(guest, "coop_chat_open");
}

// A chat left open when the map's tour starts closes under it, showing its newest line in the strip.
TEST_F(CoopRunPictures, MapTourOverAChatLeftOpen) {
  start({"澄霁", "墨客"});
  CoopMember& guest = *party[1];
  ASSERT_TRUE(party[0]->coop->send_chat_message("先看看地图"));
  h.pump(30);
  guest.game.multiplayer.multiplayer_chat_input_active = true;
  guest.game.shell.tutorial_completed["map"] = false;
  guest.show(ScreenId::map);
  h.pump(2);
  shot(guest, "coop_map_tour_chat_left_open");
}

TEST_F(CoopRunPictures, TwoCursorsAtTheEdges) {
  // The second name is 29 characters: the cursor shows its first 24.
  start({"澄霁", "墨客", "Wanderer_of_the_Ink_Tower_Far"});
  CoopMember& host = *party[0];
  host.game.shell.tutorial_completed["map"] = true;
  host.show(ScreenId::map);
  // Near the right and the bottom edge: both names are pulled back inside the page.
  const Vec2 at[] = {Vec2(1262, 250), Vec2(560, 702)};
  for (int i = 0; i < 2; ++i) {
    Input* input = Input::of(party[1 + i]->tree.get());
    input->dispatch(InputEvent::make_window(InputEvent::Type::window_focus_in));
    input->dispatch(InputEvent::make_mouse_motion(at[i]));
  }
  h.pump(40);
  ASSERT_EQ(host.coop->teammate_cursors()->cursors().size(), 2u);
  ASSERT_EQ(host.coop->members[2].name.size(), 29u);
  Control* long_name = host.coop->teammate_cursors()->cursor_mark(host.coop->members[2].steam_id);
  ASSERT_NE(long_name, nullptr);
  EXPECT_EQ(long_name->get_meta_string(TeammateCursors::NAME_TAG), "Wanderer_of_the_Ink_Towe");
  shot(host, "coop_cursors_at_edges");
  // Twice the size, to look at the arrows and the names' outlines closely.
  render_png(host.tree->root(), Vec2i{2560, 1440}, "online/coop_cursors_at_edges_2x");
}

}  // namespace
}  // namespace qv::test
