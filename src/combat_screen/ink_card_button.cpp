/*
 * Assembles the card widget and moves and recolours it as pointer, focus, drag and hand layout
 * change. The button's own caption is drawn clear, and the visible words sit in a child text layer
 * that apply_text_colors paints. The resting pose is the shared anchor: the hand layout writes it,
 * and hover, slide and drag restore aim at it or at a lift above it. hover_tween holds the one
 * pose motion, and a new one kills the old. hover_enabled gates the hover motion and is off during
 * a drag or a combat animation.
 */
#include "combat_screen/ink_card_button.h"

#include <algorithm>
#include <utility>

#include "combat_screen/card_colors.h"
#include "combat_screen/card_cost_display.h"
#include "combat_screen/drag_drop.h"
#include "content/card_keys.h"
#include "content/game_data.h"
#include "core/utf8.h"
#include "game/game.h"
#include "game/presentation.h"
#include "platform/controls/label.h"
#include "platform/controls/rich_text_label.h"
#include "render/ink_canvas.h"
#include "shell/audio.h"
#include "shell/card_description.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

constexpr Color kClear{0, 0, 0, 0};

Label* add_text(Control& layer, const Rect2& box, int font_size) {
  auto* label = layer.make_child<Label>();
  label->set_rect(box);
  // Clipping first: a clipped label's minimum size needs no text layout.
  label->set_clip_text(true);
  label->set_autowrap_mode(Autowrap::off);
  label->add_theme_font_size_override("font_size", font_size);
  label->set_mouse_filter(MouseFilter::ignore);
  return label;
}

// Visits the card's descendants in pre-order and skips the card itself. The callback cannot stop
// the walk, so a caller wanting the first match has to keep it.
template <class F>
void for_tagged(Control& card, std::string_view tag, F&& fn) {
  card.walk_pre_order([&](Node* n) {
    if (n != &card && n->get_meta_bool(tag)) fn(n);
  });
}

}  // namespace

// Pointer and focus each hold the highlight: losing one keeps the card lit while the other
// remains. The hover sound is asked for on pointer entry, not on focus.
InkCardButton::InkCardButton() {
  set_name("InkCardButton");
  mouse_entered.connect(this, "card_pointer_enter", [this] {
    pointer_hovered = true;
    hover_sfx_requested.emit();
    set_highlight(true);
  });
  mouse_exited.connect(this, "card_pointer_exit", [this] {
    pointer_hovered = false;
    set_highlight(has_focus());
  });
  focus_entered.connect(this, "card_focus_enter", [this] { set_highlight(true); });
  focus_exited.connect(this, "card_focus_exit", [this] { set_highlight(pointer_hovered); });
}

// The result is used as a C string, so the constant must stay null-terminated.
const char* InkCardButton::kind_name() const {
  return CARD_WIDGET_KIND_NAME.data();
}

void InkCardButton::on_resized() {
  Button::on_resized();
  // Rotation and scale turn about the middle, (60, 86) at CARD_SIZE, so a tilted or enlarged card
  // stays centred on its place.
  set_pivot_offset(get_size() * 0.5f);
}

int InkCardButton::effect_font_size(std::string_view effect_text) {
  // Counts characters, not bytes, so 52 Chinese characters still get size 9 and the 53rd drops it
  // to 8.
  return utf8_length(effect_text) > 52 ? 8 : 9;
}

void InkCardButton::set_hand_pose(Vec2 position, float rotation, int z_index) {
  resting_position = position;
  resting_rotation = rotation;
  resting_z_index = z_index;
  // A tween left running would go on writing over the pose set below. Unlike slide_to_hand_pose,
  // this ignores a highlight.
  if (hover_tween) hover_tween->kill();
  hover_tween.reset();
  set_position(position);
  set_rotation(rotation);
  set_scale({1, 1});
  set_z_index(z_index);
}

void InkCardButton::slide_to_hand_pose(Vec2 position, float rotation, int z_index, double seconds) {
  resting_position = position;
  resting_rotation = rotation;
  resting_z_index = z_index;
  // The same conditions under which set_highlight lifts a card, so a disabled one goes flat to its
  // rest. A lifted card with rest y 24 goes to y -14, upright, at scale 1.06.
  const bool lifted = highlighted_ && hover_enabled && !is_disabled();
  const Vec2 to = lifted ? position - Vec2(0, CARD_HOVER_LIFT) : position;
  const float to_rotation = lifted ? 0 : rotation;
  const float to_scale = lifted ? CARD_HOVER_SCALE : 1;
  if (seconds <= 0) {
    if (hover_tween) hover_tween->kill();
    hover_tween.reset();
    set_position(to);
    set_rotation(to_rotation);
    set_scale({to_scale, to_scale});
    // A lifted card keeps its raised draw order until the highlight ends.
    if (!lifted) set_z_index(z_index);
    return;
  }
  start_pose_tween(to, to_rotation, to_scale, seconds, Ease::out, [this, lifted] {
    // Reads the member rather than the argument, so a rest stored while the slide runs is
    // honoured.
    if (!lifted) set_z_index(resting_z_index);
  });
}

void InkCardButton::prepare_for_combat_animation() {
  if (hover_tween) hover_tween->kill();
  hover_tween.reset();
  keyword_help_hidden.emit(this);
  drag_enabled = false;
  // This also makes relayout_hand_fan store new poses without moving the card.
  hover_enabled = false;
  set_mouse_filter(MouseFilter::ignore);
  // The card is then drawn in its normal style rather than the disabled one; the mouse filter
  // above already keeps the pointer off.
  set_disabled(false);
}

void InkCardButton::setup_card_text(std::string type_text, std::string name_text, std::string effect_text,
                                    std::string rarity_text, Color accent,
                                    std::vector<KeywordEntry> keyword_entries) {
  build_card_text(std::move(type_text), std::move(name_text), std::move(effect_text), std::move(rarity_text),
                  accent, std::move(keyword_entries));
  // The build leaves the labels uncoloured and the effect text empty, so this call has to follow
  // it.
  apply_text_colors(highlighted_ && !is_disabled());
}

void InkCardButton::build_card_text(std::string type_text, std::string name_text, std::string effect_text,
                                    std::string rarity_text, Color accent,
                                    std::vector<KeywordEntry> keyword_entries) {
  card_type_text = std::move(type_text);
  card_name_text = std::move(name_text);
  card_effect_text = std::move(effect_text);
  card_rarity_text = std::move(rarity_text);
  card_text_accent = accent;
  card_keyword_entries = std::move(keyword_entries);
  // The old layer is freed later, but the member pointers are all redirected to the new one below.
  if (card_text_layer) card_text_layer->queue_free();

  // Taken from the present size, so the size must be set before the text is built; a width of 120
  // gives 102. The floor of 1 keeps a tiny or unsized widget from a negative width.
  const float w = std::max(get_size().x - 18, 1.0f);
  auto* layer = make_child<Control>("CardTextLayer");
  layer->set_rect(Rect2(9, 44, w, 96));
  layer->set_clip_contents(true);
  layer->set_mouse_filter(MouseFilter::ignore);
  card_text_layer = layer;

  type_label_ = add_text(*layer, Rect2(0, 0, w, 13), 9);
  type_label_->set_text(card_type_text);
  name_label_ = add_text(*layer, Rect2(0, 13, w, 17), 11);
  name_label_->set_text(card_name_text);
  // No text is set here: its keyword markup depends on the hover state, so apply_text_colors
  // supplies it.
  effect_label_ = layer->make_child<RichTextLabel>();
  effect_label_->set_name("CardEffect");
  effect_label_->set_rect(Rect2(0, 31, w, 51));
  effect_label_->set_autowrap_mode(Autowrap::arbitrary);
  effect_label_->add_theme_font_size_override("font_size", effect_font_size(card_effect_text));
  effect_label_->set_mouse_filter(MouseFilter::ignore);
  rarity_label_ = add_text(*layer, Rect2(0, 84, w, 12), 8);
  rarity_label_->set_text(card_rarity_text);
}

// The null checks allow a call before the text layer exists, and a card without a cost badge just
// skips that part.
void InkCardButton::apply_text_colors(bool hovered) {
  if (type_label_)
    type_label_->add_theme_color_override("font_color", hovered ? CARD_HOVER_TEXT : card_text_accent);
  if (name_label_)
    name_label_->add_theme_color_override("font_color", hovered ? CARD_HOVER_TEXT : CARD_TEXT_INK);
  if (rarity_label_)
    rarity_label_->add_theme_color_override("font_color",
                                            hovered ? CARD_HOVER_TEXT : with_alpha(card_text_accent, 0.78f));
  if (effect_label_) {
    effect_label_->add_theme_color_override("default_color", hovered ? CARD_HOVER_TEXT : CARD_TEXT_INK);
    // The keyword colours are part of the marked-up text, so it is made again from the stored
    // plain text at each change.
    effect_label_->set_text(keyword_colored_text(card_effect_text, card_keyword_entries, hovered));
  }
  if (auto* icon = dynamic_cast<InkCanvas*>(card_cost_icon(*this)))
    icon->set_energy_icon_color(hovered ? CARD_HOVER_TEXT : Palette::GOLD);
  if (Label* value = card_cost_value(*this)) {
    // Red marks a card that cannot be paid for, but the hover colour overrides it while the card
    // is lit.
    const Color rest = insufficient_energy ? Palette::RED : Palette::GOLD;
    value->add_theme_color_override("font_color", hovered ? CARD_HOVER_TEXT : rest);
  }
}

void InkCardButton::start_pose_tween(Vec2 position, float rotation, float scale, double seconds, Ease ease,
                                     std::function<void()> done) {
  // Two pose tweens at once would fight over the same properties. The new one moves position,
  // rotation and scale together, and the chained callback runs after all three.
  if (hover_tween) hover_tween->kill();
  hover_tween = create_tween();
  hover_tween->set_parallel(true).set_trans(Trans::quint).set_ease(ease);
  hover_tween->tween_property<Vec2>([this] { return get_position(); }, [this](Vec2 v) { set_position(v); },
                                    position, seconds);
  hover_tween->tween_property<float>([this] { return get_rotation(); }, [this](float v) { set_rotation(v); },
                                     rotation, seconds);
  hover_tween->tween_property<Vec2>([this] { return get_scale(); }, [this](Vec2 v) { set_scale(v); },
                                    Vec2(scale, scale), seconds);
  if (done) hover_tween->chain().tween_callback(std::move(done));
}

void InkCardButton::set_highlight(bool on) {
  // Recorded even for a disabled card, so later slides and recolouring know the state.
  highlighted_ = on;
  if (on) {
    // Asked for before the disabled check, so a card that cannot be played still explains its
    // keywords.
    if (!card_keyword_entries.empty()) keyword_help_requested.emit(this, card_keyword_entries);
    if (is_disabled()) return;
    apply_text_colors(true);
    if (hover_enabled) {
      // Raised at once so the card rises over its neighbours; on the way back the order drops only
      // when the tween ends, so it does not slip beneath them midway.
      set_z_index(CARD_HOVER_DRAW_ORDER);
      start_pose_tween(resting_position - Vec2(0, CARD_HOVER_LIFT), 0, CARD_HOVER_SCALE, 0.17, Ease::out, {});
    }
    return;
  }
  keyword_help_hidden.emit(this);
  apply_text_colors(false);
  // There is no disabled check here, so a card disabled while lifted still sinks back.
  if (hover_enabled) {
    start_pose_tween(resting_position, resting_rotation, 1, 0.2, Ease::in_out,
                     [this] { set_z_index(resting_z_index); });
  }
}

// Changes the look only. add_hand also sets it for missing character resources, so the cost can
// turn red with enough energy.
void InkCardButton::set_insufficient_energy(bool value) {
  insufficient_energy = value;
  set_modulate(value ? CARD_INSUFFICIENT_TINT : Color(1, 1, 1, 1));
  apply_text_colors(highlighted_ && !is_disabled());
}

void InkCardButton::show_replacement_text(const std::string& text) {
  if (card_text_layer) card_text_layer->hide();
  set_text(text);
  set_text_alignment(HAlign::center);
  add_theme_font_size_override("font_size", 14);
  // The caption is the button's own text, which make_card_button draws clear in six states. All
  // six colours are replaced, since any left clear would hide the caption in that state.
  add_theme_color_override("font_color", card_text_accent);
  add_theme_color_override("font_focus_color", card_text_accent);
  add_theme_color_override("font_hover_color", Palette::PAPER);
  add_theme_color_override("font_pressed_color", Palette::PAPER);
  add_theme_color_override("font_hover_pressed_color", Palette::PAPER);
  add_theme_color_override("font_disabled_color", with_alpha(card_text_accent, 0.62f));
}

// An empty Value means no drag. Cards outside the hand refuse by default, with drag_enabled false
// and hand_index -1.
Value InkCardButton::get_drag_data(Vec2 local) {
  // Only a playable card of the fan can be dragged; there is no drag picture.
  if (!drag_enabled || is_disabled() || hand_index < 0) return Value();
  return make_drag_payload(*this, local);
}

// Overwrites the mouse filter without keeping it, so the caller must save the old one for
// restore_after_direct_drag.
void InkCardButton::begin_direct_drag() {
  if (hover_tween) hover_tween->kill();
  hover_tween.reset();
  keyword_help_hidden.emit(this);
  apply_text_colors(false);
  // Keeps hover events and relayout_hand_fan from moving the card while it follows the pointer.
  hover_enabled = false;
  set_rotation(0);
  set_scale({1, 1});
  set_z_index(DRAGGED_CARD_DRAW_ORDER);
  // Drops reach what lies beneath the card.
  set_mouse_filter(MouseFilter::ignore);
}

void InkCardButton::restore_after_direct_drag(MouseFilter original_mouse_filter) {
  apply_text_colors(false);
  // Order 120 keeps the returning card above a hovered one at 100 and below a dragged one at 200.
  set_z_index(RESTORING_CARD_DRAW_ORDER);
  hover_enabled = true;
  set_mouse_filter(original_mouse_filter);
  // Heads for the rest as it is now, which a relayout during the drag may have changed.
  start_pose_tween(resting_position, resting_rotation, 1, 0.2, Ease::out, [this] {
    set_z_index(resting_z_index);
    // A pointer or focus that stayed on the card sends no new enter event, so the highlight is
    // renewed here.
    if (pointer_hovered || has_focus()) set_highlight(true);
  });
}

Control* card_cost_icon(Control& card) {
  Control* found = nullptr;
  for_tagged(card, "card_cost_icon", [&](Node* n) {
    // A tagged node of another type leaves the result null, and the walk goes on to the next.
    if (!found) found = dynamic_cast<Control*>(n);
  });
  return found;
}

Label* card_cost_value(Control& card) {
  Label* found = nullptr;
  for_tagged(card, "card_cost_value", [&](Node* n) {
    if (!found) found = dynamic_cast<Label*>(n);
  });
  return found;
}

std::unique_ptr<InkCardButton> make_card_button(Game& g, const Value& entry, std::function<void()> callback,
                                                int64_t displayed_cost) {
  // An entry that is not an object is treated as an empty one.
  const Value card = GameData::card_value(entry.is_object() ? entry : Value::object());
  const std::string type = get_string(card, "type");
  const std::string rarity = get_string(card, "rarity");
  const std::string description = localized_card_description(g, entry.is_object() ? entry : Value::object());
  const int64_t shown_cost = displayed_cost < 0 ? card_int(card, "cost") : displayed_cost;
  const Color accent = card_type_accent(type);
  const Color fill = card_type_fill(type);
  // The raw type and rarity still choose the colours, border and ornament; the localized copies
  // are for display.
  const std::string type_text = localize_text(g, type);
  const std::string name_text = localize_text(g, get_string(card, "name"));
  const std::string rarity_text = localize_text(g, rarity);

  auto button = std::make_unique<InkCardButton>();
  InkCardButton* b = button.get();
  b->set_custom_minimum_size(CARD_SIZE);
  b->set_size(CARD_SIZE);
  b->set_meta("card_id", MetaValue(get_string(entry, "id")));
  // Alignment and clipping before the text, so the text is measured once, as it will be shown.
  b->set_text_alignment(HAlign::left);
  b->set_clip_text(true);
  b->set_text(type_text + "\n" + name_text + "\n\n" + description + "\n\n" + rarity_text);
  // Clear in every listed state, otherwise the caption would show through the text layer.
  for (const char* name : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
                           "font_focus_color", "font_disabled_color"})
    b->add_theme_color_override(name, kClear);
  b->add_theme_style_override("normal",
                              make_style(with_alpha(fill, 0.99f), accent, rarity == "稀有" ? 3 : 2, 3));
  b->add_theme_style_override("hover", make_style(accent, accent, 3, 3));
  b->add_theme_style_override("pressed", make_style(with_alpha(accent, 0.85f), accent, 3, 3));
  b->add_theme_style_override("focus", make_style(kClear, Palette::GOLD, 4, 4));
  // Read once at creation, so a controller connected later does not make this widget focusable
  // here.
  b->set_focus_mode(g.shell.controller_connected ? FocusMode::all : FocusMode::none);

  auto* ornament = b->make_child<InkCanvas>();
  ornament->set_name("CardOrnament");
  // An upgraded rare attack gives "攻击|稀有|upgraded".
  ornament->setup("card", type + "|" + rarity + "|" + (get_bool(entry, "upgraded") ? "upgraded" : "base"));
  ornament->set_rect(Rect2(Vec2(0, 0), CARD_SIZE));
  // Coloured once below, with the cost badge.
  b->build_card_text(type_text, name_text, description, rarity_text, accent,
                     card_keyword_entries(g, description));

  // The handlers keep this pointer, so the game must outlive the widget.
  Game* game = &g;
  b->keyword_help_requested.connect(b, "card_keyword_help",
                                    [game](InkCardButton* c, const std::vector<KeywordEntry>& entries) {
                                      show_card_keyword_help(*game, c, entries);
                                    });
  b->keyword_help_hidden.connect(b, "card_keyword_hide",
                                 [game](InkCardButton* c) { hide_card_keyword_help(*game, c); });
  b->hover_sfx_requested.connect(b, "card_hover_sfx", [game] { play_card_sfx(*game, "hover"); });
  add_card_cost_display(*b, shown_cost);
  // Must follow the cost display, whose icon and number are found by their tags.
  b->apply_text_colors(false);
  if (callback) b->pressed.connect(b, "card_callback", [cb = std::move(callback)] { cb(); });
  return button;
}

}  // namespace qv
