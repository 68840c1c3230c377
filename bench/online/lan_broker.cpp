// The lobby broker's relay cost on loopback, three clients in one lobby:
//  - E: a bare ENet reliable echo round trip on loopback (the reference, measured in the same run);
//  - a relayed lobby chat entry back at its sender costs at most 2 x E (counter x_echo). The other
//    members are other processes in play: here they service their connections on a thread of their
//    own, so the sender's round does not wait for their work. members:1 is the relay without a
//    fan-out, for reference;
//  - the broker sustains at least 5,000 chat fan-outs (one entry reaching one member) per second;
//  - member data written by one client reaches both others (its round, for reference).
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "online/lan/lan_protocol.h"
#include "online/lan/lobby_broker.h"
#include "online/lan/steam_api_lan.h"

namespace {

using Clock = std::chrono::steady_clock;

// Something serviced on a thread of its own until stopped.
class Background {
 public:
  template <class Step>
  explicit Background(Step step)
      : thread_([this, step] {
          while (!stop_) step();
        }) {}
  ~Background() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A bare ENet host that sends every packet straight back.
class EchoServer {
 public:
  EchoServer() {
    qv::ensure_enet();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    host_ = enet_host_create(&address, 4, 1, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(host_->socket, &bound);
    port = bound.port;
    loop_ = std::make_unique<Background>([this] {
      ENetEvent ev;
      if (enet_host_service(host_, &ev, 1) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) {
        enet_peer_send(ev.peer, 0,
                       enet_packet_create(ev.packet->data, ev.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
        enet_packet_destroy(ev.packet);
        enet_host_flush(host_);
      }
    });
  }
  ~EchoServer() {
    loop_.reset();
    enet_host_destroy(host_);
  }
  uint16_t port = 0;

 private:
  ENetHost* host_ = nullptr;
  std::unique_ptr<Background> loop_;
};

// A client of the echo server; round() is one reliable round trip, in seconds.
class EchoClient {
 public:
  explicit EchoClient(uint16_t port) {
    host_ = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    peer_ = enet_host_connect(host_, &address, 1, 0);
    ENetEvent ev;
    while (enet_host_service(host_, &ev, 5) >= 0 && ev.type != ENET_EVENT_TYPE_CONNECT) {
    }
  }
  ~EchoClient() { enet_host_destroy(host_); }
  double round() {
    const std::string text =
        "{\"op\":\"chat\",\"lobby\":\"109775240000000001\",\"text\":\"a chat line of ours\"}";
    const auto t0 = Clock::now();
    enet_peer_send(peer_, 0, enet_packet_create(text.data(), text.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
    ENetEvent ev;
    while (enet_host_service(host_, &ev, 0) >= 0) {
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        enet_packet_destroy(ev.packet);
        break;
      }
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
};

// The broker on its own thread, with three clients in one lobby counting what reaches them.
struct Room {
  explicit Room(int size = 3) {
    qv::LobbyBrokerOptions options;
    broker.start(options);
    loop = std::make_unique<Background>([this] { broker.service(1); });
    for (int i = 0; i < size; ++i) {
      auto c = std::make_unique<qv::LanSteamApi>("127.0.0.1", broker.port(), "bench" + std::to_string(i));
      c->init(7);
      std::atomic<int>* chats = &chats_seen[i];
      c->listen<qv::LobbyChatMsg>([chats](const qv::LobbyChatMsg&) { ++*chats; });
      c->listen<qv::LobbyCreated>([this](const qv::LobbyCreated& cb) { lobby = cb.lobby; });
      clients.push_back(std::move(c));
    }
    clients[0]->create_lobby(qv::LOBBY_TYPE_PUBLIC, 3);
    pump_until([&] { return lobby != 0; });
    for (int i = 1; i < size; ++i) {
      clients[i]->join_lobby(lobby);
      pump_until([&] { return clients[i]->get_num_lobby_members(lobby) == i + 1; });
    }
    pump_until([&] { return clients[0]->get_num_lobby_members(lobby) == size; });
  }
  ~Room() {
    others.reset();
    clients.clear();
    loop.reset();
  }
  // From now on every member but the first services itself on a thread of its own, as a process
  // of its own would; pump_sender_until drives the first alone.
  void serve_others_apart() {
    if (clients.size() < 2) return;
    others = std::make_unique<Background>([this] {
      for (size_t i = 1; i < clients.size(); ++i) {
        clients[i]->service();
        clients[i]->run_callbacks();
      }
      // About as often as a game's frames would, without taking a core from the rounds measured.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  template <class Done>
  void pump_sender_until(Done done) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < deadline) {
      clients[0]->service();
      clients[0]->run_callbacks();
    }
  }
  template <class Done>
  void pump_until(Done done) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < deadline) {
      for (auto& c : clients) {
        c->service();
        c->run_callbacks();
      }
    }
  }

  qv::LobbyBroker broker;
  std::unique_ptr<Background> loop;
  std::vector<std::unique_ptr<qv::LanSteamApi>> clients;
  std::unique_ptr<Background> others;
  qv::SteamId lobby = 0;
  std::atomic<int> chats_seen[3] = {0, 0, 0};
};

void BM_RelayedChatRoundTrip(benchmark::State& state) {
  EchoServer server;
  EchoClient echo_client(server.port);
  Room room(static_cast<int>(state.range(0)));
  room.serve_others_apart();
  double echo = 0;
  double relayed = 0;
  int64_t rounds = 0;
  // Echo and relay rounds alternate, so both see the same load on the machine.
  for (auto _ : state) {
    echo += echo_client.round();
    const int want = room.chats_seen[0] + 1;
    const auto t0 = Clock::now();
    room.clients[0]->send_lobby_chat_msg(room.lobby, "a chat line of ours");
    room.pump_sender_until([&] { return room.chats_seen[0] >= want; });
    relayed += std::chrono::duration<double>(Clock::now() - t0).count();
    ++rounds;
  }
  const double n = static_cast<double>(rounds);
  state.counters["echo_us"] = echo / n * 1e6;
  state.counters["relayed_us"] = relayed / n * 1e6;
  // Goal: at most 2.
  state.counters["x_echo"] = relayed / echo;
}
BENCHMARK(BM_RelayedChatRoundTrip)
    ->Arg(3)
    ->Arg(1)
    ->ArgName("members")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_ChatFanOut(benchmark::State& state) {
  Room room;
  constexpr int kBurst = 200;
  int64_t fanouts = 0;
  double total = 0;
  for (auto _ : state) {
    int want[3];
    for (int i = 0; i < 3; ++i) want[i] = room.chats_seen[i] + kBurst;
    const auto t0 = Clock::now();
    for (int n = 0; n < kBurst; ++n) room.clients[n % 3]->send_lobby_chat_msg(room.lobby, "fan out");
    room.pump_until([&] {
      return room.chats_seen[0] >= want[0] && room.chats_seen[1] >= want[1] && room.chats_seen[2] >= want[2];
    });
    total += std::chrono::duration<double>(Clock::now() - t0).count();
    fanouts += kBurst * 3;
  }
  // Goal: at least 5,000.
  state.counters["fanouts_per_s"] = static_cast<double>(fanouts) / total;
}
BENCHMARK(BM_ChatFanOut)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemberDataReplication(benchmark::State& state) {
  Room room;
  const qv::SteamId writer = room.clients[0]->get_steam_id();
  int n = 0;
  for (auto _ : state) {
    const std::string value = std::to_string(++n);
    room.clients[0]->set_lobby_member_data(room.lobby, "ready", value);
    room.pump_until([&] {
      return room.clients[1]->get_lobby_member_data(room.lobby, writer, "ready") == value &&
             room.clients[2]->get_lobby_member_data(room.lobby, writer, "ready") == value;
    });
  }
}
BENCHMARK(BM_MemberDataReplication)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
