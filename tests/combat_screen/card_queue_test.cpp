// The single-player card-play queue on the combat page: clicks and drops queue at once, plays run
// one at a time against the enemy chosen when queued, and uids stay unique.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "combat/card_play.h"
#include "combat/enemy_party.h"
#include "combat/turn_cycle.h"
#include "combat_page_fixture.h"
#include "combat_screen/card_queues.h"
#include "combat_screen/drag_drop.h"
#include "combat_screen/hand_fan.h"
#include "combat_screen/ink_card_button.h"
#include "combat_screen/singleplayer_card_queue.h"
#include "game/card_play_queue.h"
#include "profile/profile_services.h"
#include "profile/run_save.h"
#include "support/run_now.h"
#include "support/sdl_events.h"

namespace qv {
namespace {

// The page the queue tests share: 3 energy, 70 HP and a draw pile of twelve strikes. With
// animations on, a play takes many frames, which leaves time to queue more behind it; with them
// off, plays need no flight time.
struct QueuePage : test::CombatPage {
  explicit QueuePage(bool animations, const std::vector<std::string>& enemies = {"origami_hound"})
      : CombatPage("witch", enemies, animations) {
    game.combat.draw_pile = cards(std::vector<std::string>(12, "strike"));
    game.combat.player_energy = 3;
    game.run.player_hp = 70;
  }
  // Asks for the queue each time instead of keeping a pointer. The result is null if the installed
  // queue is not the single-player one.
  SingleplayerCardQueue* queue() { return dynamic_cast<SingleplayerCardQueue*>(ensure_card_queue(game)); }
  // The index means the place in the fan as it is now, so after a rebuild the same number can name
  // another card.
  InkCardButton* card(size_t i) {
    auto& b = game.screen_refs.hand_buttons;
    return i < b.size() ? dynamic_cast<InkCardButton*>(b[i].get()) : nullptr;
  }
  // A missing label gives an empty text, so the comparison fails without touching a null pointer.
  std::string energy_text() {
    auto* label = first<Label>("EnergyText");
    return label ? label->get_text() : "";
  }
  // Presses the card as the fan's press does (no pointer motion, so no hover lift moves it).
  void press(size_t i) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    InkCardButton* b = card(i);
    ASSERT_NE(b, nullptr);
    b->pressed.emit();
  }
  // The default of 240 frames is 4 s at 60 frames per second, far longer than a single card
  // flight.
  void settle(int frames = 240) {
    for (int i = 0; i < frames; ++i) step();
  }
};

// The inner scope destroys the page, and with it the queue node. The global accessor must then
// give null, not a pointer to the dead node.
TEST(CardQueue, IsInstalledWhileItsNodeLivesAndPersistsOverTeardowns) {
  {
    QueuePage p(false);
    p.hand_of({"strike"});
    p.render();
    ASSERT_NE(p.queue(), nullptr);
    EXPECT_EQ(singleplayer_card_queue(), p.queue());
    EXPECT_TRUE(p.queue()->get_meta_bool("persistent_multiplayer_ui"));
    EXPECT_EQ(p.queue()->get_layer(), 1);
    p.render();
    EXPECT_EQ(singleplayer_card_queue(), p.queue()) << "a rebuild keeps the queue";
  }
  EXPECT_EQ(singleplayer_card_queue(), nullptr) << "no freed queue stays installed";
}

TEST(CardQueue, ThreeQuickClicksPlayInOrderAndTheDisplayCountsDown) {
  QueuePage p(true);
  p.hand_of({"strike", "defend", "strike"});
  p.render();
  p.settle();
  const int64_t hp = p.game.combat.enemy_hp;
  p.press(0);
  // The display subtracts the reserved cost as soon as the card is pressed. Both card kinds cost 1
  // here, so the text runs 2, 1, 0 before the three plays have finished.
  EXPECT_EQ(p.energy_text(), "2 / 3");
  p.step();
  p.press(1);
  EXPECT_EQ(p.energy_text(), "1 / 3");
  p.press(2);
  EXPECT_EQ(p.energy_text(), "0 / 3");
  EXPECT_TRUE(p.queue()->busy());
  // The card being played still counts as an entry, so there are three rather than two.
  EXPECT_EQ(p.queue()->local_entries.size(), 3u);
  // End of turn is refused while plays remain.
  const int64_t turn = p.game.combat.enemy_turn;
  // The call has to return at once, and the enemy turn counter shows that no turn passed.
  test::run_now(end_player_turn(p.game));
  EXPECT_EQ(p.game.combat.enemy_turn, turn);
  p.settle(600);
  EXPECT_FALSE(p.queue()->busy());
  EXPECT_TRUE(p.game.combat.hand.empty());
  EXPECT_EQ(p.game.combat.player_energy, 0);
  EXPECT_LT(p.game.combat.enemy_hp, hp);
  EXPECT_GT(p.game.combat.player_block, 0);
}

TEST(CardQueue, TheFanClosesOverAQueuedCardBeforeTheRebuild) {
  QueuePage p(true);
  p.hand_of({"strike", "defend", "strike", "defend"});
  p.render();
  p.settle();
  // Taken before any press, so these keep naming the original widgets. A ref that has become null
  // would mean that a rebuild had freed its card.
  std::vector<Ref<InkCardButton>> fan;
  for (size_t i = 0; i < 4; ++i) fan.emplace_back(p.card(i));
  // The list holds original fan indices, and a card's place in the list is its new place in the
  // fan. With {1, 3}, card 3 must have the pose of card 1 of 2.
  auto expect_fan = [&](const std::vector<size_t>& shown, const char* when) {
    for (size_t k = 0; k < shown.size(); ++k) {
      InkCardButton* b = fan[shown[k]].get();
      ASSERT_NE(b, nullptr) << when << ": the same widgets, no rebuild yet";
      const HandPose pose = hand_fan_pose(static_cast<int>(k), static_cast<int>(shown.size()));
      // The resting position is the goal of the slide and the current position is where the card
      // has got to; equal values show that the slide is finished.
      EXPECT_EQ(b->resting_position, pose.position) << when << ", card " << shown[k];
      EXPECT_NEAR(b->get_position().x, pose.position.x, 1e-3) << when << ", card " << shown[k];
      EXPECT_NEAR(b->get_rotation(), pose.rotation, 1e-5) << when << ", card " << shown[k];
      EXPECT_EQ(b->get_z_index(), pose.z_index) << when << ", card " << shown[k];
    }
  };
  p.press(0);
  for (int i = 0; i < 14; ++i) p.step();  // the 0.2 s slide, well inside the 0.32 s flight
  expect_fan({1, 2, 3}, "one queued");
  p.press(2);
  for (int i = 0; i < 14; ++i) p.step();
  expect_fan({1, 3}, "two queued");
  p.settle(600);
  EXPECT_FALSE(p.queue()->busy());
  // Two of the four cards were played, and the rebuilt fan holds new widgets, so it is read
  // through the page rather than through the old refs.
  ASSERT_EQ(p.game.screen_refs.hand_buttons.size(), 2u);
  for (int k = 0; k < 2; ++k)
    EXPECT_EQ(p.card(size_t(k))->get_position(), hand_fan_pose(k, 2).position) << "the rebuilt fan";
}

// The active member's current HP is kept in the combat state itself; the other members' HP is read
// from their party entries. Reading the party entry of the active member could give an outdated
// number.
int64_t member_hp(const Game& g, size_t m) {
  const CombatState& c = g.combat;
  return static_cast<int64_t>(m) == c.active_enemy_index ? c.enemy_hp : get_int(c.enemy_party[m], "enemy_hp");
}

TEST(CardQueue, QueuedPlaysMeetTheStateTheyFind) {
  // Each case queues a second card behind a first that is still resolving, then changes the state
  // before the second card's turn.
  struct Case {
    const char* what;
    std::vector<std::string> enemies;
    std::vector<std::string> hand;
    std::function<void(QueuePage&)> meanwhile;
    std::function<void(QueuePage&, const std::vector<int64_t>&)> check;
  };
  const Case cases[] = {
      {"an attack whose target died is dropped, not redirected",
       {"origami_hound", "origami_hound", "origami_hound"},
       {"defend", "strike"},
       [](QueuePage& p) { p.game.combat.enemy_party[2]["enemy_hp"] = 0; },
       [](QueuePage& p, const std::vector<int64_t>& before) {
         ASSERT_EQ(p.game.combat.hand.size(), 1u);
         EXPECT_EQ(get_string(p.game.combat.hand[0], "id"), "strike") << "it stays in the hand";
         // Only members 0 and 1 are compared, because the case itself set member 2 to 0. An attack
         // redirected to a living member would lower one of them.
         for (size_t m = 0; m < 2; ++m) EXPECT_EQ(member_hp(p.game, m), before[m]) << "member " << m;
         EXPECT_EQ(p.game.combat.player_energy, 2) << "only the block card was paid";
       }},
      {"a queued card that was discarded is dropped",
       {"origami_hound"},
       {"defend", "strike"},
       [](QueuePage& p) {
         auto& c = p.game.combat;
         // The first card is still in the hand while it resolves, so index 1 is the queued strike.
         // It is copied to the discard pile before the erase, which would otherwise remove the
         // entry first.
         c.discard_pile.push_back(c.hand[1]);
         c.hand.erase(c.hand.begin() + 1);
       },
       [](QueuePage& p, const std::vector<int64_t>&) {
         EXPECT_EQ(p.game.combat.player_energy, 2);
         EXPECT_EQ(p.game.combat.discard_pile.size(), 2u) << "the discarded strike and the played block";
       }},
      {"victory clears the queue",
       {"origami_hound"},
       {"strike", "strike"},
       [](QueuePage&) {},
       [](QueuePage& p, const std::vector<int64_t>&) {
         // One strike finishes the enemy. Energy of 3 - 1 = 2 then shows that the second was
         // neither played nor paid for.
         EXPECT_LE(p.game.combat.enemy_hp, 0);
         EXPECT_EQ(p.game.combat.player_energy, 2) << "the second strike never played";
       }},
  };
  for (const Case& k : cases) {
    QueuePage p(true, k.enemies);
    p.hand_of(k.hand);
    // Only the victory case has a single enemy and a strike in front; 6 HP lets that one strike
    // win.
    if (k.enemies.size() == 1 && k.hand[0] == "strike") p.game.combat.enemy_hp = 6;
    p.render();
    p.settle();
    std::vector<int64_t> before;
    // Taken after the page has settled and before the first press, so a later difference can come
    // only from the plays.
    for (size_t m = 0; m < p.game.combat.enemy_party.size(); ++m) before.push_back(member_hp(p.game, m));
    p.press(0);
    p.step();
    // The second card aims at the last member (token of member 2) when the party has three.
    int64_t token = 0;
    if (k.enemies.size() == 3) token = get_int(p.game.combat.enemy_party[2], "party_token");
    InkCardButton* second = p.card(1);
    ASSERT_NE(second, nullptr) << k.what;
    // The hand index is found through the uid on the widget, because enqueue takes a place in the
    // hand and not a widget alone.
    const int64_t index = p.queue()->hand_index(second->get_meta_int("multiplayer_card_uid"));
    // Calls enqueue directly, so the test can choose the target token, which a click would take
    // from the active enemy. The entry must be in the queue before any further step.
    spawn(p.queue()->enqueue(p.game, index, handle_of(second), token));
    EXPECT_EQ(p.queue()->local_entries.size(), 2u) << k.what;
    // Runs while the first card is still resolving, so the second has passed the checks made when
    // it was queued but not those made when its turn comes.
    k.meanwhile(p);
    p.settle(600);
    EXPECT_FALSE(p.queue()->busy()) << k.what;
    EXPECT_TRUE(p.queue()->local_entries.empty()) << k.what;
    EXPECT_FALSE(p.game.combat.combat_animating) << k.what;
    {
      SCOPED_TRACE(k.what);
      k.check(p, before);
    }
  }
}

TEST(CardQueue, AClickAimsAtTheEnemyActiveWhenItWasQueued) {
  QueuePage p(true, {"origami_hound", "origami_hound"});
  p.hand_of({"defend", "strike"});
  p.render();
  p.settle();
  const int64_t hp0 = member_hp(p.game, 0);
  const int64_t hp1 = member_hp(p.game, 1);
  p.press(0);
  p.press(1);  // queued while member 0 is the target
  ASSERT_EQ(p.queue()->local_entries.size(), 2u);
  // The store has to come first: it puts member 0's current values back into the party before the
  // load replaces them with member 1's.
  store_enemy_party_member(p.game);
  load_enemy_party_member(p.game, 1);  // the player switches targets while the block resolves
  p.settle(600);
  // Although member 1 is now active, the strike must hurt member 0, the target when it was
  // pressed.
  EXPECT_LT(member_hp(p.game, 0), hp0);
  EXPECT_EQ(member_hp(p.game, 1), hp1);
}

TEST(CardQueue, AFollowUpChoiceHoldsTheQueueUntilItIsFinished) {
  QueuePage p(true);
  p.hand_of({"hat_turbulence", "strike", "defend"});
  p.render();
  p.settle();
  const int64_t hp = p.game.combat.enemy_hp;
  p.press(0);
  p.press(1);
  // The block of 240 frames would be ample for the strike to land. Unchanged enemy HP therefore
  // shows that the queue is held by the open choice, not merely slow.
  p.settle();
  ASSERT_EQ(get_string(p.game.combat.pending_combat_choice, "kind"), "hand_discard");
  EXPECT_TRUE(p.queue()->busy()) << "the strike waits behind the choice";
  EXPECT_EQ(p.game.combat.enemy_hp, hp);
  auto* choice = p.first<Button>("ChoiceCard");
  ASSERT_NE(choice, nullptr);
  // Discard the defend (the last choice card), keeping the queued strike in the hand.
  Button* last = p.all<Button>("ChoiceCard").back();
  last->pressed.emit();
  p.settle(600);
  EXPECT_TRUE(get_string(p.game.combat.pending_combat_choice, "kind").empty());
  EXPECT_FALSE(p.queue()->busy());
  EXPECT_LT(p.game.combat.enemy_hp, hp) << "the strike played after the choice";
}

TEST(CardQueue, AnEleventhCardIsRefused) {
  QueuePage p(true);
  // Energy of 20 pays for eleven strikes and 999 HP rules out an early victory, so only the
  // queue's limit can refuse a card.
  p.hand_of(std::vector<std::string>(11, "strike"));
  p.game.combat.player_energy = 20;
  p.game.combat.enemy_hp = 999;
  p.render();
  p.settle();
  // No step runs between the presses, so no entry can finish and make room for the eleventh.
  for (size_t i = 0; i < 11; ++i) p.press(i);
  EXPECT_EQ(p.queue()->local_entries.size(), CARD_QUEUE_LIMIT);
  // Indices start at 0, so 10 is the eleventh card.
  EXPECT_FALSE(p.queue()->can_submit(10));
  EXPECT_TRUE(p.card(10)->is_disabled()) << "the fan shows the refusal";
  EXPECT_TRUE(p.card(10)->is_visible());
}

TEST(CardQueue, CostsTwoAndTwoDisableTheSecondCardAtOnce) {
  // The 2-cost cards queue behind a 0-cost card still resolving, so nothing of theirs is paid yet:
  // only the reservation can disable the second.
  QueuePage p(true);
  p.hand_of({"quick_ink", "fortify", "fortify"});
  p.render();
  p.settle();
  p.press(0);
  p.press(1);
  ASSERT_EQ(p.queue()->local_entries.size(), 2u);
  // Nothing has been paid yet, so the real energy is still 3, while the display shows 3 - 2 = 1.
  // The second 2-cost card must be judged by the 1 that remains.
  EXPECT_EQ(p.game.combat.player_energy, 3);
  EXPECT_EQ(p.energy_text(), "1 / 3");
  EXPECT_TRUE(p.card(2)->is_disabled()) << "2 reserved leave 1";
  p.press(2);
  EXPECT_EQ(p.queue()->local_entries.size(), 2u) << "a press on the disabled card queues nothing";
  p.settle(600);
  EXPECT_FALSE(p.queue()->busy());
  // The free card and one 2-cost card were played: 3 - 0 - 2 = 1. A second 2-cost play could not
  // have been paid.
  EXPECT_EQ(p.game.combat.player_energy, 1);
}

TEST(CardQueue, AResetDuringAPlayOnlyStopsItsDrain) {
  QueuePage p(true);
  p.hand_of({"strike", "strike", "defend"});
  // High enough that the strikes cannot win the fight, since a victory would also clear the queue
  // and hide what the reset does.
  p.game.combat.enemy_hp = 200;
  p.render();
  p.settle();
  const int64_t hp = p.game.combat.enemy_hp;
  p.press(0);
  p.press(1);
  for (int i = 0; i < 4; ++i) p.step();  // the first strike is on its way to the enemy
  ASSERT_TRUE(p.queue()->executing);
  // Kept from before the reset to check that the reset moves the number on.
  const int64_t generation = p.queue()->generation;
  p.queue()->reset();
  EXPECT_GT(p.queue()->generation, generation);
  EXPECT_TRUE(p.queue()->local_entries.empty());
  // The reset clears this at once, although the first strike is still in flight and will finish on
  // its own.
  EXPECT_FALSE(p.queue()->executing);
  p.settle(600);
  // The play that was resolving finished; the one behind it never started.
  EXPECT_LT(p.game.combat.enemy_hp, hp);
  // 3 - 1 = 2: the strike in flight was paid, while the one waiting behind it left its cost and
  // its card untouched.
  EXPECT_EQ(p.game.combat.player_energy, 2) << "one strike paid";
  EXPECT_EQ(p.game.combat.hand.size(), 2u);
  EXPECT_FALSE(p.game.combat.combat_animating) << "the play still unlocked the input";
  EXPECT_EQ(p.queue()->active_request, 0) << "the stopped drain touched nothing after the reset";
  // The queue works on afterwards.
  p.press(1);
  p.settle(600);
  EXPECT_EQ(p.game.combat.hand.size(), 1u);
  EXPECT_FALSE(p.queue()->busy());
}

TEST(CardQueue, UidsSurviveSaveAndContinue) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // save file.
  const auto dir = std::filesystem::temp_directory_path() / ("qv_card_uids_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "quorvale_run.cfg").string();
  std::vector<int64_t> saved;
  {
    // The first page ends with this scope, so the second can get the uids only from the file.
    QueuePage p(false);
    install_profile(p.game);
    p.game.save_paths.run = file;
    p.game.run.tower_map = Value::array({Value::array({Value{{"type", "combat"}}})});
    p.hand_of({"strike", "defend", "strike"});
    p.game.combat.discard_pile = test::CombatPage::cards({"strike"});
    p.game.combat.discard_pile[0]["_multiplayer_uid"] = 40;  // from an earlier stretch of the fight
    p.render();
    // Read after the render, which is when the hand's cards have received their uids.
    for (const Value& e : p.game.combat.hand) saved.push_back(card_entry_uid(e));
    ASSERT_TRUE(save_run_game(p.game));
  }
  QueuePage q(false);
  install_profile(q.game);
  q.game.save_paths.run = file;
  ASSERT_TRUE(load_run_game(q.game));
  ASSERT_EQ(q.game.combat.hand.size(), saved.size());
  q.render();
  for (size_t i = 0; i < saved.size(); ++i) {
    EXPECT_EQ(card_entry_uid(q.game.combat.hand[i]), saved[i]) << "hand card " << i;
    EXPECT_EQ(q.card(i)->get_meta_int("multiplayer_card_uid"), saved[i]) << "widget " << i;
  }
  // A fresh entry without a number, used to see which uid the loaded queue hands out next.
  // Restarting the count at 1 after a load could repeat a number already in the fight.
  Value drawn = make_card_entry("strike");
  // The hand was numbered above the discarded card's 40; the next uid is above all of them.
  EXPECT_EQ(saved, (std::vector<int64_t>{41, 42, 43}));
  EXPECT_EQ(q.queue()->uid_for(drawn), 44);
  std::filesystem::remove_all(dir);
}

// The pointer as SDL reports it, fed through the engine's translator on a 1920x1080 window (the
// page at 1.5x), so the drags below go the way a player's do: window pixels, the page transform,
// the routing, the hit tests and the drag threshold.
struct SdlPointer {
  explicit SdlPointer(QueuePage& p) : input(Input::of(&p.driver.tree())) {
    // The page is drawn at 1.5 times its size, so the page point (640, 240) is the window pixel
    // (960, 360).
    PointerMapping m;
    m.canvas_transform = Transform2D::scaling({1.5f, 1.5f});
    input->set_mapping(m);
  }
  // SDL reports whole pixels, so the converted point is rounded rather than cut off.
  static std::pair<int, int> pixels(const PointerMapping& m, Vec2 page) {
    const Vec2 w = m.page_to_window(page);
    return {static_cast<int>(std::lround(w.x)), static_cast<int>(std::lround(w.y))};
  }
  void button(bool down, Vec2 page) {
    const auto [x, y] = pixels(input->mapping(), page);
    input->handle_sdl_event(test::sdl_mouse_button(SDL_BUTTON_LEFT, down, x, y));
  }
  void move(Vec2 page, bool held) {
    const auto [x, y] = pixels(input->mapping(), page);
    // The motion event carries the button state too, so a drag has to report the left button as
    // held on every move.
    input->handle_sdl_event(test::sdl_mouse_motion(x, y, 0, 0, held ? SDL_BUTTON_LMASK : 0));
  }
  Input* input;
};

// Goes through the global transform, so the point is also right for a card that is tilted or moved
// by its parents.
Vec2 centre_of(const Control* c) {
  return c->get_global_transform().xform(c->get_size() * 0.5f);
}

// Drags with the left button: press on the card, move past the threshold in steps, release at `to`.
void drag(QueuePage& p, InkCardButton* card, Vec2 to) {
  SdlPointer pointer(p);
  const Vec2 from = centre_of(card);
  pointer.button(true, from);
  // Eight equal moves with a step after each give the drag time to start and follow the pointer.
  // The last one, at 8 / 8, already lies on the drop point.
  for (int i = 1; i <= 8; ++i) {
    pointer.move(from + (to - from) * (static_cast<float>(i) / 8), true);
    p.step();
  }
  pointer.button(false, to);
  p.step();
}

TEST(CardDrag, DropsQueueWithTheirTargetAndRefusalsTweenBack) {
  struct Case {
    const char* what;
    std::vector<std::string> enemies;
    std::string card;
    int target;  // party member to drop on; -1: empty ground
    bool plays;
  };
  const Case cases[] = {
      {"an attack on empty ground", {"origami_hound"}, "strike", -1, false},
      {"a block card anywhere", {"origami_hound"}, "defend", -1, true},
      {"an attack on the second of three",
       {"origami_hound", "origami_hound", "origami_hound"},
       "strike",
       1,
       true},
      {"a dead member's portrait", {"origami_hound", "origami_hound", "origami_hound"}, "strike", 2, false},
  };
  for (const Case& k : cases) {
    QueuePage p(false, k.enemies);
    // Set before the render, so the page is built with the third member already dead.
    if (k.enemies.size() == 3) p.game.combat.enemy_party[2]["enemy_hp"] = 0;
    p.hand_of({k.card});
    p.render();
    InkCardButton* card = p.card(0);
    ASSERT_NE(card, nullptr) << k.what;
    const std::vector<int64_t> hp_before = [&] {
      std::vector<int64_t> out;
      for (size_t m = 0; m < p.game.combat.enemy_party.size(); ++m)
        out.push_back(static_cast<int64_t>(m) == p.game.combat.active_enemy_index
                          ? p.game.combat.enemy_hp
                          : get_int(p.game.combat.enemy_party[m], "enemy_hp"));
      return out;
    }();
    Vec2 to{640, 240};
    if (k.target >= 0) {
      // Aims at the middle of the same rectangle that the drop test uses for that member, so the
      // test does not depend on the layout's numbers.
      const Rect2 r = enemy_drop_rect(p.game, k.target);
      to = r.position + r.size * 0.5f;
    }
    drag(p, card, to);
    EXPECT_TRUE(p.game.screens.active_drag_data.empty()) << k.what;
    EXPECT_FALSE(p.game.screen_refs.drag_target_panel.get() &&
                 p.game.screen_refs.drag_target_panel->is_visible())
        << k.what << ": the hint hides at the end";
    // The hand holds one card, so it is empty exactly when the drop was played.
    EXPECT_EQ(p.game.combat.hand.empty(), k.plays) << k.what;
    if (k.target == 1 && k.plays) {
      EXPECT_EQ(p.game.combat.active_enemy_index, 1) << "the token aimed the play at the member dropped on";
      // Member 1 has become the active enemy, so its HP is now in enemy_hp and is compared with
      // the value saved for member 1.
      EXPECT_LT(p.game.combat.enemy_hp, hp_before[1]);
    }
    if (!k.plays) {
      // Restored: back at its resting pose after the 0.2 s tween (instant without a display).
      p.step();
      // Looked up again, because a refused drop may leave a different widget in the fan than the
      // one that was dragged.
      if (InkCardButton* back = p.card(0)) {
        EXPECT_EQ(back->get_position(), back->resting_position) << k.what;
      }
    }
  }
}

// A drag with a look and a change at its middle: press on the
// card, move past the threshold to `over`, run `meanwhile`, then move to `to`, run `before_release`
// and release there.
void drag_via(
    QueuePage& p, InkCardButton* card, Vec2 over, Vec2 to, const std::function<void()>& meanwhile,
    const std::function<void()>& before_release = [] {}) {
  SdlPointer pointer(p);
  const Vec2 from = centre_of(card);
  pointer.button(true, from);
  for (int i = 1; i <= 6; ++i) {
    pointer.move(from + (over - from) * (static_cast<float>(i) / 6), true);
    p.step();
  }
  // Called with the button still down and the pointer resting on `over`, so it can look at the
  // drag or change the game in the middle of it.
  meanwhile();
  pointer.move(to, true);
  p.step();
  // The pointer is already at `to` here, but the drop has not happened, so this is the last chance
  // to alter what the release will find.
  before_release();
  pointer.button(false, to);
  p.step();
}

Vec2 member_centre(const Game& g, int64_t m) {
  const Rect2 r = enemy_drop_rect(g, m);
  return r.position + r.size * 0.5f;
}

TEST(CardDrag, TheHintFollowsAndTheReleaseDecides) {
  QueuePage p(false, {"origami_hound", "origami_hound", "origami_hound"});
  p.hand_of({"strike", "defend"});
  p.render();
  const int64_t hp1 = member_hp(p.game, 1);
  // This pointer is used only while the drag lasts, when rebuilds are held back. After the drop
  // the panel is read again from the screen refs.
  Control* panel = p.game.screen_refs.drag_target_panel.get();
  ASSERT_NE(panel, nullptr);
  drag_via(
      p, p.card(0), member_centre(p.game, 0), member_centre(p.game, 1),
      [&] {
        EXPECT_TRUE(panel->is_visible());
        EXPECT_EQ(panel->get_rect(), enemy_drop_rect(p.game, 0))
            << "the hint covers the member under the pointer";
        auto* label = dynamic_cast<Label*>(p.game.screen_refs.drag_target_label.get());
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->get_text().empty()) << "it names the member";
      },
      [&] {
        EXPECT_EQ(panel->get_rect(), enemy_drop_rect(p.game, 1)) << "the hint follows the pointer";
        // The hint back over the first member: the release still decides by the pointer.
        update_enemy_drag_hint(p.game, member_centre(p.game, 0));
        EXPECT_EQ(panel->get_rect(), enemy_drop_rect(p.game, 0));
      });
  Control* after = p.game.screen_refs.drag_target_panel.get();
  EXPECT_FALSE(after && after->is_visible());
  EXPECT_EQ(p.game.combat.hand.size(), 1u)
      << "released over the second member while the hint covered the first";
  EXPECT_LT(member_hp(p.game, 1), hp1);
}

TEST(CardDrag, ChangesDuringADragWaitForItsEnd) {
  struct Case {
    const char* what;
    bool shift_hand;  // a card arrives in front of the dragged one
  };
  for (const Case& k : {Case{"a rebuild asked twice", false}, Case{"a hand that shifted", true}}) {
    QueuePage p(false);
    p.hand_of({"strike", "defend"});
    p.render();
    InkCardButton* card = p.card(0);
    const int64_t uid = card->get_meta_int("multiplayer_card_uid");
    // Watches whether the widget still exists, which the plain pointer could not tell after a
    // rebuild.
    Ref<Control> widget(card);
    drag_via(p, card, {640, 300}, member_centre(p.game, 0), [&] {
      // The dragged strike moves from hand index 0 to 1. A drop that remembered the index would
      // play the new defend instead.
      if (k.shift_hand) p.game.combat.hand.insert(p.game.combat.hand.begin(), make_card_entry("defend"));
      // Asked for twice during the drag; both requests must leave the widget alone and be
      // remembered by the pending flag.
      p.game.presentation->rebuild_combat_page(p.game);
      p.game.presentation->rebuild_combat_page(p.game);
      EXPECT_TRUE(widget.is_valid()) << k.what << ": no rebuild under the dragged card";
      EXPECT_TRUE(p.game.screens.combat_render_pending_after_drag) << k.what;
    });
    p.step();
    EXPECT_FALSE(p.game.screens.combat_render_pending_after_drag) << k.what << ": the rebuild ran at the end";
    bool dragged_left = true;
    for (const Value& e : p.game.combat.hand) dragged_left = dragged_left && card_entry_uid(e) != uid;
    EXPECT_TRUE(dragged_left) << k.what << ": the dragged card played, found by its uid";
    // One card is played from two, leaving 1, or from three when another arrived during the drag,
    // leaving 2.
    EXPECT_EQ(p.game.combat.hand.size(), k.shift_hand ? 2u : 1u) << k.what;
  }
}

TEST(CardDrag, ADragOffCombatIsNotTracked) {
  QueuePage p(false);
  p.hand_of({"strike"});
  p.render();
  // The combat widgets still exist and take the pointer, so only the screen check can keep this
  // drag from being tracked and dropped.
  p.game.shell.current_screen = ScreenId::map;
  drag_via(p, p.card(0), {640, 300}, member_centre(p.game, 0), [&] {
    EXPECT_FALSE(p.game.screen_refs.drag_target_panel.get() &&
                 p.game.screen_refs.drag_target_panel->is_visible());
  });
  EXPECT_EQ(p.game.combat.hand.size(), 1u) << "nothing was dropped off the combat screen";
  EXPECT_FALSE(p.game.screen_refs.drag_target_panel.get() &&
               p.game.screen_refs.drag_target_panel->is_visible());
}

TEST(CardQueue, UidsSurviveSaveAndDamagedOnesAreRenumbered) {
  QueuePage p(false);
  p.hand_of({"strike", "defend", "strike"});
  p.game.combat.hand[0]["_multiplayer_uid"] = 7;
  p.game.combat.hand[1]["_multiplayer_uid"] = 7;    // found twice: the second is renumbered
  p.game.combat.hand[2]["_multiplayer_uid"] = "x";  // not a whole number: absent
  p.game.combat.discard_pile = test::CombatPage::cards({"strike"});
  // The highest valid uid lies outside the hand, so the numbering has to look at the discard pile
  // as well.
  p.game.combat.discard_pile[0]["_multiplayer_uid"] = 12;
  p.render();
  const auto& hand = p.game.combat.hand;
  EXPECT_EQ(hand[0]["_multiplayer_uid"], 7);
  const int64_t second = hand[1]["_multiplayer_uid"].get<int64_t>();
  const int64_t third = hand[2]["_multiplayer_uid"].get<int64_t>();
  // New numbers start above the highest one found, 12, and do not fill the gap after 7. That keeps
  // them clear of the discarded card.
  EXPECT_GT(second, 12);
  EXPECT_GT(third, 12);
  EXPECT_NE(second, third);
  // The tag must match the new number, because a press or a drop finds its card through the uid on
  // the widget.
  EXPECT_EQ(p.card(1)->get_meta_int("multiplayer_card_uid"), second) << "widgets are tagged with their uid";
}

}  // namespace
}  // namespace qv
