#pragma once
// One drawn combat effect: ink strokes of one of thirteen kinds around a point while its progress
// runs 0 -> 1 (quadratic ease-out), with an optional floating label. It emits `effect_finished`
// once, then frees itself at the end of the frame. It lets the pointer pass, and its control
// covers only the box its strokes can reach, so its cached surface stays small.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/control.h"
#include "platform/signal.h"

namespace qv {

class Label;
class Tween;

inline constexpr int COMBAT_FX_DRAW_ORDER = 80;
inline constexpr std::array<std::string_view, 13> COMBAT_FX_KINDS = {
    "attack", "hurt",  "shield",          "buff",       "burn", "paralyze", "freeze",
    "poison", "stain", "virulent_poison", "vulnerable", "heal", "impact"};

// The colour of a floating number for its style (the kind when no style is given) and value.
Color floating_label_color(std::string_view style, int64_t value);

class CombatFx : public Control {
 public:
  CombatFx();
  const char* kind_name() const override { return "CombatFx"; }

  std::string fx_type = "attack";
  Vec2 from_point;
  Vec2 target_point;
  int64_t amount = 0;
  float progress = 0;
  std::string display_text;
  std::string label_style;
  Label* label = nullptr;
  bool finished = false;
  // Page rects the floating label must not cross on its rise (the intent panel); set before play.
  std::vector<Rect2> label_keep_clear;

  Signal<> effect_finished;

  // Starts the effect; `duration` is already divided by the animation speed. A duration of 0 or
  // less finishes on the next frame.
  void play(std::string_view kind, Vec2 from, Vec2 target, int64_t value, double duration,
            std::string_view text = "", std::string_view style = "");
  void set_progress(float value);
  void add_floating_label(double duration);
  void draw(Canvas& c) override;
  // The strokes of one kind at progress p, in page units around `target` (from `from`).
  static void draw_kind(Canvas& c, std::string_view kind, Vec2 from, Vec2 target, int64_t value, float p);

 private:
  std::shared_ptr<Tween> tween_;
};

}  // namespace qv
