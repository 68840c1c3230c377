#pragma once
// The picture of one opening-comic page: comic panels in ink on paper, drawn with vector shapes at
// fixed canvas pixels (only the outer frame follows the control's size). Pages 1, 2, 5 and 6 move
// slightly with the canvas's own clock; 0, 3 and 4 are still.

#include "platform/control.h"
#include "platform/geometry.h"

namespace qv {

class Canvas;

class OpeningComicCanvas : public Control {
 public:
  OpeningComicCanvas();
  const char* kind_name() const override { return "OpeningComicCanvas"; }

  // Chooses the page (clamped to 0..6) and restarts the clock. Returns the canvas.
  OpeningComicCanvas* setup(int page);
  int page() const { return page_; }
  double pulse() const { return pulse_; }
  // Whether the page moves with the clock.
  static bool page_moves(int page);

  void process(double delta) override;
  void draw(Canvas& canvas) override;

  // Test hooks: set the clock; draw every shape afresh instead of through the cached still runs.
  void set_pulse(double pulse);
  void set_caching(bool on) { caching_ = on; }

 private:
  int page_ = 0;
  double pulse_ = 0.0;
  bool caching_ = true;
};

}  // namespace qv
