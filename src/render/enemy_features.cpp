#include "render/enemy_features.h"

namespace qv {

namespace {

constexpr std::string_view kNames[] = {
    "_draw_moth_wings",
    "_draw_hound_features",
    "_draw_bat_wings",
    "_draw_child_features",
    "_draw_scroll_coils",
    "_draw_parasite_tendrils",
    "_draw_brute_features",
    "_draw_tide_waves",
    "_draw_devouring_maw",
    "_draw_lantern",
    "_draw_patrol_spear",
    "_draw_hourglass",
    "_draw_bell",
    "_draw_apprentice_quill",
    "_draw_proofreading_marks",
    "_draw_wax_seal",
    "_draw_inquisitor_hood",
    "_draw_redaction_brush",
    "_draw_type_blocks",
    "_draw_twin_heads",
    "_draw_wax_halo",
    "_draw_reverse_script",
    "_draw_chancellor_medal",
    "_draw_puppet_strings",
    "_draw_thief_mask",
    "_draw_reverse_blade",
    "_draw_hunter_bow",
    "_draw_monk_beads",
    "_draw_staples",
    "_draw_book_jaws",
    "_draw_rat_features",
    "_draw_crab_features",
    "_draw_needle_swarm",
    "_draw_mite_features",
    "_draw_page_swarm",
    "_draw_crooked_letter",
    "_draw_snail_shell",
    "_draw_stalker_cloak",
    "_draw_red_margin",
    "_draw_archive_mote",
    "_draw_executioner_axe",
    "_draw_knight_shield",
    "_draw_giant_shoulders",
    "_draw_centipede_legs",
    "_draw_torture_hooks",
    "_draw_general_banner",
    "_draw_needle_crown",
    "_draw_book_gate",
    "_draw_judge_seal",
    "_draw_type_crown",
    "_draw_faceless_mask",
    "_draw_dragon_horns",
    "_draw_celestial_wings",
    "_draw_many_hands",
    "_draw_judgment_rays",
    "_draw_ink_sun",
};
static_assert(std::size(kNames) == ENEMY_FEATURE_COUNT);

}  // namespace

std::string_view enemy_feature_name(EnemyFeature f) {
  const auto i = static_cast<size_t>(f);
  return i < ENEMY_FEATURE_COUNT ? kNames[i] : std::string_view();
}

bool enemy_feature_painted(EnemyFeature) {
  return false;
}

// The glyphs' drawings are still to come; until then each leaves the picture as it is.

void _draw_moth_wings(Canvas&, Vec2, const Color&, float) {}
void _draw_hound_features(Canvas&, Vec2) {}
void _draw_bat_wings(Canvas&, Vec2, const Color&) {}
void _draw_child_features(Canvas&, Vec2) {}
void _draw_scroll_coils(Canvas&, Vec2) {}
void _draw_parasite_tendrils(Canvas&, Vec2) {}
void _draw_brute_features(Canvas&, Vec2) {}
void _draw_tide_waves(Canvas&, Vec2) {}
void _draw_devouring_maw(Canvas&, Vec2) {}
void _draw_lantern(Canvas&, Vec2) {}
void _draw_patrol_spear(Canvas&, Vec2) {}
void _draw_hourglass(Canvas&, Vec2) {}
void _draw_bell(Canvas&, Vec2) {}
void _draw_apprentice_quill(Canvas&, Vec2) {}
void _draw_proofreading_marks(Canvas&, Vec2) {}
void _draw_wax_seal(Canvas&, Vec2) {}
void _draw_inquisitor_hood(Canvas&, Vec2) {}
void _draw_redaction_brush(Canvas&, Vec2) {}
void _draw_type_blocks(Canvas&, Vec2) {}
void _draw_twin_heads(Canvas&, Vec2) {}
void _draw_wax_halo(Canvas&, Vec2) {}
void _draw_reverse_script(Canvas&, Vec2) {}
void _draw_chancellor_medal(Canvas&, Vec2) {}
void _draw_puppet_strings(Canvas&, Vec2, const Color&) {}
void _draw_thief_mask(Canvas&, Vec2) {}
void _draw_reverse_blade(Canvas&, Vec2) {}
void _draw_hunter_bow(Canvas&, Vec2) {}
void _draw_monk_beads(Canvas&, Vec2) {}
void _draw_staples(Canvas&, Vec2) {}
void _draw_book_jaws(Canvas&, Vec2) {}
void _draw_rat_features(Canvas&, Vec2) {}
void _draw_crab_features(Canvas&, Vec2) {}
void _draw_needle_swarm(Canvas&, Vec2) {}
void _draw_mite_features(Canvas&, Vec2) {}
void _draw_page_swarm(Canvas&, Vec2) {}
void _draw_crooked_letter(Canvas&, Vec2) {}
void _draw_snail_shell(Canvas&, Vec2) {}
void _draw_stalker_cloak(Canvas&, Vec2) {}
void _draw_red_margin(Canvas&, Vec2) {}
void _draw_archive_mote(Canvas&, Vec2) {}
void _draw_executioner_axe(Canvas&, Vec2) {}
void _draw_knight_shield(Canvas&, Vec2) {}
void _draw_giant_shoulders(Canvas&, Vec2) {}
void _draw_centipede_legs(Canvas&, Vec2) {}
void _draw_torture_hooks(Canvas&, Vec2) {}
void _draw_general_banner(Canvas&, Vec2) {}
void _draw_needle_crown(Canvas&, Vec2) {}
void _draw_book_gate(Canvas&, Vec2) {}
void _draw_judge_seal(Canvas&, Vec2) {}
void _draw_type_crown(Canvas&, Vec2) {}
void _draw_faceless_mask(Canvas&, Vec2) {}
void _draw_dragon_horns(Canvas&, Vec2) {}
void _draw_celestial_wings(Canvas&, Vec2) {}
void _draw_many_hands(Canvas&, Vec2) {}
void _draw_judgment_rays(Canvas&, Vec2) {}
void _draw_ink_sun(Canvas&, Vec2) {}

}  // namespace qv
