// Signals: receivers, keys, bound arguments, and changes made while an emission runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/signal.h"

namespace qv {
namespace {

class Listener : public Node {
 public:
  void on_value(int v) { seen.push_back(v); }
  void on_value_tagged(int v, std::string tag) { tags.push_back(tag + std::to_string(v)); }
  std::vector<int> seen;
  std::vector<std::string> tags;
};

TEST(Signal, CallsSlotsInConnectionOrder) {
  Signal<int> sig;
  std::string order;
  sig.connect([&](int v) { order += "a" + std::to_string(v); });
  sig.connect([&](int v) { order += "b" + std::to_string(v); });
  sig.emit(1);
  sig.emit(2);
  EXPECT_EQ(order, "a1b1a2b2");
}

TEST(Signal, ConnectionDiesWithReceiver) {
  Signal<int> sig;
  auto listener = std::make_unique<Listener>();
  ConnectionId id = sig.connect(listener.get(), &Listener::on_value);
  ASSERT_NE(id, 0u);
  sig.emit(1);
  EXPECT_TRUE(sig.is_connected(id));
  listener.reset();
  EXPECT_FALSE(sig.is_connected(id));
  EXPECT_EQ(sig.connection_count(), 0u);
  sig.emit(2);  // must not reach the destroyed listener
}

TEST(Signal, KeyedConnectionsAreUnique) {
  Signal<int> sig;
  Listener a, b;
  EXPECT_NE(sig.connect(&a, &Listener::on_value), 0u);
  EXPECT_EQ(sig.connect(&a, &Listener::on_value), 0u);  // refused: same receiver and method
  EXPECT_NE(sig.connect(&b, &Listener::on_value), 0u);  // another receiver is fine
  EXPECT_NE(sig.connect(&a, "_on_value_named", [](int) {}), 0u);
  EXPECT_EQ(sig.connect(&a, "_on_value_named", [](int) {}), 0u);
  EXPECT_TRUE(sig.is_connected(&a, &Listener::on_value));
  EXPECT_TRUE(sig.is_connected(&a, "_on_value_named"));
  EXPECT_FALSE(sig.is_connected(&a, &Listener::on_value_tagged));

  sig.emit(5);
  EXPECT_EQ(a.seen, std::vector<int>{5});
  EXPECT_TRUE(sig.disconnect(&a, &Listener::on_value));
  EXPECT_FALSE(sig.is_connected(&a, &Listener::on_value));
  EXPECT_NE(sig.connect(&a, &Listener::on_value), 0u);  // may connect again after a disconnect
  // Anonymous slots have no key and are never refused.
  EXPECT_NE(sig.connect([](int) {}), 0u);
  EXPECT_NE(sig.connect([](int) {}), 0u);
}

TEST(Signal, BoundArguments) {
  Signal<int> sig;
  Listener l;
  sig.connect(&l, &Listener::on_value_tagged, std::string("hp:"));
  sig.emit(7);
  EXPECT_EQ(l.tags, std::vector<std::string>{"hp:7"});
  EXPECT_TRUE(sig.is_connected(&l, &Listener::on_value_tagged));
}

TEST(Signal, DisconnectDuringEmit) {
  struct Case {
    const char* name;
    int disconnect_from;  // index of the slot that disconnects
    int disconnect_what;  // index of the slot it disconnects
    std::string expected;
  };
  const Case cases[] = {
      {"itself", 1, 1, "012"},           // already running: completes
      {"a later slot", 0, 2, "01"},      // not called any more in this emission
      {"an earlier slot", 2, 0, "012"},  // already ran
  };
  for (const Case& c : cases) {
    Signal<> sig;
    std::string calls;
    ConnectionId ids[3] = {};
    for (int i = 0; i < 3; ++i) {
      ids[i] = sig.connect([&, i] {
        calls += std::to_string(i);
        if (i == c.disconnect_from) sig.disconnect(ids[c.disconnect_what]);
      });
    }
    sig.emit();
    EXPECT_EQ(calls, c.expected) << c.name;
    calls.clear();
    sig.emit();
    EXPECT_EQ(calls.find(std::to_string(c.disconnect_what)), std::string::npos) << c.name;
  }
}

TEST(Signal, ReceiverFreedDuringEmitIsSkipped) {
  Signal<int> sig;
  auto second = std::make_unique<Listener>();
  sig.connect([&](int) { second.reset(); });
  sig.connect(second.get(), &Listener::on_value);
  sig.emit(1);  // the second slot's receiver is gone by the time its turn comes
  EXPECT_EQ(second, nullptr);
}

TEST(Signal, ConnectDuringEmitWaitsForTheNextEmission) {
  Signal<> sig;
  int late = 0;
  sig.connect([&] { sig.connect([&] { ++late; }); });
  sig.emit();
  EXPECT_EQ(late, 0);
  sig.emit();
  EXPECT_EQ(late, 1);
}

TEST(Signal, DestroyedByItsOwnSlot) {
  auto sig = std::make_unique<Signal<>>();
  int after = 0;
  sig->connect([&] { sig.reset(); });
  sig->connect([&] { ++after; });
  sig->emit();  // must not touch the freed signal
  EXPECT_EQ(after, 0);
}

TEST(Signal, OneShot) {
  Signal<int> sig;
  int calls = 0;
  ConnectionId id = sig.connect([&](int) { ++calls; }, CONNECT_ONE_SHOT);
  sig.emit(1);
  sig.emit(2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(sig.is_connected(id));
}

}  // namespace
}  // namespace qv
