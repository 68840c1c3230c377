/*
 * Each added member gets a SteamService and a SteamMultiplayerService as children of the one
 * driver's root, both over an api made by the shared network. Calls on a service mostly take
 * effect only as frames are stepped, so the helpers step after acting. Signals from the co-op
 * service land in the member's record, where tests read them back.
 */
#pragma once
// Co-op services on one in-process network, driven frame by frame: members added by name, every
// chat entry and packet recorded on its way, and the common ways into a room.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "online/inprocess/inprocess_steam.h"
#include "online/steam_multiplayer_service.h"
#include "online/steam_service.h"
#include "support/headless_driver.h"

namespace qv::test {

// The three pointers do not own: the driver's tree holds the services, and the api was moved into
// the SteamService.
struct Member {
  InProcessSteamApi* api = nullptr;
  SteamService* steam = nullptr;
  SteamMultiplayerService* coop = nullptr;
  std::vector<std::string> errors;
  std::vector<std::string> auth_states;
  std::vector<GameStartConfig> starts;
  int members_changed = 0;
};

class LobbyFixture : public ::testing::Test {
 protected:
  LobbyFixture() {
    // Every chat entry and packet passes here, so a test can see who receives what.
    net.faults.choose = [this](SteamId to, const Value& e) {
      // Recording hangs on this hook, so a test that assigns its own choose function stops traffic
      // from growing.
      traffic.push_back({to, e});
      return FaultPlan::Fault::none;
    };
  }

  Member& add(const std::string& name, const std::string& version = "0.1.0") {
    Distribution d;
    d.STEAM_ENABLED = true;
    d.MULTIPLAYER_ENABLED = true;
    ProjectSettings settings;
    settings.steam_app_id = 480;
    settings.version = version;
    auto api = net.make_member(name);
    auto m = std::make_unique<Member>();
    m->api = api.get();
    m->steam = driver.root()->add_child(std::make_unique<SteamService>(d, settings, std::move(api)));
    m->coop = driver.root()->add_child(std::make_unique<SteamMultiplayerService>(d, settings, m->steam));
    // The handlers capture the heap address, which stays valid when the vector of unique_ptr
    // grows; so does the returned reference.
    Member* raw = m.get();
    m->coop->lobby_error.connect([raw](std::string e) { raw->errors.push_back(e); });
    m->coop->private_auth_changed.connect([raw](std::string s) { raw->auth_states.push_back(s); });
    m->coop->game_start_received.connect([raw](GameStartConfig c) { raw->starts.push_back(c); });
    m->coop->members_changed.connect([raw](std::vector<LobbyMember>) { ++raw->members_changed; });
    members.push_back(std::move(m));
    step(2);
    return *raw;
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // The network moves first, by the same delta, so the services' frame follows it.
      net.advance(driver.delta());
      driver.step();
    }
  }
  // The extra frame covers the truncation: with a delta of 0.25, 1.0 second runs 5 frames.
  void seconds(double s) { step(static_cast<int>(s / driver.delta()) + 1); }

  Member& private_host(const std::string& password = "qv-4821") {
    Member& host = add("host");
    EXPECT_TRUE(host.coop->create_private_lobby(password));
    step(3);
    EXPECT_EQ(host.coop->lobby_state, "lobby");
    return host;
  }
  void join_by_code(Member& m, const Member& host, const std::string& password) {
    // Code 123456 is typed as " 123 456 ", so joining must tolerate spaces.
    const std::string spaced =
        " " + host.coop->private_room_code.substr(0, 3) + " " + host.coop->private_room_code.substr(3) + " ";
    // True means only that the attempt began; a wrong password shows up later, in errors.
    EXPECT_TRUE(m.coop->join_private_lobby(spaced, password));
    seconds(1.0);
  }
  void ready_all() {
    for (auto& m : members) {
      // Members outside a lobby, such as refused guests, are skipped.
      if (m->coop->is_in_lobby()) m->coop->set_local_ready(true);
    }
    step(3);
  }

  struct Seen {
    SteamId to;
    Value event;
  };
  HeadlessDriver driver;
  InProcessSteamNetwork net{17};
  std::vector<std::unique_ptr<Member>> members;
  std::vector<Seen> traffic;
};

}  // namespace qv::test
