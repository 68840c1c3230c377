/*
 * Moves controls by tweens that read and write them through small getter and setter functions,
 * with every tween length scaled by the player's animation speed. A table keyed by control handle
 * holds the resting values and the running shake, flash and pulse, so that a repeated hit starts
 * from the true rest and not from a half-finished motion. Most motions return at once when
 * animations are unavailable or the control is gone. Badge pulses rest on a second memory, the
 * amounts kept in the shell state: a caller has to compare with it before storing the new amounts.
 */
#include "combat_screen/control_animations.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "game/game.h"
#include "platform/animations.h"
#include "platform/control.h"
#include "platform/controls/range.h"
#include "platform/scene_tree.h"
#include "platform/timer.h"
#include "platform/tween.h"
#include "render/ink_canvas.h"

namespace qv {

namespace {

std::string badge_key(std::string_view combatant, std::string_view id) {
  return std::string(combatant) + ":" + std::string(id);
}

// What a control remembers for its motions. Keyed by the control's handle; a record whose control
// is gone is dropped on the next look-up.
struct MotionRecord {
  // Both stay empty until a motion first needs them, so an empty value means "use what the control
  // shows now".
  std::optional<Vec2> rest_position;
  std::optional<Color> rest_modulate;
  // Weak, so the record does not keep a finished tween alive; a slot that no longer locks counts
  // as nothing running.
  std::weak_ptr<Tween> shake, flash, pulse;
};

std::map<std::pair<uint32_t, uint32_t>, MotionRecord>& records() {
  static std::map<std::pair<uint32_t, uint32_t>, MotionRecord> table;
  return table;
}

// Finds or creates the record. The table is swept only when it holds more than 64 entries, and the
// sweep drops just those whose handle no longer resolves. A map does not move its elements, so a
// reference to a living control's record stays valid while other records come and go.
MotionRecord& record_of(Control& c) {
  auto& table = records();
  if (table.size() > 64) {
    std::erase_if(table, [](const auto& kv) {
      return node_registry::resolve(NodeHandle{kv.first.first, kv.first.second}) == nullptr;
    });
  }
  const NodeHandle h = handle_of(&c);
  // The generation is part of the key, so a new control that reuses an old index gets a fresh
  // record and not its predecessor's resting values.
  return table[{h.index, h.generation}];
}

// Ends the motion in the slot, if one still runs, and empties the slot. It puts nothing back: the
// caller sets the starting values it needs.
void stop(std::weak_ptr<Tween>& slot) {
  if (auto t = slot.lock()) t->kill();
  slot.reset();
}

bool usable(const Control* c) {
  return c && !c->is_queued_for_deletion();
}

Color blend(Color a, Color b, float k) {
  return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

// Adds one more step to the tween t. Calls on the same non-parallel tween play one after another,
// which is how shake_art chains its four moves.
std::shared_ptr<Tween> tween_position(Control& c, const std::shared_ptr<Tween>& t, Vec2 to, double seconds) {
  Control* p = &c;
  t->tween_property<Vec2>([p] { return p->get_position(); }, [p](Vec2 v) { p->set_position(v); }, to,
                          seconds);
  return t;
}

}  // namespace

bool should_pulse_status_badge(const Game& g, std::string_view combatant, std::string_view id,
                               int64_t amount) {
  const Value& memory = g.shell.combat_status_amounts;
  const Value* known = find_field(memory, badge_key(combatant, id));
  // A missing or non-integer entry counts as a change, so a status that has just appeared pulses
  // too.
  if (!known || !known->is_number_integer()) return true;
  return known->get<int64_t>() != amount;
}

// Rebuilds the memory from the other sides' keys plus the given entries, so a status that ran out
// is forgotten and pulses when it returns. Once this has run, should_pulse_status_badge answers
// false for the same amounts. If an id occurs twice, the later amount stays.
void remember_combatant_status_amounts(Game& g, std::string_view combatant,
                                       const std::vector<StatusBadgeEntry>& entries) {
  Value& memory = g.shell.combat_status_amounts;
  if (!memory.is_object()) memory = Value::object();
  // The colon belongs to the prefix, so a side whose name merely begins with this one keeps its
  // keys.
  const std::string prefix = std::string(combatant) + ":";
  Value kept = Value::object();
  for (auto it = memory.begin(); it != memory.end(); ++it)
    if (!it.key().starts_with(prefix)) kept[it.key()] = it.value();
  for (const StatusBadgeEntry& e : entries) kept[badge_key(combatant, e.id)] = e.amount;
  memory = std::move(kept);
}

double combat_animation_duration(const Game& g, double seconds_at_speed_one) {
  double speed = g.settings.animation_speed;
  // Tested before the clamp, because std::clamp would let a NaN through; an infinite speed also
  // becomes 1 here instead of 1.5.
  if (!std::isfinite(speed)) speed = 1.0;
  // With a base of 0.3 s, speed 3 is held at 1.5 and gives 0.2 s, while speed 0.5 is raised to
  // 0.75 and gives 0.4 s.
  speed = std::clamp(speed, 0.75, 1.5);
  return seconds_at_speed_one / speed;
}

Vec2 resting_position_of(Control& c) {
  MotionRecord& r = record_of(c);
  return r.rest_position.value_or(c.get_position());
}

void pulse_status_badge(Game& g, Control& badge) {
  if (!animations_available() || badge.is_queued_for_deletion()) return;
  // The pivot is the centre of the present size, so the badge needs its final size before this
  // call or it grows from the wrong point.
  badge.set_pivot_offset(badge.get_size() * 0.5f);
  badge.set_scale({0.78f, 0.78f});
  Color m = badge.get_modulate();
  m.a = 0;
  badge.set_modulate(m);
  Control* b = &badge;
  auto t = badge.create_tween();
  t->set_parallel(true);
  t->tween_property<Vec2>([b] { return b->get_scale(); }, [b](Vec2 v) { b->set_scale(v); }, Vec2(1, 1),
                          combat_animation_duration(g, 0.22))
      .set_trans(Trans::back)
      .set_ease(Ease::out);
  // Only alpha is written, into a freshly read colour, so a tint set meanwhile survives the fade.
  // The fade takes 0.12 s against 0.22 s for the scale, so the badge is opaque before it settles.
  t->tween_property<float>([b] { return b->get_modulate().a; },
                           [b](float a) {
                             Color c = b->get_modulate();
                             c.a = a;
                             b->set_modulate(c);
                           },
                           1.0f, combat_animation_duration(g, 0.12));
  record_of(badge).pulse = t;
}

void flash_art(Game& g, Control* portrait, Color color, float peak) {
  if (!animations_available() || !usable(portrait)) return;
  MotionRecord& r = record_of(*portrait);
  // Taken only once: a second flash that starts during the first would otherwise read the tinted
  // colour and return to that.
  if (!r.rest_modulate) r.rest_modulate = portrait->get_modulate();
  stop(r.flash);
  const Color rest = *r.rest_modulate;
  Control* p = portrait;
  auto t = portrait->create_tween();
  auto modulate_to = [p, &t](Color to, double seconds) {
    t->tween_property<Color>([p] { return p->get_modulate(); }, [p](Color c) { p->set_modulate(c); }, to,
                             seconds);
  };
  // Two steps in sequence, quickly to the tint and more slowly back to the resting colour.
  modulate_to(blend(rest, color, peak), combat_animation_duration(g, 0.05));
  modulate_to(rest, combat_animation_duration(g, 0.18));
  r.flash = t;
}

void shake_art(Game& g, Control* portrait, bool player_side, double intensity) {
  if (!animations_available() || !g.settings.screen_shake_enabled || !usable(portrait)) return;
  // The flash comes after the shake setting is checked, so with screen shake off this call gives
  // no red flash either.
  flash_art(g, portrait, Palette::RED, 0.42f);
  MotionRecord& r = record_of(*portrait);
  // A shake cut short leaves the portrait off its place. Putting it back before the position is
  // read below keeps repeated hits from walking the portrait across the page. When no shake runs,
  // the present position is taken as the new rest, so a changed layout is respected.
  if (auto running = r.shake.lock(); running && running->is_valid()) {
    running->kill();
    if (r.rest_position) portrait->set_position(*r.rest_position);
  }
  r.shake.reset();
  const Vec2 rest = portrait->get_position();
  r.rest_position = rest;
  const float s = player_side ? -1.0f : 1.0f;
  const auto k = static_cast<float>(intensity);
  // With the default intensity of 12 on the player's side this is (-10.8, -2.16), left and
  // slightly up. The next steps swing to (3.36, 3), then to 0.22 of the recoil, about (-2.38,
  // -0.48), and end at rest: 0.28 s in all at speed 1.
  const Vec2 recoil{0.9f * s * k, -0.18f * k};
  auto t = portrait->create_tween();
  tween_position(*portrait, t, rest + recoil, combat_animation_duration(g, 0.05));
  tween_position(*portrait, t, rest + Vec2(-0.28f * s * k, 3), combat_animation_duration(g, 0.07));
  tween_position(*portrait, t, rest + recoil * 0.22f, combat_animation_duration(g, 0.06));
  tween_position(*portrait, t, rest, combat_animation_duration(g, 0.1));
  r.shake = t;
}

void pulse_control(Game& g, Control* control, float peak, double duration) {
  if (!animations_available() || !usable(control)) return;
  // A pivot of (0, 0) is taken as unset and replaced by the centre; a control with a pivot of its
  // own keeps it.
  if (control->get_pivot_offset() == Vec2(0, 0)) control->set_pivot_offset(control->get_size() * 0.5f);
  MotionRecord& r = record_of(*control);
  stop(r.pulse);
  // Back to full size after the old pulse is stopped, so pulses in quick succession do not add up.
  control->set_scale({1, 1});
  Control* c = control;
  auto t = control->create_tween();
  // The rise takes 35 % and the return 65 %: for 0.18 s that is 0.063 s up and 0.117 s down.
  const double seconds = combat_animation_duration(g, duration);
  t->tween_property<Vec2>([c] { return c->get_scale(); }, [c](Vec2 v) { c->set_scale(v); }, Vec2(peak, peak),
                          0.35 * seconds)
      .set_trans(Trans::back)
      .set_ease(Ease::out);
  t->tween_property<Vec2>([c] { return c->get_scale(); }, [c](Vec2 v) { c->set_scale(v); }, Vec2(1, 1),
                          0.65 * seconds)
      .set_trans(Trans::quad)
      .set_ease(Ease::in_out);
  r.pulse = t;
}

// Works only on a control that is a Range; anything else is left alone. A negative value slides to
// 0.
void animate_hp_bar(Game& g, Control* bar, int64_t value) {
  auto* range = dynamic_cast<Range*>(bar);
  if (!animations_available() || !usable(bar) || !range) return;
  auto t = bar->create_tween();
  t->tween_property<double>(
       [range] { return range->get_value(); }, [range](double v) { range->set_value(v); },
       static_cast<double>(std::max<int64_t>(0, value)), combat_animation_duration(g, 0.24))
      .set_trans(Trans::quad)
      .set_ease(Ease::out);
  pulse_control(g, bar, 1.03f, 0.16);
}

void pulse_combat_energy(Game& g) {
  Control* display = g.screen_refs.combat_energy_display.get();
  if (!usable(display)) return;
  // About its icon, through its own pivot.
  pulse_control(g, display, 1.12f, 0.2);
  // Collected as references and looked up again when the timer fires, because the page may have
  // been rebuilt by then; icons that are gone are skipped.
  std::vector<Ref<Control>> icons;
  display->walk_pre_order([&](Node* n) {
    if (auto* canvas = n->as<InkCanvas>(); canvas && canvas->kind() == "energy_icon") {
      canvas->set_energy_icon_color(Palette::RED);
      icons.emplace_back(canvas);
    }
  });
  if (icons.empty()) return;
  SceneTree* tree = display->get_tree();
  if (!tree) return;
  // Not an animation timer: the recolour back keeps its time without a display too.
  TimerOptions options;
  options.kind = TimeKind::real;
  auto timer = tree->create_timer(combat_animation_duration(g, 0.18), options);
  timer->timeout.connect([icons] {
    for (const Ref<Control>& ref : icons)
      if (auto* canvas = dynamic_cast<InkCanvas*>(ref.get())) canvas->set_energy_icon_color(Palette::GOLD);
  });
}

void play_combat_intro(Game& g) {
  if (!g.shell.combat_intro_pending) return;
  g.shell.combat_intro_pending = false;
  if (!animations_available()) return;
  for (Control* c : {g.screen_refs.player_art_node.get(), g.screen_refs.enemy_art_node.get(),
                     g.screen_refs.player_familiar_art_node.get()}) {
    if (!usable(c)) continue;
    c->set_pivot_offset(c->get_size() * 0.5f);
    c->set_scale({0.9f, 0.9f});
    // The full colour is stored before the alpha goes to 0. A flash during the intro then returns
    // to the visible colour and not to a transparent one.
    MotionRecord& r = record_of(*c);
    const Color rest = c->get_modulate();
    r.rest_modulate = rest;
    c->set_modulate(rest.with_alpha(0));
    auto t = c->create_tween();
    t->set_parallel(true);
    t->tween_property<Color>([c] { return c->get_modulate(); }, [c](Color m) { c->set_modulate(m); }, rest,
                             combat_animation_duration(g, 0.34));
    t->tween_property<Vec2>([c] { return c->get_scale(); }, [c](Vec2 v) { c->set_scale(v); }, Vec2(1, 1),
                            combat_animation_duration(g, 0.4))
        .set_trans(Trans::back)
        .set_ease(Ease::out);
  }
  // The aura only fades and starts 0.08 s late, so at speed 1 it is complete after 0.54 s, behind
  // the portraits' 0.4 s.
  if (Control* aura = g.screen_refs.enemy_status_aura.get(); usable(aura)) {
    aura->set_modulate(aura->get_modulate().with_alpha(0));
    auto t = aura->create_tween();
    t->tween_property<float>([aura] { return aura->get_modulate().a; },
                             [aura](float a) { aura->set_modulate(aura->get_modulate().with_alpha(a)); },
                             1.0f, combat_animation_duration(g, 0.46))
        .set_delay(combat_animation_duration(g, 0.08));
  }
  pulse_control(g, g.screen_refs.enemy_intent_display.get(), 1.06f, 0.28);
}

// Unlike the other motions this one can be awaited: the portrait moves 34 left and 8 up while it
// fades out. Without animations or a portrait it reports done at once, so the caller goes on the
// same way.
Task<WaitResult> animate_escape_portrait(Game& g) {
  Control* portrait = g.screen_refs.player_art_node.get();
  if (!animations_available() || !usable(portrait)) co_return WaitResult::done;
  Control* p = portrait;
  auto t = portrait->create_tween();
  t->set_parallel(true).set_trans(Trans::quad).set_ease(Ease::in);
  const double seconds = combat_animation_duration(g, 0.18);
  t->tween_property<Vec2>([p] { return p->get_position(); }, [p](Vec2 v) { p->set_position(v); },
                          p->get_position() + Vec2(-34, -8), seconds);
  t->tween_property<float>([p] { return p->get_modulate().a; },
                           [p](float a) { p->set_modulate(p->get_modulate().with_alpha(a)); }, 0.0f, seconds);
  co_return co_await t->wait();
}

}  // namespace qv
