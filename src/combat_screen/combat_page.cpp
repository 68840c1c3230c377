/*
 * Builds the combat page from the state in Game, either in place over the portraits already on
 * screen or after a full clear of the old screen. build_combat_page decides which:
 * begin_combat_layout_reuse sweeps the root and hands back RetainedPortraits, which the enemy and
 * party builders then reuse slot by slot or free. Results are published through g.screen_refs, and
 * later steps read them back: the familiar and the aura take their place from portrait refs, so
 * portraits must be placed first. Values such as pile counts and disabled states are read once, at
 * build time.
 */
#include "combat_screen/combat_page.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "combat/enemy_party.h"
#include "combat/familiars.h"
#include "combat/ninja_escape.h"
#include "combat/turn_cycle.h"
#include "combat_screen/card_cost_display.h"
#include "combat_screen/combatant_status.h"
#include "combat_screen/control_animations.h"
#include "combat_screen/drag_drop.h"
#include "combat_screen/hand_fan.h"
#include "combat_screen/ink_drop_zone.h"
#include "combat_screen/intent_panel.h"
#include "combat_screen/party_status.h"
#include "combat_screen/pile_viewer.h"
#include "combat_screen/status_aura.h"
#include "content/game_data.h"
#include "core/log.h"
#include "core/math_util.h"
#include "core/text_format.h"
#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/range.h"
#include "platform/task.h"
#include "render/ink_canvas.h"
#include "shell/controller_devices.h"
#include "shell/coop_latency.h"
#include "shell/run_header.h"
#include "shell/screens.h"
#include "shell/tutorial.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// Both portraits stand on the same bottom line, their centres COMBAT_SIDE_OFFSET to the left and
// right of x = 640; the half width turns each centre into a left edge.
constexpr Vec2 kPlayerPortraitAt{640 - COMBAT_SIDE_OFFSET - COMBAT_PORTRAIT_SIZE.x / 2,
                                 COMBAT_PORTRAIT_BOTTOM - COMBAT_PORTRAIT_SIZE.y};
constexpr Vec2 kEnemyPortraitAt{640 + COMBAT_SIDE_OFFSET - COMBAT_PORTRAIT_SIZE.x / 2,
                                COMBAT_PORTRAIT_BOTTOM - COMBAT_PORTRAIT_SIZE.y};
// The centre of the lone enemy's portrait, which enemy_formation_rect also uses, so a formation is
// centred on the spot where a single enemy would stand.
constexpr float kEnemyCentreX = 640 + COMBAT_SIDE_OFFSET;

// Font sizes the Part leaves open, judged on the rendered page.
struct PageFonts {
  int member_name = 16;
  int member_hp = 13;
  int member_line = 13;
  int party_name = 15;
  int party_hp = 12;
  int party_state = 12;
  int familiar_plate = 13;
  int familiar_plate_coop = 11;
  int sync_status = 16;
  int action_button = 20;
  int pile_button = 15;
};
constexpr PageFonts kFonts;

// An empty ref, a node already queued for deletion or a control of another type gives null, and
// place_portrait then makes a new canvas. Reusing a queued node would leave the page with a
// portrait that soon disappears.
InkCanvas* as_canvas(const Ref<Control>& ref) {
  Control* c = ref.get();
  return c && !c->is_queued_for_deletion() ? dynamic_cast<InkCanvas*>(c) : nullptr;
}

// Null and already queued nodes are ignored, so the cleanup loops can pass refs without checking
// them first.
void free_control(Control* c) {
  if (c && !c->is_queued_for_deletion()) c->queue_free();
}

// True for nodes the sweep in begin_combat_layout_reuse must leave alone: those marked with the
// meta flag, and the shell nodes listed here, compared by address. Unset shell refs are skipped.
bool survives_teardown(const Node* n, const Game& g) {
  if (n->get_meta_bool("persistent_multiplayer_ui")) return true;
  const Node* keep[] = {
      g.nodes.game_canvas_layout.get(),   g.nodes.pause_hotkey.get(), g.nodes.background_music_player.get(),
      g.nodes.card_sfx_root.get(),        g.nodes.ui_sfx_root.get(),  g.nodes.game_sfx_root.get(),
      g.nodes.page_transition_layer.get()};
  return std::any_of(std::begin(keep), std::end(keep), [n](const Node* k) { return k && k == n; });
}

// The enemy id is part of the variant, so two enemies that share the same art still count as
// different and make place_portrait set the canvas up again. A record without "art" and the id
// "fox" gives "wraith|fox".
std::string enemy_variant(const Value& record, std::string_view enemy_id) {
  return get_string(record, "art", "wraith") + "|" + std::string(enemy_id);
}

// Reuses a retained portrait (set up again when kind or variant differ) or makes a new one, which
// is added to the root unless `defer` keeps it for the caller.
InkCanvas* place_portrait(Game& g, InkCanvas* retained, std::string_view kind, std::string_view variant,
                          const Rect2& rect, std::unique_ptr<InkCanvas>* defer = nullptr) {
  InkCanvas* canvas = retained;
  if (canvas) {
    // Setup is skipped when a kept canvas already shows the right kind and variant.
    if (canvas->kind() != kind || canvas->variant() != variant) canvas->setup(kind, variant);
  } else {
    auto made = std::make_unique<InkCanvas>();
    made->setup(kind, variant);
    // The raw pointer is taken before ownership moves to the root or to `defer`; the canvas itself
    // stays where it is, so the pointer remains usable afterwards.
    canvas = made.get();
    if (defer) {
      *defer = std::move(made);
    } else {
      g.nodes.root->add_child(std::move(made));
    }
  }
  canvas->set_name(std::string(kind == "enemy" ? "EnemyPortrait" : "PlayerPortrait"));
  canvas->set_rect(rect);
  // A reused portrait may still carry the faded look of a fallen member, so opacity is reset here.
  // Callers that want it dimmed must do so after this call.
  canvas->set_modulate(Color(1, 1, 1, 1));
  return canvas;
}

// A selected character that is not in the character table falls back to the plain "player"
// drawing.
std::string player_portrait_kind(const Game& g) {
  return GameData::CHARACTERS().contains(g.run.selected_character) ? g.run.selected_character : "player";
}

StyleFlat bar_box(Color fill, Color border = Color(0, 0, 0, 0), float width = 0) {
  StyleFlat s;
  s.bg_color = fill;
  s.border_color = border;
  s.set_border_width_all(width);
  return s;
}

// Keeps the range valid for bad input: a max of 0 and a value of -5 give a bar from 0 to 1
// standing at 0.
ProgressBar* add_bar(Game& g, const Rect2& rect, int64_t max, int64_t value, Color fill) {
  auto* bar = g.nodes.root->make_child<ProgressBar>();
  bar->set_rect(rect);
  bar->set_mouse_filter(MouseFilter::ignore);
  bar->set_min(0);
  bar->set_max(static_cast<double>(std::max<int64_t>(1, max)));
  bar->set_value(static_cast<double>(std::max<int64_t>(0, value)));
  bar->add_theme_style_override("background",
                                bar_box(with_alpha(Palette::PAPER_DARK, 0.75f), Palette::INK, 1));
  bar->add_theme_style_override("fill", bar_box(fill));
  return bar;
}

// Lays one member's target button, name, HP bar and intent line out from the portrait's rect, so
// the portrait must already have its final place. Current HP comes from the member itself, while
// name and max HP come from its nested "enemy" record.
void add_enemy_party_member_display(Game& g, int index, Control& portrait, const Value& member) {
  const Value& record = member.is_object() ? get_dict(member, "enemy") : Value::object();
  const int64_t hp = get_int(member, "enemy_hp", 0);
  const int64_t max_hp = get_int(record, "max_hp", 1);
  const bool alive = hp > 0;
  const bool active = index == g.combat.active_enemy_index;
  const std::string name = localize_text(g, get_string(record, "name", "敌人"));
  const Rect2 r = portrait.get_rect();

  auto* target = g.nodes.root->make_child<Button>();
  target->set_name("EnemyTargetButton");
  // The button covers the whole portrait, so each state gets an empty style; otherwise the theme's
  // button look would be drawn over the art.
  for (const char* look : {"normal", "hover", "pressed", "hover_pressed", "disabled", "focus"})
    target->add_theme_style_override(look, StyleEmpty{});
  target->set_rect(r);
  target->set_z_index(ENEMY_TARGET_BUTTON_DRAW_ORDER);
  target->set_default_cursor_shape(CursorShape::pointing_hand);
  target->set_focus_mode(FocusMode::none);
  target->set_meta(CONTROLLER_FOCUS_EXCLUDED, true);  // with the pad, cards go to the active enemy
  target->set_tooltip_text(format_text(localize_text(g, "选择目标：%s"), {name}));
  target->set_disabled(!alive);
  target->set_meta("enemy_party_index", index);
  Game* game = &g;
  // The callback keeps the member's position in the party, not its identity, so the page has to be
  // rebuilt if the party's order changes. The Game pointer must outlive the button.
  target->pressed.connect(target, "select_target", [game, index] { select_enemy_target(*game, index); });

  Label* name_label = add_label(g, name, Rect2(r.position.x, COMBAT_STATUS_Y, r.size.x, 28),
                                kFonts.member_name, active ? Palette::GOLD : Palette::INK, HAlign::center);
  name_label->set_name("EnemyMemberName");
  name_label->set_tooltip_text(name);
  ProgressBar* bar = add_bar(g, Rect2(r.position.x, COMBAT_STATUS_Y + 32, r.size.x, 22), max_hp, hp,
                             alive ? Palette::RED : Palette::MUTED);
  bar->set_name("EnemyMemberHpBar");
  Label* hp_text =
      add_hp_bar_text(g, format_text("%d / %d", {hp, max_hp}),
                      Rect2(r.position.x, COMBAT_STATUS_Y + 32, r.size.x, 22), kFonts.member_hp, !alive);
  // The suffix repeats the " / max" part of the text built above, so the label keeps the same form
  // when it follows the bar. The co-op bars use the same call without the spaces.
  follow_hp_bar_value(*bar, *hp_text, "", format_text(" / %d", {max_hp}));
  const std::string line =
      alive ? intent_summary(g, enemy_party_member_intent(member)) : localize_text(g, "已倒下");
  Label* line_label = add_label(g, line, Rect2(r.position.x, COMBAT_STATUS_Y + 56, r.size.x, 20),
                                kFonts.member_line, alive ? Palette::RED : Palette::MUTED, HAlign::center);
  line_label->set_name("EnemyMemberLine");
  line_label->set_tooltip_text(line);
  // There is a single enemy_hp_bar ref, so in a formation it names the active member's bar only.
  if (active) g.screen_refs.enemy_hp_bar = bar;
}

// Step 8: the formation or the lone enemy. A lone enemy's new portrait is handed back unadded.
void add_enemy_side(Game& g, RetainedPortraits& retained, std::unique_ptr<InkCanvas>& lone_pending) {
  // More than one party entry means a formation, even when some members have fallen; otherwise the
  // lone enemy is drawn from g.combat.enemy rather than from the party list.
  const auto& party = g.combat.enemy_party;
  if (party.size() > 1) {
    const int n = static_cast<int>(std::min(party.size(), ENEMY_PARTY_MAX_SIZE));
    for (int i = 0; i < n; ++i) {
      const Value& member = party[static_cast<size_t>(i)];
      const Value record = member.is_object() ? get_dict(member, "enemy") : Value::object();
      // Old portraits are matched by slot, not by enemy. If another enemy now holds the slot, the
      // variant check in place_portrait sets the canvas up again.
      InkCanvas* kept =
          i < static_cast<int>(retained.formation.size()) ? as_canvas(retained.formation[i]) : nullptr;
      InkCanvas* portrait =
          place_portrait(g, kept, "enemy", enemy_variant(record, get_string(member, "enemy_id")),
                         enemy_formation_rect(i, n));
      // Must come after place_portrait, which resets the opacity to full.
      if (get_int(member, "enemy_hp", 0) <= 0) portrait->set_modulate(Color(1, 1, 1, FALLEN_MEMBER_OPACITY));
      g.screen_refs.enemy_party_art_nodes.emplace_back(portrait);
      add_enemy_party_member_display(g, i, *portrait, member);
      if (i == g.combat.active_enemy_index) g.screen_refs.enemy_art_node = portrait;
    }
    // Frees portraits of slots that no longer exist: with four kept and three members now, only
    // index 3 goes.
    for (size_t i = static_cast<size_t>(n); i < retained.formation.size(); ++i)
      free_control(retained.formation[i].get());
    // A lone enemy that split: its portrait goes.
    Control* lone = retained.enemy.get();
    // The retained enemy can be the same node as one of the formation portraits, since
    // enemy_art_node points at the active member's canvas. Freeing it without this check would
    // remove a portrait that was just reused.
    const bool lone_is_member =
        std::any_of(g.screen_refs.enemy_party_art_nodes.begin(), g.screen_refs.enemy_party_art_nodes.end(),
                    [lone](const Ref<Control>& r) { return r.get() == lone; });
    if (!lone_is_member) free_control(lone);
    return;
  }
  // The retained active portrait is reused; any other formation portrait goes.
  InkCanvas* kept = as_canvas(retained.enemy);
  // When nothing usable was kept, `kept` is null and each formation portrait is freed.
  for (const Ref<Control>& r : retained.formation)
    if (r.get() != kept) free_control(r.get());
  // `lone_pending` is filled only when a new canvas had to be made. A reused one is already under
  // the root, so the caller has nothing to add.
  InkCanvas* portrait = place_portrait(g, kept, "enemy", enemy_variant(g.combat.enemy, g.combat.enemy_id),
                                       Rect2(kEnemyPortraitAt, COMBAT_PORTRAIT_SIZE), &lone_pending);
  g.screen_refs.enemy_art_node = portrait;
}

// Draws up to three members in slots 205 apart, so the portraits start at x = 30, 235 and 440. The
// caller clears player_art_node first; it is set again only if the local player is among the
// members drawn.
void add_multiplayer_party_display(Game& g, RetainedPortraits& retained) {
  const std::vector<LobbyMember> members = g.hooks.members(g);
  const int64_t local_id = g.hooks.local_steam_id(g);
  const int n = static_cast<int>(std::min<size_t>(3, members.size()));
  for (int i = 0; i < n; ++i) {
    const LobbyMember& m = members[static_cast<size_t>(i)];
    const bool local = m.steam_id == local_id;
    const PartyMemberStatus s = multiplayer_party_member_status(g, m, local);
    const float fi = static_cast<float>(i);
    InkCanvas* kept = i < static_cast<int>(retained.party.size()) ? as_canvas(retained.party[i]) : nullptr;
    InkCanvas* portrait = place_portrait(g, kept, s.character, "", Rect2(30 + 205 * fi, 158, 175, 238));
    // Replaces the "PlayerPortrait" name that place_portrait gives to any kind other than "enemy".
    portrait->set_name("PartyPortrait");
    g.screen_refs.multiplayer_party_art_nodes.emplace_back(portrait);
    if (local) g.screen_refs.player_art_node = portrait;

    const float x = 32 + 205 * fi;
    const std::string name = local ? m.name + localize_text(g, " · 我") : m.name;
    add_label(g, name, Rect2(x, 391, 171, 24), kFonts.party_name, local ? Palette::BLUE_GRAY : Palette::INK,
              HAlign::center);
    ProgressBar* bar = add_bar(g, Rect2(x, 417, 171, 18), s.max_hp, s.hp, with_alpha(Palette::RED, 0.9f));
    bar->set_name("PartyHpBar");
    Label* hp_text = add_hp_bar_text(g, format_text("%d/%d", {s.hp, s.max_hp}), Rect2(x, 417, 171, 18),
                                     kFonts.party_hp, s.hp <= 0);
    style_party_hp_text(*hp_text, s);
    follow_hp_bar_value(*bar, *hp_text, "", format_text("/%d", {s.max_hp}));
    Label* state_label = add_label(g, multiplayer_party_state_text(g, s), Rect2(x, 438, 171, 20),
                                   kFonts.party_state, Palette::MUTED, HAlign::center);
    // The portrait carries its bar and labels as packed handles, not pointers, so
    // party_tagged_control can look them up later through the node registry.
    portrait->set_meta("party_hp_bar", packed_handle(bar));
    portrait->set_meta("party_hp_label", packed_handle(hp_text));
    portrait->set_meta("party_state_label", packed_handle(state_label));
    add_multiplayer_latency_label(g, m.steam_id, local, Rect2(x, 460, 171, 18));
    if (local) g.screen_refs.player_hp_bar = bar;
  }
  for (size_t i = static_cast<size_t>(n); i < retained.party.size(); ++i)
    free_control(retained.party[i].get());
}

// Places the witch's familiar beside the player's portrait, which must already be placed. Other
// characters, an empty familiar id or a missing portrait add nothing.
void add_witch_familiar_companion(Game& g) {
  // Cleared before the early return, so that a page without a familiar does not keep a ref to an
  // old one.
  g.screen_refs.player_familiar_art_node = {};
  Control* portrait = g.screen_refs.player_art_node.get();
  const std::string& id = g.combat.witch_familiar;
  if (g.run.selected_character != "witch" || id.empty() || !portrait) return;
  const bool coop = is_multiplayer(g);
  const Vec2 ps = portrait->get_size();
  const Vec2 size = coop ? Vec2(76, 94) : Vec2(116, 126);
  // The familiar straddles the portrait's right edge and ends 7 above its bottom in both modes:
  // -101 + 94 in co-op and -133 + 126 alone.
  const Vec2 offset = coop ? Vec2(ps.x - 43, ps.y - 101) : Vec2(ps.x - 25, ps.y - 133);
  auto* familiar = g.nodes.root->make_child<InkCanvas>();
  familiar->set_name("FamiliarCompanion");
  familiar->setup("familiar_companion", id);
  familiar->set_rect(Rect2(portrait->get_position() + offset, size));
  familiar->set_z_index(portrait->get_z_index() + FAMILIAR_DRAW_ORDER_ABOVE_PORTRAIT);
  // The familiar takes the pointer so that its tooltip can show, while the name plate on top of it
  // ignores the pointer and does not block it.
  familiar->set_mouse_filter(MouseFilter::stop);
  const std::string name = localize_text(g, witch_familiar_name(id));
  familiar->set_tooltip_text(name + "\n" + localize_text(g, witch_familiar_description(g, id)));
  const float plate_h = coop ? 20 : 24;
  auto* plate = familiar->make_child<Panel>("FamiliarNamePlate");
  // Inset by 3 at the left and right and by 2 at the bottom. The label below uses the same size
  // but starts at 0, 0 because its position is relative to the plate.
  plate->set_rect(Rect2(3, size.y - plate_h - 2, size.x - 6, plate_h));
  plate->set_mouse_filter(MouseFilter::ignore);
  StyleFlat style = bar_box(with_alpha(Palette::PAPER, 0.94f), rgb_hex(0x6b4d72), 1);
  style.set_corner_radius_all(3);
  plate->add_theme_style_override("panel", style);
  add_label(g, name, Rect2(0, 0, size.x - 6, plate_h),
            coop ? kFonts.familiar_plate_coop : kFonts.familiar_plate, Palette::INK, HAlign::center, plate);
  g.screen_refs.player_familiar_art_node = familiar;
}

void add_combat_pile_buttons(Game& g) {
  struct PileButton {
    const char* name;
    size_t count;
    Color accent;
    bool (*show)(Game&);
    Ref<Control> ScreenRefs::*ref;
  };
  // Each row names the ScreenRefs member its button is stored in, so one loop can fill three
  // different refs. The counts are those at build time.
  const PileButton piles[] = {
      {"抽牌堆", g.combat.draw_pile.size(), Palette::BLUE_GRAY, show_draw_pile,
       &ScreenRefs::combat_draw_pile_button},
      {"弃牌堆", g.combat.discard_pile.size(), Palette::MUTED, show_discard_pile,
       &ScreenRefs::combat_discard_pile_button},
      {"已消耗牌堆", g.combat.exhaust_pile.size(), Palette::RED, show_exhaust_pile,
       &ScreenRefs::combat_exhaust_pile_button},
  };
  Game* game = &g;
  float y = 588;
  for (const PileButton& p : piles) {
    // Copied out of the row so that the click callback holds the function pointer itself; the
    // table is gone once this method returns.
    auto show = p.show;
    Button* b = add_button(
        g, localize_text(g, p.name) + " " + std::to_string(p.count), Rect2(18, y, 140, 36),
        [game, show] { show(*game); }, p.accent, nullptr, kFonts.pile_button);
    // The kit's margins would grow a 36-high button; these keep the stated height.
    for (const char* look : {"normal", "hover", "pressed", "hover_pressed", "focus", "disabled"}) {
      Style style = b->get_theme_style(look);
      // Only flat styles have margins to change here; any other look is left as the kit made it.
      if (StyleFlat* flat = style.flat()) {
        flat->content_margin = {6, 2, 6, 2};
        b->add_theme_style_override(look, style);
      }
    }
    // Set again after the margins shrink, because the button may already have grown to fit the
    // kit's larger ones.
    b->set_size({140, 36});
    b->set_z_index(COMBAT_PILE_BUTTON_DRAW_ORDER);
    b->set_tooltip_text(localize_text(g, p.name));
    g.screen_refs.*p.ref = b;
    // 36 of height plus a gap of 6 puts the buttons at y = 588, 630 and 672.
    y += 42;
  }
}

// Builds the card drop zone hidden and with an empty label; it is reached later through the two
// refs stored at the end. Whether a drop is accepted and what it does are left to
// can_drop_combat_card and drop_combat_card.
void add_drop_hint_panel(Game& g) {
  auto* zone = g.nodes.root->make_child<InkDropZone>();
  zone->set_name("DragTargetPanel");
  zone->set_rect(CARD_DROP_ZONE);
  zone->set_z_index(DROP_HINT_DRAW_ORDER);
  StyleFlat style = bar_box(with_alpha(Palette::PAPER, 0.08f), Palette::RED, 3);
  style.set_corner_radius_all(3);
  zone->add_theme_style_override("panel", style);
  Game* game = &g;
  zone->validator = [game](Vec2 at, const Value& data) { return can_drop_combat_card(*game, at, data); };
  zone->drop_handler = [game](Vec2 at, const Value& data) { drop_combat_card(*game, at, data); };
  Label* label = add_label(g, "", Rect2(62, 126, 286, 54), 20, Palette::RED, HAlign::center, zone);
  label->set_name("DragTargetLabel");
  zone->hide();
  g.screen_refs.drag_target_panel = zone;
  g.screen_refs.drag_target_label = label;
}

void add_action_buttons(Game& g) {
  Game* game = &g;
  const bool coop = is_multiplayer(g);
  // Escape is offered to the ninja in solo play only; in other cases the ref is not set here.
  if (!coop && g.run.selected_character == "ninja") {
    Button* escape = add_button(
        g, "逃遁", Rect2(1085, 552, 155, 58), [game] { spawn(use_ninja_escape(*game)); }, Palette::BLUE_GRAY,
        nullptr, kFonts.action_button);
    escape->set_name("CombatEscapeButton");
    escape->set_disabled(g.combat.combat_animating || !ninja_escape_allowed(g));
    // The text holds a literal "50%" as well as "%d", so only the placeholder is swapped and no
    // formatter has to interpret the other percent sign.
    escape->set_tooltip_text(replace_count_placeholder(
        localize_text(g, "Boss 战无法逃遁；逃遁仅获得 50% 金币和 2 张卡牌，精英不掉落印记（剩余 %d 次）"),
        g.run.ninja_escape_uses_remaining));
    g.screen_refs.combat_escape_button = escape;
  }
  const bool ready = g.multiplayer.multiplayer_local_turn_ready;
  // In co-op the party chat's strip starts at y 676: the button stands clear of it.
  const Rect2 end_turn_rect(1085, coop ? 612.0f : 622.0f, 155, 58);
  Button* end_turn = add_button(
      g, ready ? "已结束" : "结束回合", end_turn_rect, [game] { spawn(end_player_turn(*game)); },
      Palette::RED, nullptr, kFonts.action_button);
  end_turn->set_name("CombatEndTurnButton");
  // The ready and defeated flags are read without asking for co-op, so they must be false in a
  // solo run or the turn could not be ended. The state is fixed at build time; a later change
  // needs a new build or an update through the ref.
  end_turn->set_disabled(g.combat.combat_animating || ready || g.multiplayer.multiplayer_player_defeated);
  end_turn->set_tooltip_text(
      localize_text(g, coop ? "等待全队结束回合后，敌人对所有角色行动" : "让敌人执行当前意图"));
  g.screen_refs.combat_end_turn_button = end_turn;
}

}  // namespace

// Packs the index into the high 32 bits and the generation into the low 32, so that a node handle
// fits in one integer meta value. Index 5 with generation 2 becomes 5 * 2^32 + 2 = 21474836482.
// The index is widened before the shift, since shifting a 32-bit value by 32 is undefined.
int64_t packed_handle(const Node* node) {
  const NodeHandle h = handle_of(node);
  return static_cast<int64_t>((static_cast<uint64_t>(h.index) << 32) | h.generation);
}

// The reverse of packed_handle for a tag stored on a portrait. Gives null when the tag is absent
// or the handle does not resolve to a Control, so callers must check the result.
Control* party_tagged_control(const Control& portrait, std::string_view tag) {
  if (!portrait.has_meta(tag)) return nullptr;
  const auto packed = static_cast<uint64_t>(portrait.get_meta_int(tag));
  const NodeHandle h{static_cast<uint32_t>(packed >> 32), static_cast<uint32_t>(packed & 0xffffffffu)};
  return dynamic_cast<Control*>(node_registry::resolve(h));
}

// Members stand in a row with gaps of 16, centred on the enemy side and sharing one bottom line.
// With a full portrait width of 200 and three members, each is 120 wide and the row is 3 * 120 + 2
// * 16 = 392, so the left edges lie at -196, -60 and +76 from the centre.
Rect2 enemy_formation_rect(int index, int count) {
  const float scale = count == 2 ? 0.85f : 0.6f;
  const Vec2 size = COMBAT_PORTRAIT_SIZE * scale;
  const float width = static_cast<float>(count) * size.x + 16 * static_cast<float>(count - 1);
  return {kEnemyCentreX - width / 2 + static_cast<float>(index) * (size.x + 16),
          COMBAT_PORTRAIT_BOTTOM - size.y, size.x, size.y};
}

// Replaces the first "%d" only; text without one comes back unchanged.
std::string replace_count_placeholder(std::string text, int64_t count) {
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return text;
}

// Works out what a member will do on its current turn from its record's pattern, without changing
// the turn counter.
Value enemy_party_member_intent(const Value& member) {
  const Value record = member.is_object() ? get_dict(member, "enemy") : Value::object();
  Value pattern = get_array(record, "pattern");
  const Value waiting = Value{{"kind", "special"}, {"label", "等待"}};
  // Besides giving an idle enemy something to show, this keeps the modulo below from dividing by
  // zero.
  if (pattern.empty()) return waiting;
  // A negative turn would give a negative index, so it counts as turn 0.
  const int64_t turn = std::max<int64_t>(0, get_int(member, "enemy_turn", 0));
  if (get_string(record, "boss_mode") == "ink_sun") {
    const double ratio = static_cast<double>(get_int(member, "enemy_hp", 0)) /
                         static_cast<double>(std::max<int64_t>(1, get_int(record, "max_hp", 1)));
    const Value phase3 = get_array(record, "phase3_pattern");
    const Value phase2 = get_array(record, "phase2_pattern");
    // The lowest phase is tested first, as its HP range lies inside the next one. At 30 of 100 HP
    // phase 3 applies, at 50 phase 2 and at 70 the base pattern. With no phase 3 pattern, 30 of
    // 100 falls through to phase 2. The turn count carries on across a phase change.
    if (ratio <= 0.33 && !phase3.empty()) {
      pattern = phase3;
    } else if (ratio <= 0.66 && !phase2.empty()) {
      pattern = phase2;
    }
  }
  const auto size = static_cast<int64_t>(pattern.size());
  int64_t index = turn % size;
  // Odd passes through the pattern run backwards. With three steps, turns 0 to 5 give 0, 1, 2, 2,
  // 1, 0, so the step at each end is played twice in a row.
  if (get_bool(record, "reverse_each_cycle") && (turn / size) % 2 == 1) index = size - 1 - index;
  Value step = pattern[static_cast<size_t>(index)];
  // A malformed entry becomes an empty object, so the scaling below finds no keys and the caller
  // still gets an object.
  if (!step.is_object()) step = Value::object();
  const double scale = get_float(record, "party_power_scale", 1.0);
  // Only a scale below 1 has an effect, with a small margin for rounding error. A value of 7 at
  // 0.6 gives 4.2 and becomes 4; a value of 1 at 0.3 rounds to 0 and is raised to 1. Keys the step
  // lacks are not added.
  if (scale < 0.999) {
    for (const char* key : {"value", "block"}) {
      if (has(step, key))
        step[key] = std::max<int64_t>(1, round_half_away(static_cast<double>(get_int(step, key, 0)) * scale));
    }
  }
  return step;
}

// Reuse needs the previous build to have finished, combat to be the current screen, no listed
// overlay to be open and both main portraits to be alive. This check changes nothing, so a refusal
// leaves the page as it was.
bool combat_layout_can_be_reused(const Game& g) {
  const ScreenRefs& r = g.screen_refs;
  if (!g.screens.combat_layout_reuse_allowed || g.shell.current_screen != ScreenId::combat) return false;
  if (r.combat_exhaust_choice_overlay.is_valid() || r.deck_overlay.is_valid() || r.pause_overlay.is_valid() ||
      r.tutorial_overlay.is_valid())
    return false;
  if (!r.player_art_node.is_valid() || !r.enemy_art_node.is_valid()) return false;
  if (is_multiplayer(g)) {
    // Uses the same limit of three as add_multiplayer_party_display; a longer member list compared
    // in full would never match the portraits drawn.
    const size_t expected = std::min<size_t>(3, g.hooks.members(g).size());
    if (r.multiplayer_party_art_nodes.size() != expected) return false;
  }
  return true;
}

// Keeps the background, drift layer and portraits and queues the other root children for deletion,
// apart from those that survive a teardown. It can still return false after the sweep, so the
// caller must then discard `retained` and clear the whole screen.
bool begin_combat_layout_reuse(Game& g, RetainedPortraits& retained) {
  if (!combat_layout_can_be_reused(g)) return false;
  g.hooks.close_controller_bindings(g);
  g.hooks.sync_background_music_for_screen(g);
  g.hooks.restore_active_drag_card(g);
  // The typed chat text is saved before the sweep, so the draft does not depend on the input
  // control surviving it. When there is no text to read, the earlier draft stays.
  if (std::optional<std::string> draft = g.hooks.chat_input_text(g))
    g.screens.multiplayer_chat_draft = *draft;

  ScreenRefs& r = g.screen_refs;
  // These refs name parts that the rebuild makes again. They are emptied first so that nothing
  // reaches a control waiting to be freed, or one that this build does not recreate.
  for (Ref<Control>* dropped :
       {&r.drag_target_panel, &r.drag_target_label, &r.enemy_hp_bar, &r.enemy_status_aura,
        &r.enemy_intent_display, &r.passive_icon, &r.combat_deck_button, &r.combat_draw_pile_button,
        &r.combat_discard_pile_button, &r.combat_exhaust_pile_button, &r.combat_end_turn_button,
        &r.combat_escape_button, &r.combat_settings_button, &r.combat_energy_display, &r.run_relic_display,
        &r.card_keyword_popup, &r.card_keyword_source, &r.player_familiar_art_node})
    *dropped = {};
  g.screens.active_drag_data = Value::object();
  r.hand_buttons.clear();

  // Copied before the lists in screen_refs are rewritten. The order has to match the fields:
  // player, enemy, formation, party.
  retained = {r.player_art_node, r.enemy_art_node, r.enemy_party_art_nodes, r.multiplayer_party_art_nodes};
  auto is_retained = [&retained](const Node* n) {
    if (n == retained.player.get() || n == retained.enemy.get()) return true;
    for (const auto* list : {&retained.formation, &retained.party})
      for (const Ref<Control>& ref : *list)
        if (ref.get() == n) return true;
    return false;
  };

  bool background_found = false;
  bool drift_found = false;
  Control* root = g.nodes.root.get();
  // Without a root the list is empty, no background is found and the method returns false below.
  for (Node* child : root ? root->get_children() : std::vector<Node*>{}) {
    if (child->is_queued_for_deletion() || survives_teardown(child, g)) continue;
    if (auto* canvas = dynamic_cast<InkCanvas*>(child)) {
      // Kind, variant and the meta flag must all match, so another screen's background is swept
      // away and the reuse then fails.
      if (canvas->kind() == "background" && canvas->variant() == "combat" &&
          canvas->get_meta_bool("viewport_background")) {
        background_found = true;
        continue;
      }
      if (canvas->kind() == "ink_drift" && canvas->get_meta_bool("ink_drift_layer")) {
        drift_found = true;
        continue;
      }
    }
    if (is_retained(child)) continue;
    child->queue_free();
  }
  // Without the background or either main portrait there is no page to build on. Clearing the flag
  // keeps later calls from trying again until a build has completed.
  if (!background_found || !retained.player.is_valid() || !retained.enemy.is_valid()) {
    g.screens.combat_layout_reuse_allowed = false;
    return false;
  }
  r.player_art_node = retained.player;
  r.enemy_art_node = retained.enemy;
  auto drop_gone = [](std::vector<Ref<Control>>& list) {
    // Removing dead refs moves later ones down a slot. That does no harm, since place_portrait
    // compares kind and variant before it reuses a canvas.
    std::erase_if(list, [](const Ref<Control>& ref) { return !ref.is_valid(); });
  };
  drop_gone(retained.formation);
  drop_gone(retained.party);
  r.enemy_party_art_nodes = retained.formation;
  r.multiplayer_party_art_nodes = retained.party;
  // A missing drift layer can simply be added back, so unlike a missing background it does not end
  // the reuse.
  if (!drift_found) add_ink_drift_layer(g);
  return true;
}

void build_combat_page(Game& g) {
  log_info("screen: combat");
  RetainedPortraits retained;
  // 4. In place, or the full teardown (which turns the page only when coming from another screen).
  if (!begin_combat_layout_reuse(g, retained)) {
    // After a failed attempt these refs may name nodes that clear_screen removes, so they are
    // dropped to make the builders create new portraits.
    retained = {};
    clear_screen(g);
  }
  // Fetched only after the possible teardown, and checked because nothing can be built without it.
  Control* root = g.nodes.root.get();
  if (!root) return;
  const bool coop = is_multiplayer(g);

  // 5.
  std::string encounter = localize_text(g, active_enemy_name(g));
  // A party is announced by its number of living members in place of the active enemy's name.
  if (g.combat.enemy_party.size() > 1)
    encounter = localize_text(g, "敌群") + " · " + std::to_string(enemy_party_living_count(g));
  add_header(g, format_text(localize_text(g, "第 %d 层 · %s"), {g.run.current_row, encounter}),
             "红色意图为攻击，方框意图为防御");
  // 6.
  if (coop && !g.multiplayer.multiplayer_sync_status.empty()) {
    add_label(g, g.multiplayer.multiplayer_sync_status, Rect2(430, 92, 420, 28), kFonts.sync_status,
              Palette::RED, HAlign::center);
  }
  // 7.
  g.screen_refs.enemy_party_art_nodes.clear();
  // The builders append to both lists, so old entries would be doubled. The portraits to reuse are
  // still held in `retained`.
  g.screen_refs.multiplayer_party_art_nodes.clear();
  // 8.
  std::unique_ptr<InkCanvas> lone_pending;
  add_enemy_side(g, retained, lone_pending);
  // 9.
  if (coop) {
    g.screen_refs.player_art_node = {};
    add_multiplayer_party_display(g, retained);
    // The earlier player portrait may now serve in any party slot, not just the local player's, so
    // it is freed only when no slot uses it.
    if (retained.player.get() != g.screen_refs.player_art_node.get() &&
        std::none_of(g.screen_refs.multiplayer_party_art_nodes.begin(),
                     g.screen_refs.multiplayer_party_art_nodes.end(),
                     [&](const Ref<Control>& r) { return r.get() == retained.player.get(); }))
      free_control(retained.player.get());
  } else {
    InkCanvas* player = place_portrait(g, as_canvas(retained.player), player_portrait_kind(g), "",
                                       Rect2(kPlayerPortraitAt, COMBAT_PORTRAIT_SIZE));
    g.screen_refs.player_art_node = player;
    for (const Ref<Control>& r : retained.party)
      if (r.get() != player) free_control(r.get());
  }
  // 10.
  if (lone_pending) {
    // A new lone enemy is added after the player's portrait, which fixes their order under the
    // root, and the ref is then set from the added node.
    InkCanvas* enemy = root->add_child(std::move(lone_pending));
    g.screen_refs.enemy_art_node = enemy;
  }
  // 11.
  add_witch_familiar_companion(g);
  // 12.
  if (Control* active = g.screen_refs.enemy_art_node.get()) {
    auto* aura = root->make_child<StatusAura>();
    aura->setup(active_enemy_aura_statuses(g));
    // The aura reaches 20 beyond the portrait on each side: the corner moves by 20 and the size
    // grows by 40.
    aura->set_rect(Rect2(active->get_position() - Vec2(20, 20), active->get_size() + Vec2(40, 40)));
    g.screen_refs.enemy_status_aura = aura;
  }
  // 13.
  add_drop_hint_panel(g);
  // 14-15.
  if (!coop) add_combatant_status(g, false);
  // A formation already shows name, HP and intent under each member, so the large enemy status is
  // for a lone enemy. The co-op party likewise replaces the player's own status.
  if (g.combat.enemy_party.size() <= 1) add_combatant_status(g, true);
  add_intent_panel(g);
  // 16-17.
  add_hand(g);
  // Runs once the hand exists and before the action buttons, which read combat_animating as they
  // are built and so see whatever value the intro leaves there.
  play_combat_intro(g);
  // 18-19.
  add_action_buttons(g);
  // 20.
  g.screen_refs.combat_energy_display = add_combat_energy_display(g);
  // 21.
  add_combat_pile_buttons(g);
  // 22.
  if (!coop && g.run.battles_won == 0 && !g.combat.combat_animating) maybe_show_tutorial(g, "first_combat");
  // 23.
  g.screens.combat_layout_reuse_allowed = true;
  // Records the ids of the full member list, not just the three drawn, and leaves the list empty
  // in solo play.
  g.screens.combat_multiplayer_member_ids.clear();
  if (coop)
    for (const LobbyMember& m : g.hooks.members(g))
      g.screens.combat_multiplayer_member_ids.push_back(m.steam_id);
}

}  // namespace qv
