// The developer's combat bridge against an in-memory editor: the reasons, the state sent once per
// change, refresh, and resolves through the normal victory and defeat flows.
#include <gtest/gtest.h>

#include "combat/combat_outcome.h"
#include "game/card_play_queue.h"
#include "game/game.h"
#include "platform/control.h"
#include "shell/editor_combat_bridge.h"
#include "support/headless_driver.h"

namespace qv::test {
namespace {

// Stands in for the editor's end of the channel. `sent` keeps what the bridge sends, in order, and
// say() plays the editor by calling the receiver the bridge registered.
struct FakeEditor : CombatBridgeChannel {
  void send(const std::string& message, const Value& args) override { sent.push_back({message, args}); }
  void register_receiver(std::string_view channel, Receiver r) override {
    // Copied into a string because a string_view does not own its text and may not outlast the
    // call.
    registered = std::string(channel);
    receiver = std::move(r);
  }
  void unregister_receiver(std::string_view channel) override {
    // A name that was not registered changes nothing. A match clears both fields, after which
    // say() returns false.
    if (channel == registered) registered.clear(), receiver = nullptr;
  }
  // Returns the receiver's own answer, which tells whether the message name was recognised and not
  // whether it had an effect.
  bool say(const std::string& message, Value args = Value::array()) {
    return receiver && receiver(message, args);
  }
  struct Message {
    std::string name;
    Value args;
  };
  std::vector<Message> sent;
  std::string registered;
  Receiver receiver;
};

// Records which flow was started and leaves the Game alone, so the hit points that the resolve
// tests check were not changed in here.
struct RecordingOutcomes : CombatOutcomes {
  void combat_victory(Game&, bool escaped) override {
    calls.push_back(escaped ? "victory escaped" : "victory");
  }
  void render_ending(Game&, bool won) override { calls.push_back(won ? "ending won" : "ending lost"); }
  std::vector<std::string> calls;
};

// Reports busy whatever happens, and its enqueue finishes at once without playing a card.
struct BusyQueue : CardPlayQueue {
  Task<void> enqueue(Game&, int64_t, NodeHandle, int64_t) override { co_return; }
  bool busy() const override { return true; }
};

// A single-player combat at rest with the bridge under the root.
struct BridgeGame {
  // The starting state passes every check in unavailable_reason: combat screen, single player,
  // both sides alive, nothing pending. A test therefore has to break just the condition it is
  // about.
  explicit BridgeGame(bool with_bridge = true) {
    auto* r = driver.root()->make_child<Control>();
    r->set_rect(Rect2(0, 0, 1280, 720));
    game.nodes.root = r;
    game.shell.current_screen = ScreenId::combat;
    game.run.game_mode = "single";
    game.run.player_hp = 40;
    game.combat.enemy_hp = 30;
    // This installs a plain pointer to a member of this object in a global setting, so it must be
    // taken out again before the object dies.
    set_combat_outcomes(&outcomes);
    if (with_bridge) bridge = add_editor_combat_bridge(game, editor);
  }
  // The destructor body runs before the members are destroyed, so the global pointer is cleared
  // while `outcomes` still exists.
  ~BridgeGame() { set_combat_outcomes(nullptr); }
  // The reasons sent so far, oldest first. Repeats are kept, which lets the tests count how often
  // the state was sent.
  std::vector<std::string> states() const {
    std::vector<std::string> out;
    for (const auto& m : editor->sent)
      if (m.name == "quorvale_combat:state") out.push_back(m.args[0].get<std::string>());
    return out;
  }
  std::vector<std::string> results() const {
    std::vector<std::string> out;
    for (const auto& m : editor->sent)
      if (m.name == "quorvale_combat:result") out.push_back(m.args[0].get<std::string>());
    return out;
  }

  // Members are destroyed in reverse order, so the driver goes before the game. Moving `game`
  // below it would turn that round.
  Game game;
  HeadlessDriver driver;
  // Shared with the bridge, so the record can still be read after the bridge has been removed from
  // the tree.
  std::shared_ptr<FakeEditor> editor = std::make_shared<FakeEditor>();
  RecordingOutcomes outcomes;
  // Stays null when the fixture is built without a bridge.
  EditorCombatBridge* bridge = nullptr;
};

TEST(CombatBridgeReasons, TheFirstThatAppliesWins) {
  // Declared outside the loop because a case captures it by reference and hands its address to a
  // global setter.
  BusyQueue busy;
  struct Case {
    const char* name;
    std::function<void(BridgeGame&)> set;
    std::string reason;
  };
  // Most rows break two conditions at once and expect the reason of the earlier check, which pins
  // the order: enabled, combat screen, single player, pause, animation or busy queue, pending
  // choice, ended combat. For example, co-op while paused must give the co-op reason. Reordering
  // the checks changes which text the developer sees.
  const Case cases[] = {
      {"available", [](BridgeGame&) {}, ""},
      {"not enabled (and on the map)",
       [](BridgeGame& b) {
         // Emptying this reference is enough to count as not enabled, even though the bridge node
         // is still in the tree.
         b.game.nodes.editor_combat_bridge = Ref<Node>();
         b.game.shell.current_screen = ScreenId::map;
       },
       "仅支持从编辑器运行的游戏。"},
      {"on the map, in co-op",
       [](BridgeGame& b) {
         b.game.shell.current_screen = ScreenId::map;
         b.game.run.game_mode = "multiplayer";
       },
       "请进入战斗后使用。"},
      {"co-op, paused",
       [](BridgeGame& b) {
         b.game.run.game_mode = "multiplayer";
         b.driver.tree().set_paused(true);
       },
       "跳过战斗仅支持单人调试。"},
      {"paused", [](BridgeGame& b) { b.driver.tree().set_paused(true); }, "请先关闭暂停菜单。"},
      {"pause overlay, animating",
       [](BridgeGame& b) {
         b.game.screen_refs.pause_overlay = b.game.nodes.root->make_child<Control>();
         b.game.combat.combat_animating = true;
       },
       "请先关闭暂停菜单。"},
      {"animating", [](BridgeGame& b) { b.game.combat.combat_animating = true; }, "战斗结算中，请稍候。"},
      {"queue busy, choice pending",
       [&busy](BridgeGame& b) {
         set_singleplayer_card_queue(&busy);
         b.game.combat.pending_combat_choice = Value{{"kind", "exhaust"}};
       },
       "战斗结算中，请稍候。"},
      {"choice pending, enemy dead",
       [](BridgeGame& b) {
         b.game.combat.pending_combat_choice = Value{{"kind", "discard"}};
         b.game.combat.enemy_hp = 0;
       },
       "请先完成当前卡牌选择。"},
      {"enemy dead", [](BridgeGame& b) { b.game.combat.enemy_hp = 0; }, "战斗已结束，正在结算。"},
      {"player dead", [](BridgeGame& b) { b.game.run.player_hp = -3; }, "战斗已结束，正在结算。"},
  };
  for (const Case& c : cases) {
    BridgeGame b;
    c.set(b);
    EXPECT_EQ(unavailable_reason(b.game), c.reason) << c.name;
    // The queue is global and outlives `b`. Left in place, it would make the next row, a pending
    // choice with a dead enemy, report the busy reason.
    set_singleplayer_card_queue(nullptr);
  }
}

TEST(CombatBridgeState, SentOncePerChangeAndAgainOnRefresh) {
  BridgeGame b;
  // Set before the first frame, so the map reason is the first state sent and no combat state
  // comes before it.
  b.game.shell.current_screen = ScreenId::map;
  EXPECT_EQ(b.editor->registered, "quorvale_combat");
  // Five frames with the same reason must send one message, as the bridge compares with what it
  // last sent.
  b.driver.pump(5);
  EXPECT_EQ(b.states(), std::vector<std::string>{"请进入战斗后使用。"});
  b.game.shell.current_screen = ScreenId::combat;
  b.driver.pump(3);
  EXPECT_EQ(b.states(), (std::vector<std::string>{"请进入战斗后使用。", ""}));
  EXPECT_TRUE(b.editor->say("refresh"));
  b.driver.pump(3);
  // The reason has not changed since the last send, so this third entry can come only from the
  // refresh.
  EXPECT_EQ(b.states().size(), 3u);
  EXPECT_EQ(b.states().back(), "");
  // An unknown message name is reported as not handled, unlike a known name with bad arguments,
  // which returns true.
  EXPECT_FALSE(b.editor->say("explode"));
  // It runs while the game is paused.
  b.driver.tree().set_paused(true);
  b.driver.pump(1);
  EXPECT_EQ(b.states().back(), "请先关闭暂停菜单。");
  // Leaving the tree unregisters.
  b.bridge->get_parent()->remove_child(b.bridge).reset();
  // The fake clears this only for the name it was registered under, so the check also proves that
  // the bridge unregisters that same name.
  EXPECT_TRUE(b.editor->registered.empty());
}

TEST(CombatBridgeResolve, MalformedResolvesAreAcknowledgedAndDoNothing) {
  // A valid resolve carries an array with exactly one string. These are no element, two strings, a
  // number, a boolean and something that is not an array.
  const Value malformed[] = {Value::array(), Value::array({"victory", "defeat"}), Value::array({1}),
                             Value::array({true}), Value::object()};
  for (const Value& args : malformed) {
    BridgeGame b;
    b.driver.pump(1);
    // True means that the message name was recognised. Since no result follows, the sender gets no
    // other sign that the arguments were dropped.
    EXPECT_TRUE(b.editor->say("resolve", args)) << args.dump();
    b.driver.pump(2);
    EXPECT_TRUE(b.results().empty()) << args.dump();
    EXPECT_TRUE(b.outcomes.calls.empty()) << args.dump();
    EXPECT_EQ(b.game.combat.enemy_hp, 30);
  }
}

TEST(CombatBridgeResolve, OutcomesRunTheirFlowsAndTheStateComesAgain) {
  struct Case {
    std::string outcome;
    std::function<void(BridgeGame&)> set;
    std::string result;
    std::vector<std::string> calls;
    int64_t enemy_hp, player_hp;
  };
  // Victory takes the enemy to 0 and leaves the player at 40; defeat takes the player to 0 and
  // leaves the enemy at 30. A resolve that is refused returns the unavailable reason as its
  // result, starts no flow and changes no hit points.
  const Case cases[] = {
      {"victory", [](BridgeGame&) {}, "已跳过战斗，按正常胜利流程结算。", {"victory"}, 0, 40},
      {"defeat", [](BridgeGame&) {}, "已结束本局，进入游戏失败界面。", {"ending lost"}, 30, 0},
      {"victory",
       [](BridgeGame& b) { b.game.combat.combat_animating = true; },
       "战斗结算中，请稍候。",
       {},
       30,
       40},
      {"surrender", [](BridgeGame&) {}, "未知的战斗结果。", {}, 30, 40},
  };
  for (const Case& c : cases) {
    BridgeGame b;
    c.set(b);
    b.driver.pump(2);
    // Counted after the first state has gone out, so that one does not hide in the difference
    // checked below.
    const size_t states_before = b.states().size();
    EXPECT_TRUE(b.editor->say("resolve", Value::array({c.outcome})));
    // The resolve is deferred: say() has already returned true, yet nothing is sent until the
    // frame is pumped.
    EXPECT_TRUE(b.results().empty()) << "at the end of the frame";
    b.driver.pump(1);
    EXPECT_EQ(b.results(), std::vector<std::string>{c.result}) << c.outcome;
    EXPECT_EQ(b.outcomes.calls, c.calls) << c.outcome;
    EXPECT_EQ(b.game.combat.enemy_hp, c.enemy_hp) << c.outcome;
    EXPECT_EQ(b.game.run.player_hp, c.player_hp) << c.outcome;
    b.driver.pump(1);
    // Exactly one more, in every row. The refused resolve gets a state although its reason is the
    // same as before, and a victory, which does change the reason, does not get two.
    EXPECT_EQ(b.states().size(), states_before + 1) << "the state again after every resolve";
  }
}

TEST(CombatBridgeResolve, TheScriptedChannelResolvesOnceTheCombatAllowsIt) {
  // Built without the usual bridge so that the scripted one added below is the only one in the
  // game.
  BridgeGame b(/*with_bridge=*/false);
  b.game.shell.current_screen = ScreenId::map;
  add_editor_combat_bridge(b.game, std::make_shared<ScriptedCombatBridgeChannel>("victory"));
  // The scripted outcome has to wait here. If it were tried once and dropped on the map, the later
  // combat would never be resolved.
  b.driver.pump(3);
  EXPECT_TRUE(b.outcomes.calls.empty());
  b.game.shell.current_screen = ScreenId::combat;
  b.driver.pump(3);
  EXPECT_EQ(b.outcomes.calls, std::vector<std::string>{"victory"});
  EXPECT_EQ(b.game.combat.enemy_hp, 0);
  // The screen is still combat, so what holds a second resolve back is the enemy at 0 hit points.
  b.driver.pump(5);
  EXPECT_EQ(b.outcomes.calls.size(), 1u) << "an ended combat is not resolved again";
}

}  // namespace
}  // namespace qv::test
