// The enemy pictures: the figure ground, one of five bodies, the id's feature glyphs and the
// identity badge, in a 240x290 box about (0.5, 0.55) of the control; and the red ring seal. Body
// outlines are open unless the row says CLOSED (the wraith).

#include "render/enemies.h"

#include <cmath>
#include <string>
#include <vector>

#include "render/design_box.h"
#include "render/pictures.h"
#include "render/portraits.h"
#include "render/text_hash.h"

namespace qv {

namespace {

constexpr Color INK = Palette::INK;
constexpr Color PAPER = Palette::PAPER;
constexpr Color RED = Palette::RED;
constexpr Color GOLD = Palette::GOLD;
constexpr Color BLUE_GRAY = Palette::BLUE_GRAY;
constexpr Color MOTH_GREY = rgb_hex(0x6e6377);  // the ink moth larva's wings

using F = EnemyFeature;

// The body for "wraith" and for any art name enemy_body does not know. The outline repeats its
// first point at the end. Coordinates here and in the other bodies are box units around the body
// centre, with y growing downward.
constexpr Shape kWraith[] = {
    poly({{-45, 74},
          {-28, 25},
          {-34, -33},
          {-16, -68},
          {17, -68},
          {35, -31},
          {28, 23},
          {46, 74},
          {14, 55},
          {0, 78},
          {-15, 54},
          {-45, 74}},
         fill(BLUE_GRAY, 0.05f), pen(INK, 3.0f), CLOSED),
    ring({0, -42}, 24, pen(INK, 2.0f)),
    line({-13, -43}, {-5, -40}, pen(RED, 3.0f)),
    line({13, -43}, {5, -40}, pen(RED, 3.0f)),
};
// Builds both the guard and the armor body. The heavy form widens r from 45 to 52, deepens the
// fill and turns the crossbar red; the legs, the three short strokes and the base line stay the
// same. The rectangle spans -r to r and starts at y = -42, the arc's centre, so the half circle
// closes its top at either width.
constexpr std::array<Shape, 9> guard(bool heavy) {
  const float r = heavy ? 52.0f : 45.0f;
  return {
      rect({-r, -42}, {2 * r, 110}, fill(BLUE_GRAY, heavy ? 0.065f : 0.04f), NO_PEN),
      arc({0, -42}, r, PI, 2 * PI, pen(INK, 4.0f)),
      line({-25, -39}, {-21, -12}, pen(INK, 2.0f)),
      line({0, -39}, {4, -12}, pen(INK, 2.0f)),
      line({25, -39}, {29, -12}, pen(INK, 2.0f)),
      line({-36, 0}, {-50, 70}, pen(INK, 4.0f)),
      line({36, 0}, {50, 70}, pen(INK, 4.0f)),
      line({-48, 68}, {49, 68}, pen(INK, 3.0f)),
      line({-58, -8}, {58, -8}, pen(heavy ? RED : INK, 3.0f)),
  };
}
constexpr auto kGuard = guard(false);
constexpr auto kHeavyGuard = guard(true);
constexpr Shape kDuelist[] = {
    ring({0, -54}, 31, pen(INK, 2.5f)),         line({-28, -47}, {29, -61}, pen(INK, 3.0f)),
    line({-22, -3}, {-39, 68}, pen(INK, 3.0f)), line({22, -3}, {38, 68}, pen(INK, 3.0f)),
    line({-22, -4}, {25, -5}, pen(INK, 3.0f)),  line({18, 7}, {79, -54}, pen(INK, 3.0f)),
    line({70, -61}, {86, -47}, pen(RED, 2.0f)),
};
// Six rays about the body centre, not the head.
constexpr Shape ray(int k) {
  // Rays stand 60 degrees apart and run from 50 to 76: ray(0) goes from (50, 0) to (76, 0). Being
  // constexpr, they are worked out while compiling, and kScribe stays a constant table.
  const double a = 2 * std::numbers::pi * k / 6;
  return line(polar({0, 0}, a, 50), polar({0, 0}, a, 76), pen(INK, 0.65f, 2.0f));
}
constexpr Shape kScribe[] = {
    ring({0, -50}, 38, pen(INK, 3.0f)),
    line({-20, -51}, {20, -51}, pen(RED, 3.0f)),
    ray(0),
    ray(1),
    ray(2),
    ray(3),
    ray(4),
    ray(5),
    poly({{-28, -7}, {-53, 73}, {0, 55}, {53, 73}, {28, -7}}, fill(RED, 0.04f), pen(INK, 3.0f), OPEN),
};
constexpr Shape fold(float x) {
  return line({x, 70}, {0.65f * x, 25}, pen(INK, 0.45f, 1.0f));
}
// The broadest body, with its robe reaching 83 to each side against 53 for the scribe; paint_enemy
// pairs it with a larger ground.
constexpr Shape kBoss[] = {
    arc({0, -20}, 78, 1.08f * PI, 1.92f * PI, pen(INK, 0.8f, 2.0f)),
    arc({0, -20}, 69, 1.08f * PI, 1.92f * PI, pen(INK, 0.8f, 2.0f)),
    arc({0, -20}, 58, 1.08f * PI, 1.92f * PI, pen(INK, 0.8f, 2.0f)),
    ring({0, -40}, 43, pen(INK, 3.0f)),
    line({-29, -44}, {-8, -35}, pen(RED, 4.0f)),
    line({29, -44}, {8, -35}, pen(RED, 4.0f)),
    poly({{-38, -5}, {-83, 79}, {0, 56}, {83, 79}, {38, -5}}, fill(RED, 0.055f), pen(INK, 4.0f), OPEN),
    fold(-66),
    fold(-34),
    fold(0),
    fold(34),
    fold(66),
};

// A table entry as written below: the vector lets each row list as many features as it has, and
// build_rows then packs them into EnemyRow's own storage and count. The views point at string
// literals, so they stay valid after the local array is gone.
struct RowSource {
  std::string_view id;
  std::string_view art;
  std::vector<FeatureUse> uses;
};

// Ties each enemy id to a body name and its features. Uses keep the order written, which is also
// the order paint_enemy draws them. Entries that give only a feature leave colour and scale at
// their defaults; draw_enemy_feature reads the colour for moth_wings, bat_wings and puppet_strings
// alone, and the scale for moth_wings alone, so setting them elsewhere has no effect there.
// paint_enemy takes the body name from the variant and only the features from the row.
std::vector<EnemyRow> build_rows() {
  const RowSource src[] = {
      {"drifter", "wraith", {}},
      {"guard", "guard", {}},
      {"duelist", "duelist", {}},
      {"ink_moth_larva", "wraith", {{F::moth_wings, MOTH_GREY, 0.72f}}},
      {"origami_hound", "wraith", {{F::hound_features}}},
      {"lantern_paper_servant", "guard", {{F::lantern}}},
      {"missing_word_apprentice", "scribe", {{F::apprentice_quill}}},
      {"broken_string_puppet", "duelist", {{F::puppet_strings, INK, 1.0f}}},
      {"cinnabar_bat_swarm", "wraith", {{F::bat_wings, RED, 1.0f}}},
      {"weeping_ink_child", "wraith", {{F::child_features}}},
      {"missing_page_patrol", "guard", {{F::patrol_spear}}},
      {"scroll_binder", "wraith", {{F::scroll_coils}}},
      {"rust_staple_beast", "armor", {{F::staples}}},
      {"paper_needle_swarm", "duelist", {{F::needle_swarm}}},
      {"ink_bell_sentinel", "guard", {{F::bell}}},
      {"ink_cicada", "wraith", {{F::moth_wings, BLUE_GRAY, 0.78f}}},
      {"lacquered_book_scarab", "armor", {{F::book_jaws}}},
      {"margin_knife_apprentice", "duelist", {{F::reverse_blade}}},
      {"ink_scribble_rat", "wraith", {{F::rat_features}}},
      {"paper_mirror_fly", "wraith", {}},
      {"margin_inkling", "scribe", {}},
      {"folded_page_crab", "armor", {{F::crab_features}}},
      {"proofreading_ghost", "scribe", {{F::proofreading_marks}}},
      {"iron_clip_book_beast", "armor", {{F::book_jaws}}},
      {"wax_seal_acolyte", "scribe", {{F::wax_seal}}},
      {"flying_page_swarm", "wraith", {{F::page_swarm}}},
      {"sentence_thief", "duelist", {{F::thief_mask}}},
      {"silent_copy_monk", "scribe", {}},
      {"red_thread_puppet", "duelist", {{F::puppet_strings, RED, 1.0f}}},
      {"ink_pool_parasite", "wraith", {{F::parasite_tendrils}}},
      {"blank_column_inquisitor", "scribe", {{F::inquisitor_hood}}},
      {"copperplate_executioner", "armor", {{F::executioner_axe}}},
      {"red_margin_wisp", "wraith", {{F::red_margin}}},
      {"seam_ripper_beast", "armor", {{F::staples}}},
      {"sutra_ash_spirit", "wraith", {{F::scroll_coils}}},
      {"chain_stitch_guard", "guard", {{F::puppet_strings, BLUE_GRAY, 1.0f}}},
      {"mirrored_annotation_thief", "duelist", {{F::thief_mask}}},
      {"bronze_type_golem", "armor", {{F::type_blocks}}},
      {"dusty_scrollling", "wraith", {{F::scroll_coils}}},
      {"red_thread_mite", "duelist", {{F::mite_features}}},
      {"blank_face_wisp", "wraith", {{F::faceless_mask}}},
      {"reverse_script_walker", "duelist", {{F::reverse_blade}}},
      {"pageless_knight", "armor", {{F::knight_shield}}},
      {"living_ink_brute", "wraith", {{F::brute_features}}},
      {"redaction_officer", "scribe", {{F::redaction_brush}}},
      {"footnote_banshee", "wraith", {}},
      {"broken_chapter_giant", "armor", {{F::giant_shoulders}}},
      {"hourglass_gatekeeper", "guard", {{F::hourglass}}},
      {"red_seal_hunter", "duelist", {{F::hunter_bow}}},
      {"ink_tide_spawn", "wraith", {{F::tide_waves}}},
      {"final_draft_executioner", "armor", {{F::executioner_axe}}},
      {"blank_verse_mage", "scribe", {{F::apprentice_quill}}},
      {"copper_quill_thief", "duelist", {{F::thief_mask}}},
      {"night_archive_mote", "wraith", {{F::archive_mote}}},
      {"nightmare_illustrator", "scribe", {{F::redaction_brush}}},
      {"sealed_tomb_beast", "armor", {{F::giant_shoulders}}},
      {"void_ink_oracle", "scribe", {{F::wax_halo}}},
      {"inkwell_slug", "armor", {{F::snail_shell}}},
      {"crooked_letter_beast", "duelist", {{F::crooked_letter}}},
      {"last_line_stalker", "scribe", {{F::stalker_cloak}}},
      {"elite_scribe", "scribe", {}},
      {"elite_armor", "armor", {}},
      {"elite_red_pen_examiner", "scribe", {}},
      {"elite_centipede_binder", "armor", {{F::centipede_legs}}},
      {"elite_mute_bell_gatekeeper", "guard", {{F::bell}}},
      {"elite_ink_torturer", "armor", {{F::torture_hooks}}},
      {"elite_paper_armor_general", "armor", {{F::general_banner}}},
      {"elite_red_margin_censor", "scribe", {}},
      {"elite_lacquered_coffin_keeper", "armor", {{F::book_gate}}},
      {"elite_echo_quill_duelist", "duelist", {{F::reverse_blade}, {F::apprentice_quill}}},
      {"elite_silent_redactor", "scribe", {}},
      {"elite_inkbound_hunter", "duelist", {}},
      {"elite_living_type_matrix", "scribe", {{F::type_blocks}}},
      {"elite_twin_proofreaders", "scribe", {{F::twin_heads}}},
      {"elite_black_wax_high_priest", "scribe", {{F::wax_halo}}},
      {"elite_hidden_edge_paper_puppet", "duelist", {{F::puppet_strings, INK, 1.0f}}},
      {"elite_page_devouring_maw", "wraith", {{F::devouring_maw}}},
      {"elite_inkquake_beast", "armor", {}},
      {"elite_forbidden_indexer", "scribe", {{F::inquisitor_hood}}},
      {"elite_pageforge_behemoth", "armor", {}},
      {"elite_marginalia_witch", "scribe", {}},
      {"elite_reverse_order_scribe", "scribe", {{F::reverse_script}}},
      {"elite_thousand_needle_binder", "armor", {{F::needle_crown}}},
      {"elite_blank_column_judge", "scribe", {{F::inquisitor_hood}}},
      {"elite_blood_ink_monk", "duelist", {{F::monk_beads}}},
      {"elite_final_proof_chancellor", "scribe", {{F::chancellor_medal}}},
      {"elite_hollow_librarian", "guard", {}},
      {"elite_ashen_scroll_serpent", "wraith", {{F::centipede_legs}, {F::tide_waves}}},
      {"elite_void_binding_archon", "armor", {{F::needle_crown}}},
      {"elite_sealed_archive_warden", "guard", {}},
      {"boss", "boss", {}},
      {"boss_gate_of_ten_thousand_tomes", "boss", {{F::book_gate}}},
      {"boss_name_devouring_moth", "boss", {{F::moth_wings, RED, 1.12f}}},
      {"boss_cinnabar_judge", "boss", {{F::judge_seal}}},
      {"boss_crimson_archive_phoenix", "boss", {{F::celestial_wings}, {F::ink_sun}}},
      {"boss_living_type_king", "boss", {{F::type_crown}}},
      {"boss_faceless_painter", "boss", {{F::faceless_mask}}},
      {"boss_black_tide_archive_dragon", "boss", {{F::dragon_horns}}},
      {"boss_mirror_ink_empress", "boss", {{F::faceless_mask}, {F::judgment_rays}}},
      {"boss_reverse_page_celestial", "boss", {{F::celestial_wings}}},
      {"boss_thousand_hand_copy_demon", "boss", {{F::many_hands}}},
      {"boss_blank_holy_judgment", "boss", {{F::judgment_rays}}},
      {"boss_ink_sun_tower_devourer", "boss", {{F::ink_sun}}},
      {"boss_endless_binding_colossus", "boss", {{F::many_hands}, {F::book_gate}}},
      {"boss_ninefold_script_dragon", "boss", {}},
  };
  std::vector<EnemyRow> out;
  for (const RowSource& r : src) {
    EnemyRow row{r.id, r.art};
    // The post-increment fills slots from 0 and leaves count at the number of uses:
    // elite_echo_quill_duelist puts reverse_blade in slot 0 and apprentice_quill in slot 1, giving
    // count 2. A list must fit the size of row.uses; the longest here has two entries.
    for (const FeatureUse& u : r.uses) row.uses[row.count++] = u;
    out.push_back(row);
  }
  return out;
}

// The local static is built on the first call and kept for the rest of the run, and later calls
// share it. The vector is not changed afterwards, so the pointers and spans handed out by
// find_enemy_row and enemy_rows remain valid.
const std::vector<EnemyRow>& rows_table() {
  static const std::vector<EnemyRow> rows = build_rows();
  return rows;
}

// Ids that stand for a plain body. Each also has a row above with no features; being listed here
// additionally suppresses the identity badge.
constexpr std::string_view kGeneric[] = {"drifter",      "guard",       "duelist",
                                         "elite_scribe", "elite_armor", "boss"};

// Shared by the ground and the badge so both turn red for the same bodies; for the others the
// ground falls back to INK and the badge to BLUE_GRAY.
bool red_art(std::string_view art) {
  return art == "scribe" || art == "boss" || art == "armor";
}

// The badge at the figure's upper right: disc, ring, spokes and a centre mark.
void _draw_enemy_identity_glyph(Canvas& canvas, std::string_view id, std::string_view art) {
  // Shape comes from the id and colour from the art, so two enemies with the same body can be told
  // apart by radius, spokes, phase and centre mark.
  const IdentityBadge b = identity_badge(id);
  const Color accent = red_art(art) ? RED : BLUE_GRAY;
  const Vec2 at(58, -48);
  // The nearly opaque paper disc hides the body and feature strokes under it, so the spokes stay
  // readable.
  canvas.draw_circle(at, b.radius, PAPER.with_alpha(0.88f), true);
  canvas.draw_ring(at, b.radius, accent, 1.8f, true);
  for (int k = 0; k < b.spokes; ++k) {
    const double a = b.phase + 2 * std::numbers::pi * k / b.spokes;
    // Spokes begin 2.5 out, just outside the 2.2 dot, and stop 1.5 short of the radius: with
    // radius 8 they run from 2.5 to 6.5.
    canvas.draw_line(polar(at, a, 2.5), polar(at, a, b.radius - 1.5), accent, 1.2f, true);
  }
  if (b.disc_mark) {
    canvas.draw_circle(at, 2.2f, accent, true);
  } else {
    canvas.draw_line(at + Vec2(-2.5f, 0), at + Vec2(2.5f, 0), accent, 1.3f, true);
    canvas.draw_line(at + Vec2(0, -2.5f), at + Vec2(0, 2.5f), accent, 1.3f, true);
  }
}

}  // namespace

std::span<const EnemyRow> enemy_rows() {
  return rows_table();
}

// Scans the table in order and returns the first match, or null for an id without a row; callers
// must test the result, as paint_enemy does.
const EnemyRow* find_enemy_row(std::string_view id) {
  for (const EnemyRow& r : rows_table()) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

bool is_generic_enemy(std::string_view id) {
  for (std::string_view g : kGeneric) {
    if (g == id) return true;
  }
  return false;
}

// "armor" selects the heavy guard. "wraith" has no test of its own and arrives at the last line
// together with unknown names, so a misspelt art still draws a body.
std::span<const Shape> enemy_body(std::string_view art) {
  if (art == "guard") return kGuard;
  if (art == "armor") return kHeavyGuard;
  if (art == "duelist") return kDuelist;
  if (art == "scribe") return kScribe;
  if (art == "boss") return kBoss;
  return kWraith;
}

Color enemy_ground_accent(std::string_view art) {
  return red_art(art) ? RED : INK;
}

// Derives everything from the one hash of the id. A sig of 1234 gives radius 8 + 2 = 10, 3 + 4 = 7
// spokes, a phase of 0.77 of a turn, about 4.84 radians, and, being even, the plus mark instead of
// the dot. Radius and mark share the lowest bit: 8 and 10 come with the plus, 9 and 11 with the
// dot.
IdentityBadge identity_badge(std::string_view id) {
  IdentityBadge b;
  b.sig = text_hash(id);
  b.radius = 8.0f + static_cast<float>(b.sig % 4);
  b.spokes = 3 + static_cast<int>(b.sig % 5);
  b.phase = static_cast<float>(((b.sig >> 4) % 100) / 100.0 * 2 * std::numbers::pi);
  b.disc_mark = (b.sig & 1u) != 0;
  return b;
}

// Maps a feature to its drawing function, with c as the body centre. There is no default branch: a
// new EnemyFeature value needs a case here, or it draws nothing. Each case returns at once, so one
// use draws one feature.
void draw_enemy_feature(Canvas& canvas, Vec2 c, const FeatureUse& use) {
  switch (use.feature) {
    case F::moth_wings:
      // The only feature that takes a scale: the table uses 0.72 for ink_moth_larva and 1.12 for
      // boss_name_devouring_moth.
      _draw_moth_wings(canvas, c, use.color, use.scale);
      return;
    case F::hound_features:
      _draw_hound_features(canvas, c);
      return;
    case F::bat_wings:
      _draw_bat_wings(canvas, c, use.color);
      return;
    case F::child_features:
      _draw_child_features(canvas, c);
      return;
    case F::scroll_coils:
      _draw_scroll_coils(canvas, c);
      return;
    case F::parasite_tendrils:
      _draw_parasite_tendrils(canvas, c);
      return;
    case F::brute_features:
      _draw_brute_features(canvas, c);
      return;
    case F::tide_waves:
      _draw_tide_waves(canvas, c);
      return;
    case F::devouring_maw:
      _draw_devouring_maw(canvas, c);
      return;
    case F::lantern:
      _draw_lantern(canvas, c);
      return;
    case F::patrol_spear:
      _draw_patrol_spear(canvas, c);
      return;
    case F::hourglass:
      _draw_hourglass(canvas, c);
      return;
    case F::bell:
      _draw_bell(canvas, c);
      return;
    case F::apprentice_quill:
      _draw_apprentice_quill(canvas, c);
      return;
    case F::proofreading_marks:
      _draw_proofreading_marks(canvas, c);
      return;
    case F::wax_seal:
      _draw_wax_seal(canvas, c);
      return;
    case F::inquisitor_hood:
      _draw_inquisitor_hood(canvas, c);
      return;
    case F::redaction_brush:
      _draw_redaction_brush(canvas, c);
      return;
    case F::type_blocks:
      _draw_type_blocks(canvas, c);
      return;
    case F::twin_heads:
      _draw_twin_heads(canvas, c);
      return;
    case F::wax_halo:
      _draw_wax_halo(canvas, c);
      return;
    case F::reverse_script:
      _draw_reverse_script(canvas, c);
      return;
    case F::chancellor_medal:
      _draw_chancellor_medal(canvas, c);
      return;
    case F::puppet_strings:
      // One drawing serves several enemies through its colour: INK for broken_string_puppet, RED
      // for red_thread_puppet and BLUE_GRAY for chain_stitch_guard.
      _draw_puppet_strings(canvas, c, use.color);
      return;
    case F::thief_mask:
      _draw_thief_mask(canvas, c);
      return;
    case F::reverse_blade:
      _draw_reverse_blade(canvas, c);
      return;
    case F::hunter_bow:
      _draw_hunter_bow(canvas, c);
      return;
    case F::monk_beads:
      _draw_monk_beads(canvas, c);
      return;
    case F::staples:
      _draw_staples(canvas, c);
      return;
    case F::book_jaws:
      _draw_book_jaws(canvas, c);
      return;
    case F::rat_features:
      _draw_rat_features(canvas, c);
      return;
    case F::crab_features:
      _draw_crab_features(canvas, c);
      return;
    case F::needle_swarm:
      _draw_needle_swarm(canvas, c);
      return;
    case F::mite_features:
      _draw_mite_features(canvas, c);
      return;
    case F::page_swarm:
      _draw_page_swarm(canvas, c);
      return;
    case F::crooked_letter:
      _draw_crooked_letter(canvas, c);
      return;
    case F::snail_shell:
      _draw_snail_shell(canvas, c);
      return;
    case F::stalker_cloak:
      _draw_stalker_cloak(canvas, c);
      return;
    case F::red_margin:
      _draw_red_margin(canvas, c);
      return;
    case F::archive_mote:
      _draw_archive_mote(canvas, c);
      return;
    case F::executioner_axe:
      _draw_executioner_axe(canvas, c);
      return;
    case F::knight_shield:
      _draw_knight_shield(canvas, c);
      return;
    case F::giant_shoulders:
      _draw_giant_shoulders(canvas, c);
      return;
    case F::centipede_legs:
      _draw_centipede_legs(canvas, c);
      return;
    case F::torture_hooks:
      _draw_torture_hooks(canvas, c);
      return;
    case F::general_banner:
      _draw_general_banner(canvas, c);
      return;
    case F::needle_crown:
      _draw_needle_crown(canvas, c);
      return;
    case F::book_gate:
      _draw_book_gate(canvas, c);
      return;
    case F::judge_seal:
      _draw_judge_seal(canvas, c);
      return;
    case F::type_crown:
      _draw_type_crown(canvas, c);
      return;
    case F::faceless_mask:
      _draw_faceless_mask(canvas, c);
      return;
    case F::dragon_horns:
      _draw_dragon_horns(canvas, c);
      return;
    case F::celestial_wings:
      _draw_celestial_wings(canvas, c);
      return;
    case F::many_hands:
      _draw_many_hands(canvas, c);
      return;
    case F::judgment_rays:
      _draw_judgment_rays(canvas, c);
      return;
    case F::ink_sun:
      _draw_ink_sun(canvas, c);
      return;
  }
}

// Draws back to front: ground, body, features, badge. The variant reads "art|id";
// "armor|rust_staple_beast" gives the heavy guard, its staples and a badge, while "boss|boss"
// stops after the body.
void paint_enemy(Canvas& c, const PictureInput& in) {
  // In a 480 by 580 control the scale is 2 and the box origin lands at (240, 319). When this
  // returns early nothing has been pushed, so end_box is not due; past this line every path has to
  // reach it.
  if (!begin_rect_box(c, in.size, {240, 290}, {0.5f, 0.55f})) return;
  const std::vector<std::string> pieces = variant_pieces(in.variant);
  // variant_pieces drops empty pieces, so the art cannot be left out: "|guard" is read as art
  // "guard" with no id. An empty variant draws a bare wraith.
  const std::string art = pieces.size() > 0 ? pieces[0] : std::string("wraith");
  const std::string id = pieces.size() > 1 ? pieces[1] : std::string();
  draw_figure_ground(c, {0, 0}, art == "boss" ? 108.0f : 82.0f, enemy_ground_accent(art));
  draw_shapes(c, enemy_body(art));
  if (!id.empty() && !is_generic_enemy(id)) {
    // An id without a row gets no features but still receives its badge, because the glyph call
    // sits outside this test.
    if (const EnemyRow* row = find_enemy_row(id)) {
      for (const FeatureUse& use : row->features()) draw_enemy_feature(c, {0, 0}, use);
    }
    _draw_enemy_identity_glyph(c, id, art);
  }
  end_box(c);
}

// Works in control pixels without pushing a transform, so there is no end_box to match. With a
// smaller side of 200 the rings have radii 74 and 58; the arms of the cross reach 32, which lies
// inside the inner ring once that side exceeds about 110.
void paint_seal(Canvas& c, const PictureInput& in) {
  if (!usable_size(in.size)) return;
  const Vec2 centre = in.size * 0.5f;
  const float m = std::min(in.size.x, in.size.y);
  c.draw_ring(centre, 0.37f * m, RED, 5.0f, true);
  c.draw_ring(centre, 0.29f * m, RED.with_alpha(0.6f), 2.0f, true);
  // The cross and every width keep their pixel size; only the rings grow.
  c.draw_line(centre + Vec2(-32, 0), centre + Vec2(32, 0), RED, 4.0f, true);
  c.draw_line(centre + Vec2(0, -32), centre + Vec2(0, 32), RED, 4.0f, true);
}

}  // namespace qv
