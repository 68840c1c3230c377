#pragma once
// The developer's combat bridge: ends the current single-player combat at once, as a victory or a
// defeat, through the normal flows. It exists only in development builds started with the
// developer flag, and it talks to an in-process channel: nothing listens outside the process.
//
// The bridge sends the availability reason whenever it changes (an empty reason: available now)
// and answers "resolve" with the message of resolve_combat, at the end of the frame.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/value.h"
#include "platform/node.h"

namespace qv {

struct Game;

inline constexpr std::string_view COMBAT_BRIDGE_CHANNEL = "quorvale_combat";

// The first reason that applies, or "" when a combat can be ended now.
std::string unavailable_reason(const Game& g);
// Ends the combat as "victory" or "defeat"; the message says what happened (or why not).
std::string resolve_combat(Game& g, std::string_view outcome);

// The other end of the bridge's messages: the bridge sends on it and registers its receiver.
class CombatBridgeChannel {
 public:
  // (message, args) -> whether it was handled.
  using Receiver = std::function<bool(const std::string& message, const Value& args)>;
  virtual ~CombatBridgeChannel() = default;
  virtual void send(const std::string& message, const Value& args) = 0;
  virtual void register_receiver(std::string_view channel, Receiver receiver) = 0;
  virtual void unregister_receiver(std::string_view channel) = 0;
};

class EditorCombatBridge : public Node {
 public:
  EditorCombatBridge(Game& g, std::shared_ptr<CombatBridgeChannel> channel);

  // What the bridge does with a message from the other end.
  bool receive(const std::string& message, const Value& args);

  void enter_tree() override;
  void exit_tree() override;
  void process(double delta) override;

  const std::string& last_reason() const { return last_reason_; }

 private:
  void reset_marker();

  Game* game_;
  std::shared_ptr<CombatBridgeChannel> channel_;
  std::string last_reason_;
};

// The channel of the developer flag: logs every message and, whenever the bridge says a combat can
// be ended, answers with one "resolve" of its outcome.
class ScriptedCombatBridgeChannel : public CombatBridgeChannel {
 public:
  explicit ScriptedCombatBridgeChannel(std::string outcome) : outcome_(std::move(outcome)) {}
  void send(const std::string& message, const Value& args) override;
  void register_receiver(std::string_view channel, Receiver receiver) override;
  void unregister_receiver(std::string_view channel) override;

 private:
  std::string outcome_;
  std::string channel_;
  Receiver receiver_;
};

// Initialisation's last step with the developer flag: the bridge under the root.
EditorCombatBridge* add_editor_combat_bridge(Game& g, std::shared_ptr<CombatBridgeChannel> channel);

}  // namespace qv
