#pragma once
// InkCanvas: the one control that paints the game's procedural pictures. A canvas paints one
// picture chosen by `kind` (the family) and `variant` (the member). Screens create one, call
// setup(kind, variant), then size, place and add it:
//
//   auto canvas = std::make_unique<InkCanvas>();
//   canvas->setup("map_node", "shop|available");
//   canvas->set_rect({14, 14, 34, 34});
//   button->add_child(std::move(canvas));
//
// Still pictures are painted into a shared cached sub-picture (ten identical card ornaments
// rasterise once) and redrawn only on a resize or an explicit change. Moving pictures read the
// tree's idle clock each frame, and only while the process has a display.

#include <memory>
#include <string>
#include <string_view>

#include "core/value.h"
#include "game/palette.h"
#include "platform/control.h"
#include "render/pictures.h"

namespace qv {

class InkCanvas : public Control {
 public:
  InkCanvas();
  const char* kind_name() const override { return "InkCanvas"; }

  // Stores kind and variant, ignores the mouse, copies the idle clock, decides per-frame
  // processing. A change of kind or variant asks for one redraw.
  InkCanvas* setup(std::string_view kind, std::string_view variant = "");
  // The route overlay's state ("map"); "row_offsets" is read from the tag of that name.
  void set_map_state(Value rows, int row, int col, Value path);
  // Where the player stands and the way taken, on the rows already held.
  void set_map_position(int row, int col, Value path);
  void set_energy_icon_color(const Color& color);
  void set_variant(std::string_view variant);

  const std::string& kind() const { return kind_; }
  const std::string& variant() const { return variant_; }
  const Value& map_rows() const { return map_rows_; }
  int active_row() const { return active_row_; }
  int active_col() const { return active_col_; }
  const Value& reached() const { return reached_; }
  double idle_time() const { return idle_time_; }
  double familiar_idle_time() const { return familiar_idle_time_; }
  const Color& energy_icon_color() const { return energy_icon_color_; }

  // Whether the picture moves at the current size.
  bool uses_idle_motion() const;
  // Copies the clock and returns the sway (sin(1.35 t) 0.45 a, sin(2.05 t) a).
  Vec2 idle_offset(float amount = 2.4f);
  // The clock step: advances the tree's clock by `delta` once per frame, then copies it.
  void sync_idle_time(double delta = 0.0);

  // What the painters are given now.
  PictureInput picture_input() const;
  // The picture drawn from scratch, without any cache (tests, benchmarks).
  void paint_uncached(Canvas& c);

  void draw(Canvas& c) override;
  void process(double delta) override;

 protected:
  void on_resized() override;

 private:
  void update_processing();
  std::string cache_key() const;

  std::string kind_ = "background";
  std::string variant_;
  Value map_rows_ = Value::array();
  int active_row_ = 0;
  int active_col_ = -1;
  Value reached_ = Value::array();
  uint64_t map_version_ = 0;
  double idle_time_ = 0.0;
  double familiar_idle_time_ = 0.0;
  Color energy_icon_color_ = Palette::GOLD;
};

// The sway of the idle offset at clock time t.
Vec2 idle_offset_at(double t, float amount);

}  // namespace qv
