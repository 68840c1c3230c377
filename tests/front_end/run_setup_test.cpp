// Character select, difficulty select and the starting-buff pick: order and stepping, what each
// page shows for locked and unlocked characters, the offer's draws and redraws, and the run start.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/game_data.h"
#include "core/rng.h"
#include "core/utf8.h"
#include "front_end/buff_select.h"
#include "front_end/character_select.h"
#include "front_end/difficulty_select.h"
#include "front_end_fixture.h"
#include "game/palette.h"
#include "game/run_constants.h"
#include "platform/controls/rich_text_label.h"
#include "platform/text.h"
#include "profile/privacy_consent.h"
#include "profile/unlocks.h"
#include "render/ink_canvas.h"
#include "shell/trait_icon.h"

namespace qv {
namespace {

using test::FrontEndGame;

// A fixture on character select with the tours done.
struct RunSetup : FrontEndGame {
  RunSetup() {
    for (const char* c : {"character_select", "difficulty_select", "buff_select", "map"})
      game.shell.tutorial_completed[c] = true;
  }
  // Finds a difficulty row by the level stored in its metadata, not by its text. The has_meta test
  // comes first because the search passes over controls that carry no level. Gives null when no
  // row has level d.
  Button* level(int64_t d) {
    Control* c = find([d](Control* c) {
      return c->has_meta("difficulty_level") && c->get_meta_int("difficulty_level") == d;
    });
    return c ? c->as<Button>() : nullptr;
  }
  Button* card(const std::string& buff) { return find_tag("starting_buff", buff); }
};

TEST(CharacterSelect, OrderAndStepping) {
  RunSetup f;
  EXPECT_EQ(character_order_ids().size(), 11u);
  EXPECT_EQ(character_order_ids().front(), "witch");
  // The order is a ring with the witch first and the musician last, so one step back from the
  // witch lands on the musician. Direction 0 steps forward like 1, and an unknown id counts as the
  // first place, which is why "nobody" moves on to the priest.
  struct Step {
    const char* from;
    int64_t direction;
    const char* to;
  } steps[] = {{"witch", -1, "musician"},
               {"witch", 1, "priest"},
               {"musician", 1, "witch"},
               {"witch", 0, "priest"},
               {"nobody", 1, "priest"}};
  for (const Step& s : steps) {
    f.game.screens.character_preview_id = s.from;
    cycle_character_preview(f.game, s.direction);
    EXPECT_EQ(f.game.screens.character_preview_id, s.to) << s.from << " " << s.direction;
  }
  f.game.screens.character_preview_id = "witch";
  // Offsets larger than the ring wrap too: with 11 characters, 0 - 12 + 22 = 10, the index of the
  // last one, the musician.
  EXPECT_EQ(character_preview_at_offset(f.game, -12), "musician");
  // Empties the log of shown pages, so the check below sees just these two calls. Selecting the
  // character already on show, or an unknown one, must not draw the page again.
  f.screens.clear();
  select_character_preview(f.game, "witch");
  select_character_preview(f.game, "nobody");
  EXPECT_TRUE(f.screens.empty());
  // The arrow keys reach the carousel through the routing.
  f.show(ScreenId::character_select);
  f.key(key::right);
  EXPECT_EQ(f.game.screens.character_preview_id, "priest");
  f.key(key::left);
  EXPECT_EQ(f.game.screens.character_preview_id, "witch");
}

TEST(CharacterSelect, TextsAndTables) {
  EXPECT_EQ(specialty_text("priest"), "圣术 · 恢复 / 祈祷");
  // An unknown id falls back to the priest's text, as it does for the accent colour further down.
  EXPECT_EQ(specialty_text("anyone"), "圣术 · 恢复 / 祈祷");
  EXPECT_EQ(specialty_text("musician"), "琴曲 · 急弦破阵 / 清商回响 / 高山流水");
  // 4 + 4 + 3 makes the 11 cards that the deck holds once a run has started.
  EXPECT_EQ(deck_summary_text(), "起始牌组  4 挥斩 · 4 架势 · 3 特色牌");
  struct Accent {
    const char* id;
    Color c;
  } accents[] = {{"witch", Palette::RED},
                 {"ninja", Palette::BLUE_GRAY},
                 {"merchant", rgb_hex(0x8a641f)},
                 {"swordsman", rgb_hex(0x44614a)},
                 {"musketeer", rgb_hex(0x7a3d32)},
                 {"clockmaker", rgb_hex(0x8b6b2d)},
                 {"chessmaster", rgb_hex(0x343a46)},
                 {"tomb_raider", rgb_hex(0x6b5940)},
                 {"astrologer", rgb_hex(0x66528c)},
                 {"musician", rgb_hex(0x8c4564)},
                 {"priest", Palette::GOLD},
                 {"nobody", Palette::GOLD}};
  for (const Accent& a : accents) EXPECT_EQ(character_accent(a.id), a.c) << a.id;
  // Tooltip wrapping counts code points.
  struct Wrap {
    // A line holds at most 28 code points, so 60 letters give 28 + 28 + 4. A line also ends after
    // 。 or ！, which stays on the line it closes: "a。b" gives 2 and 1. Thirty Chinese characters
    // are 90 bytes yet split as 28 + 2, and the blank line between 甲 and 乙 disappears.
    std::string in;
    std::vector<size_t> lengths;
  } wraps[] = {{std::string(60, 'a'), {28, 28, 4}},
               {"a。b", {2, 1}},
               {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十", {28, 2}},
               {"甲\n\n乙！丙", {1, 2, 1}},
               {"", {}}};
  for (const Wrap& w : wraps) {
    std::vector<size_t> got;
    const std::string out = wrap_tooltip_text(w.in);
    size_t start = 0;
    // Splits the output at its line breaks. Running up to and including out.size() means a
    // trailing break would show up as an extra length of 0. Empty output is skipped, since it
    // would otherwise count as one line of length 0.
    while (!out.empty() && start <= out.size()) {
      size_t end = out.find('\n', start);
      if (end == std::string::npos) end = out.size();
      got.push_back(utf8_length(std::string_view(out).substr(start, end - start)));
      start = end + 1;
    }
    EXPECT_EQ(got, w.lengths) << w.in;
  }
}

TEST(CharacterSelect, LockedAndUnlockedPages) {
  RunSetup f;
  // These four are locked in a fresh fixture, so no override is needed to get the locked page.
  for (const char* id : {"priest", "ninja", "merchant", "swordsman"}) {
    f.game.screens.character_preview_id = id;
    f.show(ScreenId::character_select);
    ASSERT_EQ(f.game.shell.current_screen, ScreenId::character_select);
    auto* art = f.find([](Control* c) { return c->has_meta("character_stage_picture"); })->as<InkCanvas>();
    // The lock drawing takes the place of the character picture under the same tag, so the kind
    // tells the two apart.
    EXPECT_EQ(art->kind(), "character_lock") << id;
    EXPECT_EQ(art->get_rect(), Rect2(465, 150, 350, 300));
    for (const char* text : {"未解锁", "角色未解锁"}) EXPECT_NE(f.find_text(text), nullptr) << id << text;
    const std::string req = character_unlock_requirement_text(f.game, id);
    EXPECT_FALSE(req.empty());
    EXPECT_NE(f.find_text(req), nullptr) << id;
    Button* go = f.find_text("出战")->as<Button>();
    EXPECT_TRUE(go->is_disabled());
    // The tooltip of the disabled button repeats the requirement printed on the page, so both have
    // to come from the same text.
    EXPECT_EQ(go->get_tooltip_text(), req);
    // Difficulty select refuses a locked character too.
    f.click(go);
    // The click above tests the button, this call tests the page function itself: other callers
    // can reach it without passing the disabled button.
    render_difficulty_select(f.game, id);
    EXPECT_EQ(f.game.shell.current_screen, ScreenId::character_select);
  }
  for (const char* id : {"witch", "musketeer", "musician"}) {
    f.game.screens.character_preview_id = id;
    f.show(ScreenId::character_select);
    auto* art = f.find([](Control* c) { return c->has_meta("character_stage_picture"); })->as<InkCanvas>();
    // For a playable character the picture's kind is the character id, in place of the lock kind
    // checked above.
    EXPECT_EQ(art->kind(), id);
    EXPECT_EQ(art->get_modulate().a, 1.0f);
    Button* go = f.find_text("出战")->as<Button>();
    EXPECT_FALSE(go->is_disabled());
    EXPECT_TRUE(go->get_tooltip_text().empty());
  }
  // An unknown preview shows the witch.
  f.game.screens.character_preview_id = "nobody";
  f.show(ScreenId::character_select);
  EXPECT_EQ(f.game.screens.character_preview_id, "witch");
}

TEST(CharacterSelect, TraitBoxesAndTheStoryNeverBelowTenPoints) {
  RunSetup f;
  // The boxes share a height of 160: two traits get 80 apiece, a single one gets all of it.
  struct Case {
    const char* id;
    int boxes;
    float height;
  } cases[] = {{"witch", 2, 80}, {"priest", 1, 160}, {"musician", 2, 80}};
  for (const Case& c : cases) {
    f.game.screens.character_preview_id = c.id;
    f.show(ScreenId::character_select);
    std::vector<Control*> boxes;
    // Used as a walk over the whole tree: the callback returns false for each control, so the
    // search goes on to the end while the matches are collected on the side.
    f.find([&](Control* x) {
      if (x->has_meta("character_trait_description")) boxes.push_back(x);
      return false;
    });
    ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes) << c.id;
    for (Control* b : boxes) EXPECT_EQ(b->get_size().y, c.height) << c.id;
  }
  // A story too long for its box ends at 10 pt; a short one keeps 13.
  for (int words : {1, 400}) {
    std::string text;
    for (int i = 0; i < words; ++i) text += "墨";
    auto* label = f.root()->make_child<RichTextLabel>(text);
    label->set_size(Vec2(248, 104));
    // The text has no spaces to break at, so it has to wrap between any two characters.
    label->set_autowrap_mode(Autowrap::arbitrary);
    label->add_theme_font_size_override("font_size", 13);
    fit_character_story_text(label);
    // With glyphs about as wide as the font size, 400 characters at 10 pt take 24 to a line and 17
    // lines, some 170 high in a box of 104. The long text does not fit even then, which shows that
    // shrinking stops at 10 whether or not the text fits.
    EXPECT_EQ(label->get_theme_font_size("font_size"), words == 1 ? 13 : 10);
  }
}

TEST(TraitIcon, TheRunHeaderIconListsTheBuffOnlyForTheRunsCharacter) {
  RunSetup f;
  Game& g = f.game;
  const std::string buff = GameData::character_buff_ids("witch").front();
  const Value def = GameData::character_buff("witch", buff);
  g.run.selected_character = "witch";
  g.run.selected_buff_id = buff;
  Control* icon = add_passive_icon(g, "witch", Vec2(650, 19));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->as<InkCanvas>()->variant(), "witch|余烬魔咒");
  // The icon has to take the mouse itself, or hovering would not bring up its tooltip.
  EXPECT_EQ(icon->get_mouse_filter(), MouseFilter::stop);
  const std::string with_buff = icon->get_tooltip_text();
  EXPECT_NE(with_buff.find(get_string(def, "name")), std::string::npos);
  EXPECT_NE(with_buff.find("女巫魔法"), std::string::npos);
  // From here one condition is changed at a time. With no buff chosen the name must be gone from
  // the tooltip.
  g.run.selected_buff_id = "";
  EXPECT_EQ(add_passive_icon(g, "witch", Vec2(0, 0))->get_tooltip_text().find(get_string(def, "name")),
            std::string::npos);
  g.run.selected_buff_id = buff;
  // The buff is set again, but the run now belongs to the priest, so an icon for the witch must
  // not list it.
  g.run.selected_character = "priest";
  EXPECT_EQ(add_passive_icon(g, "witch", Vec2(0, 0))->get_tooltip_text().find(get_string(def, "name")),
            std::string::npos);
  EXPECT_EQ(add_passive_icon(g, "nobody", Vec2(0, 0)), nullptr);
  // The slot the run header calls.
  g.run.selected_character = "witch";
  // No character id is passed through the hook, so the run's own character has to be a known one
  // for an icon to come back.
  EXPECT_NE(g.hooks.add_passive_icon(g, 650, 19, 40), nullptr);
}

TEST(DifficultySelect, RowsTextsAndTheLockedLevels) {
  RunSetup f;
  Game& g = f.game;
  // Level 0 has no effect of its own, so 15 entries serve the 16 levels from 0 to 15.
  EXPECT_EQ(DIFFICULTY_EFFECTS.size(), 15u);
  EXPECT_EQ(difficulty_new_effect_description(g, 0), "无负面效果");
  // Levels above the table are clamped to the last one, so 99 reads as 15.
  EXPECT_EQ(difficulty_new_effect_description(g, 99), "高塔延长至 95 层");
  // This text is cumulative, with one line per level from 1 up to the one asked for.
  EXPECT_EQ(difficulty_effect_description(g, 3), "获取墨币数量 -10%\n敌人生命 +10%\n敌人伤害固定 +1");
  const std::string all = difficulty_effect_description(g, 15);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 14);
  // Tests that the text ends with the last level's effect. Both sides count bytes, so the Chinese
  // characters do not upset the sum.
  EXPECT_EQ(all.rfind("高塔延长至 95 层"), all.size() - std::string("高塔延长至 95 层").size());
  for (int64_t highest : {-3, 0, 7, 40}) {
    g.profile.highest_unlocked_difficulty = highest;
    render_difficulty_select(g, "witch");
    ASSERT_EQ(g.shell.current_screen, ScreenId::difficulty_select);
    EXPECT_EQ(g.run.selected_character, "witch");
    for (int64_t d = 0; d <= 15; ++d) {
      Button* row = f.level(d);
      ASSERT_NE(row, nullptr) << d;
      // The stored progress is clamped before use: -3 still leaves level 0 open, 7 disables 8 to
      // 15, and 40 opens all rows.
      EXPECT_EQ(row->is_disabled(), d > std::clamp<int64_t>(highest, 0, 15)) << highest << " " << d;
      EXPECT_EQ(row->get_tooltip_text(), difficulty_effect_description(g, d));
      EXPECT_EQ(row->get_size(), Vec2(980, 78));
    }
  }
  g.profile.highest_unlocked_difficulty = 0;
  render_difficulty_select(g, "witch");
  EXPECT_NE(f.find_text("通关难度0后解锁"), nullptr);
  EXPECT_NE(f.find_text("执笔者 · 小女巫"), nullptr);
  // Locked levels are refused even when asked directly.
  for (int64_t d : {1, -1, 16}) begin_buff_selection(g, d);
  // Level 1 is locked with progress at 0, while -1 and 16 lie outside the table. All three must
  // leave the page as it is.
  EXPECT_EQ(g.shell.current_screen, ScreenId::difficulty_select);
  f.click(f.find_text("返回"));
  EXPECT_EQ(g.shell.current_screen, ScreenId::character_select);
}

// The draws an offer makes, replayed on a copy of the generator.
std::vector<std::string> expected_draw(Rng rng, std::vector<std::string> pool, int* draws) {
  std::vector<std::string> out;
  while (!pool.empty() && out.size() < 3) {
    // The range includes both ends and shrinks with the pool: 15 buffs are drawn from as 0 to 14,
    // then 0 to 13, then 0 to 12. Erasing the pick rules out duplicates and keeps the rest in
    // table order, on which the next index depends.
    const int64_t at = rng.randi_range(0, static_cast<int64_t>(pool.size()) - 1);
    ++*draws;
    out.push_back(pool[static_cast<size_t>(at)]);
    pool.erase(pool.begin() + at);
  }
  return out;
}

TEST(BuffSelect, OffersRedrawsAndTheRunStart) {
  RunSetup f;
  Game& g = f.game;
  EXPECT_EQ(GameData::character_buff_ids("witch").size(), 15u);
  size_t total = 0;
  for (const std::string& id : character_order_ids()) total += GameData::character_buff_ids(id).size();
  // 11 characters with 15 buffs apiece on average; the witch's 15 are checked above.
  EXPECT_EQ(total, 165u);

  g.shell.rng.seed(42);
  render_difficulty_select(g, "witch");
  int draws = 0;
  // The prediction is made after the difficulty page is drawn and before the offer begins, so that
  // the copy starts from the generator state the offer itself will use.
  const std::vector<std::string> first =
      expected_draw(g.shell.rng, GameData::character_buff_ids("witch"), &draws);
  // Called directly: a click's sound draws its pitch from the same generator first.
  begin_buff_selection(g, 0);
  ASSERT_EQ(g.shell.current_screen, ScreenId::buff_select);
  EXPECT_EQ(g.run.pending_buff_candidates, first);
  EXPECT_EQ(draws, 3);
  EXPECT_EQ(g.run.pending_buff_refreshes_remaining, 2);
  // Cards stand 376 apart from x = 88, so the three are at 88, 464 and 840, in the order they were
  // drawn.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f.card(first[i])->get_rect().position, Vec2(88 + 376 * i, 126));
  EXPECT_NE(f.find_text("可刷新 2 次，选择一个天赋开始本局"), nullptr);
  // Signature cards: hoverable, with the card's description.
  Control* sig = f.find([](Control* c) { return c->has_meta("signature_card"); });
  ASSERT_NE(sig, nullptr);
  EXPECT_EQ(sig->get_mouse_filter(), MouseFilter::stop);
  EXPECT_FALSE(sig->get_tooltip_text().empty());

  // A redraw excludes exactly the three on show.
  std::vector<std::string> pool;
  // The pool keeps the table's order, since the draw picks by index. Of 15 buffs, 12 are left.
  for (const std::string& id : GameData::character_buff_ids("witch"))
    if (std::find(first.begin(), first.end(), id) == first.end()) pool.push_back(id);
  draws = 0;
  const std::vector<std::string> second = expected_draw(g.shell.rng, pool, &draws);
  ASSERT_NE(f.find_text("刷新天赋（剩余 2 次）"), nullptr);
  refresh_starting_buffs(g);
  EXPECT_EQ(g.run.pending_buff_candidates, second);
  EXPECT_EQ(draws, 3);
  EXPECT_NE(f.find_text("刷新天赋（剩余 1 次）"), nullptr);
  // The second redraw goes through the button. Its click sound moves the generator first, so the
  // test looks at the counter and not at a predicted offer.
  f.click(f.find_text("刷新天赋（剩余 1 次）"));
  Button* none_left = f.find_text("刷新天赋（剩余 0 次）")->as<Button>();
  EXPECT_TRUE(none_left->is_disabled());
  const std::vector<std::string> last = g.run.pending_buff_candidates;
  // A refused redraw must also leave the generator alone. An extra draw would shift all later
  // random results even though the offer looks unchanged.
  const uint64_t state = g.shell.rng.state();
  refresh_starting_buffs(g);
  EXPECT_EQ(g.run.pending_buff_candidates, last);
  EXPECT_EQ(g.shell.rng.state(), state);

  // Back and the same level again: both redraws back, three new draws.
  f.click(f.find_text("返回难度选择"));
  EXPECT_EQ(g.shell.current_screen, ScreenId::difficulty_select);
  f.click(f.level(0));
  EXPECT_EQ(g.run.pending_buff_refreshes_remaining, 2);

  // A stale press does nothing; a candidate starts the run.
  const std::string stale = GameData::character_buff_ids("witch").front();
  std::vector<std::string> offer = g.run.pending_buff_candidates;
  std::string not_offered;
  for (const std::string& id : GameData::character_buff_ids("witch"))
    if (std::find(offer.begin(), offer.end(), id) == offer.end()) not_offered = id;
  // Each of these three calls has one thing wrong: a buff that is not on offer, a level other than
  // the pending one, and a character other than the pending one. The offer must match in all three
  // for a run to start.
  choose_starting_buff(g, "witch", 0, not_offered);
  choose_starting_buff(g, "witch", 1, offer[1]);
  choose_starting_buff(g, "musician", 0, offer[1]);
  EXPECT_FALSE(g.run.run_active);
  f.click(f.card(offer[1]));
  EXPECT_TRUE(g.run.run_active);
  EXPECT_EQ(g.run.selected_character, "witch");
  EXPECT_EQ(g.run.selected_buff_id, offer[1]);
  EXPECT_EQ(g.run.selected_difficulty, 0);
  // Starting the run also closes the offer, so its pending character is cleared.
  EXPECT_TRUE(g.run.pending_buff_character.empty());
  EXPECT_EQ(g.run.deck.size(), 11u);
  (void)stale;
}

}  // namespace
}  // namespace qv
