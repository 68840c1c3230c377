#pragma once
// The enemy feature glyphs: what makes an enemy recognisable over its shared body (wings, ears, a
// lantern, a crown of needles). Each draws about the body centre c in the enemy's design units,
// inside its translate-and-scale transform, after the body and before the identity badge, so their
// line widths scale with the picture. Outlines are open unless the glyph is a closed shape.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/canvas.h"
#include "platform/geometry.h"

namespace qv {

enum class EnemyFeature : uint8_t {
  moth_wings,
  hound_features,
  bat_wings,
  child_features,
  scroll_coils,
  parasite_tendrils,
  brute_features,
  tide_waves,
  devouring_maw,
  lantern,
  patrol_spear,
  hourglass,
  bell,
  apprentice_quill,
  proofreading_marks,
  wax_seal,
  inquisitor_hood,
  redaction_brush,
  type_blocks,
  twin_heads,
  wax_halo,
  reverse_script,
  chancellor_medal,
  puppet_strings,
  thief_mask,
  reverse_blade,
  hunter_bow,
  monk_beads,
  staples,
  book_jaws,
  rat_features,
  crab_features,
  needle_swarm,
  mite_features,
  page_swarm,
  crooked_letter,
  snail_shell,
  stalker_cloak,
  red_margin,
  archive_mote,
  executioner_axe,
  knight_shield,
  giant_shoulders,
  centipede_legs,
  torture_hooks,
  general_banner,
  needle_crown,
  book_gate,
  judge_seal,
  type_crown,
  faceless_mask,
  dragon_horns,
  celestial_wings,
  many_hands,
  judgment_rays,
  ink_sun,
};
inline constexpr size_t ENEMY_FEATURE_COUNT = 56;

// The routine's name, "_draw_<feature>".
std::string_view enemy_feature_name(EnemyFeature f);
// Whether the routine draws (every feature of the table does).
bool enemy_feature_painted(EnemyFeature f);

// Every position and dot radius times `scale`; widths never.
void _draw_moth_wings(Canvas& canvas, Vec2 c, const Color& accent, float scale = 1.0f);
void _draw_hound_features(Canvas& canvas, Vec2 c);
void _draw_bat_wings(Canvas& canvas, Vec2 c, const Color& accent);
void _draw_child_features(Canvas& canvas, Vec2 c);
void _draw_scroll_coils(Canvas& canvas, Vec2 c);
void _draw_parasite_tendrils(Canvas& canvas, Vec2 c);
void _draw_brute_features(Canvas& canvas, Vec2 c);
void _draw_tide_waves(Canvas& canvas, Vec2 c);
void _draw_devouring_maw(Canvas& canvas, Vec2 c);
void _draw_lantern(Canvas& canvas, Vec2 c);
void _draw_patrol_spear(Canvas& canvas, Vec2 c);
void _draw_hourglass(Canvas& canvas, Vec2 c);
void _draw_bell(Canvas& canvas, Vec2 c);
void _draw_apprentice_quill(Canvas& canvas, Vec2 c);
void _draw_proofreading_marks(Canvas& canvas, Vec2 c);
void _draw_wax_seal(Canvas& canvas, Vec2 c);
void _draw_inquisitor_hood(Canvas& canvas, Vec2 c);
void _draw_redaction_brush(Canvas& canvas, Vec2 c);
void _draw_type_blocks(Canvas& canvas, Vec2 c);
void _draw_twin_heads(Canvas& canvas, Vec2 c);
void _draw_wax_halo(Canvas& canvas, Vec2 c);
void _draw_reverse_script(Canvas& canvas, Vec2 c);
void _draw_chancellor_medal(Canvas& canvas, Vec2 c);
void _draw_puppet_strings(Canvas& canvas, Vec2 c, const Color& accent);
void _draw_thief_mask(Canvas& canvas, Vec2 c);
void _draw_reverse_blade(Canvas& canvas, Vec2 c);
void _draw_hunter_bow(Canvas& canvas, Vec2 c);
void _draw_monk_beads(Canvas& canvas, Vec2 c);
void _draw_staples(Canvas& canvas, Vec2 c);
void _draw_book_jaws(Canvas& canvas, Vec2 c);
void _draw_rat_features(Canvas& canvas, Vec2 c);
void _draw_crab_features(Canvas& canvas, Vec2 c);
void _draw_needle_swarm(Canvas& canvas, Vec2 c);
void _draw_mite_features(Canvas& canvas, Vec2 c);
void _draw_page_swarm(Canvas& canvas, Vec2 c);
void _draw_crooked_letter(Canvas& canvas, Vec2 c);
void _draw_snail_shell(Canvas& canvas, Vec2 c);
void _draw_stalker_cloak(Canvas& canvas, Vec2 c);
void _draw_red_margin(Canvas& canvas, Vec2 c);
void _draw_archive_mote(Canvas& canvas, Vec2 c);
void _draw_executioner_axe(Canvas& canvas, Vec2 c);
void _draw_knight_shield(Canvas& canvas, Vec2 c);
void _draw_giant_shoulders(Canvas& canvas, Vec2 c);
void _draw_centipede_legs(Canvas& canvas, Vec2 c);
void _draw_torture_hooks(Canvas& canvas, Vec2 c);
void _draw_general_banner(Canvas& canvas, Vec2 c);
void _draw_needle_crown(Canvas& canvas, Vec2 c);
void _draw_book_gate(Canvas& canvas, Vec2 c);
void _draw_judge_seal(Canvas& canvas, Vec2 c);
void _draw_type_crown(Canvas& canvas, Vec2 c);
void _draw_faceless_mask(Canvas& canvas, Vec2 c);
void _draw_dragon_horns(Canvas& canvas, Vec2 c);
void _draw_celestial_wings(Canvas& canvas, Vec2 c);
void _draw_many_hands(Canvas& canvas, Vec2 c);
void _draw_judgment_rays(Canvas& canvas, Vec2 c);
void _draw_ink_sun(Canvas& canvas, Vec2 c);

}  // namespace qv
