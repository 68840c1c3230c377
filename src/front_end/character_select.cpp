/*
 * Shows one character at a time and lets the player step through the rest. The page hangs on
 * `g.screens.character_preview_id`: an arrow asks for the neighbouring id,
 * select_character_preview stores it, and render_character_select clears the screen and builds
 * everything again from it. Locked characters can be previewed too, but they get a lock picture,
 * their requirement and a disabled start button. Story and trait texts are shrunk to their boxes
 * by measuring, so a label's rect, wrap mode and font must be set before it is fitted.
 */
#include "front_end/character_select.h"

#include <memory>

#include "content/game_data.h"
#include "core/log.h"
#include "front_end/difficulty_select.h"
#include "game/game.h"
#include "game/palette.h"
#include "game/run_constants.h"
#include "platform/animations.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/rich_text_label.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "profile/privacy_consent.h"
#include "profile/unlocks.h"
#include "render/ink_canvas.h"
#include "shell/trait_icon.h"
#include "shell/tutorial.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// The shrinking stops here even if the text is still too tall; the labels made by add_fitted_text
// clip what is left over.
constexpr int kMinStoryFont = 10;

float font_size_of(const Control* c) {
  return static_cast<float>(c->get_theme_font_size("font_size"));
}

// Makes the label under the root and returns it, or null without a root. The fit comes last
// because it reads size, wrap mode and font back from the label.
RichTextLabel* add_fitted_text(Game& g, std::string_view source, const Rect2& rect, int font_size,
                               Autowrap wrap) {
  Control* root = g.nodes.root.get();
  if (!root) return nullptr;
  auto* label = root->make_child<RichTextLabel>(localize_text(g, source));
  label->set_rect(rect);
  label->set_autowrap_mode(wrap);
  label->set_mouse_filter(MouseFilter::ignore);
  // Text too tall even at the smallest font is cut at the box edge instead of running over the
  // block below.
  label->set_clip_contents(true);
  label->add_theme_font_size_override("font_size", font_size);
  label->add_theme_color_override("default_color", Palette::MUTED);
  fit_character_story_text(label);
  return label;
}

void add_centred_line(Game& g, std::string_view text, const Rect2& rect, int size, Color color) {
  add_label(g, text, rect, size, color, HAlign::center);
}

}  // namespace

// The order comes from CHARACTER_ORDER and the catalogue only filters it, so a catalogue character
// missing from that list is never reached by the arrows.
std::vector<std::string> character_order_ids() {
  std::vector<std::string> out;
  for (std::string_view id : CHARACTER_ORDER)
    if (GameData::CHARACTERS().contains(id)) out.emplace_back(id);
  return out;
}

std::string character_preview_at_offset(const Game& g, int64_t offset) {
  const std::vector<std::string> ids = character_order_ids();
  if (ids.empty()) return g.screens.character_preview_id;
  // Stays 0 when the preview isn't in the list, so an offset of 1 then gives the second entry.
  int64_t index = 0;
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == g.screens.character_preview_id) index = static_cast<int64_t>(i);
  const int64_t n = static_cast<int64_t>(ids.size());
  // The remainder of a negative number is negative in C++, so n is added and the remainder taken
  // again. With 5 ids, index 0 and offset -1: -1 % 5 is -1, plus 5 is 4, the last entry.
  const int64_t at = ((index + offset) % n + n) % n;
  return ids[static_cast<size_t>(at)];
}

void cycle_character_preview(Game& g, int64_t direction) {
  if (character_order_ids().empty()) return;
  // Only the sign of `direction` counts, and 0 steps forward. In a list holding just the previewed
  // id the step lands on that same id, and no rebuild follows.
  select_character_preview(g, character_preview_at_offset(g, direction >= 0 ? 1 : -1));
}

void select_character_preview(Game& g, std::string_view character_id) {
  // Choosing the character already on show is dropped, as a rebuild would replay the picture's
  // entry for nothing.
  if (!GameData::CHARACTERS().contains(character_id) || character_id == g.screens.character_preview_id)
    return;
  g.screens.character_preview_id = std::string(character_id);
  render_character_select(g);
}

// An id without a branch of its own falls through to the last line, so a new character shows that
// text until it gets a branch here.
std::string specialty_text(std::string_view id) {
  if (id == "witch") return "魔法药剂 · 灼烧 / 麻痹 / 冻结 / 毒素";
  if (id == "ninja") return "忍术 · 连击 / 淬毒 / 烟遁";
  if (id == "merchant") return "商路 · 金钱 / 交易额 / 连锁";
  if (id == "swordsman") return "四象剑势 · 进攻 / 警戒 / 格挡";
  if (id == "musketeer") return "枪术 · 鹰眼狙击 / 铅雨压制 / 黑火爆破";
  if (id == "clockmaker") return "钟律 · 正点鸣钟 / 发条工坊 / 延时悖论";
  if (id == "chessmaster") return "棋局 · 兵阵推进 / 弃子争先 / 王车将杀";
  if (id == "tomb_raider") return "墓术 · 摸金鉴宝 / 以咒养命 / 灭灯夜行";
  if (id == "astrologer") return "星术 · 日月交辉 / 群星列宿 / 命书预言";
  if (id == "musician") return "琴曲 · 急弦破阵 / 清商回响 / 高山流水";
  return "圣术 · 恢复 / 祈祷";
}

// Takes no id: the same summary stands for each character, so a deck of another make-up would need
// a parameter here.
std::string deck_summary_text() {
  return "起始牌组  4 挥斩 · 4 架势 · 3 特色牌";
}

void fit_character_story_text(RichTextLabel* label) {
  if (!label) return;
  // Measured at once, so the end size is there on the first frame (and in a headless picture).
  int size = static_cast<int>(font_size_of(label));
  // The box is read once, since only the font changes in the loop. Text 117 high at 13 pt and 100
  // high at 12 pt in a box of 104 ends at 12. Fonts are never enlarged, and a label at or below
  // the minimum keeps its size.
  const Vec2 box = label->get_size();
  while (size > kMinStoryFont && text_content_height(label->get_parsed_text(), static_cast<float>(size),
                                                     box.x, label->get_autowrap_mode()) > box.y) {
    --size;
    label->add_theme_font_size_override("font_size", size);
  }
}

// Wraps between words, while the story wraps at arbitrary points; the fit measures with whichever
// mode the label has.
RichTextLabel* add_character_trait_description(Game& g, std::string_view source, const Rect2& rect,
                                               int font_size) {
  return add_fitted_text(g, source, rect, font_size, Autowrap::word);
}

// A card gets no press action here; stepping is done by the arrow buttons. Its name label is a
// child of the panel, so that rect is relative to the card.
void add_character_carousel_preview(Game& g, std::string_view character_id, const Rect2& rect,
                                    bool selected) {
  const Value* info = GameData::CHARACTERS().find(character_id);
  if (!info) return;
  const bool unlocked = is_character_unlocked(g, character_id);
  // A locked character is muted even in the middle: selection then shows only in the heavier, more
  // opaque border, as the stronger fill needs both selected and unlocked.
  const Color c = unlocked ? character_accent(character_id) : Palette::MUTED;
  const Color border = selected ? c : with_alpha(Palette::MUTED, 0.48f);
  const Color fill = with_alpha(Palette::PAPER, selected && unlocked ? 0.98f : 0.62f);
  Panel* card = add_panel(g, rect, fill, border, selected ? 2.0f : 1.0f);
  if (!card) return;
  card->set_meta("character_carousel", std::string(character_id));
  // English and Japanese names are set at 14 instead of 17 in the same box, which is 134 wide on a
  // 150-wide card.
  const bool small = g.settings.language == "en" || g.settings.language == "ja";
  Label* name = add_label(g, get_string(*info, "name"), Rect2(Vec2(8, 6), rect.size - Vec2(16, 12)),
                          small ? 14 : 17, c, HAlign::center, card);
  (void)name;
}

void play_character_preview_intro(Game& g, Control* art) {
  // Leaves before the picture is made transparent, so without animations it simply stays fully
  // visible at its final size.
  if (!art || !animations_available() || art->is_queued_for_deletion()) return;
  // Durations are divided by this: at speed 2 the fade takes 0.14 s instead of 0.28. Zero or a
  // negative setting counts as 1, which also avoids dividing by zero.
  const double speed = g.settings.animation_speed > 0 ? g.settings.animation_speed : 1.0;
  // The pivot comes from the current size, so the picture needs its rect before this call;
  // otherwise it wouldn't grow about its centre.
  art->set_pivot_offset(art->get_size() * 0.5f);
  Color m = art->get_modulate();
  m.a = 0;
  art->set_modulate(m);
  art->set_scale(Vec2(0.94f, 0.94f));
  std::shared_ptr<Tween> tw = art->create_tween();
  // Fade and growth run together; in sequence the picture would finish fading in while still
  // small.
  tw->set_parallel();
  tw->set_trans(Trans::quad);
  tw->set_ease(Ease::out);
  tw->tween_property<float>([art] { return art->get_modulate().a; },
                            [art](float a) {
                              // The colour is read afresh at each step so that only its alpha
                              // changes and any tint stays.
                              Color c = art->get_modulate();
                              c.a = a;
                              art->set_modulate(c);
                            },
                            1.0f, 0.28 / speed);
  tw->tween_property<float>([art] { return art->get_scale().x; },
                            [art](float s) { art->set_scale(Vec2(s, s)); }, 1.0f, 0.34 / speed);
}

// An unknown preview id is replaced by "witch" before anything else, and the row is later
// dereferenced unchecked. That id must therefore stay in the catalogue.
void render_character_select(Game& g) {
  // 1
  if (!GameData::CHARACTERS().contains(g.screens.character_preview_id))
    g.screens.character_preview_id = "witch";
  g.shell.current_screen = ScreenId::character_select;
  log_info("screen: {}", screen_id_name(ScreenId::character_select));
  g.hooks.clear_screen(g);
  Control* root = g.nodes.root.get();
  // Everything below may use the root freely; the preview and current screen have already been
  // updated by then.
  if (!root) return;
  // 2
  const std::string id = g.screens.character_preview_id;
  const Value& info = *GameData::CHARACTERS().find(id);
  const Color accent = character_accent(id);
  const bool unlocked = is_character_unlocked(g, id);
  Game* game = &g;

  // 3
  add_label(g, "选择执笔者", Rect2(44, 18, 390, 48), 32, Palette::INK);
  add_label(g, "不同的天赋，会写出不同的登塔方式", Rect2(44, 58, 470, 25), 14, Palette::MUTED);
  add_rule(g, 88);
  // 4
  add_panel(g, Rect2(34, 108, 280, 420), with_alpha(Palette::PAPER, 0.84f), with_alpha(accent, 0.32f), 1);
  add_panel(g, Rect2(326, 108, 628, 420), with_alpha(Palette::PAPER, 0.18f), with_alpha(accent, 0.26f), 1);
  add_panel(g, Rect2(966, 108, 280, 420), with_alpha(Palette::PAPER, 0.84f), with_alpha(accent, 0.32f), 1);
  // 5
  auto* stage = root->make_child<InkCanvas>();
  stage->setup("character_stage", id);
  stage->set_rect(Rect2(326, 108, 628, 420));
  // 6
  InkCanvas* art = root->make_child<InkCanvas>();
  // Both pictures are centred on x = 640, the middle of the page: 390 + 500 / 2 and 465 + 350 / 2.
  if (unlocked) {
    art->setup(id);
    art->set_rect(Rect2(390, 108, 500, 420));
  } else {
    art->setup("character_lock");
    art->set_rect(Rect2(465, 150, 350, 300));
  }
  art->set_meta("character_stage_picture", id);
  // Set here as well because the intro returns before its own pivot line when animations are
  // unavailable.
  art->set_pivot_offset(art->get_size() * 0.5f);
  if (!unlocked) add_centred_line(g, "未解锁", Rect2(490, 388, 300, 42), 24, Palette::MUTED);
  play_character_preview_intro(g, art);

  // 7
  add_centred_line(g, get_string(info, "name"), Rect2(50, 128, 248, 48), 32, accent);
  add_centred_line(g, get_string(info, "title"), Rect2(50, 176, 248, 28), 16, Palette::MUTED);
  add_rule(g, 214, 50, 298, with_alpha(accent, 0.42f));
  add_label(g, "角色故事", Rect2(50, 226, 248, 24), 14, accent);
  RichTextLabel* story =
      add_fitted_text(g, get_string(info, "story"), Rect2(50, 254, 248, 104), 13, Autowrap::arbitrary);
  if (story) story->set_meta("character_story", true);
  add_rule(g, 370, 50, 298, with_alpha(accent, 0.24f));
  add_centred_line(g, specialty_text(id), Rect2(50, 388, 248, 50), 14, Palette::BLUE_GRAY);
  add_centred_line(g, deck_summary_text(), Rect2(50, 442, 248, 54), 13, Palette::MUTED);

  // 8
  add_centred_line(g, "角色特性", Rect2(982, 130, 248, 28), 18, accent);
  // With two traits the first description gets 80 of height, from 204 to 284, where the second
  // name begins; alone it may use 160.
  const bool secondary = has(info, "secondary_passive_name");
  const std::string main_name = get_string(info, "passive_name");
  // The icon's tooltip is blanked since the same description is printed beside it.
  if (Control* icon =
          add_trait_icon(g, id, main_name, get_string(info, "passive_desc"), Vec2(986, 178), root, 48))
    icon->set_tooltip_text("");
  add_label(g, main_name, Rect2(1044, 176, 190, 28), 17, Palette::INK);
  // The result is used without a null test: add_fitted_text returns null only without a root,
  // which was ruled out above.
  add_character_trait_description(g, get_string(info, "passive_desc"),
                                  Rect2(1044, 204, 190, secondary ? 80 : 160), 12)
      ->set_meta("character_trait_description", 0);
  if (secondary) {
    const std::string name2 = get_string(info, "secondary_passive_name");
    if (Control* icon = add_trait_icon(g, id, name2, get_string(info, "secondary_passive_desc"),
                                       Vec2(986, 286), root, 48))
      icon->set_tooltip_text("");
    add_label(g, name2, Rect2(1044, 284, 190, 28), 17, Palette::INK);
    add_character_trait_description(g, get_string(info, "secondary_passive_desc"), Rect2(1044, 312, 190, 80),
                                    12)
        ->set_meta("character_trait_description", 1);
  }
  add_rule(g, 390, 982, 1230, with_alpha(accent, 0.24f));

  // 9
  const std::string requirement = unlocked ? std::string() : character_unlock_requirement_text(g, id);
  if (unlocked) {
    add_centred_line(g, specialty_text(id), Rect2(982, 404, 248, 46), 14, Palette::BLUE_GRAY);
    add_centred_line(g, deck_summary_text(), Rect2(982, 456, 248, 42), 13, Palette::MUTED);
  } else {
    add_centred_line(g, "角色未解锁", Rect2(982, 402, 248, 28), 16, Palette::RED);
    Label* req = add_label(g, requirement, Rect2(982, 432, 248, 54), 12, Palette::RED, HAlign::center);
    req->set_vertical_alignment(VAlign::top);
    add_centred_line(g, character_unlock_progress_text(g, id), Rect2(982, 494, 248, 24), 11, Palette::MUTED);
  }
  // 10
  add_rule(g, 538, 34, 1246, with_alpha(Palette::INK, 0.34f));
  // 11
  add_character_carousel_preview(g, character_preview_at_offset(g, -1), Rect2(358, 558, 150, 50), false);
  // The middle card is the preview itself, 8 taller than its neighbours. With only two characters
  // both neighbours show the same one, as one step back and one forward meet.
  add_character_carousel_preview(g, id, Rect2(565, 554, 150, 58), true);
  add_character_carousel_preview(g, character_preview_at_offset(g, 1), Rect2(772, 558, 150, 50), false);
  // 12
  add_button(
      g, "←", Rect2(286, 560, 60, 54), [game] { cycle_character_preview(*game, -1); }, accent, nullptr, 26);
  add_button(
      g, "→", Rect2(934, 560, 60, 54), [game] { cycle_character_preview(*game, 1); }, accent, nullptr, 26);
  add_button(
      g, "返回", Rect2(34, 642, 130, 56), [game] { game->hooks.render_screen(*game, ScreenId::game_hub); },
      Palette::MUTED, nullptr, 17);
  // Holds its own copy of the id, so it opens the character this page was built for.
  Button* go = add_button(
      g, "出战", Rect2(510, 642, 260, 56), [game, id] { render_difficulty_select(*game, id); }, accent,
      nullptr, 17);
  go->set_disabled(!unlocked);
  // Empty for an unlocked character, so the hint appears only where the button is disabled.
  go->set_tooltip_text(requirement);
  // 13
  maybe_show_tutorial(g, "character_select");
}

}  // namespace qv
