#pragma once
// TeammateCursors: the teammates' pointers, each a small arrow with the teammate's name, drawn over
// every page and overlay while a lobby is held; and the local pointer sent to them.
//
// The co-op service creates one as its child. It is a drawing layer at level 100 that keeps running
// while the game is paused. Its surface covers the whole page and lets every pointer event through;
// each cursor is a small child of it, so a moving cursor only moves its picture. Positions travel as
// fractions of the 1280x720 page, so every member points at the same thing whatever its window.
//
// The engine keeps no window-focus flag: the layer watches the focus and pointer-leave events
// itself. Headless, the window never has focus, so the local pointer is reported not shown.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "online/steam_api.h"
#include "platform/canvas_layer.h"
#include "platform/geometry.h"
#include "platform/input.h"
#include "platform/ref.h"

namespace qv {

class Control;
class SteamMultiplayerService;
struct InputEvent;

class TeammateCursors : public CanvasLayer {
 public:
  static constexpr int LAYER = 100;
  static constexpr double SEND_INTERVAL = 0.05;
  static constexpr double HEARTBEAT_INTERVAL = 0.5;
  static constexpr uint64_t STALE_MSEC = 2000;
  static constexpr double MOVE_THRESHOLD = 0.001;  // straight-line distance in fractions of the page
  static constexpr double SMOOTHING_RATE = 25.0;   // 1 - e^(-25 dt) of the way each frame
  static constexpr size_t NAME_MAX_CHARS = 24;
  static constexpr float NAME_FONT_SIZE = 14;
  // Arrow colours by the rank of the member's id among all member ids, sorted ascending.
  static const std::array<Color, 3>& COLORS();

  struct Cursor {
    Vec2 position;  // drawn, fractions 0..1 of the page
    Vec2 target;    // last received
    uint64_t updated = 0;
  };

  explicit TeammateCursors(SteamMultiplayerService& service);
  ~TeammateCursors() override;

  void enter_tree() override;
  void exit_tree() override;
  void process(double delta) override;

  // What the layer makes of the window's input events (focus in and out, the pointer leaving).
  void observe_input(const InputEvent& event);
  bool local_pointer_shown() const;
  // The pointer in fractions of the page, each clamped to 0..1.
  Vec2 local_pointer_fraction() const;

  const std::map<SteamId, Cursor>& cursors() const { return cursors_; }
  Control* surface() const { return surface_.get(); }
  // The drawn picture of a teammate's cursor (nullptr when it has none), tagged with the name it
  // shows and the index of its colour.
  static constexpr std::string_view NAME_TAG = "teammate_cursor_name";
  static constexpr std::string_view COLOR_TAG = "teammate_cursor_color";
  Control* cursor_mark(SteamId member) const;

 private:
  void receive_cursor(SteamId peer, Vec2 position, bool shown);
  void apply_lobby_change();
  void send_if_due();
  void sync_marks();

  SteamMultiplayerService& service_;
  Ref<Control> surface_;
  std::map<SteamId, Cursor> cursors_;
  std::map<SteamId, Ref<Control>> marks_;
  InputHandlerId input_handler_ = 0;
  bool window_focused_ = false;
  bool pointer_in_window_ = false;

  double since_send_ = 0.0;
  double heartbeat_ = 0.0;
  Vec2 last_sent_position_{-1, -1};
  bool last_sent_shown_ = false;
  int64_t last_sent_revision_ = -1;
  SteamId last_lobby_ = 0;
};

// The index of `member` among the sorted ids modulo 3; a missing id takes the third colour.
size_t teammate_cursor_color_index(std::vector<SteamId> member_ids, SteamId member);
// The name cut to its first 24 characters.
std::string teammate_cursor_name(std::string_view name);
// The baseline origin of a cursor's name: 22 right of the point and 24 below it, kept inside the
// page (x from 2 to page width - text width - 4, y from 16 to page height - 4).
Vec2 teammate_cursor_name_origin(Vec2 point, float text_width, Vec2 view_size);

}  // namespace qv
