/*
 * Turns an enemy's intent record into text and into a row of small boxes above the enemy's
 * portrait. add_intent_panel takes the current intent, lets intent_parts split it into icon,
 * value, colour and tooltip, sizes the row with intent_part_width and builds the nodes under the
 * root. The line above the boxes comes from intent_preview_text, which joins the intent_summary of
 * the coming turns. Combat state is only read here. The portrait must already have its position
 * and size, because the panel is placed from them.
 */
#include "combat_screen/intent_panel.h"

#include <algorithm>

#include "combat/enemy_attack.h"
#include "combat/intent_rules.h"
#include "combat/intents.h"
#include "core/text_format.h"
#include "core/utf8.h"
#include "game/game.h"
#include "game/services.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/text.h"
#include "render/ink_canvas.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

constexpr float kPartGap = 5;
constexpr float kPartHeight = 44;

// An empty string under the key counts as absent. The fallback is translated too, so callers pass
// it in the source language.
std::string localized_or(const Game& g, const Value& intent, std::string_view key,
                         std::string_view fallback) {
  std::string text = get_string(intent, key);
  return localize_text(g, text.empty() ? fallback : std::string_view(text));
}

StyleFlat box(Color fill, Color border, float width, float radius) {
  StyleFlat s;
  s.bg_color = fill;
  s.border_color = border;
  s.set_border_width_all(width);
  s.set_corner_radius_all(radius);
  return s;
}

}  // namespace

// Uses the numbers as the intent holds them, without preview_enemy_attack_damage, so an attack can
// read differently here than in its box. Value 6 with 3 hits gives "攻击 6 × 3"; an unknown kind
// falls back to its label.
std::string intent_summary(const Game& g, const Value& intent) {
  const std::string kind = get_string(intent, "kind", "special");
  const int64_t value = get_int(intent, "value", 0);
  const int64_t hits = get_int(intent, "hits", 1);
  const int64_t block = get_int(intent, "block", 0);
  if (kind == "attack") {
    if (hits > 1) return format_text(localize_text(g, "攻击 %d × %d"), {value, hits});
    return format_text(localize_text(g, "攻击 %d"), {value});
  }
  if (kind == "block") return format_text(localize_text(g, "格挡 %d"), {value});
  if (kind == "block_attack") return format_text(localize_text(g, "格挡 %d / 攻击 %d"), {block, value});
  if (kind == "buff") return format_text(localize_text(g, "强化 +%d"), {value});
  return localized_or(g, intent, "label", "特殊");
}

std::vector<IntentPart> intent_parts(const Game& g, const Value& intent) {
  // A frozen enemy skips its action, so this single part replaces whatever the intent says.
  if (g.combat.enemy_freeze > 0)
    return {{"freeze", "0", Palette::BLUE_GRAY, localize_text(g, "敌人已被冻结，本次行动将跳过。")}};
  std::vector<IntentPart> parts;
  const std::string kind = get_string(intent, "kind", "special");
  const int64_t value = get_int(intent, "value", 0);
  const int64_t hits = get_int(intent, "hits", 1);
  if (kind == "attack") {
    const int64_t damage = preview_enemy_attack_damage(g, value);
    // The damage shown is per hit, not the total: 5 damage in 3 hits reads "5 × 3". The tooltip's
    // text names the hits first, so its arguments go in the opposite order.
    if (hits > 1) {
      parts.push_back(
          {"attack", format_text("%d × %d", {damage, hits}), Palette::RED,
           format_text(localize_text(g, "敌人将进行 %d 次攻击，每次对你造成 %d 点伤害。"), {hits, damage})});
    } else {
      parts.push_back({"attack", std::to_string(damage), Palette::RED,
                       format_text(localize_text(g, "敌人将对你造成 %d 点伤害。"), {damage})});
    }
  } else if (kind == "block") {
    parts.push_back({"block", std::to_string(value), Palette::BLUE_GRAY,
                     format_text(localize_text(g, "敌人将给自己增加 %d 点护盾。"), {value})});
  } else if (kind == "block_attack") {
    const int64_t block = get_int(intent, "block", 0);
    const int64_t damage = preview_enemy_attack_damage(g, value);
    parts.push_back({"block", std::to_string(block), Palette::BLUE_GRAY,
                     format_text(localize_text(g, "敌人将给自己增加 %d 点护盾。"), {block})});
    parts.push_back({"attack", std::to_string(damage), Palette::RED,
                     format_text(localize_text(g, "敌人将对你造成 %d 点伤害。"), {damage})});
  } else if (kind == "buff") {
    parts.push_back(
        {"buff", format_text("+%d", {value}), Palette::GOLD,
         format_text(localize_text(g, "敌人将给自己增加 %d 点锋锐，提高后续攻击伤害。"), {value})});
  } else {
    parts.push_back({"buff", localized_or(g, intent, "label", "特殊"), Palette::GOLD,
                     localized_or(g, intent, "effect_desc", "敌人将发动特殊行动。")});
    // The label has already served as this part's value; going on would add it a second time
    // below.
    return parts;
  }
  // On a known kind a label means an extra effect, shown as one more part after the main ones.
  if (!get_string(intent, "label").empty())
    parts.push_back({"buff", localize_text(g, get_string(intent, "label")), Palette::GOLD,
                     localized_or(g, intent, "effect_desc", "敌人行动后附加特殊效果。")});
  return parts;
}

// Counts characters, not bytes, so "×" is one. "+10" has 3 and gets 68, "5 × 3" has 5 and gets 98.
// Both the total and the boxes are sized from this, which keeps the row centred.
float intent_part_width(const std::string& value_text) {
  return utf8_length(value_text) > 3 ? 98 : 68;
}

std::string intent_preview_text(const Game& g) {
  // Caps the forecast at two turns, whatever the talent value is.
  const int64_t k = std::clamp<int64_t>(meta_talent_value(g, "read_intent"), 0, 2);
  if (k <= 0) return "";
  std::string joined;
  for (int64_t j = 1; j <= k; ++j) {
    if (j > 1) joined += "  /  ";
    joined += intent_summary(g, intent_for_turn(g, g.combat.enemy_turn + j));
  }
  return format_text(localize_text(g, "后续：%s"), {joined});
}

void add_intent_panel(Game& g) {
  Control* root = g.nodes.root.get();
  const Control* portrait = g.screen_refs.enemy_art_node.get();
  if (!root || !portrait) return;
  const std::vector<IntentPart> parts = intent_parts(g, current_intent(g));
  if (parts.empty()) return;
  float total = 0;
  for (const IntentPart& p : parts) total += intent_part_width(p.value);
  // One gap fewer than parts: two narrow boxes take 68 + 68 + 5 = 141. The empty check above keeps
  // size() - 1 from wrapping round.
  total += kPartGap * static_cast<float>(parts.size() - 1);

  const Vec2 at = portrait->get_position();
  const Vec2 size = portrait->get_size();
  auto* panel = root->make_child<Control>("EnemyIntentPanel");
  // Centred on the portrait and 58 above it, but no higher than y 128: a portrait at y 150 would
  // give 92 and gets 128.
  panel->set_rect(Rect2(at.x + (size.x - total) / 2, std::max(128.0f, at.y - 58), total, 58));
  panel->set_z_index(INTENT_PANEL_DRAW_ORDER);
  panel->set_mouse_filter(MouseFilter::ignore);
  g.screen_refs.enemy_intent_display = panel;

  float x = 0;
  for (const IntentPart& p : parts) {
    const float w = intent_part_width(p.value);
    auto* part = panel->make_child<Panel>("IntentPart");
    part->set_meta("intent_icon", MetaValue(p.icon));
    part->set_rect(Rect2(x, 0, w, kPartHeight));
    // The box itself must catch the pointer for its tooltip, so the container around it and the
    // label inside it ignore the mouse.
    part->set_mouse_filter(MouseFilter::stop);
    part->set_tooltip_text(p.tooltip);
    part->add_theme_style_override("panel",
                                   box(with_alpha(Palette::PAPER, 0.94f), with_alpha(p.color, 0.72f), 2, 4));
    auto* icon = part->make_child<InkCanvas>();
    icon->setup("intent_icon", p.icon);
    icon->set_rect(Rect2(5, 7, 30, 30));
    auto* value = part->make_child<Label>(p.value);
    value->set_name("IntentValue");
    value->set_rect(Rect2(34, 1, w - 38, 42));
    value->set_horizontal_alignment(HAlign::center);
    value->set_vertical_alignment(VAlign::center);
    value->set_clip_text(true);
    // Same limit of 3 characters as in intent_part_width, so the longer text gets both the wider
    // box and the smaller font.
    value->add_theme_font_size_override("font_size", utf8_length(p.value) > 3 ? 16 : 18);
    value->add_theme_color_override("font_color", p.color);
    value->set_mouse_filter(MouseFilter::ignore);
    x += w + kPartGap;
  }
  auto* stem = panel->make_child<ColorRect>(with_alpha(Palette::INK, 0.36f));
  stem->set_name("IntentStem");
  stem->set_rect(Rect2(total / 2 - 1, kPartHeight, 2, 11));
  stem->set_mouse_filter(MouseFilter::ignore);

  const std::string preview = intent_preview_text(g);
  if (preview.empty()) return;
  // The label is inset by 10 on each side, so the 28 leaves 8 to spare. Text too long for 480 is
  // clipped by the label.
  const float width = std::clamp(text_width_one_line(preview, 14) + 28, 220.0f, 480.0f);
  auto* line = panel->make_child<Panel>("IntentPreview");
  // x is negative when the line is wider than the boxes: a total of 68 and a width of 220 give
  // -76, which keeps it centred.
  line->set_rect(Rect2((total - width) / 2, -34, width, 28));
  line->set_mouse_filter(MouseFilter::ignore);
  line->add_theme_style_override(
      "panel", box(with_alpha(Palette::PAPER, 0.96f), with_alpha(rgb_hex(0x6d5678), 0.38f), 1, 3));
  auto* text = line->make_child<Label>(preview);
  text->set_rect(Rect2(10, 0, width - 20, 28));
  text->set_horizontal_alignment(HAlign::center);
  text->set_vertical_alignment(VAlign::center);
  text->set_clip_text(true);
  text->add_theme_font_size_override("font_size", 14);
  text->add_theme_color_override("font_color", rgb_hex(0x493b52));
  text->set_mouse_filter(MouseFilter::ignore);
}

}  // namespace qv
