// The intent panel: its parts after modifiers, the freeze override, widths, placement and the
// following-actions line of the "read_intent" talent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/intents.h"
#include "combat_screen/combat_page_fixture.h"
#include "combat_screen/intent_panel.h"
#include "platform/controls/panel.h"

namespace qv {
namespace {

using test::CombatPage;

// Feeds enemy patterns to the combat state as JSON and checks what the player is told about them:
// the parts after modifiers, the panel's geometry and the one-line texts. Resetting enemy_turn to
// 0 makes the first step of the pattern the current intent, and the steps after it the ones the
// preview can list. Strength, freeze and the talent value are set straight on the page's state.
// The text and part functions can be called at once, while the panel and its preview line are
// looked up only after p.render().
void set_pattern(CombatPage& p, const char* json) {
  p.game.combat.enemy["pattern"] = Value::parse(json);
  p.game.combat.enemy_turn = 0;
}

TEST(IntentPanel, PartsByKind) {
  struct Case {
    const char* pattern;
    std::vector<std::string> icons;
    std::vector<std::string> values;
  };
  // The strength of 2 set below is added to each hit, so 7 shows as 9 and 5 as 7, but block and
  // buff values stay as written. A block_attack gives its block first, then one attack figure
  // without a hit count, then its label. A step with no known kind shows its label, and one with
  // no value or label shows 特殊.
  const Case cases[] = {
      {R"([{"kind": "attack", "value": 7, "hits": 2}])", {"attack"}, {"9 × 2"}},
      {R"([{"kind": "attack", "value": 7}])", {"attack"}, {"9"}},
      {R"([{"kind": "block", "value": 6}])", {"block"}, {"6"}},
      {R"([{"kind": "block_attack", "value": 5, "block": 8, "hits": 3, "label": "墨盾"}])",
       {"block", "attack", "buff"},
       {"8", "7", "墨盾"}},
      {R"([{"kind": "buff", "value": 3}])", {"buff"}, {"+3"}},
      {R"([{"kind": "special"}])", {"buff"}, {"特殊"}},
      {R"([{"value": 4, "label": "吞字"}])", {"buff"}, {"吞字"}},
  };
  for (const Case& c : cases) {
    CombatPage p;
    p.game.combat.enemy_strength = 2;
    set_pattern(p, c.pattern);
    const std::vector<IntentPart> parts = intent_parts(p.game, current_intent(p.game));
    // The loop indexes both expected lists by part, so a wrong count has to stop the test here.
    ASSERT_EQ(parts.size(), c.icons.size()) << c.pattern;
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].icon, c.icons[i]) << c.pattern;
      EXPECT_EQ(parts[i].value, c.values[i]) << c.pattern;
    }
  }
}

TEST(IntentPanel, WidthsCountCharactersNotBytes) {
  // "9 × 2" and "墨盾" are both 6 bytes in UTF-8 but 5 and 2 characters, so a width taken from bytes
  // could not tell them apart.
  EXPECT_EQ(intent_part_width("9 × 2"), 98);
  EXPECT_EQ(intent_part_width("12"), 68);
  EXPECT_EQ(intent_part_width("墨盾"), 68);
  EXPECT_EQ(intent_part_width("+100"), 98);
}

TEST(IntentPanel, PanelOverALoneEnemy) {
  CombatPage p;
  p.game.combat.enemy_strength = 2;
  set_pattern(p, R"([{"kind": "attack", "value": 7, "hits": 2}])");
  p.render();
  Control* panel = p.game.screen_refs.enemy_intent_display.get();
  ASSERT_NE(panel, nullptr);
  // The panel is as wide as its one part, 98, and centred in a 240-wide space from x 840: 840 + 71
  // = 911.
  EXPECT_EQ(panel->get_rect(), Rect2(840 + (240 - 98) / 2.0f, 128, 98, 58));
  EXPECT_EQ(panel->get_z_index(), 35);
  const auto parts = p.all<Panel>("IntentPart");
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0]->get_tooltip_text(), "敌人将进行 2 次攻击，每次对你造成 9 点伤害。");
  // The 2-wide stem is centred under the panel: (98 - 2) / 2 = 48.
  EXPECT_EQ(p.first("IntentStem")->get_rect(), Rect2(48, 44, 2, 11));
}

TEST(IntentPanel, FrozenEnemyShowsOnlyTheFreeze) {
  CombatPage p;
  p.game.combat.enemy_freeze = 1;
  set_pattern(p, R"([{"kind": "block_attack", "value": 5, "block": 8, "label": "墨盾"}])");
  const auto parts = intent_parts(p.game, current_intent(p.game));
  // Unfrozen, this step would give block, attack and label parts; the freeze replaces all three
  // with one.
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].icon, "freeze");
  EXPECT_EQ(parts[0].value, "0");
  EXPECT_EQ(parts[0].color, Palette::BLUE_GRAY);
}

TEST(IntentPanel, ReadIntentLine) {
  CombatPage p;
  set_pattern(p, R"([{"kind": "attack", "value": 7}, {"kind": "block", "value": 6},
                     {"kind": "attack", "value": 3, "hits": 2}])");
  // Turn 0 is the attack for 7, which the panel itself shows, so the preview starts from the block
  // after it.
  EXPECT_EQ(intent_preview_text(p.game), "") << "without the talent";
  p.services.talent_values["read_intent"] = 2;
  EXPECT_EQ(intent_preview_text(p.game), "后续：格挡 6  /  攻击 3 × 2");
  p.game.combat.enemy_freeze = 2;
  p.render();
  Control* line = p.first("IntentPreview");
  ASSERT_NE(line, nullptr) << "shown while frozen too";
  // The width follows the text, so only its bounds are checked.
  EXPECT_GE(line->get_size().x, 220);
  EXPECT_LE(line->get_size().x, 480);
  EXPECT_EQ(line->get_position().y, -34);
}

TEST(IntentPanel, Summaries) {
  CombatPage p;
  struct Case {
    const char* step;
    const char* text;
  };
  // The block comes before the attack in the text, whatever the order of the JSON keys. An unknown
  // kind falls back to its label, and an empty step to 特殊.
  const Case cases[] = {
      {R"({"kind": "attack", "value": 5, "hits": 3})", "攻击 5 × 3"},
      {R"({"kind": "attack", "value": 5})", "攻击 5"},
      {R"({"kind": "block", "value": 4})", "格挡 4"},
      {R"({"kind": "block_attack", "value": 6, "block": 2})", "格挡 2 / 攻击 6"},
      {R"({"kind": "buff", "value": 2})", "强化 +2"},
      {R"({"kind": "curse", "label": "吞字"})", "吞字"},
      {R"({})", "特殊"},
  };
  for (const Case& c : cases) EXPECT_EQ(intent_summary(p.game, Value::parse(c.step)), c.text) << c.step;
}

}  // namespace
}  // namespace qv
