// A whole combat played as a player plays it: synthetic SDL mouse events through the game's own
// event path (translator, routing, hit tests, drag threshold, drop), first in a 1920x1080 window
// (under an Xvfb of its own when no display is set), then again headless through a virtual window
// of the same size. Both runs must end in the same battle log, state, HP and rng. The cards and
// targets are those the simulator's greedy policy picks; seed 2 is a won combat for the witch.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "combat/card_rules.h"
#include "combat/combat_start.h"
#include "combat_screen/card_queues.h"
#include "combat_screen/combat_presentation.h"
#include "combat_screen/multiplayer_card_queue.h"
#include "core/rng.h"
#include "game/card_play_queue.h"
#include "game/game.h"
#include "platform/animations.h"
#include "platform/clock.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/engine.h"
#include "platform/scene_tree.h"
#include "platform/task.h"
#include "platform/window.h"
#include "setup.h"
#include "shell/audio.h"
#include "shell/startup.h"
#include "sim.h"
#include "support/image_compare.h"
#include "support/own_x_server.h"
#include "support/sdl_events.h"

namespace qv {
namespace {

using test::OwnXServer;

[[maybe_unused]] ::testing::Environment* const kXServer =
    ::testing::AddGlobalTestEnvironment(new OwnXServer("1920x1080x24"));

constexpr uint64_t kSeed = 2;  // quorvale-sim --character witch --policy greedy --seed 2: won
constexpr double kDelta = 1.0 / 60.0;

struct Outcome {
  std::vector<std::string> log;
  uint64_t digest = 0;
  int64_t hp = 0;
  uint64_t rng = 0;
  bool won = false;
  int64_t turns = 0;
};

struct Playthrough {
  explicit Playthrough(bool windowed) : windowed(windowed), engine(tree) {
    EngineOptions options;
    options.headless = !windowed;
    options.window.size = {1920, 1080};
    options.target_fps = 0;
    if (!windowed) {
      SDL_InitSubSystem(SDL_INIT_EVENTS);
      Window::get().set_virtual_size({1920, 1080});
    }
    shown = engine.start(options);
    start_platform_services(tree, !shown);
    install_shell_audio(game);
    install_combat_screen(game);
    start_game(game, tree);
    ensure_card_queue(game);
    step(3);
  }
  ~Playthrough() {
    engine.shut_down_tree();
    if (windowed) Window::get().close();
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      clock.advance_seconds(kDelta);
      // The game's own frame: its events, the tree, then drawing (every few frames, and before a
      // picture, to keep the sanitised build quick).
      engine.pump_events();
      tree.step_frame(kDelta);
      if (++frame % 4 == 0) engine.draw_frame();
    }
  }
  void push(SDL_Event e) {
    SDL_PushEvent(&e);
    step();
  }
  // Window pixels of a page point (the page transform, as the translator inverts it).
  Vec2 pixel(Vec2 page) const { return Window::get().get_canvas_transform().xform(page); }
  void move(Vec2 page, bool held) {
    const Vec2 p = pixel(page);
    push(test::sdl_mouse_motion(int(p.x), int(p.y), 0, 0, held ? SDL_BUTTON_LMASK : 0));
  }
  void button(Vec2 page, bool down) {
    const Vec2 p = pixel(page);
    push(test::sdl_mouse_button(SDL_BUTTON_LEFT, down, int(p.x), int(p.y)));
  }
  // A click, then at least 0.1 s of game clock, so the hover mute falls the same way every run.
  void click(Vec2 page) {
    move(page, false);
    button(page, true);
    button(page, false);
    step(7);
  }
  void click(Control* c) { click(centre(c)); }
  static Vec2 centre(Control* c) { return c->get_global_transform().xform(c->get_size() * 0.5f); }

  Control* text(std::string_view t) {
    Control* found = nullptr;
    if (!game.nodes.root) return nullptr;
    game.nodes.root->walk_pre_order([&](Node* n) {
      if (found || n->is_queued_for_deletion()) return;
      auto* c = n->as<Control>();
      if (!c || !c->is_visible_in_tree()) return;
      if (auto* b = n->as<Button>(); b && b->get_text() == t) found = b;
    });
    return found;
  }
  bool input_open() {
    CardPlayQueue* q = singleplayer_card_queue();
    return !game.combat.combat_animating && !(q && q->busy());
  }
  // Input open, the queue empty and the tweens done (looping motions bounded by a second).
  bool settle(double limit = 10.0) {
    int frames = 0;
    while (!input_open() || (tree.active_tween_count() > 0 && frames < 20)) {
      if (game.shell.current_screen != ScreenId::combat) return true;
      if (frames++ * kDelta > limit) return false;
      step();
    }
    return true;
  }
  Image frame_image() {
    engine.draw_frame();
    return Window::get().capture_frame({0, 0, 1920, 1080});
  }
  static void save(const Image& image, const std::string& name) {
    const auto dir = std::filesystem::path(test::render_out_dir()) / "combat_playthrough";
    std::filesystem::create_directories(dir);
    image.save_png((dir / (name + ".png")).string());
  }
  void shot(const std::string& name) {
    if (shown) save(frame_image(), name);
  }
  // Drags the hand card onto the target as the greedy policy aims it.
  void drag(int64_t index, int64_t target, bool enemy_card, bool picture) {
    auto& buttons = game.screen_refs.hand_buttons;
    ASSERT_LT(size_t(index), buttons.size());
    Control* card = buttons[size_t(index)].get();
    ASSERT_NE(card, nullptr);
    Vec2 at = centre(card);
    move(at, false);
    at = centre(card);
    button(at, true);
    while (at.y > 300) {
      at.y = std::max(300.0f, at.y - 8);
      move(at, true);
    }
    Vec2 to(640, 300);
    if (enemy_card) {
      auto& party = game.screen_refs.enemy_party_art_nodes;
      Control* art = target >= 0 && size_t(target) < party.size() ? party[size_t(target)].get()
                                                                  : game.screen_refs.enemy_art_node.get();
      if (art) to = centre(art);
    }
    move(to, true);
    if (picture) shot("02_mid_drag");
    button(to, false);
    step(7);
  }

  Outcome play() {
    Outcome out;
    g_rng_seed();
    spawn(start_combat(game, "combat"));
    step(2);
    settle();
    step(60);
    shot("01_after_intro");
    bool dragged = false, hit = false, struck = false, viewer = false;
    // The viewer opens at the first settled moment of a later turn, whenever that turn's enemy
    // round ended: the windowed run sees the round end after the click returns, the headless run
    // within it, and the two must still click the same buttons.
    const int64_t first_turn = game.combat.enemy_turn;
    for (int actions = 0; actions < 400 && game.shell.current_screen == ScreenId::combat; ++actions) {
      if (!settle()) {
        shot("stuck");
        ADD_FAILURE() << "input did not reopen within 10 s";
        break;
      }
      if (game.shell.current_screen != ScreenId::combat) break;
      if (game.combat.enemy_turn > 40) {
        ADD_FAILURE() << "40 turns";
        break;
      }
      if (Control* c = text("下一步"); c) {
        click(c);
        continue;
      }
      if (Control* c = text("开始战斗"); c) {
        click(c);
        continue;
      }
      if (!viewer && game.combat.enemy_turn > first_turn && !game.combat.discard_pile.empty()) {
        viewer = true;
        click(game.screen_refs.combat_discard_pile_button.get());
        step(30);
        shot("05_discard_viewer");
        if (Control* close = text("返回战斗")) click(close);
        step(30);
      }
      const sim::Action a = sim::greedy_choice(game);
      if (a.kind == sim::Action::play) {
        const bool enemy = enemy_card(a.index);
        const int64_t enemy_hp = game.combat.enemy_hp;
        const size_t hand = game.combat.hand.size();
        drag(a.index, a.target, enemy, !dragged && enemy);
        // The card at its target: the impact and a number follow its flight. Every hit is kept
        // until the play settles, so the one that ends the fight can be written as the last blow.
        Image hit_frame;
        if (enemy && shown) {
          for (int i = 0; i < 60 && game.combat.enemy_hp == enemy_hp; ++i) step();
          step(4);
          hit_frame = frame_image();
          if (!hit) save(hit_frame, "03_card_at_target");
          hit = true;
        }
        settle();
        if (game.shell.current_screen == ScreenId::combat && game.combat.hand.size() == hand &&
            game.combat.enemy_hp == enemy_hp) {
          shot("refused_drop");
          ADD_FAILURE() << "the drag of hand card " << a.index << " ("
                        << get_string(game.combat.hand[size_t(a.index)], "id") << ") played nothing";
          break;
        }
        dragged = dragged || enemy;
        if ((game.shell.current_screen != ScreenId::combat || game.combat.enemy_hp <= 0) &&
            !hit_frame.empty())
          save(hit_frame, "06_last_blow");
      } else if (a.kind == sim::Action::end_turn) {
        const int64_t hp = game.run.player_hp;
        click(game.screen_refs.combat_end_turn_button.get());
        if (!struck && shown) {
          for (int i = 0; i < 600 && game.run.player_hp == hp && !input_open(); ++i) step();
          step(6);
          shot("04_enemy_strike");
          struck = true;
        }
      } else {
        ADD_FAILURE() << "an action the page does not offer: " << int(a.kind);
        break;
      }
    }
    step(10);
    out.log = game.combat.battle_log;
    out.digest = sim::state_digest(game);
    out.hp = game.run.player_hp;
    out.rng = game.shell.rng.state();
    out.won = game.shell.current_screen == ScreenId::reward;
    out.turns = game.combat.enemy_turn;
    return out;
  }
  // Opens the fight and clicks the first-combat tour through, as play() does.
  void open() {
    g_rng_seed();
    spawn(start_combat(game, "combat"));
    step(2);
    for (int i = 0; i < 8 && settle(); ++i) {
      Control* next = text("下一步");
      if (!next) next = text("开始战斗");
      if (!next) break;
      click(next);
    }
    step(30);
  }
  // Three cheap cards clicked in quick succession: the queue takes them all at once and plays
  // them one by one while its stack shows in the middle of the page.
  void quick_clicks() {
    ASSERT_TRUE(settle());
    std::vector<Ref<Control>> picks;
    for (const Ref<Control>& ref : game.screen_refs.hand_buttons) {
      Control* c = ref.get();
      if (c && c->is_visible() && !c->is_disabled() && picks.size() < 3) picks.push_back(ref);
    }
    ASSERT_EQ(picks.size(), 3u) << "the opening hand has three playable cards";
    const size_t hand = game.combat.hand.size();
    size_t most_queued = 0;
    CardPlayQueue* q = singleplayer_card_queue();
    ASSERT_NE(q, nullptr);
    for (const Ref<Control>& pick : picks) {
      Control* c = pick.get();
      ASSERT_NE(c, nullptr);
      const Vec2 at = centre(c);
      move(at, false);
      button(centre(c), true);
      button(centre(c), false);
      step(2);
      if (auto* sq = dynamic_cast<MultiplayerCardQueue*>(q))
        most_queued = std::max(most_queued, sq->local_entries.size());
    }
    step(6);
    shot("07_queue_stack");
    EXPECT_GE(most_queued, 2u) << "the clicks queued while the first card resolved";
    ASSERT_TRUE(settle());
    EXPECT_FALSE(q->busy());
    EXPECT_EQ(game.combat.hand.size() + 3, hand) << "all three played";
  }
  bool enemy_card(int64_t index);
  void g_rng_seed() {
    const sim::SeedStreams s = sim::derive_streams(kSeed);
    game.shell.rng.seed(s.run);
    shuffle_rng().seed(s.shuffle);
    Rng setup(s.setup);
    sim::CombatPlan plan;
    plan.seed = kSeed;
    sim::apply_setup(game, plan, setup);
    game.shell.current_screen = ScreenId::combat;
  }

  bool windowed;
  FakeClock clock;
  SceneTree tree;
  Engine engine;
  Game game;
  bool shown = false;
  int frame = 0;
};

bool Playthrough::enemy_card(int64_t index) {
  if (index < 0 || size_t(index) >= game.combat.hand.size()) return false;
  return card_targets_enemy(combat_card_value(game, game.combat.hand[size_t(index)]));
}

TEST(CombatPlaythrough, QuickClicksStackTheQueue) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!OwnXServer::available()) GTEST_SKIP() << "no display";
  Playthrough p(true);
  if (!p.shown) GTEST_SKIP() << "no window could be opened";
  p.open();
  p.quick_clicks();
}

TEST(CombatPlaythrough, WinsInAWindowAndItsHeadlessReplayMatches) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!OwnXServer::available()) GTEST_SKIP() << "no display";
  Outcome windowed;
  {
    Playthrough p(true);
    if (!p.shown) GTEST_SKIP() << "no window could be opened";
    windowed = p.play();
  }
  EXPECT_TRUE(windowed.won) << "turns " << windowed.turns;
  Outcome headless;
  {
    Playthrough p(false);
    ASSERT_FALSE(p.shown);
    headless = p.play();
  }
  EXPECT_TRUE(headless.won);
  EXPECT_EQ(windowed.log, headless.log);
  EXPECT_EQ(windowed.hp, headless.hp);
  // Hover and click sounds draw from the run rng as the pointer makes them, so the same clicks
  // give the same stream with or without a display.
  EXPECT_EQ(windowed.rng, headless.rng);
  EXPECT_EQ(windowed.digest, headless.digest);
}

}  // namespace
}  // namespace qv
