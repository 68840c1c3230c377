// The shared platform behaviours, against quorvale-lobby as a child process on 127.0.0.1.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "../conformance.h"
#include "broker_process.h"
#include "online/lan/steam_api_lan.h"

namespace qv::test {
namespace {

// A vanished peer is noticed after the broker's peer time-out; kept short here.
constexpr uint32_t PEER_TIMEOUT_MS = 600;

class LanBackend : public ConformanceBackend {
 public:
  SteamApi& add_member(const std::string& name) override {
    auto api = std::make_unique<LanSteamApi>("127.0.0.1", broker.port(), name);
    EXPECT_TRUE(api->init(7).ok());
    SteamApi& ref = *api;
    logs[&ref] = std::make_unique<CallbackLog>(ref);
    members.push_back(std::move(api));
    settle();
    return ref;
  }
  void settle() override {
    EXPECT_TRUE(settle_clients(clients()));
    for (auto& m : members) m->run_callbacks();
  }
  void vanish(SteamApi& m) override {
    auto& lan = static_cast<LanSteamApi&>(m);
    std::map<LanSteamApi*, uint64_t> before;
    for (auto& other : members) before[other.get()] = other->events_received();
    lan.cut_connection();
    // Everyone else hears of it (the friend list changes at least) once the broker times it out.
    EXPECT_TRUE(service_until(
        clients(),
        [&] {
          for (auto& o : members) {
            if (o.get() != &lan && o->is_connected() && o->events_received() == before[o.get()]) return false;
          }
          return true;
        },
        std::chrono::milliseconds(PEER_TIMEOUT_MS * 10)));
  }
  CallbackLog& log(SteamApi& m) override { return *logs.at(&m); }

  std::vector<LanSteamApi*> clients() const {
    std::vector<LanSteamApi*> out;
    for (auto& m : members) out.push_back(m.get());
    return out;
  }

  BrokerProcess broker{PEER_TIMEOUT_MS};
  std::vector<std::unique_ptr<LanSteamApi>> members;
  std::map<SteamApi*, std::unique_ptr<CallbackLog>> logs;
};

class LanConformance : public ::testing::TestWithParam<ConformanceRow> {};

TEST_P(LanConformance, Row) {
  LanBackend backend;
  ASSERT_TRUE(backend.broker.running());
  GetParam().run(backend);
}

INSTANTIATE_TEST_SUITE_P(Rows, LanConformance, ::testing::ValuesIn(conformance_rows()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
