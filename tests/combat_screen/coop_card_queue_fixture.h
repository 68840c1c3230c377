/*
 * Builds a combat page that believes it is in a co-op lobby, with the network replaced by plain
 * vectors. A card press reaches the queue through the protocol object, and what the queue
 * broadcasts lands in the sent list, where tests read it back by kind. Nothing answers by itself:
 * a test plays the host or a teammate by building grants and hovers and handing them in. Tests
 * fill the hand and render before they press cards.
 */
#pragma once
// A co-op combat page for the card-play queue: the combat page in co-op mode inside a fake lobby of
// three (the local member 101 and teammates 202 and 303), every co-op slot of the shell hooks
// recording what the queue sends, and a card protocol that only does what the queue asks of it
// (a play request queues the card; the feedback and commits are recorded).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "combat_page_fixture.h"
#include "combat_screen/card_queues.h"
#include "combat_screen/ink_card_button.h"
#include "combat_screen/multiplayer_card_queue.h"
#include "game/coop_hooks.h"
#include "platform/clock.h"

namespace qv::test {

inline constexpr int64_t LOCAL_ID = 101;
inline constexpr int64_t MATE_ID = 202;
inline constexpr int64_t OTHER_MATE_ID = 303;
inline constexpr int64_t COMBAT_ID = 7;

class QueueProtocol : public CoopCardHooks {
 public:
  // The hooks are global, so the former ones are saved before this object takes their place and
  // are put back by the destructor. Copying is deleted because a copy's destructor would restore
  // them too early.
  QueueProtocol() : previous_(&coop_card_hooks()) { set_coop_card_hooks(this); }
  ~QueueProtocol() override { set_coop_card_hooks(previous_); }
  QueueProtocol(const QueueProtocol&) = delete;
  QueueProtocol& operator=(const QueueProtocol&) = delete;

  std::vector<std::string> feedback;  // names of the cards whose waiting flight began
  std::vector<Value> commits;

  // Passes the index and node straight to the queue and ignores the other arguments. Without a
  // queue the request is dropped silently.
  void request_multiplayer_card_play(Game& g, int64_t index, NodeHandle node, const Value&,
                                     int64_t) override {
    if (MultiplayerCardQueue* q = ensure_card_queue(g)) q->enqueue(index, node);
  }
  void begin_multiplayer_card_feedback(Game&, NodeHandle, const Value& card, int64_t) override {
    feedback.push_back(get_string(card, "name"));
  }
  // Only records the commit. No entry is retired here, so a test that needs a play finished calls
  // the queue's retire itself.
  void accept_multiplayer_card_commit(Game&, const Value& payload) override { commits.push_back(payload); }

 private:
  CoopCardHooks* previous_;
};

// The hooks capture this page's address, so it has to stay where it was built; the protocol
// member, which cannot be copied, keeps the page from being copied as well.
struct CoopQueuePage : CombatPage {
  explicit CoopQueuePage(bool animations = false, bool host = false)
      : CombatPage("witch", {"origami_hound"}, animations), host(host) {
    game.run.game_mode = "multiplayer";
    game.multiplayer.multiplayer_combat_id = COMBAT_ID;
    game.combat.player_energy = 3;
    game.combat.draw_pile = cards(std::vector<std::string>(8, "strike"));
    // The order is the party order: the third member's hover preview is expected two places to the
    // right of the first, at x = 95 + 205 * 2.
    lobby = {member(LOCAL_ID, "墨砚", "witch", true), member(MATE_ID, "阿青", "swordsman", false),
             member(OTHER_MATE_ID, "小石", "priest", false)};
    services.sender_names = {{LOCAL_ID, "我"}, {MATE_ID, "阿青"}, {OTHER_MATE_ID, "小石"}};
    ShellHooks& h = game.hooks;
    h.is_in_lobby = [](const Game&) { return true; };
    h.local_steam_id = [](const Game&) -> int64_t { return LOCAL_ID; };
    // Reads the flag at each call, so a test can turn a host into a guest midway; the lobby
    // owner's id follows the same flag.
    h.is_host = [this](const Game&) { return this->host; };
    h.lobby_owner_id = [this](const Game&) -> int64_t { return this->host ? LOCAL_ID : MATE_ID; };
    // Returns the current list, so erasing a member from it is how a teammate leaves.
    h.members = [this](const Game&) { return lobby; };
    h.member_count = [this](const Game&) { return static_cast<int64_t>(lobby.size()); };
    // Reports success for each message but delivers it to no one.
    h.broadcast_game_message = [this](Game&, const Value& payload) {
      sent.push_back(payload);
      return true;
    };
    h.set_hovered_card = [this](Game&, const Value& card) { hovers_sent.push_back(card); };
    // Keeps the queue's own handler so a test can call it as a teammate would. It is empty until
    // the queue registers, and calling it before then throws.
    h.hovered_card_received = [this](Game&, Node&, std::function<void(int64_t, const Value&)> handler) {
      hover_handler = std::move(handler);
    };
  }
  static LobbyMember member(int64_t id, std::string name, std::string character, bool local) {
    LobbyMember m;
    m.steam_id = id;
    m.name = std::move(name);
    m.character = std::move(character);
    m.is_local = local;
    m.is_owner = id == MATE_ID;
    m.hp = 60;
    m.max_hp = 70;
    return m;
  }
  MultiplayerCardQueue* queue() { return ensure_card_queue(game); }
  InkCardButton* card(size_t i) {
    auto& b = game.screen_refs.hand_buttons;
    // Null for an index past the hand and for a button of another type.
    return i < b.size() ? dynamic_cast<InkCardButton*>(b[i].get()) : nullptr;
  }
  void press(size_t i) {
    InkCardButton* b = card(i);
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_NE(b, nullptr);
    b->pressed.emit();
  }
  std::string energy_text() {
    auto* label = first<Label>("EnergyText");
    // A missing label gives an empty text, so the comparison fails instead of crashing.
    return label ? label->get_text() : "";
  }
  // The messages of one kind sent so far.
  std::vector<Value> sent_of(std::string_view kind) const {
    std::vector<Value> out;
    for (const Value& v : sent)
      if (get_string(v, "kind") == kind) out.push_back(v);
    return out;
  }
  // A lock grant as the host sends it.
  static Value grant(int64_t owner, int64_t request, const std::string& card_id, int64_t cost = 1,
                     int64_t hand_index = 0) {
    // The hand index defaults to 0, so a grant for another card has to pass its own. The enemy
    // state is there so a test can check that it is carried into a commit.
    return Value{{"kind", "card_lock_grant"},
                 {"combat_id", COMBAT_ID},
                 {"action_order", 1},
                 {"owner_id", owner},
                 {"request_id", request},
                 {"hand_index", hand_index},
                 {"card_entry", Value{{"id", card_id}, {"upgraded", false}}},
                 {"play_cost", cost},
                 {"enemy_state", Value{{"enemy_hp", 30}}}};
  }
  static Value hover(const std::string& id, int64_t cost, int64_t combat = COMBAT_ID) {
    // Tests compare this whole record with what the queue sends, so its fields must match that
    // message exactly. Another combat id makes a hover that should be ignored.
    return Value{{"id", id}, {"upgraded", false}, {"combat_id", combat}, {"cost", cost}};
  }
  void pump(double seconds) { driver.pump_seconds(seconds); }

  bool host;
  std::vector<LobbyMember> lobby;
  std::vector<Value> sent;
  // An empty record here means that the local hover ended.
  std::vector<Value> hovers_sent;
  std::function<void(int64_t, const Value&)> hover_handler;
  // Declared last, so it is destroyed first: the former hooks are back before the other members
  // and the base page go.
  QueueProtocol protocol;
};

}  // namespace qv::test
