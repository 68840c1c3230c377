/*
 * Closes a run and then draws its last page. The bookkeeping comes first, since it sets the
 * victory flag and the unlocked difficulty that the teardown and the labels read. It also happens
 * when there is no root to draw on. The page then shows a faint seal, a title, the run's counters
 * and, depending on solo or co-op play, the buttons that lead away.
 */
#include "run/ending_page.h"

#include "core/log.h"
#include "core/text_format.h"
#include "game/game.h"
#include "game/presentation.h"
#include "game/services.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "profile/achievement_glue.h"
#include "profile/unlocks.h"
#include "render/ink_canvas.h"
#include "shell/localize_text.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// Kept faint because the title, subtitle and figures are written across the seal.
constexpr float SEAL_OPACITY = 0.22f;

// Run once per ending: it reports the run as finished, so a second call would report it again.
void record_run_end(Game& g, bool victory) {
  RunState& run = g.run;
  achievement_record_run_state(g);
  g.services->record_run_finished(victory, run.selected_difficulty, run.selected_character);
  if (victory) {
    record_character_final_boss_victory(g, run.current_row);
    unlock_next_difficulty(g);
  } else {
    // Clears what an earlier victory may have left, so a defeat doesn't show the unlock label.
    g.profile.newly_unlocked_difficulty = 0;
  }
  if (is_multiplayer(g)) {
    g.hooks.update_progress(g, run.selected_character, run.current_row, run.player_hp, run.player_max_hp,
                            "ending", 0, false, false);
  }
  // The run is marked as over only after the records and the co-op progress have been sent from
  // its fields.
  run.run_active = false;
  run.ending_victory = victory;
  g.hooks.clear_save_game(g);
}

}  // namespace

void render_run_ending(Game& g, bool victory) {
  record_run_end(g, victory);
  const RunState& run = g.run;

  log_info("screen: {}", screen_id_name(ScreenId::ending));
  g.shell.current_screen = ScreenId::ending;
  // `ending_victory` is already set, so the teardown picks the ending's music.
  clear_screen(g);
  play_game_sfx(g, victory ? "victory" : "defeat");
  Control* root = g.nodes.root.get();
  if (!root) return;

  // One flattened picture, so crossing strokes fade together instead of darkening where they meet.
  auto* seal = root->make_child<InkCanvas>();
  // Added before the labels so that it lies behind them; its centre at x 640 matches the title's.
  seal->set_name("EndingSeal");
  seal->setup("seal");
  seal->set_rect(Rect2(485, 105, 310, 310));
  // Pure decoration, so it must not catch the mouse.
  seal->set_mouse_filter(MouseFilter::ignore);
  seal->set_render_group(true);
  seal->set_modulate(Color(1, 1, 1, SEAL_OPACITY));

  add_label(g, victory ? "登塔完成" : "墨迹中断", Rect2(330, 175, 620, 74), 46,
            victory ? Palette::RED : Palette::INK, HAlign::center);
  // The pattern is localized before the number goes in, because the lookup text has to keep its
  // "%d".
  const std::string subtitle =
      victory ? localize_text(g, "你在塔顶写下了自己的名字")
              : format_text(localize_text(g, "这一次攀登停在了第 %d 层"), {run.current_row});
  add_label(g, subtitle, Rect2(330, 252, 620, 48), 20, Palette::MUTED, HAlign::center)
      ->set_meta("ending_subtitle", true);
  add_rule(g, 350, 329, 930, with_alpha(Palette::INK, 0.35f));
  const std::string stats =
      format_text(localize_text(g, "战斗胜利  %d    精英击破  %d    打出卡牌  %d"),
                  {run.battles_won, run.elites_won, run.cards_played}) +
      "\n" +
      format_text(localize_text(g, "最终牌组  %d    收集印记  %d"),
                  {static_cast<int64_t>(run.deck.size()), static_cast<int64_t>(run.relics.size())});
  add_label(g, stats, Rect2(350, 345, 580, 105), 18, Palette::INK, HAlign::center);
  // Above 0 only when this victory opened a difficulty, as a defeat has just set it to 0.
  if (g.profile.newly_unlocked_difficulty > 0) {
    add_label(g, format_text(localize_text(g, "已解锁难度%d"), {g.profile.newly_unlocked_difficulty}),
              Rect2(350, 444, 580, 34), 17, Palette::GOLD, HAlign::center)
        ->set_meta("ending_unlock", true);
  }

  Game* game = &g;
  // Co-op offers only leaving the party; the early return keeps the solo restart and menu buttons
  // off the page.
  if (is_multiplayer(g)) {
    add_button(
        g, "离开队伍", Rect2(515, 492, 250, 62), [game] { game->hooks.leave_multiplayer_session(*game); },
        Palette::BLUE_GRAY, nullptr, 20);
    return;
  }
  // The button captures the game's address, so the Game must outlive the page.
  add_button(
      g, "再次攀登", Rect2(365, 492, 250, 62), [game] { new_run(*game); },
      victory ? Palette::RED : Palette::INK, nullptr, 20);
  add_button(
      g, "返回主菜单", Rect2(665, 492, 250, 62), [game] { render_main_menu(*game); }, Palette::BLUE_GRAY,
      nullptr, 20);
}

}  // namespace qv
