// The main menu, the town hub and the tower's overlays: what each builds, where each action leads,
// the two run-save cases and the settlement of an old run before a new game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "front_end/main_menu.h"
#include "front_end/town_hub.h"
#include "front_end_fixture.h"
#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "profile/privacy_consent.h"
#include "render/ink_canvas.h"
#include "shell/back_chain.h"
#include "shell/screens.h"
#include "shell/tutorial.h"

namespace qv {
namespace {

using test::FrontEndGame;

// Compares position and size component by component, each allowed to differ by less than half a
// pixel.
bool near_rect(const Rect2& a, const Rect2& b) {
  return std::abs(a.position.x - b.position.x) < 0.5f && std::abs(a.position.y - b.position.y) < 0.5f &&
         std::abs(a.size.x - b.size.x) < 0.5f && std::abs(a.size.y - b.size.y) < 0.5f;
}

TEST(MainMenu, BuildsItsFourActionsWithTheirTags) {
  FrontEndGame f;
  f.show(ScreenId::main_menu);
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::main_menu);
  for (const char* text :
       {"澄霁书阁", "THE QUORVALE", "开始游戏", "设置", "退出游戏", "隐私政策", "一笔入塔，落墨无悔"})
    EXPECT_NE(f.find_text(text), nullptr) << text;
  // Comparing pointers shows that the tag sits on the very control carrying the text, not on a
  // parent or a neighbour.
  EXPECT_EQ(f.find_tag("main_menu_action", "start_game"), f.find_text("开始游戏"));
  EXPECT_EQ(f.find_tag("main_menu_action", "settings"), f.find_text("设置"));
  EXPECT_EQ(f.find_tag("main_menu_action", "quit"), f.find_text("退出游戏"));
  // The privacy link is reached by its text alone. It carries no action tag, so the count below
  // stays at three.
  EXPECT_FALSE(f.find_text("隐私政策")->has_meta("main_menu_action"));
  EXPECT_EQ(f.count_tag("main_menu_action"), 3);
  f.click(f.find_text("设置"));
  EXPECT_EQ(f.screens.back(), ScreenId::settings);
}

// Each row sets the screen, the seen flag and whether a turn is pending, then names the one screen
// the start should show. ScreenId::none stands for a start that is ignored.
TEST(MainMenu, StartGameGoesToTheComicOrTheHubAndOnlyFromAnIdleMenu) {
  struct Case {
    const char* what;
    bool seen;
    ScreenId on;
    bool turning;
    ScreenId expect;  // none: ignored
  } cases[] = {
      {"seen", true, ScreenId::main_menu, false, ScreenId::game_hub},
      {"unseen, headless: the comic only marks itself seen", false, ScreenId::main_menu, false,
       ScreenId::game_hub},
      {"off the menu", true, ScreenId::settings, false, ScreenId::none},
      {"mid-turn", true, ScreenId::main_menu, true, ScreenId::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrontEndGame f;
    f.show(c.on);
    // Cleared after the setup, so the log holds only what the start itself shows.
    f.screens.clear();
    f.game.settings.opening_comic_seen = c.seen;
    // A non-empty pending transition is enough to count as mid-turn; no frames need to be stepped.
    if (c.turning) f.game.shell.pending_page_transition = Value{{"generation", 1}};
    start_game_from_main_menu(f.game);
    if (c.expect == ScreenId::none) {
      EXPECT_TRUE(f.screens.empty());
      // An ignored start must not mark the comic as seen either, or the player would miss it
      // later.
      EXPECT_EQ(f.game.settings.opening_comic_seen, c.seen);
    } else {
      // The exact list matters for the unseen case: headless, the comic's own screen never appears
      // before the hub.
      EXPECT_EQ(f.screens, std::vector<ScreenId>{c.expect});
      EXPECT_TRUE(f.game.settings.opening_comic_seen);
      // Settings are written only when the flag really changes, so a player who has seen the comic
      // causes no save.
      EXPECT_EQ(f.settings_saved, c.seen ? 0 : 1);
    }
  }
}

TEST(MainMenu, PrivacyPolicyOpensThroughTheOpenerOrSaysItCannot) {
  FrontEndGame f;
  std::vector<std::string> opened;
  for (bool works : {true, false}) {
    // The comma expression records the address first and then returns `works`, so a failing opener
    // still leaves its call on record.
    PrivacyConsent::set_opener([&](const std::string& url) { return opened.push_back(url), works; });
    // Opening succeeds only when there is an address to open and the opener reports success.
    EXPECT_EQ(PrivacyConsent::open_policy(), works && !PrivacyConsent::policy_url().empty());
    // Headless the alert is only logged; nothing else changes.
    open_privacy_policy(f.game);
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::main_menu);
  }
  // The opener outlives this test and holds references to its local variables, so it must be
  // cleared before they go out of scope.
  PrivacyConsent::set_opener(nullptr);
  for (const std::string& url : opened) EXPECT_EQ(url, PrivacyConsent::policy_url());
}

TEST(TownHub, BuildingsFollowTheCoopSwitchAndSitWhereTheTourPoints) {
  for (bool coop : {false, true}) {
    SCOPED_TRACE(coop ? "co-op" : "single");
    FrontEndGame f;
    f.game.distribution.MULTIPLAYER_ENABLED = coop;
    // Leftovers of a co-op run are planted here to show that entering the hub ends the run and
    // puts the mode back to single.
    f.game.run.run_active = true;
    f.game.run.game_mode = "multiplayer";
    f.show(ScreenId::game_hub);
    EXPECT_FALSE(f.game.run.run_active);
    EXPECT_EQ(f.game.run.game_mode, "single");
    // The guild is the only building that depends on the switch: three buildings without co-op,
    // four with it.
    EXPECT_EQ(f.count_tag("hub_building"), coop ? 4 : 3);
    EXPECT_EQ(f.find_tag("hub_building", "guild") != nullptr, coop);
    // Expected global rectangles of the pictures inside the buttons. These are not the buttons'
    // own hit rectangles, which are compared with the tour further down.
    const std::pair<const char*, Rect2> pictures[] = {{"library", Rect2(Vec2(50, 136), Vec2(260, 232))},
                                                      {"forge", Rect2(Vec2(106, 396), Vec2(260, 182))},
                                                      {"tower", Rect2(Vec2(690, 126), Vec2(270, 322))},
                                                      {"guild", Rect2(Vec2(980, 361), Vec2(250, 217))}};
    for (const auto& [id, rect] : pictures) {
      Button* b = f.find_tag("hub_building", id);
      // Without co-op there is no guild button, so its row is skipped; the count above has already
      // covered its absence.
      if (!b) continue;
      Control* pic = nullptr;
      for (Node* n : b->get_children())
        if (auto* c = n->as<InkCanvas>()) pic = c;
      ASSERT_NE(pic, nullptr) << id;
      EXPECT_TRUE(near_rect(pic->get_global_rect(), rect)) << id;
      // The picture lies inside the button, so it must let the mouse through for the button to
      // receive hover and clicks.
      EXPECT_EQ(pic->get_mouse_filter(), MouseFilter::ignore);
      EXPECT_EQ(b->get_default_cursor_shape(), CursorShape::pointing_hand);
      EXPECT_FALSE(b->get_tooltip_text().empty());
    }
    // The tour's library, forge and tower steps each frame their building's hit rectangle.
    const auto& steps = tutorial_steps("game_hub");
    for (const char* id : {"library", "forge", "tower"}) {
      const Rect2 hit = f.find_tag("hub_building", id)->get_global_rect();
      bool framed = false;
      // One step overlapping the hit rectangle is enough. Moving a building away from every step
      // of the tour fails here, even if its picture row was updated.
      for (const TutorialStep& s : steps) framed = framed || s.focus.intersects(hit);
      EXPECT_TRUE(framed) << id;
    }
  }
}

TEST(TownHub, TheHoverFrameShowsWhileHoveredOrFocused) {
  FrontEndGame f;
  // Set before the hub is shown, so that the buttons are built able to take focus.
  f.game.shell.controller_connected = true;  // buttons take focus
  f.show(ScreenId::game_hub);
  Button* tower = f.find_tag("hub_building", "tower");
  ASSERT_NE(tower, nullptr);
  Control* frame = nullptr;
  // The frame is found by its node name, so renaming that node breaks this test.
  for (Node* n : tower->get_children())
    if (n->get_name() == "hover_frame") frame = n->as<Control>();
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->is_visible());
  const Vec2 inside = tower->get_global_rect().center();
  f.input()->dispatch(InputEvent::make_mouse_motion(inside));
  EXPECT_TRUE(frame->is_visible());
  tower->grab_focus();
  // This point lies outside the tower, so from here on focus alone keeps the frame up.
  f.input()->dispatch(InputEvent::make_mouse_motion(Vec2(640, 700)));
  EXPECT_TRUE(frame->is_visible()) << "a focused building keeps its frame as the pointer leaves";
  // With the pointer already away, losing focus removes the last reason to show the frame. Hover
  // and focus each suffice, and it hides only when both are gone.
  tower->release_focus();
  EXPECT_FALSE(frame->is_visible());
}

// One row of the run-save test: whether a save exists, and the hint, hint colour and confirmation
// text the player should then see.
struct SaveCase {
  const char* what;
  bool save;
  const char* hint;
  Color hint_color;
  const char* body;
};

TEST(TowerChoice, HintContinueAndConfirmationFollowTheRunSave) {
  const SaveCase cases[] = {
      {"with a save", true, "发现未完成的攀登", Palette::GOLD,
       "确认后将直接结算上一把游戏，未完成的攀登记录会被关闭。"},
      {"without", false, "当前没有可继续的存档", Palette::MUTED, "确认后进入角色选择，开始一次全新的攀登。"},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    FrontEndGame f;
    // The save is written before the overlay opens, because the hint and the continue button are
    // settled when the overlay is built.
    if (c.save) f.write_run_save();
    f.show(ScreenId::game_hub);
    f.click(f.find_tag("hub_building", "tower"));
    Control* overlay = f.game.screen_refs.tower_choice_overlay.get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->get_z_index(), TOWER_CHOICE_DRAW_ORDER);
    // The overlay stops the mouse, so clicks beside its buttons do not reach the buildings behind
    // it.
    EXPECT_EQ(overlay->get_mouse_filter(), MouseFilter::stop);
    auto* hint = f.find_text(c.hint);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->get_theme_color("font_color"), c.hint_color);
    // Continue stays on show without a save but is disabled, so the layout is the same in both
    // cases.
    EXPECT_EQ(f.find_tag("tower_action", "continue")->is_disabled(), !c.save);
    ASSERT_NE(f.find_tag("tower_action", "cancel"), nullptr);

    f.click(f.find_tag("tower_action", "new_game"));
    // The choice is removed as the confirmation opens; the two overlays are never stacked.
    EXPECT_FALSE(f.game.screen_refs.tower_choice_overlay.is_valid());
    Control* confirm = f.game.screen_refs.new_game_confirm_overlay.get();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->get_z_index(), NEW_GAME_CONFIRM_DRAW_ORDER);
    EXPECT_NE(f.find_text(c.body), nullptr);
    EXPECT_NE(f.find_tag("new_game_action", "confirm"), nullptr);
  }
}

TEST(TowerChoice, CancelReopensTheChoiceWithAFreshHint) {
  FrontEndGame f;
  f.show(ScreenId::game_hub);
  show_tower_choice(f.game);
  f.click(f.find_tag("tower_action", "new_game"));
  // The save appears only while the confirmation is open. Cancelling must build the choice again
  // from the current state; bringing back the earlier one would still say there is nothing to
  // continue.
  f.write_run_save();
  f.click(f.find_tag("new_game_action", "cancel"));
  EXPECT_FALSE(f.game.screen_refs.new_game_confirm_overlay.is_valid());
  ASSERT_TRUE(f.game.screen_refs.tower_choice_overlay.is_valid());
  EXPECT_NE(f.find_text("发现未完成的攀登"), nullptr);
  EXPECT_FALSE(f.find_tag("tower_action", "continue")->is_disabled());
}

TEST(TowerChoice, OnlyOnTheHub) {
  FrontEndGame f;
  f.show(ScreenId::main_menu);
  // Called directly on the main menu, the function has to check the current screen itself and do
  // nothing.
  show_tower_choice(f.game);
  EXPECT_FALSE(f.game.screen_refs.tower_choice_overlay.is_valid());
}

TEST(TowerChoice, TheBackChainClosesConfirmationThenChoiceThenLeavesTheHub) {
  FrontEndGame f;
  f.show(ScreenId::game_hub);
  show_tower_choice(f.game);
  show_new_game_confirmation(f.game);
  f.screens.clear();
  // Each call undoes one layer and returns the name of what it did. Cancelling the confirmation
  // brings the choice back, so a second call is needed to close that.
  EXPECT_EQ(handle_pause_shortcut(f.game), "cancel_new_game_confirmation");
  EXPECT_TRUE(f.game.screen_refs.tower_choice_overlay.is_valid());
  EXPECT_EQ(handle_pause_shortcut(f.game), "close_tower_choice");
  EXPECT_FALSE(f.game.screen_refs.tower_choice_overlay.is_valid());
  // The returned name is that of the screen being left; the screen it leads to is the main menu,
  // as the log shows.
  EXPECT_EQ(handle_pause_shortcut(f.game), "game_hub");
  // One entry for three calls: closing the two overlays shows no new screen.
  EXPECT_EQ(f.screens, std::vector<ScreenId>{ScreenId::main_menu});
}

TEST(NewGame, ConfirmingSettlesALoadedRunAsLostAndDeletesItsSave) {
  FrontEndGame f;
  f.write_run_save();
  int run_states = 0;
  // Only the number of calls is kept, to show that the old run is recorded exactly once.
  f.game.hooks.record_run_state = [&](int64_t, int64_t, int64_t, int64_t, int64_t) { ++run_states; };
  // Stands in for the real loader. The character and difficulty set here must turn up in the
  // settlement below, which proves that the result is taken from the loaded run.
  f.game.hooks.load_run_game = [](Game& g) {
    g.run.run_active = true;
    g.run.selected_character = "ninja";
    g.run.selected_difficulty = 6;
    // The loader moves the game off the hub by setting the field directly, so the shop is not
    // logged. Confirming must still carry on to character selection from there.
    g.shell.current_screen = ScreenId::shop;
    return true;
  };
  f.show(ScreenId::game_hub);
  show_tower_choice(f.game);
  f.click(f.find_tag("tower_action", "new_game"));
  f.screens.clear();
  f.click(f.find_tag("new_game_action", "confirm"));
  // Fatal on purpose: the lines below index the first entry.
  ASSERT_EQ(f.services.runs_finished.size(), 1u);
  EXPECT_FALSE(f.services.runs_finished[0].victory);
  EXPECT_EQ(f.services.runs_finished[0].difficulty, 6);
  EXPECT_EQ(f.services.runs_finished[0].character, "ninja");
  EXPECT_EQ(run_states, 1);
  EXPECT_FALSE(std::filesystem::exists(f.game.save_paths.run));
  EXPECT_FALSE(f.game.run.run_active);
  EXPECT_EQ(f.screens, std::vector<ScreenId>{ScreenId::character_select});
  EXPECT_FALSE(has_save_game(f.game)) << "no second offer to continue";
}

TEST(NewGame, AnUnreadableSaveIsMovedAsideUnreported) {
  FrontEndGame f;
  f.write_broken_run_save();
  bool loaded = false;
  // Sets the flag and returns true in one expression, so a call by mistake would look like a
  // successful load and be caught below.
  f.game.hooks.load_run_game = [&](Game&) { return loaded = true; };
  f.show(ScreenId::game_hub);
  show_tower_choice(f.game);
  // A file that cannot be read is presented to the player exactly like having no save.
  EXPECT_NE(f.find_text("当前没有可继续的存档"), nullptr);
  show_new_game_confirmation(f.game);
  confirm_new_game(f.game);
  EXPECT_FALSE(loaded) << "an unusable file is not handed to the loader";
  EXPECT_TRUE(f.services.runs_finished.empty());
  EXPECT_FALSE(std::filesystem::exists(f.game.save_paths.run));
  // The file is renamed with a suffix rather than deleted, so its contents are kept while the save
  // path becomes free for the new run.
  EXPECT_TRUE(std::filesystem::exists(f.game.save_paths.run + ".broken"));
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::character_select);
}

TEST(NewGame, WithoutASaveNothingIsReported) {
  FrontEndGame f;
  f.show(ScreenId::game_hub);
  // Called with no overlay open: confirming does not depend on the confirmation being on screen,
  // and with nothing to settle it goes straight to character selection.
  confirm_new_game(f.game);
  EXPECT_TRUE(f.services.runs_finished.empty());
  EXPECT_EQ(f.game.shell.current_screen, ScreenId::character_select);
}

}  // namespace
}  // namespace qv
