// The co-op card-play queue: local plays wait for the host's lock with their energy reserved and
// their requests chained and re-sent; a grant is checked again before it is played; the stack shows
// the party's queue from the host's snapshots; and teammates' hovered cards show above their
// portraits for as long as they are renewed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coop_card_queue_fixture.h"

namespace qv {
namespace {

using test::COMBAT_ID;
using test::CoopQueuePage;
using test::LOCAL_ID;
using test::MATE_ID;
using test::OTHER_MATE_ID;

std::vector<int64_t> ints(const std::vector<Value>& messages, std::string_view key) {
  std::vector<int64_t> out;
  for (const Value& m : messages) out.push_back(get_int(m, key));
  return out;
}

TEST(CoopCardQueue, QuickPlaysChainTheirRequestsAndReserveTheirEnergy) {
  CoopQueuePage p;
  p.hand_of({"strike", "defend", "strike", "defend"});
  p.game.multiplayer.multiplayer_action_request_counter = 41;  // raised by earlier combats
  p.render();
  p.press(0);
  p.press(1);
  p.press(2);
  MultiplayerCardQueue* q = p.queue();
  ASSERT_EQ(q->local_entries.size(), 3u);
  const std::vector<Value> requests = p.sent_of("card_lock_request");
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(ints(requests, "request_id"), (std::vector<int64_t>{42, 43, 44}));
  EXPECT_EQ(ints(requests, "after_request"), (std::vector<int64_t>{0, 42, 43}));
  EXPECT_EQ(ints(requests, "hand_index"), (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(ints(requests, "combat_id"), (std::vector<int64_t>(3, COMBAT_ID)));
  EXPECT_EQ(get_string(get_dict(requests[1], "card_entry"), "id"), "defend");
  for (const Value& e : q->local_entries) {
    EXPECT_EQ(get_int(e, "owner_id"), LOCAL_ID);
    EXPECT_EQ(get_int(e, "target_token"), 0);
  }
  // The first became the request in flight and began its waiting flight; the others only sound.
  EXPECT_EQ(p.game.multiplayer.multiplayer_current_action_request, 42);
  EXPECT_EQ(p.protocol.feedback, (std::vector<std::string>{"挥斩"}));
  EXPECT_EQ(get_string(p.game.multiplayer.multiplayer_pending_card_record, "card_name"), "挥斩");
  // Nothing is paid until a lock is granted, yet the display shows the queued cards as spent and
  // the fourth card as unaffordable.
  EXPECT_EQ(p.game.combat.player_energy, 3);
  EXPECT_EQ(p.energy_text(), "0 / 3");
  EXPECT_TRUE(p.card(3)->is_disabled());
  EXPECT_FALSE(p.card(0)->is_visible()) << "a queued card leaves the fan";
  EXPECT_TRUE(p.game.combat.combat_animating) << "queuing holds the turn's end";
  // A reset empties the queue but never the counter: ids only grow.
  q->reset();
  p.press(3);
  ASSERT_EQ(p.sent_of("card_lock_request").size(), 4u);
  EXPECT_EQ(get_int(p.sent_of("card_lock_request").back(), "request_id"), 45);
}

TEST(CoopCardQueue, RequestsAreReSentExceptTheOneWhoseLockIsHeld) {
  CoopQueuePage p;
  p.hand_of({"strike", "defend", "strike"});
  p.render();
  for (size_t i = 0; i < 3; ++i) p.press(i);
  MultiplayerState& m = p.game.multiplayer;
  m.multiplayer_host_action_owner = LOCAL_ID;
  m.multiplayer_host_action_request = 1;
  p.sent.clear();
  p.pump(1.3);
  EXPECT_TRUE(p.sent_of("card_lock_request").empty()) << "not before 1.4 s";
  p.pump(0.15);
  EXPECT_EQ(ints(p.sent_of("card_lock_request"), "request_id"), (std::vector<int64_t>{2, 3}));
  // The first play commits: the second no longer names it, since the host may never see it end.
  p.queue()->retire(LOCAL_ID, 1);
  m.multiplayer_host_action_owner = 0;
  p.sent.clear();
  p.pump(1.45);
  const std::vector<Value> again = p.sent_of("card_lock_request");
  EXPECT_EQ(ints(again, "request_id"), (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(ints(again, "after_request"), (std::vector<int64_t>{0, 2}));
}

TEST(CoopCardQueue, AGrantIsCheckedAgainBeforeItIsPlayed) {
  struct Case {
    const char* what;
    std::function<void(CoopQueuePage&)> meanwhile;  // between the request and the grant
    bool grant_dropped;                             // prepare_grant gives an empty record
    bool plays;
  };
  const Case cases[] = {
      {"still in the hand and payable", [](CoopQueuePage&) {}, false, true},
      {"a teammate's play discarded it",
       [](CoopQueuePage& p) {
         auto& c = p.game.combat;
         c.discard_pile.push_back(c.hand[0]);
         c.hand.erase(c.hand.begin());
       },
       true, false},
      {"no longer affordable", [](CoopQueuePage& p) { p.game.combat.player_energy = 0; }, false, false},
      {"a card arrived in front of it",
       [](CoopQueuePage& p) {
         p.game.combat.hand.insert(p.game.combat.hand.begin(), make_card_entry("defend"));
       },
       false, true},
  };
  for (const Case& k : cases) {
    CoopQueuePage p;
    p.hand_of({"strike", "defend"});
    p.game.combat.player_energy = 1;  // all of it reserved by the queued strike
    p.render();
    p.press(0);
    MultiplayerCardQueue* q = p.queue();
    ASSERT_EQ(q->local_entries.size(), 1u) << k.what;
    EXPECT_EQ(p.energy_text(), "0 / 3") << k.what;
    const int64_t hp = p.game.combat.enemy_hp;
    k.meanwhile(p);
    const Value prepared = q->prepare_grant(CoopQueuePage::grant(LOCAL_ID, 1, "strike"));
    EXPECT_EQ(prepared.empty(), k.grant_dropped) << k.what;
    if (!k.grant_dropped) {
      EXPECT_EQ(get_int(prepared, "hand_index"), q->hand_index(get_int(q->local_entries[0], "uid")))
          << k.what;
      EXPECT_TRUE(p.game.multiplayer.multiplayer_pending_card_feedback) << k.what;
      EXPECT_EQ(p.game.multiplayer.multiplayer_pending_card_feedback_request, 1) << k.what;
      q->observe_grant(prepared);
      p.game.multiplayer.multiplayer_card_action_active = true;  // the protocol adopted the grant
      q->execute(1);
      p.step();
    }
    const bool cancelled = !p.sent_of("card_lock_cancel").empty();
    EXPECT_EQ(cancelled, !k.plays) << k.what;
    if (cancelled) {
      EXPECT_EQ(get_int(p.sent_of("card_lock_cancel")[0], "request_id"), 1) << k.what;
    }
    EXPECT_EQ(p.game.combat.enemy_hp < hp, k.plays) << k.what;
    if (k.plays) {
      EXPECT_EQ(p.game.combat.player_energy, 0) << k.what << ": paid against the whole energy";
    }
  }
}

TEST(CoopCardQueue, AGrantForTheNextPlayCommitsTheOneBefore) {
  CoopQueuePage p;
  p.hand_of({"strike", "defend", "strike"});
  p.render();
  p.press(0);
  p.press(1);
  MultiplayerCardQueue* q = p.queue();
  MultiplayerState& m = p.game.multiplayer;
  // Request 1 was played and its result sent; the host's commit of it never arrived, but the grant
  // of request 2 names it as the previous action.
  m.multiplayer_last_card_result_payload = Value{{"kind", "card_result"}, {"request_id", 1}};
  Value grant = CoopQueuePage::grant(LOCAL_ID, 2, "defend", 1, 1);
  grant["previous_action"] = Value{{"owner_id", LOCAL_ID},
                                   {"request_id", 1},
                                   {"card_id", "strike"},
                                   {"card_name", "挥斩"},
                                   {"card_upgraded", false}};
  const Value prepared = q->prepare_grant(grant);
  ASSERT_EQ(p.protocol.commits.size(), 1u);
  EXPECT_EQ(get_int(p.protocol.commits[0], "request_id"), 1);
  EXPECT_EQ(get_dict(p.protocol.commits[0], "enemy_state"), get_dict(grant, "enemy_state"));
  EXPECT_TRUE(m.multiplayer_last_card_result_payload.empty());
  EXPECT_EQ(m.multiplayer_current_action_request, 2);
  EXPECT_FALSE(prepared.empty());
  // A teammate's grant that happens to carry a local request id is not this member's to prepare.
  const Value theirs = CoopQueuePage::grant(MATE_ID, 2, "defend");
  EXPECT_EQ(q->prepare_grant(theirs), theirs);
  // A grant whose previous action is someone else's commits nothing.
  m.multiplayer_last_card_result_payload = Value{{"kind", "card_result"}, {"request_id", 2}};
  grant["previous_action"]["owner_id"] = MATE_ID;
  q->prepare_grant(grant);
  EXPECT_EQ(p.protocol.commits.size(), 1u);
}

TEST(CoopCardQueue, SnapshotsAreTakenInRevisionOrderAndBounded) {
  CoopQueuePage p;
  p.hand_of({"strike"});
  p.render();
  MultiplayerCardQueue* q = p.queue();
  auto row = [](int64_t owner, int64_t request) {
    return Value{{"owner_id", owner}, {"request_id", request},
                 {"hand_index", 0},   {"card_entry", Value{{"id", "strike"}, {"upgraded", false}}},
                 {"play_cost", 1},    {"after_request", 0}};
  };
  auto snapshot = [&](int64_t revision, const std::vector<Value>& rows) {
    Value m{{"kind", "card_queue"},
            {"combat_id", COMBAT_ID},
            {"revision", revision},
            {"entries", Value::array()}};
    for (const Value& r : rows) m["entries"].push_back(r);
    return m;
  };
  EXPECT_TRUE(q->accept_snapshot(snapshot(3, {row(MATE_ID, 1), row(OTHER_MATE_ID, 1)})));
  EXPECT_EQ(q->shared_entries.size(), 2u);
  EXPECT_FALSE(q->accept_snapshot(snapshot(2, {row(MATE_ID, 9)}))) << "older";
  EXPECT_FALSE(q->accept_snapshot(snapshot(3, {row(MATE_ID, 9)}))) << "the same revision";
  EXPECT_EQ(get_int(q->shared_entries[0], "request_id"), 1);

  // Rows that are not records, or whose card is not a record, and ended transactions are skipped;
  // at most 30 rows are kept.
  p.game.multiplayer.multiplayer_logged_card_actions.insert("202:2");
  p.game.multiplayer.multiplayer_cancelled_card_actions["303:2"] = true;
  std::vector<Value> rows = {Value("junk"), row(MATE_ID, 2), row(OTHER_MATE_ID, 2)};
  Value bad = row(MATE_ID, 3);
  bad["card_entry"] = "strike";
  rows.push_back(bad);
  for (int64_t r = 10; r < 45; ++r) rows.push_back(row(MATE_ID, r));
  EXPECT_TRUE(q->accept_snapshot(snapshot(4, rows)));
  ASSERT_EQ(q->shared_entries.size(), CARD_QUEUE_SNAPSHOT_LIMIT);
  EXPECT_EQ(get_int(q->shared_entries.front(), "request_id"), 10);
  EXPECT_EQ(get_int(q->shared_entries.back(), "request_id"), 39);
}

TEST(CoopCardQueue, TheHostPublishesChangesAtOnceAndReSendsTheRest) {
  CoopQueuePage p(false, true);
  p.hand_of({"strike"});
  p.render();
  MultiplayerState& m = p.game.multiplayer;
  p.sent.clear();
  m.multiplayer_host_action_queue = Value::array(
      {Value{{"owner_id", MATE_ID}, {"request_id", 5}, {"card_entry", Value{{"id", "strike"}}}}});
  p.step();
  std::vector<Value> out = p.sent_of("card_queue");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(get_int(out[0], "revision"), 1);
  EXPECT_EQ(get_int(out[0], "combat_id"), COMBAT_ID);
  p.pump(2.9);
  EXPECT_EQ(p.sent_of("card_queue").size(), 1u) << "unchanged: nothing before 3 s";
  p.pump(0.15);
  out = p.sent_of("card_queue");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(get_int(out[1], "revision"), 1) << "a re-send keeps the revision";
  // A lock is granted: the grant leads the rows, with a new revision at once.
  m.multiplayer_host_action_owner = MATE_ID;
  m.multiplayer_host_action_request = 5;
  m.multiplayer_host_action_grant_payload = CoopQueuePage::grant(MATE_ID, 5, "strike");
  m.multiplayer_host_action_queue = Value::array();
  p.step();
  out = p.sent_of("card_queue");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(get_int(out[2], "revision"), 2);
  ASSERT_EQ(out[2]["entries"].size(), 1u);
  EXPECT_EQ(get_string(out[2]["entries"][0], "kind"), "card_lock_grant");
  // A guest publishes nothing.
  p.host = false;
  p.sent.clear();
  p.pump(3.5);
  EXPECT_TRUE(p.sent_of("card_queue").empty());
}

TEST(CoopCardQueue, TheStackShowsTheGrantTheSharedRowsThenTheLocalOnes) {
  CoopQueuePage p;
  p.hand_of({"strike", "defend", "strike"});
  p.render();
  p.press(0);
  p.press(1);
  MultiplayerCardQueue* q = p.queue();
  q->observe_grant(CoopQueuePage::grant(MATE_ID, 5, "defend"));
  Value shared_local = q->local_entries[0];  // the host already lists the first local request
  q->accept_snapshot(
      Value{{"revision", 1},
            {"entries", Value::array({CoopQueuePage::grant(MATE_ID, 5, "defend"), shared_local})}});
  const std::vector<Value> rows = q->queue_rows();
  ASSERT_EQ(rows.size(), 3u) << "the grant and the local row the snapshot repeats show once";
  EXPECT_EQ(get_int(rows[0], "owner_id"), MATE_ID);
  EXPECT_EQ(get_int(rows[1], "request_id"), 1);
  EXPECT_EQ(get_int(rows[2], "request_id"), 2);
  EXPECT_EQ(p.label_with("出牌队列 · 3") != nullptr, true);
  auto* lead = q->preview_for(rows[0]);
  ASSERT_NE(lead, nullptr);
  auto* owner = dynamic_cast<Label*>(lead->find_child("CardQueueOwner"));
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->get_text(), "阿青");
  EXPECT_TRUE(owner->is_visible());
  EXPECT_EQ(lead->get_z_index(), 80);
  // A commit retires the grant: the local head leads and its label names this player.
  q->retire(MATE_ID, 5);
  const std::vector<Value> after = q->queue_rows();
  ASSERT_EQ(after.size(), 2u);
  auto* head = dynamic_cast<Label*>(q->preview_for(after[0])->find_child("CardQueueOwner"));
  EXPECT_EQ(head->get_text(), "我");
}

// Previews of finished rows are kept for the next row of the same card: whatever row follows, the
// stack shows exactly its own card, at its cost, with one owner label, and nothing of the rows before.
TEST(CoopCardQueue, EachRowShowsItsOwnCardAfterOthersFinished) {
  struct Step {
    const char* card;
    int64_t cost;
  };
  const Step steps[] = {{"strike", 1}, {"strike", 1}, {"defend", 1}, {"strike", 0}, {"strike", 1}};
  CoopQueuePage p;
  p.render();
  MultiplayerCardQueue* q = p.queue();
  int64_t request = 10;
  for (const Step& step : steps) {
    const Value grant = CoopQueuePage::grant(MATE_ID, ++request, step.card, step.cost);
    q->observe_grant(grant);
    Control* preview = q->preview_for(grant);
    ASSERT_NE(preview, nullptr) << step.card;
    EXPECT_TRUE(preview->is_visible()) << step.card;
    EXPECT_EQ(preview->get_meta_string("card_id"), step.card);
    int labels = 0, shown = 0;
    for (Node* n : preview->get_children()) labels += n->get_name() == "CardQueueOwner" ? 1 : 0;
    for (Node* n : q->surface->get_children()) {
      auto* c = n->as<Control>();
      if (c && dynamic_cast<InkCardButton*>(c) && c->is_visible() && !c->is_queued_for_deletion()) ++shown;
    }
    EXPECT_EQ(labels, 1) << step.card;
    EXPECT_EQ(shown, 1) << step.card << ": only the one row is on the stack";
    auto* button = dynamic_cast<InkCardButton*>(preview);
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->get_text().find(step.card == std::string("strike") ? "挥斩" : "架势"),
              std::string::npos)
        << button->get_text();
    Label* cost = card_cost_value(*button);
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->get_text(), std::to_string(step.cost)) << step.card;
    q->retire(MATE_ID, request);
    EXPECT_EQ(q->preview_for(grant), nullptr);
  }
}

TEST(CoopCardQueue, TheTurnEndsOnlyWithNothingQueuedOrLocked) {
  struct Case {
    const char* what;
    std::function<void(CoopQueuePage&)> set;
    bool end_turn_disabled;
  };
  const Case cases[] = {
      {"idle", [](CoopQueuePage&) {}, false},
      {"a local play queued", [](CoopQueuePage& p) { p.press(0); }, true},
      {"a teammate holds the lock",
       [](CoopQueuePage& p) { p.game.multiplayer.multiplayer_host_action_owner = MATE_ID; }, true},
      {"the turn already ended",
       [](CoopQueuePage& p) { p.game.multiplayer.multiplayer_local_turn_ready = true; }, true},
      {"fallen", [](CoopQueuePage& p) { p.game.multiplayer.multiplayer_player_defeated = true; }, true},
  };
  for (const Case& k : cases) {
    CoopQueuePage p;
    p.hand_of({"strike"});
    p.render();
    p.game.combat.combat_animating = false;
    k.set(p);
    p.pump(0.15);
    Control* end_turn = p.game.screen_refs.combat_end_turn_button.get();
    ASSERT_NE(end_turn, nullptr) << k.what;
    EXPECT_EQ(end_turn->is_disabled(), k.end_turn_disabled) << k.what;
  }
  // Queuing while a play animates is allowed; after the turn ended or during the enemy round not.
  CoopQueuePage p;
  p.hand_of({"strike", "defend"});
  p.render();
  p.game.combat.combat_animating = true;
  EXPECT_TRUE(p.queue()->can_submit(0));
  p.game.multiplayer.multiplayer_resolving_enemy_round = true;
  EXPECT_FALSE(p.queue()->can_submit(0));
  p.game.multiplayer.multiplayer_resolving_enemy_round = false;
  p.game.multiplayer.multiplayer_combat_syncing = true;
  EXPECT_FALSE(p.queue()->can_submit(0));
}

TEST(CoopCardQueue, ANewCombatOrLeavingCoOpEmptiesTheQueue) {
  CoopQueuePage p;
  p.hand_of({"strike", "defend"});
  p.render();
  p.press(0);
  MultiplayerCardQueue* q = p.queue();
  EXPECT_EQ(q->combat_id, COMBAT_ID);
  q->accept_snapshot(Value{{"revision", 4}, {"entries", Value::array()}});
  p.game.multiplayer.multiplayer_combat_id = COMBAT_ID + 1;
  p.step();
  EXPECT_EQ(q->combat_id, COMBAT_ID + 1);
  EXPECT_TRUE(q->local_entries.empty());
  EXPECT_EQ(q->received_revision, -1) << "the next host's first snapshot is taken";
  EXPECT_TRUE(p.hovers_sent.back().empty()) << "the reset clears this member's hover";
  p.press(1);
  EXPECT_EQ(q->local_entries.size(), 1u);
  p.game.hooks.is_in_lobby = [](const Game&) { return false; };
  p.step();
  EXPECT_EQ(q->combat_id, -1);
  EXPECT_TRUE(q->local_entries.empty());
  EXPECT_FALSE(q->surface->is_visible());
}

TEST(CoopCardQueue, HoversGoOutOnChangeAndTeammatesHoversExpire) {
  CoopQueuePage p;
  p.hand_of({"strike", "defend"});
  p.render();
  p.step();
  ASSERT_TRUE(p.hover_handler) << "the queue listens for teammates' hovers";
  // The local hover: once when it changes, not again while it stays.
  p.hovers_sent.clear();
  InkCardButton* card = p.card(1);
  p.hover_at(card->get_global_transform().xform(card->get_size() * 0.5f));
  p.pump(0.5);
  ASSERT_EQ(p.hovers_sent.size(), 1u);
  EXPECT_EQ(p.hovers_sent[0], CoopQueuePage::hover("defend", 1));
  p.hover_at({640, 40});
  p.pump(0.2);
  ASSERT_EQ(p.hovers_sent.size(), 2u);
  EXPECT_TRUE(p.hovers_sent[1].empty());

  // A teammate's hover shows at its place in the party, with its cost clamped.
  MultiplayerCardQueue* q = p.queue();
  p.hover_handler(OTHER_MATE_ID, CoopQueuePage::hover("defend", 250));
  ASSERT_TRUE(q->hover_nodes.contains(OTHER_MATE_ID));
  auto* preview = dynamic_cast<InkCardButton*>(q->hover_nodes[OTHER_MATE_ID].get());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->get_position(), Vec2(95 + 205 * 2, 120));
  EXPECT_FLOAT_EQ(preview->get_scale().x, 0.7f);
  EXPECT_EQ(preview->get_z_index(), 30);
  const Control* cost = dynamic_cast<const Control*>(preview->find_child("CardCost", true));
  ASSERT_NE(cost, nullptr);
  EXPECT_EQ(cost->get_meta_int("card_cost"), 99);

  struct Case {
    const char* what;
    std::function<void(CoopQueuePage&)> act;
    bool shown;
  };
  const Case cases[] = {
      {"renewed within 2 s",
       [](CoopQueuePage& p) {
         p.pump(1.5);
         p.hover_handler(MATE_ID, CoopQueuePage::hover("strike", 1));
         p.pump(1.5);
       },
       true},
      {"not renewed for 2 s", [](CoopQueuePage& p) { p.pump(2.2); }, false},
      {"the teammate left",
       [](CoopQueuePage& p) {
         p.lobby.erase(p.lobby.begin() + 1);
         p.pump(0.2);
       },
       false},
      {"another combat's hover",
       [](CoopQueuePage& p) { p.hover_handler(MATE_ID, CoopQueuePage::hover("strike", 1, 99)); }, false},
      {"an empty hover", [](CoopQueuePage& p) { p.hover_handler(MATE_ID, Value::object()); }, false},
  };
  for (const Case& k : cases) {
    CoopQueuePage c;
    c.hand_of({"strike"});
    c.render();
    c.step();
    c.hover_handler(MATE_ID, CoopQueuePage::hover("strike", 1));
    ASSERT_TRUE(c.queue()->hover_nodes.contains(MATE_ID)) << k.what;
    k.act(c);
    const auto it = c.queue()->hover_nodes.find(MATE_ID);
    const bool shown =
        it != c.queue()->hover_nodes.end() && it->second.is_valid() && !it->second->is_queued_for_deletion();
    EXPECT_EQ(shown, k.shown) << k.what;
  }
  // A card no table names shows nothing.
  p.hover_handler(MATE_ID, CoopQueuePage::hover("no_such_card", 1));
  EXPECT_FALSE(q->hover_nodes.contains(MATE_ID));
}

}  // namespace
}  // namespace qv
