/*
 * Shows what a won fight paid and lets the player take one card, reroll the offer or skip. The
 * payout is read from the run's fields: drawing the page records discoveries and shows the amounts
 * but adds no gold or relics. Taking a card and skipping both end the node through finish_node,
 * while a reroll replaces the saved offer and draws the page again.
 */
#include "run/reward_page.h"

#include <algorithm>
#include <string>
#include <vector>

#include "combat_screen/ink_card_button.h"
#include "content/card_entry.h"
#include "content/game_data.h"
#include "core/log.h"
#include "core/text_format.h"
#include "game/game.h"
#include "game/presentation.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "profile/discovery.h"
#include "profile/ink_drops.h"
#include "profile/unlocks.h"
#include "run/finish_node.h"
#include "run/relic_grant.h"
#include "shell/difficulty_scaling.h"
#include "shell/localize_text.h"
#include "shell/run_header.h"
#include "shell/screens.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// The limit ends the search when the pool is too small to give a different offer.
constexpr int MAX_REROLL_DRAWS = 8;
constexpr float REWARD_CARD_SPACING = 230.0f;
constexpr float REWARD_CARD_Y = 292.0f;
constexpr Color REROLL_ACCENT = rgb_hex(0x6d5678);

// The offer as shown: ids the card table lacks (a damaged save) are left out.
std::vector<std::string> shown_offer(const Game& g) {
  std::vector<std::string> out;
  for (const auto& id : g.run.reward_cards)
    if (GameData::CARDS().find(id)) out.push_back(id);
  return out;
}

std::string relic_name(const Game& g, const std::string& id) {
  const Value* relic = GameData::RELICS().find(id);
  return relic ? localize_text(g, get_string(*relic, "name")) : std::string();
}

int64_t reward_card_count(const Game& g) {
  // The gilded map raises the base from 3 to 4 before the difficulty adjusts it.
  return difficulty_reward_card_count(g, has_relic(g, "gilded_map") ? 4 : 3);
}

}  // namespace

void render_reward(Game& g) {
  RunState& run = g.run;
  const std::vector<std::string> offer = shown_offer(g);
  discover_character_cards(g, offer);
  if (!run.earned_relic.empty()) discover_relic(g, run.earned_relic);
  discover_relics(g, run.earned_bonus_relics);

  log_info("screen: {}", screen_id_name(ScreenId::reward));
  g.shell.current_screen = ScreenId::reward;
  clear_screen(g);
  play_game_sfx(g, "victory");
  if (!g.nodes.root.get()) return;
  if (run.last_reward_escaped) {
    add_header(g, "成功逃遁", "烟幕散去，战利品已握在手中");
  } else {
    add_header(g, "战斗胜利", "墨迹散去，前路重新显现");
  }

  const int64_t gold = std::max<int64_t>(0, run.last_reward_gold);
  add_label(g, format_text(localize_text(g, "获得 %d 墨币"), {gold}), Rect2(Vec2(430, 118), Vec2(420, 38)),
            22, Palette::GOLD, HAlign::center);
  if (run.last_reward_ink_drops > 0) {
    add_label(g, format_text(localize_text(g, "获得 %d 墨滴"), {run.last_reward_ink_drops}),
              Rect2(Vec2(430, 148), Vec2(420, 30)), 16, Palette::RED, HAlign::center);
  }
  if (!run.earned_relic.empty()) {
    std::vector<std::string> names;
    for (const std::string& id : {run.earned_relic}) names.push_back(relic_name(g, id));
    for (const std::string& id : run.earned_bonus_relics) names.push_back(relic_name(g, id));
    // relic_name gives an empty string for an unknown id; dropping these keeps stray separators
    // out of the joined line.
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) joined += (i ? " / " : "") + names[i];
    add_panel(g, Rect2(Vec2(365, 166), Vec2(550, 60)), with_alpha(Palette::PAPER, 0.9f), Palette::RED, 2);
    add_label(g, format_text(localize_text(g, "获得印记 · %s"), {joined}),
              Rect2(Vec2(382, 171), Vec2(516, 50)), 15, Palette::RED, HAlign::center);
  }

  add_label(g, "选择一张牌加入牌组", Rect2(Vec2(430, 242), Vec2(420, 40)), 20, Palette::INK, HAlign::center);
  Game* game = &g;
  Control* root = g.nodes.root.get();
  const float n = static_cast<float>(offer.size());
  // Centres the row on x = 640. With three cards it is one card width plus 460 wide, so the card
  // centres fall on 410, 640 and 870.
  const float first_x = 640.0f - (CARD_SIZE.x + REWARD_CARD_SPACING * (n - 1)) / 2.0f;
  for (size_t i = 0; i < offer.size(); ++i) {
    const Value entry = make_card_entry(offer[i]);
    // The callback holds its own copy of the entry because the local one is gone by the time the
    // card is pressed.
    auto card = make_card_button(g, entry, [game, entry] { take_reward_card(*game, entry); });
    card->set_position(Vec2(first_x + REWARD_CARD_SPACING * static_cast<float>(i), REWARD_CARD_Y));
    card->set_meta("reward_card", offer[i]);
    root->add_child(std::move(card));
  }
  // Same condition as the guard in reroll_reward_cards; the two have to change together, or the
  // page offers a button that does nothing.
  if (run.talent_reward_rerolls_remaining > 0 && !run.last_reward_escaped) {
    add_button(
        g, format_text(localize_text(g, "校稿刷新  %d"), {run.talent_reward_rerolls_remaining}),
        Rect2(Vec2(782, 574), Vec2(210, 48)), [game] { reroll_reward_cards(*game); }, REROLL_ACCENT, nullptr,
        15);
  }
  add_button(
      g, "跳过", Rect2(Vec2(535, 574), Vec2(210, 48)), [game] { finish_node(*game); }, Palette::MUTED);
}

void reroll_reward_cards(Game& g) {
  RunState& run = g.run;
  if (g.shell.current_screen != ScreenId::reward || run.talent_reward_rerolls_remaining <= 0 ||
      run.last_reward_escaped) {
    return;
  }
  // The reroll is spent before drawing, so it is gone even if all eight draws repeat the old
  // offer.
  run.talent_reward_rerolls_remaining -= 1;
  const std::vector<std::string> old = run.reward_cards;
  std::vector<std::string> next;
  for (int i = 0; i < MAX_REROLL_DRAWS; ++i) {
    next = pick_unique_cards(g, reward_card_count(g));
    // The comparison includes order: the same cards in a different order count as a new offer and
    // end the search.
    if (next != old) break;
  }
  run.reward_cards = next;
  discover_character_cards(g, run.reward_cards);
  render_reward(g);
}

void take_reward_card(Game& g, const Value& entry) {
  // A press that arrives once another screen is current adds no card and does not finish the node.
  if (g.shell.current_screen != ScreenId::reward) return;
  discover_character_cards(g, {get_string(entry, "id")});
  g.run.deck.push_back(entry);
  finish_node(g);
}

}  // namespace qv
