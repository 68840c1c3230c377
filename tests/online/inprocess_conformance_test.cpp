// The shared platform behaviours, against the in-process network.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "conformance.h"
#include "online/inprocess/inprocess_steam.h"

namespace qv::test {
namespace {

// Runs each shared conformance row as its own test case on a fresh simulated network, so no lobby
// or member carries over between rows. A row works through the backend's overridden methods: it
// adds members, acts on them, settles, then reads what their logs recorded.
class InProcessBackend : public ConformanceBackend {
 public:
  SteamApi& add_member(const std::string& name) override {
    auto api = net.make_member(name);
    EXPECT_TRUE(api->init(7).ok());
    SteamApi& ref = *api;
    logs[&ref] = std::make_unique<CallbackLog>(ref);
    members.push_back(std::move(api));
    settle();
    return ref;
  }
  void settle() override {
    net.advance(0);
    for (auto& m : members) m->run_callbacks();
  }
  void vanish(SteamApi& m) override { net.vanish(m.get_steam_id()); }
  CallbackLog& log(SteamApi& m) override { return *logs.at(&m); }

  // Declaration order matters: destruction runs backwards, so the logs go first, then the members
  // they were built on, then the network.
  InProcessSteamNetwork net{42};
  std::vector<std::unique_ptr<InProcessSteamApi>> members;
  std::map<SteamApi*, std::unique_ptr<CallbackLog>> logs;
};

class InProcessConformance : public ::testing::TestWithParam<ConformanceRow> {};

TEST_P(InProcessConformance, Row) {
  InProcessBackend backend;
  GetParam().run(backend);
}

INSTANTIATE_TEST_SUITE_P(Rows, InProcessConformance, ::testing::ValuesIn(conformance_rows()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
