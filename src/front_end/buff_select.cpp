/*
 * Offers starting buffs and turns the pick into a run. The open offer lives in the
 * `pending_buff_*` fields of `g.run`: its character, level, candidate ids and redraws left.
 * begin_buff_selection checks a level, opens an offer and shows it; the page's buttons then lead
 * either to a redraw, which shows the page again, or to choose_starting_buff, which tests the
 * press against the offer before the run starts. The page is rebuilt from those fields, so they
 * are settled before the screen is cleared.
 */
#include "front_end/buff_select.h"

#include <algorithm>

#include "content/game_data.h"
#include "core/log.h"
#include "core/text_format.h"
#include "front_end/difficulty_select.h"
#include "front_end/run_start.h"
#include "game/game.h"
#include "game/palette.h"
#include "game/run_constants.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "profile/privacy_consent.h"
#include "profile/unlocks.h"
#include "render/ink_canvas.h"
#include "shell/card_description.h"
#include "shell/tutorial.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

constexpr float kCardW = 352, kCardH = 272, kCardGap = 24, kCardTop = 126;

// The catalogue test comes first, so an unknown id never reaches the unlock check.
// render_buff_select also relies on it when it dereferences the character's row.
bool playable(Game& g, std::string_view character_id) {
  return GameData::CHARACTERS().contains(character_id) && is_character_unlocked(g, character_id);
}

bool contains(const std::vector<std::string>& ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Replaces all four fields together, so candidates or spent redraws of an earlier offer can't
// carry over. Calling it again for the same character and level still draws anew.
void open_offer(Game& g, std::string_view character_id, int64_t difficulty) {
  g.run.pending_buff_character = std::string(character_id);
  g.run.pending_buff_difficulty = difficulty;
  g.run.pending_buff_refreshes_remaining = STARTING_BUFF_REFRESH_LIMIT;
  g.run.pending_buff_candidates = draw_starting_buff_candidates(g, character_id);
}

}  // namespace

std::vector<std::string> draw_starting_buff_candidates(Game& g, std::string_view character_id,
                                                       const std::vector<std::string>& excluded_ids) {
  std::vector<std::string> pool;
  for (std::string& id : GameData::character_buff_ids(character_id))
    if (!contains(excluded_ids, id)) pool.push_back(std::move(id));
  std::vector<std::string> out;
  // Stops early when the pool runs dry, so a short table gives a shorter list, not a repeat. With
  // five ids A to E, a draw of 3 takes D; the next draw is from 0 to 3 over A, B, C, E.
  while (!pool.empty() && static_cast<int64_t>(out.size()) < STARTING_BUFF_CANDIDATE_COUNT) {
    const int64_t at = g.shell.rng.randi_range(0, static_cast<int64_t>(pool.size()) - 1);
    out.push_back(std::move(pool[static_cast<size_t>(at)]));
    // Erasing keeps the rest in table order. Moving the last id into the gap would be quicker but
    // would change which buffs the same generator state yields.
    pool.erase(pool.begin() + at);
  }
  return out;
}

void begin_buff_selection(Game& g, int64_t difficulty) {
  // Both upper bounds count: a profile value above MAX_DIFFICULTY still can't open a level beyond
  // the maximum.
  if (difficulty < MIN_DIFFICULTY || difficulty > g.profile.highest_unlocked_difficulty ||
      difficulty > MAX_DIFFICULTY || !playable(g, g.run.selected_character))
    return;
  g.run.selected_difficulty = difficulty;
  open_offer(g, g.run.selected_character, difficulty);
  render_buff_select(g, g.run.selected_character, difficulty);
}

void refresh_starting_buffs(Game& g) {
  if (g.run.pending_buff_character.empty() || g.run.pending_buff_refreshes_remaining <= 0) return;
  // Reached only with a count above zero, so it can't go negative here.
  --g.run.pending_buff_refreshes_remaining;
  // The list on show is passed by reference as the exclusions and replaced only once the new list
  // is complete, so the draw never reads a half-written one.
  g.run.pending_buff_candidates =
      draw_starting_buff_candidates(g, g.run.pending_buff_character, g.run.pending_buff_candidates);
  render_buff_select(g, g.run.pending_buff_character, g.run.pending_buff_difficulty);
}

void render_buff_select(Game& g, std::string_view character_id, int64_t difficulty) {
  // 1
  if (!playable(g, character_id)) return;
  // 2
  if (g.run.pending_buff_character != character_id || g.run.pending_buff_difficulty != difficulty) {
    // Another character or level means a new offer: redraws return to the limit, and the emptied
    // list makes the size check below draw again.
    g.run.pending_buff_character = std::string(character_id);
    g.run.pending_buff_difficulty = difficulty;
    g.run.pending_buff_refreshes_remaining = STARTING_BUFF_REFRESH_LIMIT;
    g.run.pending_buff_candidates.clear();
  }
  if (static_cast<int64_t>(g.run.pending_buff_candidates.size()) != STARTING_BUFF_CANDIDATE_COUNT)
    g.run.pending_buff_candidates = draw_starting_buff_candidates(g, character_id);
  // 3
  g.shell.current_screen = ScreenId::buff_select;
  g.run.run_active = false;
  log_info("screen: {}", screen_id_name(ScreenId::buff_select));
  g.hooks.clear_screen(g);
  // By now the offer and current screen are already set; without a root only the drawing is
  // skipped.
  if (!g.nodes.root.get()) return;
  // An owned copy, because the button closures run after this call has returned, when the caller's
  // view may no longer be valid.
  const std::string id(character_id);
  const Value& info = *GameData::CHARACTERS().find(id);
  const Color accent = character_accent(id);
  const std::vector<std::string> candidates = g.run.pending_buff_candidates;
  const int n = static_cast<int>(candidates.size());
  Game* game = &g;

  // 4
  add_label(g, "选择天赋", Rect2(44, 18, 430, 48), 32, Palette::INK);
  add_label(
      g,
      format_text(localize_text(g, "为%s选择一个本局专属天赋"), {localize_text(g, get_string(info, "name"))}),
      Rect2(44, 58, 620, 25), 14, Palette::MUTED);
  add_label(g, format_text(localize_text(g, "难度%d"), {difficulty}), Rect2(970, 28, 220, 36), 18, accent,
            HAlign::right);
  add_rule(g, 88);

  // 5-6
  const float row_w = std::max(kCardW, kCardW * static_cast<float>(n) + kCardGap * static_cast<float>(n - 1));
  // Centres the row on a 1280-wide page: three cards take 3 * 352 + 2 * 24 = 1104, so the first
  // starts at 88 and the others at 464 and 840. With no cards the sum would be -24, hence the
  // floor of one card's width.
  const float left = (1280.0f - row_w) * 0.5f;
  for (int i = 0; i < n; ++i) {
    const std::string& buff_id = candidates[static_cast<size_t>(i)];
    const Value buff = GameData::character_buff(id, buff_id);
    const float x = left + static_cast<float>(i) * (kCardW + kCardGap);
    Button* card = add_button(
        g, "", Rect2(x, kCardTop, kCardW, kCardH),
        [game, id, difficulty, buff_id] { choose_starting_buff(*game, id, difficulty, buff_id); }, accent,
        nullptr, 16);
    card->set_meta("starting_buff", buff_id);
    auto* icon = card->make_child<InkCanvas>();
    icon->setup("talent_icon", buff_id);
    icon->set_rect(Rect2(28, 38, 64, 64));
    add_label(g, get_string(buff, "name", "天赋"), Rect2(108, 22, 220, 64), 18, accent, HAlign::left, card);
    add_label(g, "· " + localize_text(g, get_string(buff, "rarity", "普通")), Rect2(108, 90, 220, 24), 13,
              Palette::MUTED, HAlign::left, card);
    Label* desc = add_label(g, get_string(buff, "desc"), Rect2(24, 126, 304, 112), 15, Palette::INK,
                            HAlign::left, card);
    desc->set_vertical_alignment(VAlign::top);

    add_label(g, "起始牌 · 悬停查看效果", Rect2(x + 12, 402, 328, 24), 12, Palette::MUTED);
    const std::string route = GameData::archetype_for_talent(id, buff_id);
    const std::vector<std::string> cards = GameData::starter_signature_cards(id, route);
    for (size_t k = 0; k < cards.size(); ++k) {
      // A card the catalogue lacks keeps its numbered line, with an empty name and no tooltip.
      const Value* card_def = GameData::CARDS().find(cards[k]);
      const std::string name = card_def ? localize_text(g, get_string(*card_def, "name")) : std::string();
      Label* line = add_label(g, format_text("%d. %s", {static_cast<int64_t>(k + 1), name}),
                              Rect2(x + 12, 429 + 30 * static_cast<float>(k), 328, 28), 15, accent);
      line->set_mouse_filter(MouseFilter::stop);
      line->set_meta("signature_card", cards[k]);
      if (card_def)
        line->set_tooltip_text(localized_card_description(g, Value{{"id", cards[k]}, {"upgraded", false}}));
    }
  }

  // 7
  const int64_t left_count = g.run.pending_buff_refreshes_remaining;
  Button* refresh = add_button(
      g, format_text(localize_text(g, "刷新天赋（剩余 %d 次）"), {left_count}), Rect2(430, 530, 420, 54),
      [game] { refresh_starting_buffs(*game); }, left_count > 0 ? Palette::GOLD : Palette::MUTED, nullptr,
      17);
  // Matches the test in refresh_starting_buffs, which refuses a spent offer by itself, so the
  // count holds even if the call comes from elsewhere.
  refresh->set_disabled(left_count <= 0);
  refresh->set_meta("buff_refresh", true);
  // 8
  add_label(
      g, format_text(localize_text(g, "可刷新 %d 次，选择一个天赋开始本局"), {STARTING_BUFF_REFRESH_LIMIT}),
      Rect2(350, 594, 580, 26), 14, Palette::MUTED, HAlign::center);
  // 9
  add_button(
      g, "返回难度选择", Rect2(44, 650, 190, 42), [game, id] { render_difficulty_select(*game, id); },
      Palette::MUTED, nullptr, 15);
  // 10
  maybe_show_tutorial(g, "buff_select");
}

// The button carries the ids from when its page was built, so each is tested against the present
// state: character playable, buff in its table, same character and level as the offer, buff among
// the candidates. A failed test returns before anything in `g.run` changes.
void choose_starting_buff(Game& g, std::string_view character_id, int64_t difficulty,
                          std::string_view buff_id) {
  if (!playable(g, character_id)) return;
  if (!contains(GameData::character_buff_ids(character_id), buff_id)) return;
  if (g.run.pending_buff_character != character_id || g.run.pending_buff_difficulty != difficulty) return;
  if (!contains(g.run.pending_buff_candidates, buff_id)) return;
  // The selection is stored before the run starts, so the start already finds the chosen character
  // and level in `g.run`.
  g.run.selected_character = std::string(character_id);
  g.run.selected_difficulty = difficulty;
  start_run_with_character(g, character_id, buff_id);
}

}  // namespace qv
