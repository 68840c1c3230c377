/*
 * Plays the short scene between the start of a run and the map. play_run_intro takes a new
 * generation number, has the scene built and queues one tween whose last step calls
 * finish_run_intro; the skip button calls the same function. Both carry the generation they were
 * made for, and the current one sits in g.screens beside the tween. Whichever call arrives first
 * moves the generation on, so the other finds its number out of date and does nothing.
 */
#include "front_end/run_intro.h"

#include "content/game_data.h"
#include "core/log.h"
#include "core/text_format.h"
#include "core/value.h"
#include "game/game.h"
#include "game/palette.h"
#include "platform/animations.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/tween.h"
#include "render/ink_canvas.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

InkCanvas* add_picture(Control& root, std::string_view kind, std::string_view variant, const Rect2& rect) {
  auto* canvas = root.make_child<InkCanvas>();
  canvas->setup(kind, variant);
  canvas->set_rect(rect);
  return canvas;
}

void render_map(Game& g) {
  g.hooks.render_screen(g, ScreenId::map);
}

}  // namespace

RunIntroPictures render_run_intro_scene(Game& g) {
  g.shell.current_screen = ScreenId::run_intro;
  log_info("screen: {}", screen_id_name(ScreenId::run_intro));
  g.hooks.clear_screen(g);
  RunIntroPictures pictures;
  Control* root = g.nodes.root.get();
  if (!root) return pictures;

  const std::string& character = g.run.selected_character;
  const Color accent = character_accent(character);
  pictures.tower = add_picture(*root, "tower_intro", character, Rect2(Vec2(0, 0), Vec2(1280, 720)));
  pictures.character = add_picture(*root, character, "", Rect2(Vec2(92, 408), Vec2(170, 232)));
  // Half of 170x232, so the later shrink happens about the picture's centre and not its top-left
  // corner.
  pictures.character->set_pivot_offset(Vec2(85, 116));
  pictures.door = add_picture(*root, "seal", "", Rect2(Vec2(604, 494), Vec2(142, 142)));
  pictures.door->set_pivot_offset(Vec2(71, 71));
  pictures.door->set_modulate(with_alpha(accent, 0.16f));

  add_label(g, "沿墨线入塔", Rect2(Vec2(900, 170), Vec2(300, 56)), 34, Palette::INK, HAlign::center);
  // An id without a row leaves the name empty; the line of text is still shown.
  const Value* row = GameData::CHARACTERS().find(character);
  const std::string name = row ? localize_text(g, get_string(*row, "name")) : std::string();
  Label* line = add_label(g, "", Rect2(Vec2(835, 235), Vec2(430, 54)), 16, Palette::MUTED, HAlign::center);
  line->set_text(format_text(localize_text(g, "%s走入塔门，新的攀登即将开始"), {name}));
  Label* level = add_label(g, "", Rect2(Vec2(930, 302), Vec2(240, 36)), 18, accent, HAlign::center);
  level->set_text(format_text(localize_text(g, "难度%d"), {g.run.selected_difficulty}));

  // The button keeps the number by value, so play_run_intro has to raise the counter before it
  // builds the scene, or the button would carry an outdated one.
  const int64_t generation = g.screens.run_intro_generation;
  Game* game = &g;
  add_button(
      g, "跳过动画", Rect2(Vec2(1050, 646), Vec2(180, 42)),
      [game, generation] { finish_run_intro(*game, generation); }, Palette::MUTED, nullptr, 14);
  return pictures;
}

void play_run_intro(Game& g) {
  if (!animations_available()) {
    render_map(g);
    return;
  }
  const int64_t generation = ++g.screens.run_intro_generation;
  const RunIntroPictures p = render_run_intro_scene(g);
  if (!p.tower) return;

  InkCanvas* tower = p.tower;
  InkCanvas* character = p.character;
  InkCanvas* door = p.door;
  auto alpha_of = [](Control* c) { return [c] { return c->get_modulate().a; }; };
  // Replaces the alpha alone, so the door keeps the accent tint the scene builder gave it.
  auto set_alpha_of = [](Control* c) {
    return [c](float a) {
      Color m = c->get_modulate();
      m.a = a;
      c->set_modulate(m);
    };
  };
  auto scale_of = [](Control* c) { return [c] { return c->get_scale().x; }; };
  auto set_scale_of = [](Control* c) { return [c](float s) { c->set_scale(Vec2(s, s)); }; };

  set_alpha_of(tower)(0.28f);
  door->set_scale(Vec2(0.72f, 0.72f));
  set_alpha_of(character)(1.0f);
  character->set_scale(Vec2(1, 1));

  // The intro's own timing: it is not scaled by the animation speed.
  std::shared_ptr<Tween> tw = tower->create_tween();
  tw->set_trans(Trans::quad).set_ease(Ease::in_out);
  // Steps run one after another unless marked parallel: 0.55 + 1.75 + 0.22 + 0.48 + 0.22 = 3.22
  // seconds, the value of RUN_INTRO_SECONDS, so change both together. The 0.4 second fade runs
  // inside the 0.48 second shrink and adds no time.
  tw->tween_property<float>(alpha_of(tower), set_alpha_of(tower), 1.0f, 0.55);
  // The walk ends with the character's centre at x 582 + 85 = 667, close to the door's centre at
  // 604 + 71 = 675.
  tw->tween_property<Vec2>([character] { return character->get_position(); },
                           [character](Vec2 v) { character->set_position(v); }, Vec2(582, 408), 1.75);
  tw->tween_property<float>(scale_of(door), set_scale_of(door), 1.0f, 0.22);
  tw->parallel().tween_property<float>(alpha_of(door), set_alpha_of(door), 0.34f, 0.22);
  tw->tween_property<float>(scale_of(character), set_scale_of(character), 0.16f, 0.48);
  tw->parallel().tween_property<float>(alpha_of(character), set_alpha_of(character), 0.0f, 0.4);
  tw->tween_interval(0.22);
  Game* game = &g;
  tw->tween_callback([game, generation] { finish_run_intro(*game, generation); });
  g.screens.run_intro_tween = tw;
}

void finish_run_intro(Game& g, int64_t expected_generation) {
  if (expected_generation >= 0 && expected_generation != g.screens.run_intro_generation) return;
  if (g.shell.current_screen != ScreenId::run_intro) return;
  // The local pointer keeps the tween alive through the kill, even when this call comes from the
  // tween's own callback.
  if (std::shared_ptr<Tween> tw = std::move(g.screens.run_intro_tween); tw && tw->is_valid()) tw->kill();
  g.screens.run_intro_tween.reset();
  // Retires the number that the button and the callback still hold, before the map is drawn.
  ++g.screens.run_intro_generation;
  render_map(g);
}

}  // namespace qv
