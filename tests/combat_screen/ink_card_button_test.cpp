// The card widget: its build, keyword terms and their colours, the highlight and its pose, the
// unaffordable and read-only looks, and the keyword popup's ownership and placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat_screen/card_colors.h"
#include "combat_screen/card_cost_display.h"
#include "combat_screen/card_keywords.h"
#include "combat_screen/combat_page_fixture.h"
#include "combat_screen/ink_card_button.h"
#include "platform/controls/rich_text_label.h"
#include "render/ink_canvas.h"
#include "shell/audio.h"

namespace qv {
namespace {

using test::CombatPage;

// Puts real card widgets on a combat page, drives them by direct calls such as set_highlight and
// set_hand_pose, and reads back their rects, colours and z order. The page's root owns a card once
// it is added, so the returned pointer lasts only as long as the card stays in that tree. Cards on
// one page share the popup and source slots in game.screen_refs, so highlighting one card can
// change what another card's hide may do. Motion, following and freeing need p.step() before they
// are read. Keyword colouring, popup placement, font size and the colour lookups are checked as
// plain functions, mostly from tables.
InkCardButton* add_card(CombatPage& p, const char* id, bool upgraded = false, int64_t cost = -1) {
  auto card = make_card_button(p.game, make_card_entry(id, upgraded), {}, cost);
  card->set_position({300, 200});
  return p.root()->add_child(std::move(card));
}

TEST(InkCardButton, BuildsTheWidget) {
  CombatPage p;
  // The last argument is the cost to display. Zero is a real cost and shows as "0", while the
  // default of -1 leaves the card its own cost, as the plain strike below shows with "1".
  InkCardButton* card = add_card(p, "cat_hair_catalyst", true, 0);
  EXPECT_STREQ(card->kind_name(), CARD_WIDGET_KIND_NAME.data());
  EXPECT_EQ(card->get_size(), CARD_SIZE);
  // Half of a 120 by 172 card, so the hover scale and the hand rotation turn about its centre.
  EXPECT_EQ(card->get_pivot_offset(), Vec2(60, 86));
  EXPECT_EQ(card->card_name_text.empty(), false);
  EXPECT_EQ(card->get_theme_style("normal").flat()->border_width[0], 3) << "rare cards have the thick border";
  EXPECT_EQ(card->get_theme_color("font_color").a, 0) << "the caption is only the plain text";
  EXPECT_EQ(card->get_focus_mode(), FocusMode::none) << "focusable only with a joypad";
  ASSERT_NE(card->card_text_layer, nullptr);
  EXPECT_EQ(card->card_text_layer->get_rect(), Rect2(9, 44, 102, 96));
  InkCanvas* ornament = card->find_child("CardOrnament")->as<InkCanvas>();
  ASSERT_NE(ornament, nullptr);
  // The variant joins type, rarity and upgrade state with bars; a card that is not upgraded ends
  // in "|base".
  EXPECT_EQ(ornament->variant(), "技能|稀有|upgraded");
  Label* cost = card_cost_value(*card);
  ASSERT_NE(cost, nullptr);
  EXPECT_EQ(cost->get_text(), "0") << "the displayed cost wins";
  EXPECT_EQ(cost->get_rect(), Rect2(17, 2, 14, 20));
  EXPECT_EQ(card->find_child("CardCost")->as<Control>()->get_meta_int("card_cost"), 0);

  InkCardButton* plain = add_card(p, "strike");
  EXPECT_EQ(plain->get_theme_style("normal").flat()->border_width[0], 2);
  EXPECT_EQ(card_cost_value(*plain)->get_text(), "1");
}

TEST(InkCardButton, BadEntriesRenderBlank) {
  CombatPage p;
  // Two kinds of bad entry: a bare string where an object belongs, and an object with an unknown
  // id and a string for its flag. Both must still give a full-sized card, and "yes" does not count
  // as upgraded.
  for (const Value& entry : {Value("strike"), Value::parse(R"({"id": "no_such_card", "upgraded": "yes"})")}) {
    auto card = make_card_button(p.game, entry);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->get_size(), CARD_SIZE);
    EXPECT_EQ(card->find_child("CardOrnament")->as<InkCanvas>()->variant().ends_with("|base"), true);
  }
}

TEST(InkCardButton, KeywordEntriesFirstTermWins) {
  CombatPage p;
  // 中毒 and 毒素 both stand for poison here, yet the text gives one entry, because entries are unique
  // by status and keep a single term.
  const auto entries = card_keyword_entries(p.game, "使敌人中毒 3 层，再把毒素翻倍。中毒！");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].id, "poison");
  EXPECT_EQ(entries[0].term, "中毒");
  EXPECT_EQ(entries[0].color, rgb_hex(0x687a3b));
  // Each occurrence of the kept term is wrapped, the repeat at the end included. 毒素 stays plain
  // because the entry does not carry it.
  EXPECT_EQ(keyword_colored_text("使敌人中毒 3 层，再把毒素翻倍。中毒！", entries, false),
            "使敌人[color=#687a3b]中毒[/color] 3 层，再把毒素翻倍。[color=#687a3b]中毒[/color]！");
  EXPECT_TRUE(card_keyword_entries(p.game, "造成 6 点伤害。").empty());

  // "受创易伤" holds "易伤": both statuses are listed, the shorter one is not coloured inside the longer.
  const std::vector<KeywordEntry> nested = {{"vulnerable", "易伤", "", Palette::RED},
                                            {"player_vulnerable", "受创易伤", "", Palette::GOLD}};
  // The longer term is second in the list and still wins, so matching must not simply follow list
  // order.
  EXPECT_EQ(keyword_colored_text("受创易伤", nested, false), "[color=#a77d22]受创易伤[/color]");
  // On a hovered card one light colour replaces the entry's own, here RED.
  EXPECT_EQ(keyword_colored_text("易伤", nested, true), "[color=#f3f0e7]易伤[/color]");
}

// The same text coloured again with other entries or the other look gets its own answer.
TEST(InkCardButton, KeywordColoursFollowEntriesAndLook) {
  const std::string zh = "使敌人中毒 3 层。";
  const KeywordEntry red{"poison", "中毒", "", Palette::RED};
  const KeywordEntry gold{"poison", "中毒", "", Palette::GOLD};
  const KeywordEntry other_term{"poison", "毒素", "", Palette::RED};
  struct Row {
    std::vector<KeywordEntry> entries;
    bool hovered;
    const char* expected;
  };
  // The order of the rows matters. Red and gold share text, id and term, so an answer remembered
  // by those alone would be wrong in the second row, and the last row repeats the first to show
  // that the rows between left nothing behind.
  const Row rows[] = {
      {{red}, false, "使敌人[color=#a3342f]中毒[/color] 3 层。"},
      {{gold}, false, "使敌人[color=#a77d22]中毒[/color] 3 层。"},
      {{red}, true, "使敌人[color=#f3f0e7]中毒[/color] 3 层。"},
      {{other_term}, false, "使敌人中毒 3 层。"},
      {{}, false, "使敌人中毒 3 层。"},
      {{red}, false, "使敌人[color=#a3342f]中毒[/color] 3 层。"},
  };
  for (const Row& row : rows) EXPECT_EQ(keyword_colored_text(zh, row.entries, row.hovered), row.expected);
}

TEST(InkCardButton, HelpRequestsAndHighlight) {
  CombatPage p;
  InkCardButton* plain = add_card(p, "strike");
  int requests = 0;
  plain->keyword_help_requested.connect(
      [&](InkCardButton*, const std::vector<KeywordEntry>&) { ++requests; });
  plain->set_highlight(true);
  EXPECT_EQ(requests, 0) << "no keywords, no request";
  EXPECT_FALSE(p.game.screen_refs.card_keyword_popup.is_valid());

  InkCardButton* card = add_card(p, "incinerate");
  ASSERT_FALSE(card->card_keyword_entries.empty());
  card->hover_enabled = true;
  // The rest pose: position, rotation and z order. It is set before any highlight because it is
  // what the card returns to when the highlight ends.
  card->set_hand_pose({100, 50}, 0.1f, 12);
  card->set_disabled(true);
  card->set_highlight(true);
  EXPECT_TRUE(p.game.screen_refs.card_keyword_popup.is_valid()) << "a disabled card still asks for help";
  EXPECT_EQ(card->get_position(), Vec2(100, 50)) << "but does not lift";
  EXPECT_EQ(card->get_z_index(), 12);
  EXPECT_EQ(card->effect_label()->get_theme_color("default_color"), CARD_TEXT_INK) << "nor inverts";

  // The highlight goes off before the card is enabled, so the next call is a real change from off
  // to on.
  card->set_highlight(false);
  card->set_disabled(false);
  card->set_highlight(true);
  p.step();
  EXPECT_EQ(card->get_z_index(), 100);
  // The lift moves the card 38 up from its rest position, 50 - 38 = 12, and leaves x alone. The z
  // index of 100 brings it above its resting 12.
  EXPECT_EQ(card->get_position(), Vec2(100, 12));
  EXPECT_NEAR(card->get_scale().x, 1.06, 1e-6);
  EXPECT_EQ(card->effect_label()->get_theme_color("default_color"), CARD_HOVER_TEXT);
  // The keyword is recoloured inside the markup too; changing only the label's default colour
  // would leave it in its own status colour.
  EXPECT_NE(card->effect_label()->get_text().find("[color=#f3f0e7]灼烧"), std::string::npos);
  EXPECT_EQ(dynamic_cast<InkCanvas*>(card_cost_icon(*card))->energy_icon_color(), CARD_HOVER_TEXT);
  card->set_highlight(false);
  p.step();
  EXPECT_EQ(card->get_position(), Vec2(100, 50));
  EXPECT_NEAR(card->get_rotation(), 0.1f, 1e-6);
  EXPECT_EQ(card->get_z_index(), 12);
  EXPECT_FALSE(p.game.screen_refs.card_keyword_popup.is_valid());
}

TEST(InkCardButton, OneCardsHideNeverClosesAnothersPopup) {
  CombatPage p;
  InkCardButton* a = add_card(p, "incinerate");
  InkCardButton* b = add_card(p, "incinerate");
  a->set_highlight(true);
  b->set_highlight(true);
  // A copy of the reference, kept so the popup itself can still be checked after the shared slot
  // has been cleared.
  const Ref<Control> popup = p.game.screen_refs.card_keyword_popup;
  ASSERT_TRUE(popup.is_valid());
  // The latest request owns the popup, and a card's own hide must compare itself with this source
  // before closing anything.
  EXPECT_EQ(p.game.screen_refs.card_keyword_source.get(), b);
  a->set_highlight(false);  // arrives after B's request
  EXPECT_EQ(p.game.screen_refs.card_keyword_popup, popup);
  p.game.hooks.hide_card_keyword_help(p.game);
  EXPECT_FALSE(p.game.screen_refs.card_keyword_popup.is_valid()) << "the slot's hide closes any popup";
  // The slot is already empty when the hide returns, but the copied reference is read only after a
  // frame, once the node has been freed.
  p.step();
  EXPECT_FALSE(popup.is_valid());
}

TEST(InkCardButton, PopupPlacement) {
  const Vec2 page{1280, 720};
  const Vec2 popup{306, 98};
  struct Case {
    const char* name;
    Rect2 card;
    Vec2 at;
  };
  // The popup goes 8 right of the card: 300 + 120 + 8 = 428. Centred, y is 200 + 86 - 49 = 237. At
  // 834 the popup ends at 962 + 306 = 1268, exactly 12 short of the page edge, so it stays on the
  // right; from 955 it would pass that edge and flips. In the last row top + 8 is 708, which is
  // held to 610 to keep the same margin below.
  const Case cases[] = {
      {"right, centred", {300, 200, 120, 172}, {428, 237}},
      {"hand card: top + 8", {300, 560, 120, 172}, {428, 568}},
      {"flipped left", {955, 200, 120, 172}, {955 - 306 - 8, 237}},
      {"just fits right", {834, 200, 120, 172}, {962, 237}},
      {"clamped low", {300, 700, 120, 172}, {428, 720 - 98 - 12}},
  };
  for (const Case& c : cases) EXPECT_EQ(card_keyword_popup_position(c.card, popup, page), c.at) << c.name;
}

TEST(InkCardButton, PopupLayoutAndFollow) {
  CombatPage p;
  InkCardButton* card = add_card(p, "incinerate");
  card->set_highlight(true);
  Control* popup = p.game.screen_refs.card_keyword_popup.get();
  ASSERT_NE(popup, nullptr);
  // 82 for each entry plus 16 around them: one entry gives 98, the height used in the placement
  // cases.
  EXPECT_EQ(popup->get_size(), Vec2(306, 16 + 82.0f * card->card_keyword_entries.size()));
  EXPECT_EQ(popup->get_z_index(), 220);
  // The popup must not take pointer events from the cards beneath it.
  EXPECT_EQ(popup->get_mouse_filter(), MouseFilter::ignore);
  card->set_position({300, 560});
  p.step();
  EXPECT_EQ(popup->get_position(), Vec2(428, 568)) << "the frame loop moves it with its card";
  // Freeing is queued, so the card is still there when this call returns. The popup can close only
  // after the card has gone, hence two frames before the slot is read.
  card->queue_free();
  p.step();
  p.step();
  EXPECT_FALSE(p.game.screen_refs.card_keyword_popup.is_valid()) << "closed once the card is gone";
}

TEST(InkCardButton, EffectFontSizeCountsCharacters) {
  // 52 ASCII characters are 52 bytes, while the 52 Chinese ones below are 156 in UTF-8. Both must
  // give 9, and a 53rd character drops the size to 8.
  EXPECT_EQ(InkCardButton::effect_font_size(std::string(52 * 3, 'x').substr(0, 52)), 9);
  std::string chinese;
  for (int i = 0; i < 52; ++i) chinese += "字";
  EXPECT_EQ(InkCardButton::effect_font_size(chinese), 9);
  EXPECT_EQ(InkCardButton::effect_font_size(chinese + "字"), 8);
}

TEST(InkCardButton, InsufficientAndReadOnlyLooks) {
  CombatPage p;
  InkCardButton* card = add_card(p, "strike");
  card->set_insufficient_energy(true);
  EXPECT_EQ(card->get_modulate(), CARD_INSUFFICIENT_TINT);
  EXPECT_EQ(card_cost_value(*card)->get_theme_color("font_color"), Palette::RED);
  // Turning the look off has to undo both changes: the tint goes back to plain white, which leaves
  // colours as drawn, and the cost goes back to gold.
  card->set_insufficient_energy(false);
  EXPECT_EQ(card->get_modulate(), Color(1, 1, 1, 1));
  EXPECT_EQ(card_cost_value(*card)->get_theme_color("font_color"), Palette::GOLD);

  auto readonly = make_readonly_card(p.game, make_card_entry("defend"));
  EXPECT_TRUE(readonly->is_disabled());
  // A read-only card is disabled yet must look like a normal one, so it uses the same style, and
  // its caption stays transparent in the disabled state as well.
  EXPECT_EQ(readonly->get_theme_style("disabled"), readonly->get_theme_style("normal"));
  EXPECT_EQ(readonly->get_theme_color("font_disabled_color").a, 0);

  InkCardButton* sold = add_card(p, "defend");
  // The caption is normally transparent behind the text layer, so the replacement must hide that
  // layer and also give the caption a visible colour.
  sold->show_replacement_text("已售出");
  EXPECT_FALSE(sold->card_text_layer->is_visible());
  EXPECT_EQ(sold->get_text(), "已售出");
  EXPECT_EQ(sold->get_theme_color("font_color"), Palette::BLUE_GRAY);
}

TEST(CardColors, TypesAndStatusGroups) {
  EXPECT_EQ(card_type_accent("攻击"), Palette::RED);
  EXPECT_EQ(card_type_accent("防御"), Palette::BLUE_GRAY);
  EXPECT_EQ(card_type_accent("诅咒"), Palette::GOLD);
  EXPECT_EQ(card_type_fill("攻击"), CARD_ATTACK_FILL);
  EXPECT_EQ(card_type_fill("防御"), CARD_DEFENSE_FILL);
  // An empty type falls back to the skill fill.
  EXPECT_EQ(card_type_fill(""), CARD_SKILL_FILL);
  struct Case {
    const char* id;
    Color color;
  };
  // Unknown ids get BLUE_GRAY, the same as block, so an id that drops out of its colour group
  // shows up here as blue-gray.
  const Case cases[] = {
      {"burn", Palette::RED},
      {"credit", Palette::GOLD},
      {"familiar_raven", rgb_hex(0x6b4d72)},
      {"familiar", rgb_hex(0x6b4d72)},
      {"venom_blade", rgb_hex(0x687a3b)},
      {"phase_shift", rgb_hex(0x4f7960)},
      {"thorns", rgb_hex(0x7a3352)},
      {"swordsman_stance", rgb_hex(0x44614a)},
      {"decree", rgb_hex(0x8d4f58)},
      {"supply", rgb_hex(0x8a641f)},
      {"faith", rgb_hex(0xb78c54)},
      {"faded", rgb_hex(0x8a8680)},
      {"block", Palette::BLUE_GRAY},
      {"expansion_bullet", Palette::BLUE_GRAY},
      {"no_such", Palette::BLUE_GRAY},
  };
  for (const Case& c : cases) EXPECT_EQ(status_accent(c.id), c.color) << c.id;
}

}  // namespace
}  // namespace qv
