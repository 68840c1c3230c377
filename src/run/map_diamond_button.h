#pragma once
// The tower map's node button: a diamond with its tips cut, hit only inside the diamond. Buttons of
// the same look share one cached picture (a 95-floor map has 500 of them).

#include <string>

#include "game/palette.h"
#include "platform/controls/button.h"

namespace qv {

class MapDiamondButton : public Button {
 public:
  MapDiamondButton();
  const char* kind_name() const override { return "MapDiamondButton"; }

  Color accent = Palette::INK;
  bool visited = false;
  bool available = false;
  bool boss = false;

  // Pointer or focus over it, and not disabled.
  bool is_hovered_look() const;
  // The look's fill and outline, by first match: visited, available, boss, otherwise.
  Color fill_color() const;
  Color border_color() const;
  float border_width() const;

  bool has_point(Vec2 local) const override;
  void draw(Canvas& canvas) override;

 protected:
  void on_focus_changed() override;
};

}  // namespace qv
