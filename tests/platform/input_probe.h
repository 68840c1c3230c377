/*
 * Lets a test steer a control's answers and read back what reached it. The gui_input override
 * stores a copy of each event, while public fields such as accept and drag_data decide the
 * replies. When several probes share one InputLog, their notes land in a single list, so order
 * across controls can be checked.
 */
#pragma once
// A control that records what the input layer does to it, for the input tests.

#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/input.h"
#include "platform/input_event.h"

namespace qv::test {

struct InputLog {
  std::vector<std::string> lines;
  void add(std::string s) { lines.push_back(std::move(s)); }
};

class Probe : public Control {
 public:
  Probe(std::string name, InputLog* log = nullptr) : Control(std::move(name)), log_(log) {
    mouse_entered.connect([this] { note("enter"); });
    mouse_exited.connect([this] { note("exit"); });
  }

  std::vector<InputEvent> events;
  bool accept = false;
  Value drag_data;  // null: no drag
  bool accepts_drop = false;
  Value dropped;
  Vec2 drop_position;
  // Tells a probe that was asked and returned null from one that was not asked.
  int drag_data_asks = 0;

  void gui_input(const InputEvent& e) override {
    events.push_back(e);
    if (e.is_mouse_button()) note(std::string(e.pressed ? "press" : (e.canceled ? "cancel" : "release")));
    if (accept) accept_event();
  }
  Value get_drag_data(Vec2) override {
    ++drag_data_asks;
    return drag_data;
  }
  bool can_drop_data(Vec2, const Value&) override { return accepts_drop; }
  void drop_data(Vec2 local, const Value& data) override {
    dropped = data;
    drop_position = local;
    note("drop");
  }
  int count(InputEvent::Type t) const {
    int n = 0;
    for (const auto& e : events) n += e.type == t ? 1 : 0;
    return n;
  }
  int presses() const {
    int n = 0;
    // Counts presses of any mouse button; releases and cancels do not count.
    for (const auto& e : events) n += (e.is_mouse_button() && e.pressed) ? 1 : 0;
    return n;
  }

 private:
  void note(const std::string& what) {
    if (log_) log_->add(get_name() + ":" + what);
  }
  // Not owned and may be null; when set, it must outlive the probe, since note() writes through
  // it.
  InputLog* log_;
};

// A probe that is a diamond inscribed in its rect.
class DiamondProbe : public Probe {
 public:
  using Probe::Probe;
  bool has_point(Vec2 p) const override {
    const Vec2 s = get_size();
    if (s.x <= 0 || s.y <= 0) return false;
    return std::fabs(p.x - s.x / 2) / (s.x / 2) + std::fabs(p.y - s.y / 2) / (s.y / 2) <= 1.0f;
  }
};

}  // namespace qv::test
