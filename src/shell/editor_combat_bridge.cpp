/*
 * Reports over a channel whether the current combat can be ended, and ends it on request. The
 * bridge works out the reason on each processed frame and sends it only when it differs from the
 * last one sent. A resolve request is put off to a deferred call, which checks the reason again,
 * runs the outcome and sends back the result. The scripted channel closes the loop by answering an
 * empty reason with its own request.
 */
#include "shell/editor_combat_bridge.h"

#include "combat/combat_outcome.h"
#include "core/log.h"
#include "game/card_play_queue.h"
#include "game/game.h"
#include "platform/control.h"
#include "platform/scene_tree.h"

namespace qv {

namespace {

// Equal to no reason, so the first frame always sends the state.
constexpr std::string_view kUnsentMarker = "\x01unsent";

// Outgoing names carry the channel, as in "quorvale_combat:state", while receive expects bare
// names such as "resolve".
std::string channel_message(std::string_view name) {
  return std::string(COMBAT_BRIDGE_CHANNEL) + ":" + std::string(name);
}

// Null and empty objects, arrays and strings mean no choice; other values, even false or 0, count
// as pending.
bool pending_choice(const Value& choice) {
  return !(choice.is_null() || (choice.is_object() && choice.empty()) ||
           (choice.is_array() && choice.empty()) ||
           (choice.is_string() && choice.get<std::string>().empty()));
}

bool game_paused(const Game& g) {
  const Control* root = g.nodes.root.get();
  return root && root->get_tree() && root->get_tree()->is_paused();
}

}  // namespace

// The order decides which message is shown: with the pause menu open during an animation, the
// pause text wins. The combat values are read only once the combat screen is confirmed.
std::string unavailable_reason(const Game& g) {
  const Node* bridge = g.nodes.editor_combat_bridge.get();
  if (!bridge || bridge->is_queued_for_deletion()) return "仅支持从编辑器运行的游戏。";
  if (g.shell.current_screen != ScreenId::combat) return "请进入战斗后使用。";
  if (is_multiplayer(g)) return "跳过战斗仅支持单人调试。";
  const Control* pause = g.screen_refs.pause_overlay.get();
  if (game_paused(g) || (pause && !pause->is_queued_for_deletion())) return "请先关闭暂停菜单。";
  if (g.combat.combat_animating || singleplayer_card_queue_busy()) return "战斗结算中，请稍候。";
  if (pending_choice(g.combat.pending_combat_choice)) return "请先完成当前卡牌选择。";
  if (g.run.player_hp <= 0 || g.combat.enemy_hp <= 0) return "战斗已结束，正在结算。";
  return "";
}

std::string resolve_combat(Game& g, std::string_view outcome) {
  if (outcome != "victory" && outcome != "defeat") return "未知的战斗结果。";
  // Checked again here, because the state may have changed between the reason last sent and this
  // deferred call.
  std::string reason = unavailable_reason(g);
  if (!reason.empty()) return reason;
  if (outcome == "victory") {
    // While this zero stands, unavailable_reason also turns down a second request.
    g.combat.enemy_hp = 0;
    combat_victory(g);
    return "已跳过战斗，按正常胜利流程结算。";
  }
  g.run.player_hp = 0;
  render_ending(g, false);
  return "已结束本局，进入游戏失败界面。";
}

EditorCombatBridge::EditorCombatBridge(Game& g, std::shared_ptr<CombatBridgeChannel> channel)
    : Node("EditorCombatBridge"), game_(&g), channel_(std::move(channel)), last_reason_(kUnsentMarker) {
  set_meta("persistent_multiplayer_ui", true);
  // The bridge must run while the tree is paused, or the reason about the pause menu could not be
  // sent.
  set_process_mode(ProcessMode::always);
  set_process(true);
}

void EditorCombatBridge::reset_marker() {
  last_reason_ = std::string(kUnsentMarker);
}

void EditorCombatBridge::enter_tree() {
  // unavailable_reason looks the bridge up through this field, so without it a combat is never
  // reported as available.
  game_->nodes.editor_combat_bridge = this;
  if (!channel_) return;
  // The receiver captures this node, so exit_tree has to unregister it before the node is gone.
  channel_->register_receiver(COMBAT_BRIDGE_CHANNEL, [this](const std::string& message, const Value& args) {
    return receive(message, args);
  });
}

void EditorCombatBridge::exit_tree() {
  if (channel_) channel_->unregister_receiver(COMBAT_BRIDGE_CHANNEL);
}

void EditorCombatBridge::process(double) {
  if (!channel_) return;
  std::string reason = unavailable_reason(*game_);
  if (reason == last_reason_) return;
  // Stored before sending, because the channel may call the receiver from within send. A refresh
  // arriving there resets the marker, and storing afterwards would undo that.
  last_reason_ = reason;
  channel_->send(channel_message("state"), Value::array({reason}));
}

bool EditorCombatBridge::receive(const std::string& message, const Value& args) {
  if (message == "refresh") {
    reset_marker();
    return true;
  }
  if (message != "resolve") return false;
  // A malformed request counts as handled but gets no result message; an unknown outcome string
  // does get one.
  if (!args.is_array() || args.size() != 1 || !args[0].is_string()) return true;
  const std::string outcome = args[0].get<std::string>();
  // The request can arrive inside send, in the middle of process, so the combat is ended later.
  // The outcome is captured by value to last until then.
  call_deferred([this, outcome] {
    const std::string result = resolve_combat(*game_, outcome);
    if (channel_) channel_->send(channel_message("result"), Value::array({result}));
    reset_marker();
  });
  return true;
}

void ScriptedCombatBridgeChannel::send(const std::string& message, const Value& args) {
  log_info("combat bridge: {} {}", message, args.dump());
  if (message != channel_message("state") || !receiver_) return;
  if (args.is_array() && args.size() == 1 && args[0].is_string() && args[0].get<std::string>().empty())
    receiver_("resolve", Value::array({outcome_}));
}

void ScriptedCombatBridgeChannel::register_receiver(std::string_view channel, Receiver receiver) {
  channel_ = std::string(channel);
  receiver_ = std::move(receiver);
}

void ScriptedCombatBridgeChannel::unregister_receiver(std::string_view channel) {
  // A name other than the registered one leaves the receiver in place.
  if (channel != channel_) return;
  channel_.clear();
  receiver_ = nullptr;
}

EditorCombatBridge* add_editor_combat_bridge(Game& g, std::shared_ptr<CombatBridgeChannel> channel) {
  Control* root = g.nodes.root.get();
  if (!root) return nullptr;
  // The root owns the bridge; the returned pointer does not.
  return root->add_child(std::make_unique<EditorCombatBridge>(g, std::move(channel)));
}

}  // namespace qv
