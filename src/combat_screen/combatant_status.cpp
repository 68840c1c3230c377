/*
 * Draws a combatant's name, HP bar and row of status badges, centred on the portrait.
 * add_combatant_status drives it: it reads the portrait's place from g.screen_refs, so the
 * portrait must be set there first, then adds the controls to the page root and stores the bar
 * back in g.screen_refs. Later changes of the bar's value reach the HP text and the enemy's burn
 * and poison segments through value_changed handlers. Badges come from a list of id and amount
 * pairs, and that list is remembered at the end, after the badges have been checked for a pulse.
 */
#include "combat_screen/combatant_status.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "combat/expansion_resources.h"
#include "combat/resources.h"
#include "combat/statuses.h"
#include "combat_screen/card_colors.h"
#include "content/game_data.h"
#include "core/text_format.h"
#include "core/utf8.h"
#include "expansion/new_character_data.h"
#include "game/game.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/range.h"
#include "render/ink_canvas.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// Pixels between two badges. status_badge_width and the row layout in add_combatant_status must
// use the same gap, or the row would no longer fit its width.
constexpr float kBadgeGap = 3;

// Zero and negative amounts give no badge.
void add_if_positive(std::vector<StatusBadgeEntry>& out, std::string_view id, int64_t amount) {
  if (amount > 0) out.push_back({std::string(id), amount});
}

// A missing enemy name, an unknown character id and a character row without a name each end in a
// fixed fallback.
std::string combatant_name(const Game& g, bool is_enemy) {
  if (is_enemy) return get_string(g.combat.enemy, "name", "敌人");
  const Value* row = GameData::CHARACTERS().find(g.run.selected_character);
  if (!row) return "执笔者";
  return get_string(*row, "name", "执笔者");
}

// With the default arguments the box has no border: zero width and a transparent colour.
StyleFlat plain_box(Color fill, Color border = Color(0, 0, 0, 0), float border_width = 0) {
  StyleFlat s;
  s.bg_color = fill;
  s.border_color = border;
  s.set_border_width_all(border_width);
  return s;
}

}  // namespace

// The order of the additions is the order of the badges from left to right. Block and strength are
// shared by both sides; the player branch returns on its own, so the enemy statuses further down
// never mix with it.
std::vector<StatusBadgeEntry> combatant_badge_entries(const Game& g, bool is_enemy) {
  const CombatState& c = g.combat;
  std::vector<StatusBadgeEntry> out;
  add_if_positive(out, "block", is_enemy ? c.enemy_block : c.player_block);
  add_if_positive(out, "strength", is_enemy ? c.enemy_strength : c.player_strength);
  if (!is_enemy) {
    add_if_positive(out, "prayer", c.player_prayer);
    // Faith has no counter of its own: while it is active the badge shows the player's HP, and
    // add_combatant_status changes the word on the HP bar to match.
    if (c.priest_faith_active) add_if_positive(out, "faith", g.run.player_hp);
    add_if_positive(out, "regeneration", c.player_regeneration);
    add_if_positive(out, "weak", c.player_weak);
    add_if_positive(out, "player_vulnerable", c.player_vulnerable);
    add_if_positive(out, "delay", c.player_energy_delay);
    add_if_positive(out, "skill_tax", c.player_skill_tax);
    add_if_positive(out, "smear_tax", c.player_smear_tax);
    add_if_positive(out, "glare", c.player_glare);
    add_if_positive(out, "dampen_block", c.player_dampen_block_turns);
    add_if_positive(out, "next_turn_discard", c.player_next_turn_discard);
    add_if_positive(out, "faded", c.player_upgrade_suppressed_turns);
    // An on/off state has no amount, so a fixed 1 is pushed. The familiar and the decree do the
    // same.
    if (c.overflow_healing_to_block_active) out.push_back({"afterglow", 1});
    add_if_positive(out, "morning_prayer", c.prayer_each_turn);

    // Only the selected character's resources are listed, so a value left in another character's
    // fields does not show.
    const std::string& who = g.run.selected_character;
    if (who == "priest") {
      add_if_positive(out, "penance", c.priest_penance);
    } else if (who == "ninja") {
      add_if_positive(out, "combo", c.ninja_combo);
      add_if_positive(out, "venom_blade", c.ninja_venom_blade);
      add_if_positive(out, "trap", c.ninja_traps);
    } else if (who == "merchant") {
      add_if_positive(out, "money", c.merchant_money);
      add_if_positive(out, "profit", c.merchant_profit);
      add_if_positive(out, "turn_volume", c.merchant_turn_volume);
      add_if_positive(out, "trade_chain", c.merchant_trade_chain);
      add_if_positive(out, "goods", c.merchant_goods);
      add_if_positive(out, "debt", c.merchant_debt);
      add_if_positive(out, "credit", c.merchant_credit_rating);
      add_if_positive(out, "interest", c.merchant_interest);
      add_if_positive(out, "supply", c.merchant_supply);
      add_if_positive(out, "dividend", c.merchant_dividend_rate);
    } else if (who == "swordsman") {
      add_if_positive(out, "sword_intent", c.swordsman_sword_intent);
      add_if_positive(out, "counter", c.swordsman_counter);
      // The stance always shows, 0 being the normal stance.
      out.push_back({"swordsman_stance", swordsman_stance_index(g)});
    } else if (who == "witch") {
      // The familiar's id becomes part of the badge id, which gives each familiar its own badge.
      if (!c.witch_familiar.empty()) out.push_back({"familiar_" + c.witch_familiar, 1});
      add_if_positive(out, "instability", c.witch_instability);
    } else if (const Value* config = NewCharacterData::RESOURCE_CONFIGS().find(who);
               config && config->is_object()) {
      // One badge for each key of the character's resource config, in the config's order. The
      // "expansion_" prefix marks the id for status_badge_tooltip, which cuts it off again.
      for (auto it = config->begin(); it != config->end(); ++it)
        add_if_positive(out, "expansion_" + it.key(), expansion_resource_value(g, it.key()));
    }
    return out;
  }
  add_if_positive(out, "vulnerable", c.enemy_vulnerable);
  add_if_positive(out, "burn", c.enemy_burn);
  add_if_positive(out, "paralyze", c.enemy_paralyze);
  add_if_positive(out, "freeze", c.enemy_freeze);
  add_if_positive(out, "stain", c.enemy_stain);
  add_if_positive(out, "poison", c.enemy_poison);
  add_if_positive(out, "virulent_poison", c.enemy_virulent_poison);
  add_if_positive(out, "thorns", c.enemy_thorns);
  add_if_positive(out, "skill_thorns", c.enemy_skill_thorns);
  add_if_positive(out, "word_block", c.enemy_word_blocks);
  add_if_positive(out, "script_layer", c.enemy_script_layers);
  // The amount is the HP percentage from the enemy's data, 50 if absent. The floor of 1 keeps the
  // badge from showing 0 while the revive is ready; the phase shift below works alike with 45.
  if (c.enemy_revive_ready)
    out.push_back({"revive", std::max<int64_t>(1, get_int(c.enemy, "revive_hp_percent", 50))});
  if (c.enemy_phase_shift_ready)
    out.push_back({"phase_shift", std::max<int64_t>(1, get_int(c.enemy, "phase_shift_hp_percent", 45))});
  // Read from the enemy's data rather than from the combat state, and absent there means no badge.
  add_if_positive(out, "death_burst", get_int(c.enemy, "death_burst", 0));
  if (!c.enemy_decree.empty()) out.push_back({"decree", 1});
  // The marks are kept among the swordsman's fields but shown on the enemy's side.
  if (g.run.selected_character == "swordsman") add_if_positive(out, "sword_mark", c.swordsman_marks);
  return out;
}

// Badges are 38 wide until the row would outgrow COMBAT_STATUS_WIDTH, then they shrink evenly. Ten
// badges have nine gaps, 27 pixels, and each gets at most a tenth of what is left. A count of 0
// returns early, before the division.
float status_badge_width(size_t count) {
  if (count == 0) return 38;
  const float n = static_cast<float>(count);
  return std::min(38.0f, (COMBAT_STATUS_WIDTH - kBadgeGap * (n - 1)) / n);
}

// The chip grows with the digits: 7 gives 20 pixels, 12 gives 26, and 123 would give 32 but is
// held at 30 with the smaller font. A narrow badge limits it further: at width 24 the chip for 12
// shrinks from 26 to 22, though never below 18.
ChipMetrics status_amount_chip_metrics(int64_t amount, float badge_width) {
  const auto chars = static_cast<float>(utf8_length(std::to_string(amount)));
  const float natural = std::clamp(14 + 6 * chars, 20.0f, 30.0f);
  return {std::min(natural, std::max(18.0f, badge_width - 2)), chars <= 2 ? 10 : 9};
}

// The first line is the name, the second the description. An id that no branch knows shows as
// itself, untranslated, with an empty second line.
std::string status_badge_tooltip(const Game& g, std::string_view id) {
  std::string name;
  std::string desc;
  if (id == "swordsman_stance") {
    name = swordsman_stance_name(g);
    desc = swordsman_stance_description(g);
  } else if (id.starts_with("expansion_")) {
    // 10 is the length of "expansion_"; what remains is the resource key from the config.
    name = expansion_resource_name(g, id.substr(10));
    desc = "角色专属资源，用于强化或支付卡牌效果。";
  } else if (const StatusInfo* info = find_status_info(id)) {
    name = std::string(info->name);
    desc = std::string(info->desc);
  }
  name = name.empty() ? std::string(id) : localize_text(g, name);
  return name + "\n" + (desc.empty() ? std::string() : localize_text(g, desc));
}

void add_status_amount_chip(Control& badge, int64_t amount, float badge_width) {
  const ChipMetrics m = status_amount_chip_metrics(amount, badge_width);
  auto* chip = badge.make_child<Panel>("StatusAmountChip");
  // Sits at the lower right, one pixel from the edge: in a badge 38 wide, a chip of 26 starts at
  // 11 and ends at 37. In a very narrow badge the start is held at 0.
  chip->set_rect(Rect2(std::max(0.0f, badge_width - m.width - 1), 13, m.width, 18));
  chip->set_z_index(3);
  // The chip and its label let the mouse through, so hovering over the number still reaches the
  // badge that carries the tooltip.
  chip->set_mouse_filter(MouseFilter::ignore);
  chip->set_clip_contents(true);
  StyleFlat style = plain_box(with_alpha(Palette::INK, 0.94f), with_alpha(Palette::PAPER, 0.96f), 1);
  style.set_corner_radius_all(7);
  chip->add_theme_style_override("panel", style);
  auto* text = chip->make_child<Label>(std::to_string(amount));
  text->set_rect(Rect2(0, 0, m.width, 18));
  text->set_horizontal_alignment(HAlign::center);
  text->set_vertical_alignment(VAlign::center);
  text->set_clip_text(true);
  text->add_theme_font_size_override("font_size", m.font_size);
  text->add_theme_color_override("font_color", Palette::PAPER);
  text->set_mouse_filter(MouseFilter::ignore);
}

// The badge is a child of the page root, so position is in page coordinates. Returns null when
// there is no root.
Control* add_status_badge(Game& g, std::string_view id, int64_t amount, Vec2 position,
                          std::string_view combatant, float width) {
  Control* root = g.nodes.root.get();
  if (!root) return nullptr;
  auto* badge = root->make_child<Panel>("StatusBadge");
  badge->set_meta("status_id", MetaValue(std::string(id)));
  badge->set_meta("status_amount", amount);
  badge->set_rect(Rect2(position, Vec2(width, STATUS_BADGE_HEIGHT)));
  badge->set_mouse_filter(MouseFilter::stop);
  badge->set_tooltip_text(status_badge_tooltip(g, id));
  StyleFlat style = plain_box(with_alpha(Palette::PAPER, 0.88f), with_alpha(status_accent(id), 0.5f), 1);
  style.set_corner_radius_all(4);
  badge->add_theme_style_override("panel", style);
  // Asked while the badge is being built, before add_combatant_status records this build's
  // amounts.
  if (should_pulse_status_badge(g, combatant, id, amount)) pulse_status_badge(g, *badge);
  auto* icon = badge->make_child<InkCanvas>();
  icon->setup("status_icon", id);
  // The icon narrows with the badge but keeps its height: 26 wide in a badge of 38, 17 in one of
  // 24.
  icon->set_rect(Rect2(3, 3, std::min(26.0f, width - 7), 26));
  add_status_amount_chip(*badge, amount, width);
  return badge;
}

// Burn is counted first and is reduced by block; poison ignores block and takes from what burn
// leaves. With 20 HP, 5 block, 12 burn and 30 poison the result is 7 and 13. Each part is capped
// by the remaining HP, so the two never add up to more than the enemy has.
StatusDamagePreview enemy_status_damage_preview(const Game& g) {
  int64_t remaining = std::max<int64_t>(0, g.combat.enemy_hp);
  const int64_t burn = std::min(remaining, std::max<int64_t>(0, g.combat.enemy_burn - g.combat.enemy_block));
  remaining -= burn;
  const int64_t poison = std::min(remaining, std::max<int64_t>(0, g.combat.enemy_poison));
  return {burn, poison};
}

// The strip needs its size beforehand, since the segment copies its height. The
// "status_damage_segment" tag is what sync_enemy_status_damage_preview looks for when it moves
// segments.
Control* add_status_damage_segment(Control& strip, std::string_view status_id, int64_t amount, float x,
                                   float width, Color color) {
  auto* seg = strip.make_child<ColorRect>(color);
  seg->set_name("StatusDamageSegment");
  seg->set_meta(status_id, true);
  seg->set_meta("status_damage_segment", MetaValue(std::string(status_id)));
  seg->set_meta("status_amount", amount);
  seg->set_rect(Rect2(x, 0, width, strip.get_size().y));
  seg->set_mouse_filter(MouseFilter::ignore);
  return seg;
}

Control* add_enemy_status_damage_preview(Game& g, ProgressBar& bar, int64_t hp, int64_t max_hp) {
  const StatusDamagePreview p = enemy_status_damage_preview(g);
  // Nothing is drawn for a defeated enemy or when neither status would hurt. The test on max_hp
  // also guards the divisions below.
  if (hp <= 0 || max_hp <= 0 || (p.burn <= 0 && p.poison <= 0)) return nullptr;
  Control* root = g.nodes.root.get();
  if (!root) return nullptr;
  auto* strip = root->make_child<Control>("StatusDamagePreview");
  // One pixel is left free on each side so that the strip stays inside the bar's border.
  const Vec2 size{std::max(0.0f, bar.get_size().x - 2), std::max(0.0f, bar.get_size().y - 2)};
  strip->set_rect(Rect2(bar.get_position() + Vec2(1, 1), size));
  strip->set_mouse_filter(MouseFilter::ignore);
  // Clipping hides the part of a segment that is pushed past the left end when the bar's value
  // falls.
  strip->set_clip_contents(true);
  const auto max = static_cast<float>(max_hp);
  // Widths are shares of the maximum HP, the same scale as the bar: on a strip 200 wide with 50
  // maximum HP, 7 burn takes 28 pixels and 13 poison takes 52.
  const float burn_width = size.x * static_cast<float>(p.burn) / max;
  const float poison_width = size.x * static_cast<float>(p.poison) / max;
  // Burn goes in before poison because the sync walks the children in order from the right end of
  // the fill, and burn is taken first.
  if (burn_width > 0) add_status_damage_segment(*strip, "burn", p.burn, 0, burn_width, BURN_HP_PREVIEW);
  if (poison_width > 0)
    add_status_damage_segment(*strip, "poison", p.poison, 0, poison_width, POISON_HP_PREVIEW);
  // Both segments were created at x 0, and the bar got its value before the handler below exists,
  // so the first placement is made by hand.
  sync_enemy_status_damage_preview(bar.get_value(), strip, max_hp);
  Ref<Control> strip_ref(strip);
  bar.value_changed.connect(strip, "status_preview_follow", [strip_ref, max_hp](double value) {
    sync_enemy_status_damage_preview(value, strip_ref.get(), max_hp);
  });
  return strip;
}

// Lays the segments leftwards from the end of the bar's fill. On a strip 200 wide with value 20 of
// 50 the cursor starts at 80; a burn of 28 lands at 52 and a poison of 52 at 0. Only positions
// change, while the widths stay those of the build.
void sync_enemy_status_damage_preview(double value, Control* strip, int64_t max_hp) {
  if (!strip || max_hp <= 0) return;
  float cursor =
      strip->get_size().x * static_cast<float>(std::clamp(value / static_cast<double>(max_hp), 0.0, 1.0));
  for (Node* child : strip->get_children()) {
    auto* seg = dynamic_cast<Control*>(child);
    if (!seg || !seg->has_meta("status_damage_segment")) continue;
    cursor -= seg->get_size().x;
    seg->set_position({cursor, seg->get_position().y});
  }
}

// On a filled bar the text is light with a dark outline; on an empty one it is muted and the
// outline is dropped.
void style_hp_bar_text(Label& text, bool bar_empty) {
  text.add_theme_color_override("font_color", bar_empty ? Palette::MUTED : Palette::PAPER);
  text.add_theme_color_override("font_outline_color", with_alpha(Palette::INK, 0.8f));
  text.add_theme_constant_override("outline_size", bar_empty ? 0 : 2);
}

Label* add_hp_bar_text(Game& g, std::string_view text, const Rect2& rect, int font_size, bool bar_empty) {
  Label* label =
      add_label(g, text, rect, font_size, bar_empty ? Palette::MUTED : Palette::PAPER, HAlign::center);
  style_hp_bar_text(*label, bar_empty);
  // Raises the text over the bar and the damage strip, which cover the same area.
  label->set_z_index(1);
  return label;
}

// Rewrites the text whenever the bar's value changes. An animated bar passes through fractions,
// which are rounded: 41.6 with the suffix " / 50" reads "42 / 50". Negative values read 0.
void follow_hp_bar_value(ProgressBar& bar, Label& text, std::string prefix, std::string suffix) {
  Ref<Control> label_ref(&text);
  bar.value_changed.connect(&text, "hp_text_follow", [label_ref, prefix, suffix](double value) {
    auto* label = dynamic_cast<Label*>(label_ref.get());
    // An infinite or NaN value has no whole number to round to, so the old text stays.
    if (!label || !std::isfinite(value)) return;
    label->set_text(prefix + std::to_string(std::llround(std::max(0.0, value))) + suffix);
  });
}

void add_combatant_status(Game& g, bool is_enemy) {
  Control* root = g.nodes.root.get();
  if (!root) return;
  const Control* portrait = (is_enemy ? g.screen_refs.enemy_art_node : g.screen_refs.player_art_node).get();
  // Without a portrait the block falls back to a fixed centre for each side.
  const float centre_x =
      portrait ? portrait->get_position().x + portrait->get_size().x / 2 : (is_enemy ? 1010.0f : 270.0f);
  const float left = centre_x - COMBAT_STATUS_WIDTH / 2;
  const float top = COMBAT_STATUS_Y;
  // The player's HP belongs to the run, the enemy's to the combat.
  const int64_t hp = is_enemy ? g.combat.enemy_hp : g.run.player_hp;
  const int64_t max_hp = is_enemy ? get_int(g.combat.enemy, "max_hp", 1) : g.run.player_max_hp;

  Label* name = add_label(g, combatant_name(g, is_enemy), Rect2(left, top, COMBAT_STATUS_WIDTH, 28), 19,
                          Palette::INK, HAlign::center);
  name->set_name(is_enemy ? "EnemyStatusName" : "PlayerStatusName");

  auto* bar = root->make_child<ProgressBar>();
  bar->set_name(is_enemy ? "EnemyHpBar" : "PlayerHpBar");
  bar->set_rect(Rect2(left, top + 32, COMBAT_STATUS_WIDTH, 22));
  bar->set_mouse_filter(MouseFilter::ignore);
  bar->set_min(0);
  // At least 1, so a zero or missing maximum does not leave the bar with an empty range.
  bar->set_max(static_cast<double>(std::max<int64_t>(1, max_hp)));
  bar->set_value(static_cast<double>(std::max<int64_t>(0, hp)));
  bar->add_theme_style_override("background",
                                plain_box(with_alpha(Palette::PAPER_DARK, 0.75f), Palette::INK, 1));
  bar->add_theme_style_override("fill", plain_box(Palette::RED));
  (is_enemy ? g.screen_refs.enemy_hp_bar : g.screen_refs.player_hp_bar) = bar;
  // Comes after the bar has its rectangle and value, as the strip is placed from both.
  if (is_enemy) add_enemy_status_damage_preview(g, *bar, hp, max_hp);

  const char* word = !is_enemy && g.combat.priest_faith_active ? "信仰" : "生命";
  Label* hp_text = add_hp_bar_text(g, format_text("%s %d / %d", {localize_text(g, word), hp, max_hp}),
                                   Rect2(left, top + 32, COMBAT_STATUS_WIDTH, 22), 14);
  hp_text->set_name(is_enemy ? "EnemyHpText" : "PlayerHpText");
  // The prefix and suffix must spell the same text as the format above, including the spaces, or
  // the wording would jump at the first change of value.
  follow_hp_bar_value(*bar, *hp_text, localize_text(g, word) + " ", format_text(" / %d", {max_hp}));

  const std::vector<StatusBadgeEntry> entries = combatant_badge_entries(g, is_enemy);
  const std::string_view side = is_enemy ? "enemy" : "player";
  // The check also protects the row width: size() - 1 on an empty list would wrap round to a huge
  // number.
  if (!entries.empty()) {
    const float width = status_badge_width(entries.size());
    const float row =
        static_cast<float>(entries.size()) * width + kBadgeGap * static_cast<float>(entries.size() - 1);
    // Centres the row. Three badges of 38 take 120 pixels with their two gaps, and they start at
    // 0, 41 and 82 from this point.
    const float start = left + (COMBAT_STATUS_WIDTH - row) / 2;
    const float y = top + (is_enemy ? COMBAT_STATUS_BADGE_Y_OFFSET : PLAYER_COMBAT_STATUS_BADGE_Y_OFFSET);
    for (size_t i = 0; i < entries.size(); ++i)
      add_status_badge(g, entries[i].id, entries[i].amount,
                       {start + static_cast<float>(i) * (width + kBadgeGap), y}, side, width);
  }
  // Kept outside the branch, so an empty list is recorded too.
  remember_combatant_status_amounts(g, side, entries);
}

}  // namespace qv
