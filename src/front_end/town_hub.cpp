/*
 * Draws the town hub and runs the path from the tower to a new or continued run. Each building
 * from the table becomes an invisible button with a picture, a hover frame and a title, and a
 * click goes by id to open_building. The tower opens an overlay on the hub instead of changing the
 * screen, and from there the player continues the save or goes on to the confirmation. Both
 * overlays are held in g.screen_refs and closed through free_ref, so opening one again replaces
 * it. Confirming settles the old run before new_run starts.
 */
#include "front_end/town_hub.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "core/log.h"
#include "front_end/forge_page.h"
#include "front_end/main_menu.h"
#include "game/game.h"
#include "game/services.h"
#include "platform/canvas.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "profile/achievement_glue.h"
#include "render/ink_canvas.h"
#include "shell/pause_menu.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "shell/tutorial.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

constexpr Color kGuildAccent = rgb_hex(0x6d5678);

Rect2 r(float x, float y, float w, float h) {
  return Rect2(Vec2(x, y), Vec2(w, h));
}

const std::vector<HubBuilding>& all_buildings() {
  // Built on the first call and kept from then on. The text views point to string literals, so
  // copies of a row stay valid.
  static const std::vector<HubBuilding> rows = {
      {"library", "图书馆", "查阅已经发现的卡牌、印记、角色与事件", r(40, 130, 280, 300),
       r(42, 133, 276, 214), r(118, 348, 146, 34), Palette::GOLD},
      {"forge", "铁匠铺", "用墨滴锻造永久天赋，强化之后的每次攀登", r(96, 430, 280, 250),
       r(108, 386, 252, 210), r(172, 600, 150, 36), Palette::RED},
      {"tower", "高塔", "继续上一局，或结算旧局后开始新的攀登", r(680, 120, 290, 390), r(738, 128, 174, 286),
       r(760, 419, 150, 38), Palette::BLUE_GRAY},
      {"guild", "冒险家协会", "创建或加入 Steam 协同攀登队伍", r(970, 355, 270, 285), r(994, 346, 222, 205),
       r(1030, 555, 170, 38), kGuildAccent},
  };
  return rows;
}

// An unknown id does nothing, so a new row in the table also needs a branch here.
void open_building(Game& g, std::string_view id) {
  if (id == "library") {
    g.hooks.render_screen(g, ScreenId::collection_index);
  } else if (id == "forge") {
    g.hooks.render_screen(g, ScreenId::talent_tree);
  } else if (id == "tower") {
    show_tower_choice(g);
  } else if (id == "guild") {
    // The co-op screen (a build without co-op shows the hub again).
    g.hooks.render_screen(g, ScreenId::multiplayer_lobby);
  }
}

StyleFlat clear_style() {
  StyleFlat s;
  s.bg_color = Color(0, 0, 0, 0);
  s.border_color = Color(0, 0, 0, 0);
  s.shadow_color = Color(0, 0, 0, 0);
  s.shadow_size = 0;
  return s;
}

// The hover frame: a 3 px accent border, radius 4, with a 4 px accent glow at 22 % outside it. The
// glow is drawn as rings around the border, not as a box under it: under the transparent fill a
// box shadow would tint the whole building picture.
class HubHoverFrame : public Control {
 public:
  explicit HubHoverFrame(Color accent) : Control("hover_frame"), accent_(accent) {
    // The frame covers the whole button, so it has to let the pointer through or it would take the
    // hover that makes it visible.
    set_mouse_filter(MouseFilter::ignore);
  }
  void draw(Canvas& c) override {
    const Rect2 box(Vec2(0, 0), get_size());
    // Drawn from the outside in. For i = 4 to 1, `grow` is 3.5, 2.5, 1.5 and 0.5, and the opacity
    // 0.055, 0.11, 0.165 and 0.22, so the glow fades outwards.
    for (int i = 4; i >= 1; --i) {
      const float grow = static_cast<float>(i) - 0.5f;
      StyleFlat ring = clear_style();
      ring.set_border_width_all(1);
      ring.border_color = with_alpha(accent_, 0.22f * (1.0f - (grow - 0.5f) / 4.0f));
      ring.set_corner_radius_all(4 + grow);
      // `grow` + 0.5 equals i, so the boxes are 4, 3, 2 and 1 px larger on each side. With 1 px
      // borders the rings lie next to each other without overlapping.
      c.draw_style_box(ring, box.grow(grow + 0.5f));
    }
    StyleFlat border = clear_style();
    border.set_border_width_all(3);
    border.border_color = accent_;
    border.set_corner_radius_all(4);
    c.draw_style_box(border, box);
  }

 private:
  Color accent_;
};

// The button covers icon_rect and keeps the title as its text, but the boxes and font colours are
// made transparent. The title the player sees is the separate label at label_rect.
void add_building(Game& g, const HubBuilding& b) {
  Game* game = &g;
  const std::string id(b.id);
  Button* button = add_button(
      g, b.title, b.icon_rect, [game, id] { open_building(*game, id); }, b.accent, nullptr, 21);
  for (const char* look : {"normal", "hover", "pressed", "hover_pressed"})
    button->add_theme_style_override(look, clear_style());
  for (const char* font : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
                           "font_focus_color", "font_disabled_color"})
    button->add_theme_color_override(font, Color(0, 0, 0, 0));
  button->set_meta("hub_building", id);
  button->set_tooltip_text(localize_text(g, b.description));
  button->set_default_cursor_shape(CursorShape::pointing_hand);

  // The picture, placed from the building's area into the hit rectangle.
  const Vec2 offset = b.id == "forge" ? Vec2(10, -34) : Vec2(10, 6);
  auto* picture = button->make_child<InkCanvas>();
  picture->setup("hub_building", b.id);
  // Child positions are relative to the button, hence the subtraction. For the library, 40 + 10 -
  // 42 = 8 and 130 + 6 - 133 = 3, with a size of 260 by 232.
  picture->set_rect(Rect2(b.rect.position + offset - b.icon_rect.position, b.rect.size - Vec2(20, 68)));

  // The frame shows while the building is hovered or focused: leaving with the pointer keeps the
  // frame of a focused building.
  auto* frame = button->make_child<HubHoverFrame>(b.accent);
  frame->set_rect(Rect2(Vec2(0, 0), b.icon_rect.size));
  frame->hide();
  // Works the result out from both states instead of from the signal that fired, so one handler
  // serves all four. It relies on the button having updated its state before it signals.
  auto update = [button, frame] { frame->set_visible(button->is_hovered() || button->has_focus()); };
  button->mouse_entered.connect(button, "hub_frame_enter", update);
  button->mouse_exited.connect(button, "hub_frame_exit", update);
  button->focus_entered.connect(button, "hub_frame_focus_in", update);
  button->focus_exited.connect(button, "hub_frame_focus_out", update);

  add_label(g, b.title, b.label_rect, 20, b.accent, HAlign::center);
}

// A page-covering overlay at `z` that takes every pointer event, with its shade.
Control* add_overlay(Game& g, int z, float shade) {
  Control* root = g.nodes.root.get();
  // Callers have to check for null: without a root there is nothing to attach the overlay to.
  if (!root) return nullptr;
  auto* overlay = root->make_child<Control>("overlay");
  overlay->set_rect(Rect2(Vec2(0, 0), Vec2(1280, 720)));
  overlay->set_z_index(z);
  overlay->set_mouse_filter(MouseFilter::stop);
  auto* dim = overlay->make_child<ColorRect>(with_alpha(Palette::INK, shade));
  dim->set_rect(Rect2(Vec2(0, 0), Vec2(1280, 720)));
  // The shade lets events pass, so the overlay beneath it is what stops them.
  dim->set_mouse_filter(MouseFilter::ignore);
  return overlay;
}

// The control is queued for removal, not destroyed at once; that matters because the overlay's own
// buttons lead here. The reference is cleared right away, so a new overlay can be stored in the
// same call. An empty reference is fine.
void free_ref(Ref<Control>& ref) {
  if (Control* c = ref.get()) c->queue_free();
  ref = {};
}

bool run_save_exists(const Game& g) {
  std::error_code ec;
  // The error_code overload returns false on a file system error instead of throwing. A true
  // result says that the file is there, not that it can be read.
  return !g.save_paths.run.empty() && std::filesystem::exists(g.save_paths.run, ec);
}

}  // namespace

std::vector<HubBuilding> hub_buildings(const Game& g) {
  std::vector<HubBuilding> out;
  // Rows are copied in table order, which is also the order in which the hub adds the buildings.
  for (const HubBuilding& b : all_buildings())
    if (b.id != "guild" || g.distribution.MULTIPLAYER_ENABLED) out.push_back(b);
  return out;
}

void render_game_hub(Game& g) {
  // Pause and overlays are cleared away first, so none of them carries over into the new screen.
  set_game_paused(g, false);
  remove_pause_overlay(g);
  close_tower_choice(g);
  close_new_game_confirmation(g);
  close_meta_talent_preview(g);

  // Drops the flag in memory without recording a result. settle_previous_run_for_new_game later
  // sees the cleared flag and turns to the save file instead.
  g.run.run_active = false;
  g.run.game_mode = "single";
  g.shell.current_screen = ScreenId::game_hub;
  log_info("screen: {}", screen_id_name(ScreenId::game_hub));
  g.hooks.clear_screen(g);
  Control* root = g.nodes.root.get();
  if (!root) return;

  auto* picture = root->make_child<InkCanvas>();
  picture->setup("hub");
  picture->set_rect(Rect2(Vec2(0, 0), Vec2(1280, 720)));

  add_label(g, "墨城", r(42, 20, 280, 48), 34, Palette::INK);
  add_label(g, "沿着纸上的街巷，选择下一处落笔", r(42, 61, 520, 25), 14, Palette::MUTED);
  Game* game = &g;
  add_button(
      g, "返回主菜单", r(1050, 25, 190, 46), [game] { render_main_menu(*game); }, Palette::MUTED, nullptr,
      16);
  add_rule(g, 98);
  // The buildings come after the background picture so that they lie on top of it.
  for (const HubBuilding& b : hub_buildings(g)) add_building(g, b);
  add_label(g, "中央广场", r(600, 554, 100, 28), 17, Palette::RED, HAlign::center);
  add_label(g, "街巷在中央广场汇合", r(470, 656, 340, 24), 13, Palette::MUTED, HAlign::center);

  // Comes last, once the hub it may explain is in place.
  maybe_show_tutorial(g, "game_hub");
}

void show_tower_choice(Game& g) {
  if (g.shell.current_screen != ScreenId::game_hub) return;
  // Closing both overlays first means a repeated call does not stack a second one.
  close_new_game_confirmation(g);
  free_ref(g.screen_refs.tower_choice_overlay);
  Control* overlay = add_overlay(g, TOWER_CHOICE_DRAW_ORDER, 0.40f);
  if (!overlay) return;
  g.screen_refs.tower_choice_overlay = overlay;
  add_panel(g, r(330, 145, 620, 408), with_alpha(Palette::PAPER, 0.98f), with_alpha(Palette::INK, 0.70f), 2,
            overlay);
  add_label(g, "高塔", r(390, 175, 500, 52), 34, Palette::INK, HAlign::center, overlay);
  add_label(g, "选择这次攀登的开始方式", r(390, 226, 500, 28), 15, Palette::MUTED, HAlign::center, overlay);

  // Read once, so that the continue button and the hint at the bottom agree.
  const bool has_save = has_save_game(g);
  Game* game = &g;
  Button* resume = add_button(
      g, "继续上一局", r(475, 286, 330, 56), [game] { continue_saved_game(*game); }, Palette::RED, overlay,
      20);
  resume->set_meta("tower_action", "continue");
  // The joypad's first focus goes to the highest priority that can take it: continue when it is
  // enabled, else a new game.
  resume->set_meta("controller_focus_priority", 100);
  // With a save, continue wins the focus at 100; without one it is disabled and the new game
  // button follows at 90.
  resume->set_disabled(!has_save);
  Button* fresh = add_button(
      g, "开始新游戏", r(475, 356, 330, 56), [game] { show_new_game_confirmation(*game); },
      Palette::BLUE_GRAY, overlay, 20);
  fresh->set_meta("tower_action", "new_game");
  fresh->set_meta("controller_focus_priority", 90);
  Button* back = add_button(
      g, "返回城镇", r(475, 428, 330, 48), [game] { close_tower_choice(*game); }, Palette::MUTED, overlay,
      17);
  back->set_meta("tower_action", "cancel");
  if (has_save) {
    add_label(g, "发现未完成的攀登", r(390, 500, 500, 26), 14, Palette::GOLD, HAlign::center, overlay);
  } else {
    add_label(g, "当前没有可继续的存档", r(390, 500, 500, 26), 14, Palette::MUTED, HAlign::center, overlay);
  }
}

void close_tower_choice(Game& g) {
  free_ref(g.screen_refs.tower_choice_overlay);
}

void show_new_game_confirmation(Game& g) {
  close_tower_choice(g);
  free_ref(g.screen_refs.new_game_confirm_overlay);
  Control* overlay = add_overlay(g, NEW_GAME_CONFIRM_DRAW_ORDER, 0.46f);
  if (!overlay) return;
  g.screen_refs.new_game_confirm_overlay = overlay;
  add_panel(g, r(355, 190, 570, 330), with_alpha(Palette::PAPER, 0.98f), with_alpha(Palette::RED, 0.72f), 2,
            overlay);
  add_label(g, "开始新游戏", r(405, 222, 470, 46), 30, Palette::INK, HAlign::center, overlay);
  // The check picks the wording alone. Settling looks at the save again when the player confirms.
  const char* body = has_save_game(g) ? "确认后将直接结算上一把游戏，未完成的攀登记录会被关闭。"
                                      : "确认后进入角色选择，开始一次全新的攀登。";
  add_label(g, body, r(415, 286, 450, 58), 17, Palette::MUTED, HAlign::center, overlay);
  Game* game = &g;
  // The pair sits centred under the body (the panel's middle is x 640), with a 40 px gap.
  Button* confirm = add_button(
      g, "确认并开始", r(648, 416, 190, 54), [game] { confirm_new_game(*game); }, Palette::RED, overlay, 18);
  confirm->set_meta("new_game_action", "confirm");
  // Cancel ends at 443 + 165 = 608 and confirm starts at 648, which gives the gap. The pair spans
  // 443 to 838, so a change to one width means moving both.
  Button* cancel = add_button(
      g, "取消", r(443, 416, 165, 54), [game] { cancel_new_game_confirmation(*game); }, Palette::MUTED,
      overlay, 18);
  cancel->set_meta("new_game_action", "cancel");
}

void close_new_game_confirmation(Game& g) {
  free_ref(g.screen_refs.new_game_confirm_overlay);
}

void cancel_new_game_confirmation(Game& g) {
  close_new_game_confirmation(g);
  show_tower_choice(g);
}

void settle_previous_run_for_new_game(Game& g) {
  bool unreadable = false;
  // A run still in memory takes precedence, and the file is not loaded over it. A file that exists
  // counts as unreadable when has_save_game refuses it, in which case no load is tried, or when
  // the load fails.
  if (!g.run.run_active && run_save_exists(g)) {
    // Loading restores the old run (with the reports loading makes) so it can be recorded as lost.
    unreadable = !(has_save_game(g) && g.hooks.load_run_game(g));
  }
  // True for a run that was still in memory or one that the load above made active. The flag is
  // cleared after both reports, so a second call does not record the same run from memory again.
  if (g.run.run_active) {
    achievement_record_run_state(g);
    g.services->record_run_finished(false, g.run.selected_difficulty, g.run.selected_character);
    g.run.run_active = false;
  }
  if (unreadable) {
    // This branch skips clear_save_game, which would otherwise remove the file. The log line
    // appears when the move returned a path.
    if (!move_run_save_aside(g).empty()) log_info("Unreadable run save moved aside before a new game");
  } else {
    g.hooks.clear_save_game(g);
  }
}

void confirm_new_game(Game& g) {
  close_new_game_confirmation(g);
  // Must come before new_run, because settling reads the old run's difficulty and character from
  // g.run.
  settle_previous_run_for_new_game(g);
  new_run(g);
}

}  // namespace qv
