#pragma once
// The paper page turn: the captured old page laid over the freshly built new one and peeled away
// like a turning sheet, forward (the edge sweeps right to left) or backward.
//
// The picture of one moment is plain data (`page_turn_shapes`), so it is computed and tested
// without drawing; the control draws that data through the canvas. It steps on frame time only:
// no tween and no awaited wait, so nothing can leave it hanging.

#include <memory>
#include <vector>

#include "platform/control.h"
#include "platform/signal.h"

namespace qv {

class Image;

// One shape of a page-turn picture, in the control's local units.
struct PageTurnShape {
  enum class Kind {
    fill,      // a filled polygon in `color`
    textured,  // a convex polygon of the snapshot: `uvs` (0..1) per point, white vertex colour
    line,      // a polyline of `width` (closed when `closed`)
  };
  Kind kind = Kind::fill;
  std::vector<Vec2> points;
  std::vector<Vec2> uvs;
  Color color;
  float width = 1;
  bool closed = false;
};

// The picture at `progress` (clamped to 0..1) of a turn of a W x H sheet, `direction` +1 forward
// and -1 backward, in drawing order. Empty when W or H is 1 or less. Without a snapshot the old
// page is a plain `PAPER_DARK` sheet. The bow beyond the edge repeats the picture's edge column,
// so it is a triangle of its own whose texture coordinates all lie in that column.
std::vector<PageTurnShape> page_turn_shapes(float width, float height, float progress, int direction,
                                            bool has_snapshot = true);

inline constexpr double PAGE_TURN_DEFAULT_DURATION = 0.56;
inline constexpr int PAGE_TURN_DRAW_ORDER = 1000;

class PaperPageTransition : public Control {
 public:
  PaperPageTransition();
  const char* kind_name() const override { return "PaperPageTransition"; }

  // Stores the old page (none: the plain sheet), the direction (+1 when `direction` >= 0, else -1),
  // the duration (at least 0.01 s) and the size; catches the pointer; no stepping until play().
  PaperPageTransition* setup(std::shared_ptr<const Image> snapshot, int direction, Vec2 canvas_size,
                             double duration = PAGE_TURN_DEFAULT_DURATION);
  // Starts stepping from progress 0; nothing when already running.
  void play();
  void set_progress(double value);
  // Ends the turn at once: progress 1, lets the pointer through, emits `transition_finished` once
  // and frees itself. Nothing outside the tree.
  void finish_immediately();

  double progress() const { return progress_; }
  double duration() const { return duration_; }
  double elapsed() const { return elapsed_; }
  bool running() const { return running_; }
  int turn_direction() const { return turn_direction_; }
  const std::shared_ptr<const Image>& snapshot() const { return snapshot_; }

  Signal<> transition_finished;

  void process(double delta) override;
  void draw(Canvas& canvas) override;

 private:
  std::shared_ptr<const Image> snapshot_;
  int turn_direction_ = 1;
  double progress_ = 0;
  double duration_ = PAGE_TURN_DEFAULT_DURATION;
  double elapsed_ = 0;
  bool running_ = false;
  bool emitted_ = false;
};

}  // namespace qv
