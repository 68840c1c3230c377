// Combat effects on the page: the floating numbers' texts and colours, how long an effect runs
// and that it always finishes, the spawns that show nothing, the strokes of every kind, and the
// labels that must stay clear of the intent panel.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "combat_page_fixture.h"
#include "combat_screen/card_flights.h"
#include "combat_screen/combat_effects.h"
#include "combat_screen/combat_fx.h"
#include "combat_screen/drag_drop.h"
#include "combat_screen/hand_fan.h"
#include "game/palette.h"
#include "game/presentation.h"
#include "platform/canvas.h"
#include "platform/draw_list.h"

namespace qv {
namespace {

// Sets a two-card hand and renders once, so every test starts from a drawn page with no effect of
// its own yet.
struct FxPage : test::CombatPage {
  explicit FxPage(const std::vector<std::string>& enemies = {"origami_hound"})
      : CombatPage("witch", enemies, true) {
    hand_of({"strike", "defend"});
    render();
  }
  std::vector<CombatFx*> effects() { return all<CombatFx>(); }
  double now() const {
    // Microseconds of the driver's clock turned into seconds: 250000 gives 0.25. The cast lets a
    // const method reach that clock; nothing is changed through it.
    return static_cast<double>(const_cast<FxPage*>(this)->driver.clock().now_usec()) / 1e6;
  }
};

// Runs an awaited effect and notes when and how it ended.
struct Ended {
  // Empty until the effect has ended, so the wait loops use it as their stop condition too.
  std::optional<WaitResult> result;
  double at = 0;
};
// The page and the result are held by reference across the await, so both must live until the
// effect ends. The time is written before the result, so whoever sees a result can also rely on
// the time.
Task<void> note_end(FxPage& p, Task<WaitResult> task, Ended& out) {
  const WaitResult r = co_await std::move(task);
  out.at = p.now();
  out.result = r;
}

// Takes the corner in page space, so controls with different parents can be compared.
Rect2 page_box(const Control& c) {
  return {page_corner(c), c.get_size()};
}

TEST(CombatFx, FloatingLabelTextsAndColours) {
  struct Case {
    const char* kind;
    int64_t value;
    const char* style;
    const char* text;
    Color color;
  };
  // Only the hurt rows carry a style, and it picks their colour. A hurt of 0 shows 已格挡 in place of
  // a number; the other kinds show a plus sign, the value and a word.
  const Case cases[] = {
      {"hurt", 5, "burn", "-5", BURN_DAMAGE},
      {"hurt", 0, "physical", "已格挡", Palette::BLUE_GRAY},
      {"hurt", 7, "physical", "-7", Palette::RED},
      {"hurt", 4, "poison", "-4", POISON_DAMAGE},
      {"hurt", 3, "virulent_poison", "-3", VIRULENT_DAMAGE},
      {"shield", 5, "", "+5 格挡", Palette::BLUE_GRAY},
      {"buff", 2, "", "+2 锋锐", Palette::GOLD},
      {"stain", 2, "", "+2 药渍", Palette::STAIN},
      {"freeze", 1, "", "+1 冻结", Palette::BLUE_GRAY},
  };
  for (const Case& k : cases) {
    // A new page for each case keeps earlier effects out of the count, so fx[0] is surely this
    // case's effect.
    FxPage p;
    spawn(play_combat_fx_on_page(p.game, k.kind, enemy_fx_point(p.game), enemy_fx_point(p.game), k.value, 0.4,
                                 true, k.style));
    // Read without a step in between: the effect and its label must already exist when spawn
    // returns.
    auto fx = p.effects();
    ASSERT_EQ(fx.size(), 1u) << k.kind << " " << k.value;
    ASSERT_NE(fx[0]->label, nullptr) << k.kind;
    EXPECT_EQ(fx[0]->label->get_text(), k.text) << k.kind << " " << k.value;
    EXPECT_EQ(fx[0]->label->get_theme_color("font_color"), k.color)
        << k.kind << " " << k.value << " " << k.style;
    EXPECT_EQ(fx[0]->label->get_theme_font_size("font_size"), std::string(k.kind) == "hurt" ? 28 : 22);
  }
  // A value of 0 overrides the style, since poison with a value above 0 has its own colour.
  EXPECT_EQ(floating_label_color("poison", 0), Palette::BLUE_GRAY) << "nothing got through";
  EXPECT_EQ(floating_label_color("heal", 4), Palette::GOLD);
}

TEST(CombatFx, EveryEffectFinishesOnTime) {
  struct Case {
    const char* kind;
    double duration;
    double speed;
    double seconds;  // until effect_finished
  };
  // The expected time is the duration divided by the speed, so 0.3 at speed 0.75 takes 0.4 s. Zero
  // and negative durations both count as 0, yet such an effect still has to finish rather than
  // hang or be skipped.
  const Case cases[] = {
      {"hurt", 0.34, 1.5, 0.34 / 1.5},  // ~0.227 s
      {"attack", 0.3, 1.0, 0.3},       {"burn", 0.3, 0.75, 0.4},
      {"no_such_kind", 0.3, 1.0, 0.3},  // draws nothing, still runs and finishes
      {"impact", 0.0, 1.0, 0.0},        // the next frame
      {"shield", -1.0, 1.0, 0.0},
  };
  for (const Case& k : cases) {
    FxPage p;
    // Set before the effect is spawned, so that its whole run uses this speed.
    p.game.settings.animation_speed = k.speed;
    Ended end;
    const double start = p.now();
    spawn(note_end(p,
                   play_combat_fx_on_page(p.game, k.kind, player_fx_point(p.game), enemy_fx_point(p.game), 3,
                                          k.duration),
                   end));
    // The limit of 120 frames is about 2 s, well beyond the longest case of 0.4 s. An effect that
    // never ends therefore fails the next check instead of looping forever.
    for (int i = 0; i < 120 && !end.result; ++i) p.step();
    ASSERT_TRUE(end.result.has_value()) << k.kind;
    EXPECT_EQ(*end.result, WaitResult::done) << k.kind;
    // The end can only be noticed on a frame, so two frames of 1/60 s, about 0.033 s, are allowed.
    // The tiny extra term absorbs rounding.
    EXPECT_NEAR(end.at - start, k.seconds, 2.0 / 60 + 1e-9) << k.kind << " at speed " << k.speed;
    // The awaiter may resume before the effect has left the tree, so one more frame runs before
    // the page is searched.
    p.step();
    EXPECT_TRUE(p.effects().empty()) << k.kind << ": it frees itself after finishing";
  }
}

TEST(CombatFx, AnEffectFreedFirstResumesCancelled) {
  FxPage p;
  Ended end;
  spawn(note_end(
      p, play_combat_fx_on_page(p.game, "attack", player_fx_point(p.game), enemy_fx_point(p.game), 6, 0.3),
      end));
  p.step();
  // After one frame the 0.3 s effect must still be running, or the refresh below would have
  // nothing to cancel.
  ASSERT_FALSE(end.result.has_value());
  p.render();  // the in-place refresh frees running effects
  ASSERT_TRUE(p.effects().empty());
  // The awaiter need not resume inside render itself; it gets up to three frames.
  for (int i = 0; i < 3 && !end.result; ++i) p.step();
  ASSERT_TRUE(end.result.has_value()) << "no awaiter is left hanging";
  EXPECT_EQ(*end.result, WaitResult::cancelled);
}

TEST(CombatFx, SpawnsOfNothingShowAndSoundNothing) {
  FxPage p;
  // The generator's state serves as a probe for sound: a requested sound draws a pitch from it, so
  // an equal state afterwards means no request was made.
  const uint64_t rng = p.game.shell.rng.state();
  spawn_damage_fx(p.game, FxTarget::enemy, 0, "direct", 0.4);
  spawn_damage_fx(p.game, FxTarget::player, -3, "physical", 0.4);
  EXPECT_TRUE(p.effects().empty());
  EXPECT_EQ(p.game.shell.rng.state(), rng) << "no sound was requested, so no pitch was drawn";
  // The counterpart with a positive value: the same call does spawn an effect, so the empty list
  // above comes from the values 0 and -3 and not from the page.
  spawn_damage_fx(p.game, FxTarget::enemy, 5, "physical", 0.4);
  ASSERT_EQ(p.effects().size(), 1u);
  EXPECT_EQ(p.effects()[0]->fx_type, "hurt");
  EXPECT_EQ(p.effects()[0]->target_point, enemy_fx_point(p.game));
}

TEST(CombatFx, WithoutPortraitsOrShakesTheEffectStillPlays) {
  FxPage p;
  p.game.screen_refs.player_art_node.get()->queue_free();
  p.game.screen_refs.enemy_art_node.get()->queue_free();
  // Runs the frame in which the queued portraits are freed. Only then does the enemy's point fall
  // back to the fixed one.
  p.step();
  EXPECT_EQ(enemy_fx_point(p.game), ENEMY_FX_FALLBACK);
  EXPECT_EQ(combatant_art_for_point(p.game, ENEMY_FX_FALLBACK), nullptr) << "nothing to flash";
  Ended end;
  spawn(note_end(p, play_combat_fx_on_page(p.game, "shield", ENEMY_FX_FALLBACK, ENEMY_FX_FALLBACK, 4, 0.2),
                 end));
  for (int i = 0; i < 60 && !end.result; ++i) p.step();
  ASSERT_TRUE(end.result.has_value());
  EXPECT_EQ(*end.result, WaitResult::done);

  // A second page is needed because the first has lost its portraits, and this part compares a
  // portrait's position.
  FxPage q;
  q.game.settings.screen_shake_enabled = false;
  Control* enemy = q.game.screen_refs.enemy_art_node.get();
  // Taken before the shake is requested, so any offset the shake adds would show as a difference.
  const Vec2 rest = enemy->get_position();
  q.game.presentation->shake_art(q.game, FxTarget::enemy, 12);
  q.game.presentation->spawn_damage_fx(q.game, FxTarget::enemy, 6, "physical", 0.4);
  q.step();
  EXPECT_EQ(enemy->get_position(), rest) << "shake off: the portrait stays";
  ASSERT_EQ(q.effects().size(), 1u) << "the number still plays";
  EXPECT_EQ(q.effects()[0]->label->get_text(), "-6");
}

TEST(CombatFx, StrokesOfEveryKindStayInsideTheEffectsBox) {
  const Vec2 from{270, 302};
  const Vec2 target{1010, 295};
  for (std::string_view kind : COMBAT_FX_KINDS) {
    // Progress runs from 0 to 1; these samples cover an early, a middle and a late moment of each
    // kind.
    for (float p : {0.2f, 0.5f, 0.8f}) {
      DrawList list;
      Canvas c(list);
      CombatFx::draw_kind(c, kind, from, target, 5, p);
      EXPECT_FALSE(list.empty()) << kind << " at " << p;
      // A dropped stroke would be absent from the ink bounds and could slip past the box check, so
      // none may be dropped.
      EXPECT_EQ(list.dropped, 0) << kind << " at " << p;
      const Rect2 ink = ink_bounds(list, 1.5f);
      // Reaches 112 from the target on each side: (898, 183) to (1122, 407) here.
      Rect2 box(target - Vec2(112, 112), Vec2(224, 224));
      // An attack also draws on the way from its start, so its box runs from 112 left of and above
      // that point to 112 right of and below the target: (158, 190) to (1122, 407).
      if (kind == "attack") box = Rect2(from - Vec2(112, 112), target - from + Vec2(224, 224));
      const bool inside = ink.position.x >= box.position.x && ink.position.y >= box.position.y &&
                          ink.end().x <= box.end().x && ink.end().y <= box.end().y;
      EXPECT_TRUE(inside) << kind << " at " << p << ": the effect's surface would cut its ink";
    }
  }
  // Open and closed shapes as drawn: the burn's flames are open outlines, the stain's splats closed.
  DrawList burn, stain;
  {
    Canvas c(burn);
    CombatFx::draw_kind(c, "burn", target, target, 3, 0.5f);
    Canvas s(stain);
    CombatFx::draw_kind(s, "stain", target, target, 3, 0.5f);
  }
  for (const auto* line : burn.all<draw::Polyline>()) EXPECT_FALSE(line->closed);
  for (const auto* line : stain.all<draw::Polyline>()) EXPECT_TRUE(line->closed);
  // From = to: only the slash of an attack, once it shows.
  DrawList still, slash;
  {
    Canvas c(still);
    CombatFx::draw_kind(c, "attack", target, target, 3, 0.3f);
    Canvas s(slash);
    CombatFx::draw_kind(s, "attack", target, target, 3, 0.6f);
  }
  EXPECT_TRUE(still.empty());
  // The slash consists of two lines. Nothing is drawn at 0.3 and both are there at 0.6, so it
  // starts somewhere between.
  EXPECT_EQ(slash.all<draw::Line>().size(), 2u);
  // Bad numbers: the engine drops the strokes, and nothing else breaks.
  DrawList bad;
  Canvas b(bad);
  // One coordinate that is not a number is enough; the y value is still valid.
  CombatFx::draw_kind(b, "hurt", target, Vec2(NAN, 295), 5, 0.5f);
  EXPECT_TRUE(bad.empty());
  DrawList unknown;
  Canvas u(unknown);
  // An unknown kind draws nothing even with valid points, which matches the timing test, where it
  // still runs its full time.
  CombatFx::draw_kind(u, "no_such_kind", from, target, 5, 0.5f);
  EXPECT_TRUE(unknown.empty());
}

TEST(CombatFx, NumbersAndTheDragLabelStayClearOfTheIntentPanel) {
  FxPage p;
  Control* intent = p.game.screen_refs.enemy_intent_display.get();
  ASSERT_NE(intent, nullptr);
  // Read once and used for both the damage number and the drag label, so the checks count on the
  // panel staying where it is.
  const Rect2 panel = page_box(*intent);
  // The damage number over the enemy: its whole rise stays below the panel.
  spawn_damage_fx_on_page(p.game, enemy_fx_point(p.game), 6, "physical", 0.4);
  ASSERT_EQ(p.effects().size(), 1u);
  // A Ref and not a plain pointer, because the label can be freed along with its effect while the
  // loop runs; the loop then ends early.
  Ref<Control> number(p.effects()[0]->label);
  for (int i = 0; i < 20 && number.is_valid(); ++i) {  // the 0.4 s rise, while the effect lives
    EXPECT_FALSE(page_box(*number.get()).intersects(panel)) << "frame " << i;
    p.step();
  }
  // Over the player, where nothing stands above: the number starts at its usual place.
  spawn_damage_fx_on_page(p.game, player_fx_point(p.game), 6, "physical", 0.4);
  // The enemy's number may still be in the tree, so the newest effect is taken from the end of the
  // list.
  Label* player_number = p.effects().back()->label;
  EXPECT_EQ(page_corner(*player_number), player_fx_point(p.game) + Vec2(-80, -132));

  // The drag hint's member label: above the rect, unless the panel is there.
  p.game.screens.active_drag_pointer_position = enemy_fx_point(p.game);
  show_drag_target(p.game, true, "挥斩", "enemy");
  Control* label = p.game.screen_refs.drag_target_label.get();
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(page_box(*label).intersects(panel));
  EXPECT_FALSE(dynamic_cast<Label*>(label)->get_text().empty());

  FxPage formation({"origami_hound", "origami_hound", "origami_hound"});
  const Rect2 member = enemy_drop_rect(formation.game, 2);
  // The pointer sits at the centre of the third member's rect, so the label has to stand over that
  // member, 30 above its top edge.
  formation.game.screens.active_drag_pointer_position = member.position + member.size * 0.5f;
  show_drag_target(formation.game, true, "挥斩", "enemy");
  Control* member_label = formation.game.screen_refs.drag_target_label.get();
  const Rect2 at = page_box(*member_label);
  EXPECT_EQ(at.position.y, member.position.y - 30) << "a member with no panel above it";
  // Unlike on the first page, the panel is not required here; its box is compared only if it
  // exists.
  if (Control* active_intent = formation.game.screen_refs.enemy_intent_display.get()) {
    EXPECT_FALSE(at.intersects(page_box(*active_intent)));
  }
}

}  // namespace
}  // namespace qv
