/*
 * Creates latency labels and rewrites their text and colour in place. The add functions store in
 * meta tags what a label stands for, and restyle reads the tags back, so no list of labels has to
 * be kept. An update walks the controls from a given parent or the page root and restyles the
 * tagged labels with values read afresh from the hooks.
 */
#include "shell/coop_latency.h"

#include "game/game.h"
#include "game/palette.h"
#include "platform/control.h"
#include "platform/controls/label.h"
#include "shell/localize_text.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

constexpr Color LATENCY_GREEN = rgb_hex(0x4f6b4b);

// A negative value means there is no measurement: -1 gives the heading and "--", 42 gives the
// heading and "42 ms".
std::string fill_ms(const Game& g, std::string_view head, int64_t ms) {
  const std::string h = localize_text(g, head);
  return ms < 0 ? h + " --" : h + " " + std::to_string(ms) + " ms";
}

void restyle(Game& g, Label& label) {
  // The primary tag wins if a label carries both kinds, and the member tags are then not read.
  if (label.has_meta(LATENCY_PRIMARY_TAG)) {
    label.set_text(multiplayer_primary_latency_text(g));
    label.add_theme_color_override("font_color", multiplayer_latency_color(g.hooks.primary_latency_ms(g)));
    return;
  }
  const bool local = label.get_meta_bool(LATENCY_LOCAL_TAG, false);
  const int64_t id = label.get_meta_int(LATENCY_MEMBER_TAG, 0);
  label.set_text(multiplayer_latency_text(g, id, local));
  label.add_theme_color_override(
      "font_color", local ? LATENCY_GREEN : multiplayer_latency_color(g.hooks.latency_for_member(g, id)));
}

// Descends only through Control children, so a label below a plain Node is not reached.
void walk(Game& g, Control& c) {
  if (auto* label = dynamic_cast<Label*>(&c);
      label && (label->has_meta(LATENCY_MEMBER_TAG) || label->has_meta(LATENCY_PRIMARY_TAG))) {
    restyle(g, *label);
  }
  for (Node* child : c.get_children()) {
    if (auto* cc = dynamic_cast<Control*>(child)) walk(g, *cc);
  }
}

}  // namespace

std::string multiplayer_latency_text(const Game& g, int64_t member_id, bool is_local) {
  if (is_local) return localize_text(g, "本机");
  const int64_t ms = g.hooks.latency_for_member(g, member_id);
  return fill_ms(g, "延迟", ms);
}

std::string multiplayer_primary_latency_text(const Game& g) {
  return fill_ms(g, g.hooks.is_host(g) ? "队伍延迟" : "房主延迟", g.hooks.primary_latency_ms(g));
}

// Both limits are inclusive: 80 is green, 81 and 160 are gold, 161 is red. Negatives are caught
// first, or they would pass as green.
Color multiplayer_latency_color(int64_t ms) {
  if (ms < 0) return Palette::MUTED;
  if (ms <= LATENCY_GOOD_MS) return LATENCY_GREEN;
  if (ms <= LATENCY_FAIR_MS) return Palette::GOLD;
  return Palette::RED;
}

Label* add_multiplayer_latency_label(Game& g, int64_t member_id, bool is_local, const Rect2& rect,
                                     Control* parent, HAlign align) {
  Label* label = add_label(g, "", rect, 12, Palette::MUTED, align, parent);
  if (!label) return nullptr;
  // The tags go on before restyle, which chooses text and colour by them.
  label->set_meta(LATENCY_MEMBER_TAG, member_id);
  label->set_meta(LATENCY_LOCAL_TAG, MetaValue(is_local));
  restyle(g, *label);
  return label;
}

Label* add_multiplayer_live_latency_hud(Game& g) {
  if (g.run.game_mode != "multiplayer" || !g.run.run_active || !g.hooks.is_in_lobby(g)) return nullptr;
  Label* label = add_label(g, "", Rect2(920, 64, 320, 18), 12, Palette::MUTED, HAlign::right);
  if (!label) return nullptr;
  label->set_meta(LATENCY_PRIMARY_TAG, true);
  restyle(g, *label);
  return label;
}

void update_multiplayer_latency_labels(Game& g, Control* parent) {
  Control* from = parent ? parent : g.nodes.root.get();
  if (from) walk(g, *from);
}

}  // namespace qv
