#pragma once
// The card widget every screen shows every card with: a type-coloured button with its ornament,
// its text layer (type, name, effect text with coloured status terms, rarity) and its cost badge.
// In the hand it lifts on hover; any card asks for the keyword popup while highlighted.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat_screen/card_keywords.h"
#include "core/value.h"
#include "platform/controls/button.h"
#include "platform/signal.h"
#include "platform/tween.h"

namespace qv {

struct Game;
class Label;
class RichTextLabel;

inline constexpr Vec2 CARD_SIZE{120, 172};
inline constexpr int CARD_HOVER_DRAW_ORDER = 100;
inline constexpr float CARD_HOVER_LIFT = 38;
inline constexpr float CARD_HOVER_SCALE = 1.06f;
// The text colour of every hovered text, the cost icon included.
inline constexpr Color CARD_HOVER_TEXT = rgb_hex(0xf3f0e7);
inline constexpr Color CARD_TEXT_INK = rgb_hex(0x242321);
inline constexpr Color CARD_INSUFFICIENT_TINT{0.68f, 0.68f, 0.68f, 0.82f};

class InkCardButton;

// The card of `entry` at CARD_SIZE. `callback`, when set, runs on press; a displayed cost of 0
// or more replaces the card's own cost on the badge. The caller adds the widget to its parent.
std::unique_ptr<InkCardButton> make_card_button(Game& g, const Value& entry,
                                                std::function<void()> callback = {},
                                                int64_t displayed_cost = -1);

class InkCardButton : public Button {
 public:
  InkCardButton();
  const char* kind_name() const override;

  int64_t hand_index = -1;
  std::string drag_type = "攻击";
  std::string drag_target = "enemy";
  bool drag_enabled = false;
  bool hover_enabled = false;
  std::shared_ptr<Tween> hover_tween;
  Vec2 resting_position;
  float resting_rotation = 0;
  int resting_z_index = 0;
  std::string card_type_text, card_name_text, card_effect_text, card_rarity_text;
  Color card_text_accent = rgb_hex(0x2a2926);
  Control* card_text_layer = nullptr;
  std::vector<KeywordEntry> card_keyword_entries;
  bool insufficient_energy = false;
  bool pointer_hovered = false;

  Signal<InkCardButton*, std::vector<KeywordEntry>> keyword_help_requested;
  Signal<InkCardButton*> keyword_help_hidden;
  Signal<> hover_sfx_requested;

  // Stores the resting hand pose and applies it at once (scale 1).
  void set_hand_pose(Vec2 position, float rotation, int z_index);
  // A new resting pose reached over `seconds` (at once for 0 or less); a hovered card keeps its
  // lift above the new rest.
  void slide_to_hand_pose(Vec2 position, float rotation, int z_index, double seconds);
  // Before a flight: no hover motion, no popup, no drag or hover, the pointer passes, enabled.
  void prepare_for_combat_animation();
  // Stores the texts and a copy of the entries, then builds the text layer anew.
  void setup_card_text(std::string type_text, std::string name_text, std::string effect_text,
                       std::string rarity_text, Color accent, std::vector<KeywordEntry> keyword_entries = {});
  void set_insufficient_energy(bool value);
  // Hides the text layer and shows `text` as the centred caption (a sold shop card).
  void show_replacement_text(const std::string& text);
  // The drag of a hand card follows the pointer with the widget itself.
  Value get_drag_data(Vec2 local) override;
  void begin_direct_drag();
  void restore_after_direct_drag(MouseFilter original_mouse_filter);

  // The highlight of hover and focus.
  void set_highlight(bool on);
  bool is_highlighted() const { return highlighted_; }
  // The effect label and its font size rule (8 above 52 characters, else 9).
  RichTextLabel* effect_label() const { return effect_label_; }
  static int effect_font_size(std::string_view effect_text);

  // Recolours the texts and the cost badge, hovered or at rest.
  void apply_text_colors(bool hovered);

 protected:
  void on_resized() override;

 private:
  friend std::unique_ptr<InkCardButton> make_card_button(Game& g, const Value& entry,
                                                         std::function<void()> callback,
                                                         int64_t displayed_cost);

  // Stores the texts and builds the text layer anew, uncoloured.
  void build_card_text(std::string type_text, std::string name_text, std::string effect_text,
                       std::string rarity_text, Color accent, std::vector<KeywordEntry> keyword_entries);
  void start_pose_tween(Vec2 position, float rotation, float scale, double seconds, Ease ease,
                        std::function<void()> done);

  bool highlighted_ = false;
  Label* type_label_ = nullptr;
  Label* name_label_ = nullptr;
  RichTextLabel* effect_label_ = nullptr;
  Label* rarity_label_ = nullptr;
};

// The cost badge's parts inside a card, by their tags (nullptr when absent).
Control* card_cost_icon(Control& card);
Label* card_cost_value(Control& card);

}  // namespace qv
