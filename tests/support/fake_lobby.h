#pragma once
// A co-op lobby of N games in one process, one scene tree each. The members sit on the in-process
// platform (online/inprocess): member data, lobby chat and a member's disappearance go through it,
// so its fault plan drops, delays, duplicates or reorders the game messages and delays the data.
// Each game's co-op slots are filled from its own platform object, the way the lobby service fills
// them: members and owner from the lobby, progress as member data, game messages as chat entries
// handed to that game's node vote.
//
//   test::FakeLobby lobby(3);            // member 0 is the host
//   lobby.begin_run("witch");            // every member starts the same seeded climb
//   lobby[1].click(lobby[1].node_button(0, 0));
//   lobby.pump_seconds(0.4);

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "online/inprocess/inprocess_steam.h"
#include "support/run_fixture.h"

namespace qv::test {

class FakeLobby {
 public:
  static constexpr std::string_view PROGRESS_KEY = "progress";

  explicit FakeLobby(int member_count, bool animations = false, uint64_t map_seed = 4242)
      : map_seed_(map_seed) {
    for (int i = 0; i < member_count; ++i) {
      Member m;
      m.fixture = std::make_unique<RunFixture>(animations);
      m.api = net.make_member("m" + std::to_string(i));
      EXPECT_TRUE(m.api->init(7).ok());
      m.id = m.api->get_steam_id();
      members_.push_back(std::move(m));
    }
    host().create_lobby(LOBBY_TYPE_PUBLIC, member_count);
    members_[0].api->listen<LobbyCreated>([this](const LobbyCreated& c) { lobby_ = c.lobby; });
    settle();
    for (size_t i = 1; i < members_.size(); ++i) members_[i].api->join_lobby(lobby_);
    settle();
    for (size_t i = 0; i < members_.size(); ++i) fill_slots(i);
  }

  RunFixture& operator[](size_t i) { return *members_.at(i).fixture; }
  Game& game(size_t i) { return members_.at(i).fixture->game; }
  MapVoteController& vote(size_t i) { return *map_vote(game(i)); }
  int64_t id(size_t i) const { return static_cast<int64_t>(members_.at(i).id); }
  size_t size() const { return members_.size(); }
  InProcessSteamApi& host() { return *members_.at(0).api; }

  // Every member starts the same climb (the shared map seed) and shows the map.
  void begin_run(std::string_view character) {
    for (size_t i = 0; i < size(); ++i) {
      game(i).multiplayer.multiplayer_map_seed = map_seed_;
      begin_test_run(game(i), character);
    }
    settle();
  }
  // Every member moves to the same place on the climb and shows the map again.
  void place(int64_t row, int64_t col, const std::vector<int64_t>& path) {
    for (size_t i = 0; i < size(); ++i) {
      game(i).run.current_row = row;
      game(i).run.current_col = col;
      game(i).run.path_taken = path;
      render_map(game(i));
    }
    settle();
  }

  // One frame everywhere: the network's clock moves by the frame, callbacks run, every tree steps.
  void step() {
    net.advance(members_.front().fixture->driver.delta());
    for (Member& m : members_) {
      if (m.api->initialized()) m.api->run_callbacks();
    }
    for (Member& m : members_) m.fixture->step();
  }
  void pump_seconds(double seconds) {
    const double delta = members_.front().fixture->driver.delta();
    for (double t = 0; t < seconds - 1e-9; t += delta) step();
  }
  // Lets everything on its way arrive, without moving any game's clock.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      net.advance(0);
      for (Member& m : members_) {
        if (m.api->initialized()) m.api->run_callbacks();
      }
    }
  }
  // The member is gone without a goodbye.
  void remove(size_t i) {
    net.vanish(members_.at(i).id);
    settle();
  }

  InProcessSteamNetwork net{31};

 private:
  struct Member {
    std::unique_ptr<RunFixture> fixture;
    std::unique_ptr<InProcessSteamApi> api;
    SteamId id = 0;
  };

  Value progress_of(InProcessSteamApi& api, SteamId member) const {
    const Value v = Value::parse(api.get_lobby_member_data(lobby_, member, PROGRESS_KEY), nullptr, false);
    return v.is_object() ? v : Value::object();
  }

  void fill_slots(size_t index) {
    Game& g = game(index);
    InProcessSteamApi* api = members_[index].api.get();
    const SteamId lobby = lobby_;
    ShellHooks& h = g.hooks;
    h.is_in_lobby = [api](const Game&) { return api->initialized(); };
    h.members = [this, api, lobby](const Game&) {
      std::vector<LobbyMember> out;
      const int n = api->get_num_lobby_members(lobby);
      for (int i = 0; i < n; ++i) {
        const SteamId id = api->get_lobby_member_by_index(lobby, i);
        const Value p = progress_of(*api, id);
        LobbyMember m;
        m.steam_id = static_cast<int64_t>(id);
        m.name = api->get_friend_persona_name(id);
        m.is_owner = id == api->get_lobby_owner(lobby);
        m.is_local = id == api->get_steam_id();
        m.character = get_string(p, "character", "witch");
        m.floor = get_int(p, "floor", 0);
        m.screen = get_string(p, "screen");
        out.push_back(m);
      }
      return out;
    };
    h.member_count = [api, lobby](const Game&) {
      return static_cast<int64_t>(api->get_num_lobby_members(lobby));
    };
    h.local_steam_id = [api](const Game&) { return static_cast<int64_t>(api->get_steam_id()); };
    h.has_member = [api, lobby](const Game&, int64_t id) {
      for (int i = 0; i < api->get_num_lobby_members(lobby); ++i) {
        if (static_cast<int64_t>(api->get_lobby_member_by_index(lobby, i)) == id) return true;
      }
      return false;
    };
    h.lobby_owner_id = [api, lobby](const Game&) {
      return static_cast<int64_t>(api->get_lobby_owner(lobby));
    };
    h.is_host = [api, lobby](const Game&) { return api->get_lobby_owner(lobby) == api->get_steam_id(); };
    h.all_members_at_screen = [this, api, lobby](const Game&, std::string_view screen, int64_t floor) {
      for (int i = 0; i < api->get_num_lobby_members(lobby); ++i) {
        const Value p = progress_of(*api, api->get_lobby_member_by_index(lobby, i));
        if (get_string(p, "screen") != screen || get_int(p, "floor", -1) != floor) return false;
      }
      return true;
    };
    h.set_member_data = [api, lobby](Game&, std::string_view key, std::string_view text) {
      return api->set_lobby_member_data(lobby, key, text);
    };
    h.get_member_data = [api, lobby](const Game&, int64_t id, std::string_view key) {
      return api->get_lobby_member_data(lobby, static_cast<SteamId>(id), key);
    };
    h.broadcast_game_message = [api, lobby](Game&, const Value& payload) {
      return api->send_lobby_chat_msg(lobby, payload.dump());
    };
    h.update_progress = [api, lobby](Game&, const std::string& character, int64_t floor, int64_t hp,
                                     int64_t max_hp, std::string_view screen, int64_t block, bool turn_ready,
                                     bool defeated) {
      const Value p{{"character", character},   {"floor", floor},      {"hp", hp},
                    {"max_hp", max_hp},         {"screen", screen},    {"block", block},
                    {"turn_ready", turn_ready}, {"defeated", defeated}};
      api->set_lobby_member_data(lobby, PROGRESS_KEY, p.dump());
    };
    api->listen<LobbyChatMsg>([&g](const LobbyChatMsg& msg) {
      const Value payload = Value::parse(msg.text, nullptr, false);
      if (!payload.is_object()) return;
      if (MapVoteController* vote = map_vote(g)) vote->receive(static_cast<int64_t>(msg.sender), payload);
    });
  }

  uint64_t map_seed_;
  SteamId lobby_ = 0;
  std::vector<Member> members_;
};

}  // namespace qv::test
