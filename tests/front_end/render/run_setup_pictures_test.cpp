// Character select, difficulty select, the starting-buff pick, the settings page, the pause
// settings view and the bindings overlay, rendered headless to render_out/front_end/ and looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/game_data.h"
#include "core/localization.h"
#include "front_end/buff_select.h"
#include "front_end/character_select.h"
#include "front_end/controller_bindings_overlay.h"
#include "front_end/difficulty_select.h"
#include "front_end/front_end_fixture.h"
#include "front_end/render/page_shots.h"
#include "front_end/settings.h"
#include "game/run_constants.h"
#include "platform/controls/rich_text_label.h"
#include "platform/controls/scroll_container.h"
#include "platform/image.h"
#include "platform/text.h"
#include "shell/pause_menu.h"
#include "support/image_compare.h"

namespace qv {
namespace {

using test::FrontEndGame;

using test::expect_known_glyphs;
using test::shot;
constexpr Vec2i kPage = test::kFrontEndPage;

// Headless: the tutorials would cover the pages; their own tests open them.
void complete_tours(FrontEndGame& f) {
  // Tours are keyed by page id, so a page that is shown under an id missing from this list would
  // still be covered by its tutorial.
  for (const char* c : {"character_select", "difficulty_select", "buff_select", "map"})
    f.game.shell.tutorial_completed[c] = true;
}

TEST(RunSetupPictures, CharacterSelectForEveryCharacterLockedAndUnlocked) {
  FrontEndGame f;
  complete_tours(f);
  for (std::string_view id : CHARACTER_ORDER) {
    for (bool unlocked : {true, false}) {
      // The override wins over the profile, so both looks can be drawn for a character whatever
      // its own unlock state is. It has to be set before the page is shown.
      f.game.profile.character_unlock_overrides[std::string(id)] = unlocked;
      f.game.screens.character_preview_id = std::string(id);
      f.show(ScreenId::character_select);
      shot(f, "character_select_" + std::string(id) + (unlocked ? "" : "_locked"));
      // Headless, the stage picture stands at full alpha and scale at once.
      Control* art = f.find([](Control* c) { return c->has_meta("character_stage_picture"); });
      ASSERT_NE(art, nullptr);
      EXPECT_EQ(art->get_modulate().a, 1.0f);
      EXPECT_EQ(art->get_scale(), Vec2(1, 1));
    }
    // Drops the forced state again, so the next character is drawn with no override left on this
    // one.
    f.game.profile.character_unlock_overrides.erase(std::string(id));
  }
}

TEST(RunSetupPictures, DifficultySelectAtBothEndsAndScrolled) {
  // Highest 0 leaves one open row and 15 opens all sixteen. A new fixture per value keeps the
  // scroll position of the first pass out of the second.
  for (int64_t highest : {0, 15}) {
    FrontEndGame f;
    complete_tours(f);
    f.game.profile.highest_unlocked_difficulty = highest;
    render_difficulty_select(f.game, "witch");
    shot(f, "difficulty_select_highest_" + std::to_string(highest));
    auto* scroll = f.find([](Control* c) { return c->has_meta("difficulty_scroll"); })->as<ScrollContainer>();
    // Sixteen rows of 78 come to 1248 before any gaps, so this offset lies far past the end and
    // asks for the bottom without working out the range.
    scroll->set_scroll_vertical(100000);
    shot(f, "difficulty_select_highest_" + std::to_string(highest) + "_end");
  }
}

TEST(RunSetupPictures, BuffSelectFreshAfterARedrawAndWithNoneLeft) {
  FrontEndGame f;
  complete_tours(f);
  // A fixed seed keeps the three offered buffs the same from run to run, so the pictures stay
  // comparable. It must come before the offer is drawn.
  f.game.shell.rng.seed(7);
  render_difficulty_select(f.game, "witch");
  begin_buff_selection(f.game, 0);
  shot(f, "buff_select_fresh");
  refresh_starting_buffs(f.game);
  shot(f, "buff_select_one_redraw");
  // An offer has two redraws; this one uses up the second, which gives the picture with the button
  // at zero.
  refresh_starting_buffs(f.game);
  shot(f, "buff_select_none_left");
  // The offer takes its character from the run, so changing it here and beginning again replaces
  // the witch's cards with the musician's.
  f.game.run.selected_character = "musician";
  begin_buff_selection(f.game, 0);
  shot(f, "buff_select_musician");
}

TEST(RunSetupPictures, SettingsPagePauseViewAndBindings) {
  for (const char* lang : {"zh_CN", "en"}) {
    FrontEndGame f;
    f.game.settings.language = lang;
    Localization::set_locale(lang);
    f.show(ScreenId::settings);
    shot(f, std::string("settings_") + lang);
    show_controller_bindings(f.game);
    shot(f, std::string("bindings_") + lang);
    // With a binding pending, the overlay is built a second time to picture its capturing state.
    f.game.screens.controller_binding_pending = 9;
    show_controller_bindings(f.game);
    shot(f, std::string("bindings_capturing_") + lang);

    // The pause settings view over a run page.
    f.game.hooks.close_controller_bindings(f.game);
    f.game.run.run_active = true;
    f.game.run.selected_character = "witch";
    f.game.screens.character_preview_id = "witch";
    f.show(ScreenId::map);
    show_pause_settings(f.game);
    shot(f, std::string("pause_settings_") + lang);
    // The locale is set through a static call and outlives the fixture, so it goes back to Chinese
    // for tests that look up Chinese text.
    Localization::set_locale("zh_CN");
  }
}

}  // namespace
}  // namespace qv
