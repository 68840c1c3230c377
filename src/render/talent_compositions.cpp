/*
 * Keeps the drawing recipe of each talent icon as compile-time data and answers lookups on it.
 * Small helper functions build single marks as GlyphUse values, a composition lists the marks
 * under a talent id, and a table holds the compositions. Lookup by id goes through an index built
 * on its first use, and the pointers it gives lead back into the table. The reach function draws
 * the whole table into scratch lists to measure how far the ink extends. A second table turns
 * glyph kinds into names and depends on matching the enum's order.
 */
#include "render/talent_compositions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>

#include "platform/canvas.h"
#include "platform/draw_list.h"

namespace qv {

namespace {

using G = Glyph;
using T = TalentIcons;

constexpr float PI = std::numbers::pi_v<float>;
// The colours are those of TalentIcons under short names, so the table below stays in step with
// that class. FAINT is the exception, with its value set here.
constexpr Color INK = T::INK;
constexpr Color GOLD = T::GOLD;
constexpr Color RED = T::RED;
constexpr Color BLUE = T::BLUE;
constexpr Color GREEN = T::GREEN;
constexpr Color PURPLE = T::PURPLE;
constexpr Color TOXIN = T::TOXIN;
constexpr Color BROWN = T::BROWN;
constexpr Color WINE = T::WINE;
constexpr Color HEAL = T::HEAL;
constexpr Color FAITH = T::FAITH;
constexpr Color COPPER = T::COPPER;
constexpr Color FAINT = rgb_hex(0xc8c4b8);

// "X α a": the alpha replaced.
constexpr Color a(const Color& c, float alpha) {
  return c.with_alpha(alpha);
}

// Starts a mark with its kind and colours; position, scale, radius and the like are chained on
// afterwards. The second colour falls back to INK and is spelled out where a row needs to choose
// it, as the cauldron does with PURPLE and the yinyang in both of its rows.
constexpr GlyphUse g(Glyph k, const Color& c, const Color& second = INK) {
  return use(k, c, second);
}
// Appends points to the copy it was given and returns that copy, so it can be used inside constant
// expressions. It continues from the current point_count and does not start again at zero.
constexpr GlyphUse with_points(GlyphUse u, std::initializer_list<Vec2> pts) {
  for (Vec2 p : pts) {
    // Points past MAX_POINTS are dropped without an error, and the ones before them stay. Check
    // that limit before giving a polygon or a row of dots more points, since the result would
    // otherwise still compile with a shorter shape.
    if (u.point_count < GlyphUse::MAX_POINTS) u.points[u.point_count++] = p;
  }
  return u;
}
// `_line` X a–b w n.
constexpr GlyphUse line_(const Color& c, Vec2 from, Vec2 to, float width) {
  return with_points(g(G::line, c), {from, to}).w(width);
}
// `_slash` X a–b.
constexpr GlyphUse slash_(const Color& c, Vec2 from, Vec2 to) {
  // Takes no width, unlike line_, so the mark keeps whatever width g gave it.
  return with_points(g(G::slash, c), {from, to});
}
// `_arc` X r at c from a to b w n.
constexpr GlyphUse arc_(const Color& c, float radius, Vec2 at, float from, float to, float width) {
  // The centre goes in through on() and the angles are radians. In musketeer_covering_arc they run
  // from PI + 0.4 to 2 PI - 0.4, a half circle cut short by 0.4 at both ends, and with centre (0,
  // 8) and radius 14 its top is at y = -6.
  GlyphUse u = g(G::arc, c).r(radius).on(at).w(width);
  u.from = from;
  u.to = to;
  return u;
}
// `_rect` X outline (x, y) w×h w n.
constexpr GlyphUse rect_(const Color& c, Vec2 top_left, Vec2 size, float width) {
  // Here on() receives the top left corner, while arc_, disc_ and cross_ pass a centre through the
  // same call. The size is an extent and not a second corner: {-12, -11} with {24, 22} ends at
  // (12, 11), which makes the frame symmetric about the origin.
  GlyphUse u = g(G::rect, c).on(top_left).w(width);
  u.size = size;
  return u;
}
// `_poly` X points fill α f w n.
constexpr GlyphUse poly_(const Color& c, std::initializer_list<Vec2> pts, float fill_alpha, float width) {
  GlyphUse u = with_points(g(G::poly, c), pts).w(width);
  u.fill_alpha = fill_alpha;
  return u;
}
// `_circle` X filled r at c.
constexpr GlyphUse disc_(const Color& c, float radius, Vec2 at) {
  GlyphUse u = g(G::circle, c).r(radius).on(at);
  // The flag is what sets this mark apart from a plain circle glyph built with the same radius and
  // centre.
  u.filled = true;
  return u;
}
// `_dots` X r at points.
constexpr GlyphUse dots_(const Color& c, float radius, std::initializer_list<Vec2> pts) {
  // One radius serves all the dots of a mark. Dots of different sizes need separate marks, and the
  // point limit of with_points applies to each mark on its own.
  return with_points(g(G::dots, c), pts).r(radius);
}
// `_cross` X span at c w n.
constexpr GlyphUse cross_(const Color& c, float span, Vec2 at, float width) {
  // The size of a cross goes into span and not into the radius, so chaining r() onto the result
  // would leave the span as it was.
  GlyphUse u = g(G::cross, c).on(at).w(width);
  u.span = span;
  return u;
}

// Each row is a talent id and one to four marks, drawn in the order listed, so later marks go on
// top of earlier ones where they overlap. Rows are grouped by profession, fifteen to a group, and
// the id begins with the profession's name. A mark without on() or points keeps the default
// position, and x() scales a glyph down to make it a secondary sign beside the main one, as with
// the flame at 0.42 on the forbidden recipe's book.
constexpr Composition kCompositions[] = {
    // Witch.
    {"witch_toad_pact", {g(G::toad, GREEN)}},
    {"witch_cat_pact", {g(G::cat, INK)}},
    {"witch_raven_pact", {g(G::raven, PURPLE)}},
    {"witch_stoat_pact", {g(G::stoat, FAINT, INK)}},
    {"witch_potion_case", {g(G::potion_case, INK)}},
    {"witch_fourfold_harmony", {g(G::fourfold, INK)}},
    {"witch_ember_afterglow", {g(G::flame, RED), dots_(GOLD, 1.5f, {{-9, 10}, {0, 12}, {8, 9}})}},
    {"witch_frost_echo", {g(G::snowflake, BLUE), arc_(a(BLUE, 0.7f), 10, {4, 2}, -0.8f, 1.4f, 1.6f)}},
    {"witch_instability_insurance", {g(G::spark, WINE), g(G::shield_small, BLUE).on({6, 7})}},
    {"witch_venom_catalyst",
     {g(G::drop, TOXIN).on({-3, 1}), g(G::drop, WINE).x(0.62f).on({7, -4}),
      line_(GOLD, {-8, 11}, {10, -8}, 1.5f)}},
    {"witch_familiar_roster",
     {dots_(PURPLE, 2.4f, {{-8, -6}, {8, -6}, {-8, 7}, {8, 7}}), rect_(PURPLE, {-12, -11}, {24, 22}, 1.7f)}},
    {"witch_command_echo",
     {line_(PURPLE, {-10, 8}, {2, -8}, 2.4f), poly_(PURPLE, {{2, -8}, {-2, -2}, {8, -3}}, 0.16f, 1.8f),
      arc_(GOLD, 7, {6, 4}, -0.4f, 1.8f, 1.6f)}},
    {"witch_overcharge", {g(G::bolt, GOLD), disc_(RED, 2.2f, {8, -8})}},
    {"witch_primal_cauldron", {g(G::cauldron, INK, PURPLE)}},
    {"witch_grandmothers_forbidden_recipe", {g(G::book, BROWN), g(G::flame, RED).x(0.42f).on({5, -7})}},
    // Priest.
    {"priest_opening_prayer", {g(G::prayer, GOLD)}},
    {"priest_holy_water_guard", {g(G::drop, BLUE).x(0.9f).on({0, -2}), g(G::shield_small, GOLD).on({0, 4})}},
    {"priest_morning_bell", {g(G::bell, GOLD), g(G::rays, GOLD).n(4).on({0, -10})}},
    {"priest_mercy_pulse", {g(G::heart, HEAL), arc_(a(HEAL, 0.7f), 12, {0, 1}, 0.4f, 2.6f, 1.5f)}},
    {"priest_healing_echo", {g(G::leaf, HEAL), arc_(GOLD, 9, {3, 0}, -0.6f, 1.6f, 1.5f)}},
    {"priest_prayer_beads", {g(G::beads, GOLD)}},
    {"priest_afterglow_ring", {g(G::ring, HEAL).r(11), g(G::ring, GOLD).r(6)}},
    {"priest_penitence_insight", {g(G::thorns, WINE)}},
    {"priest_pain_compassion", {g(G::heart, WINE), line_(GOLD, {-8, -8}, {8, 8}, 1.7f)}},
    {"priest_dawn_codex", {g(G::book, GOLD), g(G::rays, FAITH).n(5).on({0, -12})}},
    {"priest_sacred_rhythm", {g(G::note, GOLD).on({-5, 1}), g(G::note, HEAL).x(0.78f).on({6, -4})}},
    {"priest_absolution_spark", {g(G::spark, GOLD), cross_(FAITH, 5, {0, 1}, 1.6f)}},
    {"priest_saints_last_words", {g(G::scroll, GOLD), cross_(RED, 4, {0, 0}, 1.5f)}},
    {"priest_undying_hymn", {g(G::leaf, HEAL), g(G::note, GOLD).x(0.7f).on({7, -6})}},
    {"priest_absolution_ring", {g(G::ring, GOLD).r(11.5f), g(G::prayer, FAITH).x(0.62f)}},
    // Ninja.
    {"ninja_hidden_blade", {g(G::kunai, BLUE), rect_(INK, {-12, 6}, {10, 5}, 1.6f)}},
    {"ninja_prepared_kill_zone", {g(G::spikes, BLUE), rect_(INK, {-11, 8}, {22, 3}, 1.6f)}},
    {"ninja_smoke_opening", {g(G::smoke, BLUE), g(G::shield_small, GOLD).on({0, 8})}},
    {"ninja_light_step", {g(G::footprint, BLUE)}},
    {"ninja_poison_needle", {line_(TOXIN, {-10, 8}, {9, -9}, 2.2f), g(G::drop, TOXIN).x(0.42f).on({8, -10})}},
    {"ninja_tripwire_echo", {line_(INK, {-12, 8}, {12, -4}, 1.7f), g(G::spikes, BLUE).x(0.55f).on({0, 2})}},
    {"ninja_combo_breath", {g(G::slashes, BLUE).n(3), arc_(GOLD, 4, {7, -6}, -1.2f, 1.4f, 1.5f)}},
    {"ninja_shadow_step", {g(G::silhouette, BLUE), g(G::silhouette, a(BLUE, 0.45f)).x(0.62f).on({6, 3})}},
    {"ninja_withdraw_counter",
     {arc_(BLUE, 11, {0, 0}, 0.6f, 3.4f, 2.1f), g(G::kunai, GOLD).x(0.72f).on({3, -2})}},
    {"ninja_shadow_clone",
     {g(G::silhouette, BLUE).x(0.9f).on({-5, 0}), g(G::silhouette, INK).x(0.9f).on({5, 0})}},
    {"ninja_silent_toxin", {g(G::drop, TOXIN).on({0, 1}), line_(BLUE, {-8, -10}, {8, -10}, 1.6f)}},
    {"ninja_mechanism_expansion", {g(G::gear, BLUE).r(8).on({-3, 1}), g(G::spikes, INK).x(0.5f).on({7, -6})}},
    {"ninja_night_rhythm", {g(G::moon, BLUE), dots_(GOLD, 1.6f, {{-10, 8}, {-2, 10}, {7, 7}})}},
    {"ninja_double_smoke_escape",
     {g(G::smoke, BLUE).x(0.82f).on({-5, 1}), g(G::smoke, a(BLUE, 0.7f)).x(0.7f).on({7, -3})}},
    {"ninja_unseen_execution", {g(G::kunai, INK), slash_(RED, {-8, 8}, {10, -10})}},
    // Merchant.
    {"merchant_opening_bonus", {g(G::pouch, GOLD), g(G::coin, GOLD).x(0.55f).on({7, -8})}},
    {"merchant_low_price_purchase",
     {g(G::tag, COPPER), line_(RED, {2, -4}, {2, 8}, 2), poly_(RED, {{2, 10}, {-3, 5}, {7, 5}}, 0.2f, 1.5f)}},
    {"merchant_battle_share",
     {g(G::coin, GOLD).on({-5, 0}), g(G::coin, BROWN).x(0.78f).on({6, 1}),
      line_(INK, {0, -10}, {0, 10}, 1.5f)}},
    {"merchant_liquid_cash",
     {g(G::coin, GOLD).x(0.8f).on({-6, 4}), g(G::coin, GOLD).on({2, -2}),
      g(G::coin, GOLD).x(0.62f).on({8, 6})}},
    {"merchant_small_warehouse", {g(G::crate, BROWN)}},
    {"merchant_grace_period", {g(G::hourglass, BROWN), g(G::heart, HEAL).x(0.42f).on({8, -8})}},
    {"merchant_bootstrapped", {g(G::pouch, BROWN).x(0.85f), g(G::arrow_up, GOLD).on({8, -2})}},
    {"merchant_compound_ledger", {g(G::ledger, BROWN), g(G::arrow_up, GOLD).x(0.55f).on({9, 6})}},
    {"merchant_goods_insurance", {g(G::crate, BROWN).x(0.78f), g(G::shield_small, GOLD).on({7, -6})}},
    {"merchant_credit_line", {g(G::scroll, BROWN), g(G::minus, RED).on({0, 1})}},
    {"merchant_flexible_turnover", {g(G::cycle, GOLD), g(G::coin, BROWN).x(0.42f)}},
    {"merchant_short_loan",
     {g(G::coin, GOLD).on({-6, 0}), g(G::arrow_right, BROWN).on({4, 0}),
      g(G::scroll, INK).x(0.45f).on({8, 6})}},
    {"merchant_warehouse_expansion",
     {g(G::crate, BROWN).x(0.7f).on({-3, 2}), g(G::crate, GOLD).x(0.55f).on({6, -5})}},
    {"merchant_risk_hedge", {g(G::umbrella, RED)}},
    {"merchant_exclusive_agency", {g(G::seal_stamp, RED), g(G::coin, GOLD).x(0.45f).on({8, 8})}},
    // Swordsman.
    {"swordsman_trial_edge", {g(G::sword, GREEN)}},
    {"swordsman_gather_momentum", {g(G::shield_small, GREEN), g(G::sword, GOLD).x(0.55f).on({6, 4})}},
    {"swordsman_first_mark", {g(G::mark_x, RED), g(G::sword, GREEN).x(0.5f).on({-7, 6})}},
    {"swordsman_first_flash", {slash_(GOLD, {-11, 8}, {11, -10}), g(G::spark, GREEN).x(0.55f).on({6, -8})}},
    {"swordsman_sword_training", {g(G::sword, GREEN).x(0.85f), rect_(BROWN, {-4, 8}, {8, 4}, 1.8f)}},
    {"swordsman_counter_flow",
     {arc_(GREEN, 11, {0, 0}, -0.2f, 2.6f, 2), g(G::sword, GOLD).x(0.7f).on({2, 1})}},
    {"swordsman_seamless_chain", {g(G::slashes, GREEN).n(2), g(G::link, GOLD)}},
    {"swordsman_breaking_force", {g(G::shield_small, BLUE).on({-3, 1}), slash_(RED, {-10, 8}, {10, -8})}},
    {"swordsman_still_water",
     {line_(BLUE, {-12, 4}, {12, 4}, 2), line_(a(BLUE, 0.55f), {-9, 8}, {10, 7}, 1.5f),
      g(G::sword, GREEN).x(0.5f).on({0, -4})}},
    {"swordsman_guard_the_blade",
     {g(G::shield_small, GREEN).on({0, 1}), line_(GOLD, {-8, 10}, {8, 10}, 2.2f)}},
    {"swordsman_sword_aura", {g(G::sword, GREEN), g(G::ring, GOLD).r(12)}},
    {"swordsman_wound_chase", {g(G::mark_x, RED).x(0.8f), slash_(GREEN, {-10, 6}, {9, -8})}},
    {"swordsman_nameless_manual", {g(G::book, GREEN), g(G::sword, GOLD).x(0.45f).on({7, -6})}},
    {"swordsman_fearless", {g(G::silhouette, GREEN), g(G::shield_small, GOLD).on({7, 6})}},
    {"swordsman_heavenfall", {g(G::sword, GREEN).on({0, 2}), g(G::rays, GOLD).n(5).on({0, -12})}},
    // Musketeer.
    {"musketeer_cold_shot", {g(G::scope, BLUE)}},
    {"musketeer_steady_breath",
     {g(G::scope, BLUE).x(0.78f), line_(GOLD, {-10, 10}, {-2, 6}, 1.6f),
      line_(GOLD, {3, 6}, {11, 10}, 1.6f)}},
    {"musketeer_high_ground",
     {poly_(BROWN, {{-12, 10}, {-2, -4}, {12, 10}}, 0.1f, 2), g(G::scope, BLUE).x(0.55f).on({2, -6})}},
    {"musketeer_stable_scope", {g(G::scope, GOLD), cross_(RED, 4, {0, 0}, 1.6f)}},
    {"musketeer_heartline", {g(G::heart, RED).x(0.7f).on({0, 3}), line_(INK, {-12, 0}, {12, 0}, 1.8f)}},
    {"musketeer_smooth_action", {g(G::bullets, BROWN).n(4)}},
    {"musketeer_tactical_bandolier", {g(G::bandolier, BROWN)}},
    {"musketeer_covering_arc",
     {arc_(COPPER, 14, {0, 8}, PI + 0.4f, 2 * PI - 0.4f, 2.2f),
      dots_(GOLD, 1.7f, {{-8, -2}, {0, -8}, {8, -2}})}},
    {"musketeer_auto_breech", {g(G::musket, BROWN), g(G::cycle, GOLD).x(0.45f).on({8, -8})}},
    {"musketeer_endless_fireline",
     {line_(COPPER, {-12, 6}, {12, -8}, 2.4f), dots_(RED, 1.8f, {{-6, 2}, {0, -2}, {6, -6}})}},
    {"musketeer_spark", {g(G::spark, COPPER), g(G::flame, RED).x(0.45f).on({6, 6})}},
    {"musketeer_dry_powder", {g(G::pouch, BROWN), g(G::spark, GOLD).x(0.4f).on({8, -8})}},
    {"musketeer_shock_opening", {g(G::burst, RED)}},
    {"musketeer_long_fuse",
     {line_(BROWN, {-10, 8}, {8, -8}, 2), g(G::spark, GOLD).x(0.5f).on({9, -9}),
      disc_(COPPER, 2.4f, {-10, 8})}},
    {"musketeer_black_fireworks", {g(G::burst, INK), dots_(GOLD, 1.6f, {{-9, -8}, {10, -4}, {4, 9}})}},
    // Clockmaker.
    {"clockmaker_exact", {g(G::clock, GOLD).hands(0, -1)}},
    {"clockmaker_dial_calibration", {g(G::clock, BLUE).hands(0.4f, 0.4f), g(G::ticks, GOLD)}},
    {"clockmaker_morning_chime", {g(G::bell, GOLD), g(G::clock, BLUE).hands(0, -1).x(0.45f).on({7, 7})}},
    {"clockmaker_flawless_timing", {g(G::clock, GOLD).hands(0.2f, -0.7f), cross_(RED, 3, {0, 0}, 1.4f)}},
    {"clockmaker_twelvefold_resonance", {g(G::clock, GOLD).hands(0, -1), g(G::ring, FAITH).r(13)}},
    {"clockmaker_self_winding", {g(G::gear, BROWN).r(10), g(G::gear, GOLD).r(5).on({7, -6})}},
    {"clockmaker_spare_parts",
     {g(G::gear, BROWN).r(7).on({-5, 2}), g(G::gear, GOLD).r(5).on({6, -5}),
      line_(BLUE, {-8, 10}, {8, 10}, 1.8f)}},
    {"clockmaker_reinforced_movement", {g(G::gear, BLUE).r(10), g(G::shield_small, GOLD)}},
    {"clockmaker_automatic_winding", {g(G::gear, BROWN).r(9), g(G::cycle, GOLD).x(0.55f)}},
    {"clockmaker_perpetual_workshop", {g(G::gear, BROWN).r(11), g(G::infinity, GOLD)}},
    {"clockmaker_advance", {g(G::hourglass, BLUE), g(G::arrow_right, GOLD).x(0.7f).on({8, 0})}},
    {"clockmaker_tomorrow_margin",
     {rect_(BLUE, {-9, -11}, {18, 22}, 1.8f), line_(GOLD, {-6, -5}, {6, -5}, 1.5f),
      g(G::arrow_right, GOLD).x(0.6f).on({1, 4})}},
    {"clockmaker_causal_casing",
     {g(G::clock, BLUE).hands(0.3f, -0.4f).x(0.8f), rect_(BROWN, {-12, -12}, {24, 24}, 1.7f)}},
    {"clockmaker_echo_loop", {g(G::cycle, BLUE), g(G::clock, GOLD).hands(0, -1).x(0.45f)}},
    {"clockmaker_thirteenth_hour",
     {g(G::clock, WINE).hands(0.8f, 0.2f), line_(RED, {8, -11}, {12, -6}, 1.8f)}},
    // Chessmaster.
    {"chessmaster_fast_pawns", {g(G::pawn, INK), g(G::arrow_up, GOLD).x(0.7f).on({8, -2})}},
    {"chessmaster_linked_pawns",
     {g(G::pawn, INK).x(0.8f).on({-5, 2}), g(G::pawn, BROWN).x(0.8f).on({5, 2}),
      line_(GOLD, {-3, 8}, {3, 8}, 1.7f)}},
    {"chessmaster_extended_line",
     {g(G::pawn, INK).x(0.55f).on({-8, 4}), g(G::pawn, INK).x(0.55f).on({0, 4}),
      g(G::pawn, INK).x(0.55f).on({8, 4})}},
    {"chessmaster_steady_advance", {g(G::pawn, INK), g(G::arrow_up, GREEN).x(0.55f).on({0, -10})}},
    {"chessmaster_promotion_order", {g(G::pawn, INK).x(0.6f).on({0, 6}), g(G::crown, GOLD).on({0, -6})}},
    {"chessmaster_gambit",
     {g(G::pawn, BROWN).x(0.7f).on({-6, 4}), slash_(RED, {-10, 8}, {4, -6}),
      g(G::knight, INK).x(0.7f).on({6, -2})}},
    {"chessmaster_first_exchange",
     {g(G::pawn, INK).x(0.7f).on({-6, 0}), g(G::knight, BROWN).x(0.7f).on({6, 0}),
      g(G::cycle, GOLD).x(0.45f)}},
    {"chessmaster_rook_guard", {g(G::rook, INK), g(G::shield_small, GOLD).on({8, 6})}},
    {"chessmaster_brilliant_chain", {g(G::link, GOLD), g(G::knight, INK).x(0.55f)}},
    {"chessmaster_sacrifice_initiative",
     {g(G::knight, BROWN), slash_(RED, {-10, 9}, {10, -8}), g(G::arrow_up, GOLD).x(0.5f).on({8, -8})}},
    {"chessmaster_one_move", {g(G::rook, INK).x(0.7f).on({-6, 2}), g(G::crown, GOLD).on({6, -2})}},
    {"chessmaster_sealed_escape", {rect_(INK, {-11, -11}, {22, 22}, 2), g(G::pawn, RED).x(0.7f)}},
    {"chessmaster_endgame_study", {g(G::board, INK)}},
    {"chessmaster_repeated_check", {g(G::crown, GOLD), g(G::exclaim, RED).on({8, -6})}},
    {"chessmaster_checkmate_manual", {g(G::book, BROWN), g(G::crown, GOLD).x(0.55f).on({6, -8})}},
    // Tomb raider.
    {"tomb_raider_talisman", {g(G::talisman, GOLD)}},
    {"tomb_raider_keen_appraisal", {g(G::lens, BROWN), g(G::talisman, GOLD).x(0.4f).on({8, 8})}},
    {"tomb_raider_treasure_lining", {g(G::talisman, GOLD).x(0.7f), g(G::shield_small, BROWN).on({0, 4})}},
    {"tomb_raider_dragon_path", {g(G::wave, BROWN), dots_(GOLD, 1.7f, {{-8, 6}, {-1, 0}, {7, -6}})}},
    {"tomb_raider_full_return", {g(G::pouch, GOLD), g(G::talisman, BROWN).x(0.4f).on({-8, -8})}},
    {"tomb_raider_fearless", {g(G::curse, WINE), g(G::heart, HEAL).x(0.4f).on({8, 8})}},
    {"tomb_raider_warding_script", {g(G::talisman, INK), rect_(BROWN, {-8, -2}, {16, 12}, 1.6f)}},
    {"tomb_raider_yin_lifeline",
     {g(G::yinyang, INK, T::PAPER_COLOR()), g(G::heart, WINE).x(0.35f).on({9, -9})}},
    {"tomb_raider_curse_reflux", {g(G::curse, WINE), g(G::cycle, GOLD).x(0.5f)}},
    {"tomb_raider_blood_nourish", {g(G::drop, RED), g(G::curse, WINE).x(0.45f).on({7, -7})}},
    {"tomb_raider_night_eye", {g(G::eye, BLUE), g(G::moon, GOLD).x(0.45f).on({8, -8})}},
    {"tomb_raider_wall_step",
     {line_(BROWN, {-10, -12}, {-10, 12}, 2.4f), g(G::footprint, BLUE).x(0.7f).on({3, 2})}},
    {"tomb_raider_silent_tunnel",
     {arc_(BROWN, 12, {0, 8}, PI, 2 * PI, 2.2f), line_(INK, {0, 8}, {0, -6}, 1.6f)}},
    {"tomb_raider_dark_familiarity", {g(G::moon, BLUE), g(G::footprint, INK).x(0.55f).on({6, 7})}},
    {"tomb_raider_lightless_ambush", {g(G::eye, INK), slash_(RED, {-10, 8}, {10, -6})}},
    // Astrologer.
    {"astrologer_interlight", {g(G::sun, GOLD).x(0.7f).on({-5, -2}), g(G::moon, BLUE).x(0.7f).on({6, 3})}},
    {"astrologer_twilight_boundary",
     {g(G::sun, GOLD).x(0.55f).on({-6, 0}), g(G::moon, BLUE).x(0.55f).on({6, 0}),
      line_(PURPLE, {0, -12}, {0, 12}, 1.6f)}},
    {"astrologer_duality_guard", {g(G::yinyang, GOLD, BLUE), g(G::shield_small, PURPLE).on({0, 8})}},
    {"astrologer_celestial_cycle",
     {g(G::sun, GOLD).x(0.45f).on({0, -8}), g(G::moon, BLUE).x(0.45f).on({0, 8}),
      g(G::cycle, PURPLE).x(0.8f)}},
    {"astrologer_luminary_finale", {g(G::sun, GOLD).x(0.7f), g(G::burst, RED).x(0.55f)}},
    {"astrologer_star_chart", {g(G::constellation, GOLD)}},
    {"astrologer_dipper_guide", {g(G::dipper, GOLD)}},
    {"astrologer_starlight_aegis", {g(G::star, GOLD).r(8).on({0, -2}), g(G::shield_small, BLUE).on({0, 6})}},
    {"astrologer_eternal_lodges",
     {dots_(GOLD, 1.8f, {{-8, -6}, {0, -10}, {8, -4}, {-4, 6}, {6, 8}}), g(G::ring, PURPLE).r(12)}},
    {"astrologer_starfield_array",
     {g(G::star, GOLD).r(4).on({-6, -4}), g(G::star, FAITH).r(3.2f).on({6, -6}),
      g(G::star, GOLD).r(5).on({0, 6}), g(G::star, PURPLE).r(2.6f).on({8, 4})}},
    {"astrologer_self_proof", {g(G::book, PURPLE), g(G::eye, GOLD).x(0.45f).on({0, -1})}},
    {"astrologer_seer_page", {rect_(PURPLE, {-8, -11}, {16, 22}, 1.8f), g(G::eye, GOLD).x(0.5f).on({0, -2})}},
    {"astrologer_fate_margin", {g(G::scroll, PURPLE), g(G::star, GOLD).r(3.5f).on({8, -8})}},
    {"astrologer_destiny_rewrite", {g(G::book, PURPLE), g(G::quill, GOLD)}},
    {"astrologer_destined_day", {g(G::sun, GOLD), g(G::star, RED).r(3.5f).on({8, 8})}},
    // Musician.
    {"musician_quick_beat", {g(G::note, WINE).on({-3, 0}), g(G::note, GOLD).x(0.7f).on({7, -6})}},
    {"musician_allegro_opening", {g(G::note, WINE), g(G::arrow_up, GOLD).x(0.65f).on({8, -6})}},
    {"musician_guarded_tempo", {g(G::note, WINE).on({-2, -1}), g(G::shield_small, GOLD).on({6, 6})}},
    {"musician_ceaseless_beat", {g(G::metronome, BROWN)}},
    {"musician_battle_finale", {g(G::note, WINE).on({-4, 2}), g(G::burst, GOLD).x(0.55f)}},
    {"musician_long_echo",
     {arc_(WINE, 7, {-2, 0}, -0.8f, 0.8f, 1.8f), arc_(GOLD, 11, {-2, 0}, -0.8f, 0.8f, 1.6f)}},
    {"musician_valley_echo",
     {poly_(BLUE, {{-12, 8}, {-4, -6}, {3, 2}, {12, 8}}, 0.08f, 2),
      arc_(GOLD, 8, {2, 0}, -0.6f, 0.8f, 1.6f)}},
    {"musician_lingering_guard",
     {arc_(WINE, 10, {0, 2}, -0.9f, 0.9f, 2), g(G::shield_small, GOLD).on({0, 4})}},
    {"musician_endless_resonance", {g(G::ring, WINE).r(8), g(G::ring, GOLD).r(12)}},
    {"musician_reprise", {g(G::note, WINE).on({-6, 1}), g(G::cycle, GOLD).x(0.5f).on({6, -4})}},
    {"musician_soulmate",
     {poly_(BLUE, {{-12, 8}, {-2, -10}, {4, 2}, {12, 8}}, 0.08f, 2), g(G::wave, GOLD).x(0.7f).on({0, 6})}},
    {"musician_kindred_harmony",
     {g(G::note, WINE).on({-6, 2}), g(G::note, GOLD).on({6, -2}), g(G::link, BROWN)}},
    {"musician_shared_heart", {g(G::heart, WINE), line_(GOLD, {-10, 8}, {10, 8}, 1.8f)}},
    {"musician_endless_ensemble",
     {g(G::note, WINE).x(0.7f).on({-8, 2}), g(G::note, GOLD).on({0, -4}),
      g(G::note, BROWN).x(0.7f).on({8, 3})}},
    {"musician_heaven_earth_chorus",
     {g(G::note, GOLD).on({0, -2}), line_(BROWN, {-10, 8}, {10, 8}, 1.8f),
      g(G::rays, FAITH).n(5).on({0, -11})}},
};
// Eleven groups of fifteen rows. The number has to be changed along with the table, so a row lost
// or added by accident stops the build. It counts rows and does not notice two rows with the same
// id.
static_assert(std::size(kCompositions) == 165);

// The position in this list is the numeric value of the Glyph, read left to right and then down,
// so a new kind needs its name at the same place as in the enum. The names keep a leading
// underscore, which is part of the returned text.
constexpr std::string_view kGlyphNames[] = {
    "_poly",          "_circle",   "_arc",        "_line",       "_rect",        "_dots",
    "_cross",         "_diamond",  "_toad",       "_cat",        "_raven",       "_stoat",
    "_potion_case",   "_fourfold", "_flame",      "_snowflake",  "_spark",       "_drop",
    "_shield_small",  "_bolt",     "_cauldron",   "_book",       "_prayer",      "_bell",
    "_rays",          "_heart",    "_leaf",       "_beads",      "_ring",        "_thorns",
    "_note",          "_scroll",   "_kunai",      "_spikes",     "_smoke",       "_footprint",
    "_slashes",       "_slash",    "_silhouette", "_moon",       "_pouch",       "_coin",
    "_tag",           "_crate",    "_hourglass",  "_arrow_up",   "_arrow_right", "_ledger",
    "_minus",         "_cycle",    "_umbrella",   "_seal_stamp", "_sword",       "_mark_x",
    "_link",          "_scope",    "_bullets",    "_bandolier",  "_musket",      "_burst",
    "_clock",         "_ticks",    "_gear",       "_infinity",   "_pawn",        "_knight",
    "_rook",          "_crown",    "_exclaim",    "_board",      "_talisman",    "_lens",
    "_wave",          "_curse",    "_yinyang",    "_eye",        "_sun",         "_star",
    "_constellation", "_dipper",   "_quill",      "_metronome",
};
// Checks the length alone. Two names in swapped places would pass and glyph_name would return the
// wrong one for both kinds.
static_assert(std::size(kGlyphNames) == GLYPH_KIND_COUNT);
// Ties the count to the last kind. Adding a kind before metronome moves its value up by one and
// fails here until GLYPH_KIND_COUNT is raised, and then the check above asks for the missing name.
static_assert(static_cast<size_t>(Glyph::metronome) + 1 == GLYPH_KIND_COUNT);

}  // namespace

// Turns a kind into its name by direct indexing. The parameter hides the helper g inside this
// function.
std::string_view glyph_name(Glyph g) {
  const auto i = static_cast<size_t>(g);
  // A value cast from outside the enum gives an empty view and no read past the array. A negative
  // one is covered too, since the conversion to size_t turns it into a very large index.
  return i < GLYPH_KIND_COUNT ? kGlyphNames[i] : std::string_view();
}

// A view of the static table in its written order, valid for the whole run. Nothing is copied and
// the caller owns nothing.
std::span<const Composition> talent_compositions() {
  return kCompositions;
}

// Looks up one recipe by its exact id. The pointer leads into kCompositions, so it stays valid for
// the whole run and must not be deleted.
const Composition* find_talent_composition(std::string_view talent_id) {
  // Built once, on the first call, and then reused; the language guarantees that threads arriving
  // together wait for that one construction. The keys are string views onto the ids in the table,
  // so the map holds no text of its own.
  static const std::unordered_map<std::string_view, const Composition*> index = [] {
    std::unordered_map<std::string_view, const Composition*> m;
    // The loop variable has to stay a reference. With a copy, &c would be the address of a local
    // that is gone after each pass. For a repeated id, emplace keeps the first row and ignores the
    // later one.
    for (const Composition& c : kCompositions) m.emplace(c.id, &c);
    return m;
  }();
  const auto it = index.find(talent_id);
  // An unknown id gives nullptr, so callers have to test the result before they use it.
  return it == index.end() ? nullptr : it->second;
}

// Gives the largest distance from the origin, along either axis, that the ink of any composition
// reaches. A single number covers all the icons, so one that sticks out far enlarges it for all of
// them.
float talent_icon_reach() {
  // Measured once from the table itself, so a table edit moves the icons' cache bounds with it.
  static const float reach = [] {
    // Sixteen is the floor: a table whose drawings all stay inside 16 units on each side still
    // gives 16.
    float r = 16.0f;
    for (const Composition& comp : kCompositions) {
      // A new list for each composition keeps the measured bounds to that one icon. The canvas
      // records into the list, so nothing reaches the screen here.
      DrawList list;
      Canvas c(list);
      // Measures what draw_use actually emits, so scaling, line widths and the glyphs' own shapes
      // are included without a second set of size rules to maintain here.
      for (const GlyphUse& u : comp.glyphs()) TalentIcons::draw_use(c, u);
      const Rect2 b = ink_bounds(list, 64.0f);
      // Skips a composition that left no extent in either direction. The test needs both sizes to
      // be zero or less, because a flat horizontal mark with no height still has a width that
      // counts.
      if (b.size.x <= 0 && b.size.y <= 0) continue;
      // The position is negated because the left and top edges normally lie at negative
      // coordinates. Bounds from (-17, -12) to (15, 18) offer 17, 12, 15 and 18, and with r at 16
      // the new value is 18. An edge on the far side of the origin gives a negative number and
      // cannot win.
      r = std::max({r, -b.position.x, -b.position.y, b.end().x, b.end().y});
    }
    return r;
  }();
  return reach;
}

}  // namespace qv
