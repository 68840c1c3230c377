/*
 * Exchanges pointer positions with the lobby and draws those of the teammates. Outgoing, input
 * events maintain two flags, and process calls send_if_due to pass on the local pointer when
 * something changed or the heartbeat is due. Incoming, receive_cursor stores a target per member,
 * process eases the drawn position towards it and drops silent members, and sync_marks makes the
 * child controls match cursors_. So cursors_ is the truth and marks_ only follows it. Both
 * directions run apply_lobby_change first, which keeps cursors of an earlier lobby out of the
 * present one.
 */
#include "online/teammate_cursors.h"

#include <pango/pango.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/utf8.h"
#include "online/steam_multiplayer_service.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/input_event.h"
#include "platform/render.h"
#include "platform/text.h"

namespace qv {

namespace {

// Before every other handler: the layer only watches and never consumes.
constexpr int CURSOR_INPUT_ORDER = INT_MIN;
// Timers add frame deltas; three frames of 1/60 s must count as 0.05 s.
constexpr double TIMER_SLACK = 1e-9;

constexpr Color ARROW_OUTLINE{0.25f, 0.3f, 0.35f, 0.4f};
constexpr Color NAME_OUTLINE{0.95f, 0.94f, 0.91f, 0.6f};
// The tip comes first and lies at the origin, so the control's position is the very point the
// teammate points at.
constexpr std::array<Vec2, 4> ARROW{Vec2(0, 0), Vec2(4, 23), Vec2(10, 16), Vec2(19, 14)};

// One teammate's arrow and name, drawn at the cursor's point. Moving the cursor moves the control;
// only a new name, colour or name offset (near the page's edges) draws it again.
class CursorMark : public Control {
 public:
  CursorMark() : Control("TeammateCursor") {
    set_mouse_filter(MouseFilter::ignore);
    set_size(Vec2(20, 24));
  }

  // sync_marks calls this every frame, hence the early return: laying out text is the costly part.
  // The first call passes it because layout_ is still null.
  void set_look(const std::string& name, size_t color_index) {
    const Color& color = TeammateCursors::COLORS()[color_index];
    if (name == name_ && color == color_ && layout_) return;
    name_ = name;
    color_ = color;
    set_meta(TeammateCursors::NAME_TAG, name_);
    set_meta(TeammateCursors::COLOR_TAG, static_cast<int64_t>(color_index));
    TextParams params;
    params.font_size = TeammateCursors::NAME_FONT_SIZE;
    layout_ = make_text_layout(name_, params);
    // Pango measures in units of 1/PANGO_SCALE. draw subtracts this height to turn the name's
    // baseline origin into the top of its layout.
    baseline_ = static_cast<float>(pango_layout_get_baseline(layout_->pango_layout())) / PANGO_SCALE;
    queue_redraw();
  }
  // Places the arrow's tip at `point` (page units) and the name by the edge clamps.
  void place(Vec2 point) {
    set_position(point);
    // Reads the width of the current layout, so set_look has to run before place. Away from the
    // edges the offset stays (22, 24) and nothing is redrawn.
    const Vec2 offset =
        teammate_cursor_name_origin(point, layout_ ? layout_->content_width() : 0.0f, PAGE_SIZE) - point;
    if (offset != name_offset_) {
      name_offset_ = offset;
      queue_redraw();
    }
  }
  const std::string& name() const { return name_; }
  const Color& color() const { return color_; }
  // The name's baseline origin in page units.
  Vec2 name_origin() const { return get_position() + name_offset_; }

  void draw(Canvas& c) override {
    c.draw_polygon(ARROW, color_, true);
    const std::array<Vec2, 5> outline{ARROW[0], ARROW[1], ARROW[2], ARROW[3], ARROW[0]};
    c.draw_polyline(outline, ARROW_OUTLINE, 1.0f, true);
    if (!layout_ || name_.empty()) return;
    const Color text(color_.r * 0.6f, color_.g * 0.6f, color_.b * 0.6f, 0.65f);
    // An outline of 1 strokes 2 units under the fill.
    c.draw_text(layout_, name_offset_ - Vec2(0, baseline_), text, 1.0f, NAME_OUTLINE);
  }

 private:
  std::string name_;
  Color color_;
  std::shared_ptr<const TextLayout> layout_;
  float baseline_ = 0;
  Vec2 name_offset_{22, 24};
};

// The full-page surface the cursors sit on; every pointer event goes through it.
class CursorSurface : public Control {
 public:
  CursorSurface() : Control("TeammateCursorSurface") {
    set_mouse_filter(MouseFilter::ignore);
    set_rect(Rect2(Vec2(0, 0), PAGE_SIZE));
  }
};

}  // namespace

const std::array<Color, 3>& TeammateCursors::COLORS() {
  static const std::array<Color, 3> colors{Color(0.5f, 0.7f, 0.82f, 0.55f), Color(0.73f, 0.57f, 0.77f, 0.55f),
                                           Color(0.52f, 0.73f, 0.6f, 0.55f)};
  return colors;
}

// Ranks within the sorted ids, so members with the same list agree on the colours whatever its
// order: for ids 30, 10, 20, member 20 has rank 1 and the second colour. A fourth member has rank
// 3 and shares the first colour again.
size_t teammate_cursor_color_index(std::vector<SteamId> ids, SteamId member) {
  std::sort(ids.begin(), ids.end());
  auto it = std::find(ids.begin(), ids.end(), member);
  if (it == ids.end()) return 2;
  return static_cast<size_t>(it - ids.begin()) % 3;
}

std::string teammate_cursor_name(std::string_view name) {
  return std::string(utf8_prefix(name, TeammateCursors::NAME_MAX_CHARS));
}

// At (1270, 700) with a name 60 wide on a 1280x720 page, x = min(1292, 1216) = 1216 and y =
// min(724, 716) = 716. The inner max keeps the upper bound from falling below the lower one, which
// std::clamp does not allow; a name wider than the page starts at x = 2.
Vec2 teammate_cursor_name_origin(Vec2 point, float text_width, Vec2 view) {
  const float x = std::clamp(point.x + 22.0f, 2.0f, std::max(2.0f, view.x - text_width - 4.0f));
  const float y = std::clamp(point.y + 24.0f, 16.0f, std::max(16.0f, view.y - 4.0f));
  return {x, y};
}

TeammateCursors::TeammateCursors(SteamMultiplayerService& service)
    : CanvasLayer("TeammateCursors", LAYER), service_(service) {
  set_process_mode(ProcessMode::always);
  set_process(true);
  surface_ = Ref<Control>(make_child<CursorSurface>());
  service_.cursor_received.connect(this, "_receive_cursor", [this](SteamId peer, Vec2 position, bool shown) {
    receive_cursor(peer, position, shown);
  });
}

TeammateCursors::~TeammateCursors() = default;

void TeammateCursors::enter_tree() {
  Input* input = Input::of(get_tree());
  // An id of 0 means not registered, so entering again cannot add a second handler.
  if (!input || input_handler_ != 0) return;
  input_handler_ = input->add_handler(
      CURSOR_INPUT_ORDER,
      [this](const InputEvent& e) {
        observe_input(e);
        return false;
      },
      this);
}

void TeammateCursors::exit_tree() {
  if (Input* input = Input::of(get_tree()); input && input_handler_ != 0)
    input->remove_handler(input_handler_);
  input_handler_ = 0;
}

void TeammateCursors::observe_input(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::window_focus_in:
      window_focused_ = true;
      break;
    case InputEvent::Type::window_focus_out:
      window_focused_ = false;
      break;
    case InputEvent::Type::mouse_left:
      pointer_in_window_ = false;
      break;
    // Entering the window has no case of its own; the first pointer event after leaving marks the
    // pointer as back.
    default:
      if (e.is_pointer()) pointer_in_window_ = true;
      break;
  }
}

// Both flags start false, so the pointer counts as hidden until a focus event and a pointer event
// have been seen.
bool TeammateCursors::local_pointer_shown() const {
  if (!window_focused_ || !pointer_in_window_) return false;
  const Input* input = Input::of(get_tree());
  return input && Rect2(Vec2(0, 0), PAGE_SIZE).has_point(input->pointer_position());
}

// (640, 180) on the 1280x720 page gives (0.5, 0.25). The clamp matters for a pointer beyond the
// page, whose position is still sent with shown = false.
Vec2 TeammateCursors::local_pointer_fraction() const {
  const Input* input = Input::of(get_tree());
  const Vec2 p = input ? input->pointer_position() : Vec2(0, 0);
  return {std::clamp(p.x / PAGE_SIZE.x, 0.0f, 1.0f), std::clamp(p.y / PAGE_SIZE.y, 0.0f, 1.0f)};
}

Control* TeammateCursors::cursor_mark(SteamId member) const {
  auto it = marks_.find(member);
  return it == marks_.end() ? nullptr : it->second.get();
}

void TeammateCursors::apply_lobby_change() {
  if (service_.lobby_id == last_lobby_) return;
  last_lobby_ = service_.lobby_id;
  cursors_.clear();
  // No fraction of the page lies within MOVE_THRESHOLD of (-1, -1), so the next send check counts
  // as a move and the new lobby hears of the pointer.
  last_sent_position_ = Vec2(-1, -1);
}

void TeammateCursors::process(double delta) {
  // 1
  apply_lobby_change();
  // 2
  if (!service_.is_in_lobby()) {
    // Still needed outside a lobby: it removes the pictures of the cursors just cleared.
    sync_marks();
    return;
  }
  // 3
  since_send_ += delta;
  heartbeat_ += delta;
  // 4, 5
  send_if_due();
  // 6
  const uint64_t now = ticks_msec();
  // The exponential makes the easing independent of the frame rate. A frame of 1/60 s covers about
  // 34% of the way, and two frames of 1/120 s cover the same.
  const float step = static_cast<float>(1.0 - std::exp(-SMOOTHING_RATE * delta));
  for (auto it = cursors_.begin(); it != cursors_.end();) {
    // A still pointer is sent again every 0.5 s, so several messages in a row must go missing
    // before its cursor expires.
    if (!service_.has_member(it->first) || now - it->second.updated > STALE_MSEC) {
      it = cursors_.erase(it);
      continue;
    }
    it->second.position += (it->second.target - it->second.position) * step;
    ++it;
  }
  // 7
  sync_marks();
}

// At most one message per SEND_INTERVAL. since_send_ keeps growing while nothing is due, so the
// first move after a rest goes out in the same frame.
void TeammateCursors::send_if_due() {
  if (since_send_ + TIMER_SLACK < SEND_INTERVAL) return;
  const bool shown = local_pointer_shown();
  const Vec2 position = local_pointer_fraction();
  const int64_t revision = service_.hovered_card_revision;
  // The threshold equals 1.28 units across the page or 0.72 down. A new hovered_card_revision
  // sends even when the pointer stands still.
  const bool due = shown != last_sent_shown_ || (position - last_sent_position_).length() > MOVE_THRESHOLD ||
                   heartbeat_ + TIMER_SLACK >= HEARTBEAT_INTERVAL || revision != last_sent_revision_;
  if (!due) return;
  service_.send_cursor_position(position, shown);
  since_send_ = 0.0;
  heartbeat_ = 0.0;
  last_sent_position_ = position;
  last_sent_shown_ = shown;
  last_sent_revision_ = revision;
}

void TeammateCursors::receive_cursor(SteamId peer, Vec2 position, bool shown) {
  // Must precede the insert: otherwise the next process would notice the new lobby and wipe the
  // cursor just received.
  apply_lobby_change();
  if (!shown) {
    cursors_.erase(peer);
    sync_marks();
    return;
  }
  auto [it, fresh] = cursors_.try_emplace(peer);
  if (fresh) it->second.position = position;  // a new cursor shows where it is, never slides in
  it->second.target = position;
  it->second.updated = ticks_msec();
}

// Removes marks without a cursor, then creates or updates one per cursor. A mark whose control was
// freed elsewhere is dropped too and made anew.
void TeammateCursors::sync_marks() {
  for (auto it = marks_.begin(); it != marks_.end();) {
    if (!cursors_.count(it->first) || !it->second.is_valid()) {
      if (Control* c = it->second.get()) c->queue_free();
      it = marks_.erase(it);
    } else {
      ++it;
    }
  }
  Control* surface = surface_.get();
  if (!surface || cursors_.empty()) return;
  // Takes in every member, not just those with a cursor, so a colour does not change when another
  // pointer hides.
  std::vector<SteamId> ids;
  ids.reserve(service_.members.size());
  for (const LobbyMember& m : service_.members) ids.push_back(m.steam_id);
  for (const auto& [id, cursor] : cursors_) {
    Ref<Control>& ref = marks_[id];
    if (!ref.is_valid()) ref = Ref<Control>(surface->make_child<CursorMark>());
    auto* mark = static_cast<CursorMark*>(ref.get());
    // A member missing from the list keeps an empty name, and draw then shows the arrow alone.
    std::string name;
    for (const LobbyMember& m : service_.members) {
      if (m.steam_id == id) {
        name = teammate_cursor_name(m.name);
        break;
      }
    }
    mark->set_look(name, teammate_cursor_color_index(ids, id));
    mark->place(Vec2(cursor.position.x * PAGE_SIZE.x, cursor.position.y * PAGE_SIZE.y));
  }
}

}  // namespace qv
