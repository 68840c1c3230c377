// The co-op combat page's party rows: the latency label under each portrait, and member updates
// that rewrite the rows in place instead of building the page again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/combat_page.h"
#include "combat/enemy_party.h"
#include "combat_screen/combat_page.h"
#include "combat_screen/party_status.h"
#include "game/palette.h"
#include "online/coop_party_status.h"
#include "online/wire_encoding.h"
#include "platform/controls/range.h"
#include "shell/coop_latency.h"
#include "support/coop_harness.h"
#include "support/coop_party.h"

namespace qv::test {
namespace {

// Three members in a running co-op game, each on its own combat page.
class CoopParty : public ::testing::Test {
 protected:
  CoopHarness h;
  std::vector<CoopMember*> party;

  void SetUp() override {
    bool ok = false;
    party = start_coop_party(h, std::vector<std::string>{"澄霁", "墨客", "远行人"}, ok);
    ASSERT_TRUE(ok);
    for (CoopMember* m : party) enter_combat(*m);
    h.pump(2);
  }

  void enter_combat(CoopMember& m) {
    m.game.run.battles_won = 1;
    m.game.run.current_row = 2;
    initialize_enemy_party(m.game, {"origami_hound"});
    m.game.shell.current_screen = ScreenId::combat;
    render_combat(m.game);
  }

  std::vector<Label*> latency_labels(CoopMember& m) {
    std::vector<Label*> out;
    m.find([&](Control* c) {
      if (c->has_meta(LATENCY_MEMBER_TAG)) out.push_back(c->as<Label>());
      return false;
    });
    return out;
  }
};

TEST_F(CoopParty, LatencyLabelCentredUnderEachPortrait) {
  CoopMember& host = *party[0];
  // Two ping rounds, so every member has measured the others.
  h.pump_seconds(4.5);
  const std::vector<Label*> labels = latency_labels(host);
  const std::vector<Ref<Control>> portraits = host.game.screen_refs.multiplayer_party_art_nodes;
  ASSERT_EQ(labels.size(), 3u);
  ASSERT_EQ(portraits.size(), 3u);
  const std::vector<LobbyMember> members = host.coop->members;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Label* l = labels[i];
    const Rect2 p = portraits[i]->get_rect();
    EXPECT_EQ(l->get_meta_int(LATENCY_MEMBER_TAG), members[i].steam_id);
    EXPECT_EQ(l->get_meta_bool(LATENCY_LOCAL_TAG), members[i].is_local);
    EXPECT_EQ(l->get_horizontal_alignment(), HAlign::center);
    EXPECT_NEAR(l->get_rect().position.x + l->get_rect().size.x / 2, p.position.x + p.size.x / 2, 1.0f)
        << "centred under its portrait";
    EXPECT_GT(l->get_rect().position.y, p.end().y) << "below the portrait";
    if (members[i].is_local) {
      EXPECT_EQ(l->get_text(), "本机");
    } else {
      EXPECT_NE(l->get_text().find(" ms"), std::string::npos) << l->get_text();
    }
  }
  // A member whose answers stop coming goes stale: the same label says so, nothing is rebuilt.
  const SteamId host_id = host.coop->local_steam_id();
  const SteamId quiet = members[2].steam_id;
  Label* quiet_label = labels[2];
  const Ref<Control> kept(quiet_label);
  h.net.faults.choose = [&](SteamId to, const Value& e) {
    const bool pong = e.value("text", "").find("latency_pong") != std::string::npos;
    return to == host_id && pong && wire_int(e, "sender", 0) == quiet ? FaultPlan::Fault::drop
                                                                      : FaultPlan::Fault::none;
  };
  h.pump_seconds(7.5);
  ASSERT_TRUE(kept.is_valid());
  EXPECT_EQ(quiet_label->get_text(), "延迟 --");
  EXPECT_EQ(host.game.screen_refs.multiplayer_party_art_nodes[0], portraits[0]);
}

TEST_F(CoopParty, MemberUpdateRewritesTheRowsInPlace) {
  CoopMember& host = *party[0];
  CoopMember& guest = *party[1];
  const std::vector<Ref<Control>> before = host.game.screen_refs.multiplayer_party_art_nodes;
  ASSERT_EQ(before.size(), 3u);
  Control* bar_before = party_tagged_control(*before[1].get(), "party_hp_bar");
  ASSERT_NE(bar_before, nullptr);
  const Ref<Control> bar_ref(bar_before);

  // The guest takes damage, blocks and ends its turn: its row changes, nothing is rebuilt.
  guest.coop->update_progress(guest.game.run.selected_character, 2, 17, 60, "combat", 6, true, false);
  ASSERT_TRUE(h.pump_until(
      [&] {
        auto* state = dynamic_cast<Label*>(party_tagged_control(*before[1].get(), "party_state_label"));
        return state && state->get_text() == "格挡 6 · 已结束";
      },
      3.0));
  EXPECT_EQ(host.game.screen_refs.multiplayer_party_art_nodes, before) << "the same portraits";
  ASSERT_TRUE(bar_ref.is_valid()) << "the same bar";
  auto* bar = dynamic_cast<ProgressBar*>(bar_ref.get());
  EXPECT_EQ(bar->get_max(), 60);
  EXPECT_EQ(bar->get_value(), 17);
  auto* hp = dynamic_cast<Label*>(party_tagged_control(*before[1].get(), "party_hp_label"));
  ASSERT_NE(hp, nullptr);
  EXPECT_EQ(hp->get_text(), "17/60");

  // A fallen teammate: its numbers go quiet, its state says so.
  guest.coop->update_progress(guest.game.run.selected_character, 2, 0, 60, "combat", 0, false, true);
  ASSERT_TRUE(h.pump_until([&] { return hp->get_text() == "0/60"; }, 3.0));
  auto* state = dynamic_cast<Label*>(party_tagged_control(*before[1].get(), "party_state_label"));
  EXPECT_EQ(state->get_text(), "倒下");
  EXPECT_EQ(host.game.screen_refs.multiplayer_party_art_nodes, before);

  // The local row reads the local run and keeps player_hp_bar on its own bar.
  host.game.run.player_hp = 9;
  refresh_multiplayer_party_status(host.game);
  auto* own = dynamic_cast<Label*>(party_tagged_control(*before[0].get(), "party_hp_label"));
  EXPECT_EQ(own->get_text(), "9/" + std::to_string(host.game.run.player_max_hp));
  EXPECT_EQ(host.game.screen_refs.player_hp_bar.get(),
            party_tagged_control(*before[0].get(), "party_hp_bar"));
}

TEST_F(CoopParty, AnotherPartyOrABusyPageIsNotRefreshedInPlace) {
  CoopMember& host = *party[0];
  CoopMember& leaver = *party[2];
  // The host has ended its turn and waits for the others (so the recovery keeps the input locked):
  // the page stays as it is, even for a new party.
  host.game.combat.combat_animating = true;
  host.game.multiplayer.multiplayer_local_turn_ready = true;
  const std::vector<Ref<Control>> before = host.game.screen_refs.multiplayer_party_art_nodes;
  leaver.coop->leave_lobby();
  h.pump(6);
  EXPECT_EQ(host.game.screen_refs.multiplayer_party_art_nodes.size(), 3u);
  // Once free, the next member change builds the page for the party of two.
  host.game.combat.combat_animating = false;
  host.game.multiplayer.multiplayer_local_turn_ready = false;
  party[1]->coop->update_progress(party[1]->game.run.selected_character, 2, 20, 60, "combat");
  ASSERT_TRUE(
      h.pump_until([&] { return host.game.screen_refs.multiplayer_party_art_nodes.size() == 2; }, 3.0));
  EXPECT_EQ(latency_labels(host).size(), 2u);
  EXPECT_EQ(host.game.screens.combat_multiplayer_member_ids,
            (std::vector<int64_t>{host.coop->members[0].steam_id, host.coop->members[1].steam_id}));
}

TEST(CoopPartyStatus, TeammateRecordFallbacks) {
  Game g;
  struct Case {
    const char* name;
    LobbyMember member;
    int64_t max_hp;
    std::string character;
    std::string state;
  };
  LobbyMember bare;
  bare.character = "";
  LobbyMember unknown;
  unknown.character = "no_such_character";
  unknown.hp = 12;
  unknown.max_hp = 40;
  unknown.block = 5;
  LobbyMember down;
  down.character = "priest";
  down.defeated = true;
  down.turn_ready = true;
  const Case cases[] = {
      {"missing values", bare, 1, "witch", ""},
      {"unknown character", unknown, 40, "witch", "格挡 5 · "},
      {"defeated wins over ended", down, 1, "priest", "倒下"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PartyMemberStatus s = multiplayer_party_member_status(g, c.member, false);
    EXPECT_EQ(s.max_hp, c.max_hp);
    EXPECT_EQ(s.character, c.character);
    const std::string text = multiplayer_party_state_text(g, s);
    EXPECT_EQ(text.rfind(c.state, 0), 0u) << text;
  }
}

}  // namespace
}  // namespace qv::test
