#pragma once
// The page layout: the fixed 1280x720 page scaled uniformly into the window and centred, the screen
// backgrounds stretched over the whole visible area so no bare border shows, and the capture of
// the page on show. The first child of the root; it lives as long as the root.

#include <cstdint>
#include <memory>

#include "platform/geometry.h"
#include "platform/image.h"
#include "platform/node.h"
#include "platform/signal.h"

namespace qv {

struct Game;
class Control;

class GameCanvasLayout : public Node {
 public:
  static constexpr Vec2 PAGE_SIZE{1280, 720};

  GameCanvasLayout();

  // The transform of uniform scale and offset that fits the page into `available` (window units).
  static Transform2D fit_page(const Rect2& available);
  // The pixel rectangle of the page inside an image of `image_size` showing `visible` (window
  // units) through `canvas` (page -> window), whole pixels clipped to the image; empty when none.
  static Rect2i page_capture_rect(Vec2i image_size, const Rect2& visible, const Transform2D& canvas);

  // The available area: on the desktop, the window's visible area.
  Rect2 display_safe_rect() const;
  void update_layout();
  // Sets the page transform, `canvas_rect`, the backdrop and every root child tagged
  // `viewport_background`; nothing for an empty area or when nothing changed. True when applied.
  bool apply_safe_rect(const Rect2& available);
  // Anchors the control at the top left over `canvas_rect` and asks for a redraw.
  void fit_background(Control& control) const;
  // The page as shown in the last drawn frame; none without a window or when the capture is empty.
  std::shared_ptr<const Image> capture_page() const;

  const Rect2& canvas_rect() const { return canvas_rect_; }
  const Rect2& safe_rect() const { return safe_rect_; }
  Control* backdrop() const;
  // How often the layout was applied (it does no work on frames where nothing changed).
  int64_t apply_count() const { return apply_count_; }

  void enter_tree() override;
  void exit_tree() override;

 private:
  Ref<Control> page_;
  Ref<Control> backdrop_;
  Rect2 canvas_rect_{Vec2(0, 0), PAGE_SIZE};
  Rect2 safe_rect_{Vec2(0, 0), PAGE_SIZE};
  Rect2 last_viewport_rect_;
  ConnectionId size_connection_ = 0;
  int64_t apply_count_ = 0;
};

// The layout node of the game, or nullptr before start-up.
GameCanvasLayout* game_canvas_layout(const Game& g);

}  // namespace qv
