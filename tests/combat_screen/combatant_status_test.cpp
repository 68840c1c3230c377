// Status blocks: which badges show and in what order, their sizes, chips and tooltips, and the
// burn and poison preview on the enemy's HP bar.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "combat_screen/combat_page_fixture.h"
#include "combat_screen/combatant_status.h"
#include "platform/controls/panel.h"
#include "platform/controls/range.h"

namespace qv {
namespace {

using test::CombatPage;

// Keeps the order of the entries, so comparing the result checks the badge order as well as which
// badges show.
std::vector<std::string> ids(const std::vector<StatusBadgeEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.id);
  return out;
}

// A badge is 38 wide until the row no longer fits the block's 280 with gaps of 3. Six take 6 * 38
// + 15 = 243; seven would take 284, so they share 280 - 18 = 262.
TEST(CombatantStatus, BadgeWidthsShareTheBlock) {
  EXPECT_FLOAT_EQ(status_badge_width(1), 38);
  EXPECT_FLOAT_EQ(status_badge_width(6), 38);
  EXPECT_FLOAT_EQ(status_badge_width(7), 262.0f / 7);
  EXPECT_FLOAT_EQ(status_badge_width(12), (280.0f - 33) / 12);
}

// The chip widens with the length of its text, and the minus sign counts: -3 is as wide as 42.
// Three digits also get a smaller font, and on a badge only 20 wide the chip is held to 18.
TEST(CombatantStatus, AmountChips) {
  struct Case {
    int64_t amount;
    float badge;
    float width;
    int font;
  };
  const Case cases[] = {
      {5, 38, 20, 10}, {42, 38, 26, 10}, {100, 38, 30, 9}, {100, 20, 18, 9}, {-3, 38, 26, 10}};
  for (const Case& c : cases) {
    const ChipMetrics m = status_amount_chip_metrics(c.amount, c.badge);
    EXPECT_FLOAT_EQ(m.width, c.width) << c.amount;
    EXPECT_EQ(m.font_size, c.font) << c.amount;
  }
}

// Order comes from the badge list, not from the amounts. The stance is the exception to hiding
// what is not positive: it shows with amount 0.
TEST(CombatantStatus, PlayerBadgeOrderAndConditions) {
  CombatPage p("swordsman");
  p.game.combat.player_block = 3;
  p.game.combat.player_weak = 2;
  p.game.combat.player_strength = -1;  // negative amounts show nothing
  EXPECT_EQ(ids(combatant_badge_entries(p.game, false)),
            (std::vector<std::string>{"block", "weak", "swordsman_stance"}))
      << "the normal stance still shows";
  EXPECT_EQ(combatant_badge_entries(p.game, false).back().amount, 0);

  CombatPage witch("witch");
  EXPECT_TRUE(combatant_badge_entries(witch.game, false).empty()) << "no familiar, no badge";
  witch.game.combat.witch_familiar = "raven";
  witch.game.combat.witch_instability = 2;
  // The familiar's id is part of the badge id, so each familiar can have its own badge.
  EXPECT_EQ(ids(combatant_badge_entries(witch.game, false)),
            (std::vector<std::string>{"familiar_raven", "instability"}));
}

TEST(CombatantStatus, ExpansionResourcesInConfigurationOrder) {
  CombatPage p("musketeer");
  // Stored out of order, one at 0: the badges follow the configuration and hide the 0.
  p.game.combat.expansion_resources = Value{{"powder", 2}, {"aim", 0}, {"bullet", 3}, {"shell", 1}};
  EXPECT_EQ(ids(combatant_badge_entries(p.game, false)),
            (std::vector<std::string>{"expansion_bullet", "expansion_shell", "expansion_powder"}));
  // A tooltip is the status name, a line break, then its description.
  EXPECT_EQ(status_badge_tooltip(p.game, "expansion_bullet"), "弹药\n角色专属资源，用于强化或支付卡牌效果。");
}

// Poison is set before burn and still comes after it. Block at 0 and another character's marks
// leave no badge.
TEST(CombatantStatus, EnemyBadgesIncludingConditionalOnes) {
  CombatPage p("witch");
  CombatState& c = p.game.combat;
  c.enemy_block = 0;
  c.enemy_poison = 4;
  c.enemy_burn = 2;
  c.enemy_revive_ready = true;
  // A string where a number belongs must not break the page; the revive badge falls back to 50.
  c.enemy["revive_hp_percent"] = "not a number";
  c.enemy_decree = "silence";
  c.swordsman_marks = 3;  // only for the swordsman
  const auto entries = combatant_badge_entries(p.game, true);
  EXPECT_EQ(ids(entries), (std::vector<std::string>{"burn", "poison", "revive", "decree"}));
  EXPECT_EQ(entries[2].amount, 50) << "a bad percent reads its default";
}

// Twelve statuses are set, enough to force the narrowest row tested here, and the render must also
// record their amounts for the next build.
TEST(CombatantStatus, MerchantRowShrinksAndRemembers) {
  CombatPage p("merchant");
  CombatState& c = p.game.combat;
  c.player_block = 1;
  c.player_strength = 2;
  c.merchant_money = 30;
  c.merchant_profit = 4;
  c.merchant_turn_volume = 7;
  c.merchant_trade_chain = 2;
  c.merchant_goods = 1;
  c.merchant_debt = 120;
  c.merchant_credit_rating = 3;
  c.merchant_interest = 1;
  c.merchant_supply = 2;
  c.merchant_dividend_rate = 5;
  p.render();
  std::vector<Panel*> player_badges;
  for (Panel* b : p.all<Panel>("StatusBadge"))
    if (b->get_position().x < 640) player_badges.push_back(b);
  ASSERT_EQ(player_badges.size(), 12u);
  // About 20.58 wide: twelve of them and eleven gaps of 3 fill the 280 exactly, from x 180 to 460.
  const float w = status_badge_width(12);
  EXPECT_FLOAT_EQ(player_badges[0]->get_size().x, w);
  EXPECT_FLOAT_EQ(player_badges[0]->get_position().y, 457 + 62);
  EXPECT_NEAR(player_badges[0]->get_position().x, 320 - 140, 1e-3) << "a full row spans the block";
  EXPECT_NEAR(player_badges[1]->get_position().x - player_badges[0]->get_position().x, w + 3, 1e-3);
  // Amounts are remembered under the side and the badge id joined by a colon, which keeps a status
  // held by both sides apart.
  EXPECT_EQ(get_int(p.game.shell.combat_status_amounts, "player:debt"), 120);
  EXPECT_EQ(player_badges[7]->get_tooltip_text().substr(0, player_badges[7]->get_tooltip_text().find('\n')),
            "债务");
}

// A badge pulses when its amount differs from the one remembered, or when none is. Remembering
// replaces all the keys of one side, so a status that went away and came back at the same amount
// pulses again.
TEST(CombatantStatus, BadgeMemoryDecidesPulses) {
  CombatPage p;
  EXPECT_TRUE(should_pulse_status_badge(p.game, "enemy", "burn", 2)) << "nothing remembered";
  remember_combatant_status_amounts(p.game, "enemy", {{"burn", 2}});
  remember_combatant_status_amounts(p.game, "player", {{"block", 5}});
  EXPECT_FALSE(should_pulse_status_badge(p.game, "enemy", "burn", 2));
  EXPECT_TRUE(should_pulse_status_badge(p.game, "enemy", "burn", 3));
  remember_combatant_status_amounts(p.game, "enemy", {});
  EXPECT_TRUE(should_pulse_status_badge(p.game, "enemy", "burn", 2)) << "the side's other keys are dropped";
  EXPECT_FALSE(should_pulse_status_badge(p.game, "player", "block", 5)) << "the other side is kept";
}

TEST(CombatantStatus, TooltipSources) {
  CombatPage p("swordsman");
  // An unknown id stands in for its own name and has an empty description.
  EXPECT_EQ(status_badge_tooltip(p.game, "no_such_status"), "no_such_status\n");
  // Seven bytes: two characters of three bytes each in UTF-8, then the line break.
  EXPECT_EQ(status_badge_tooltip(p.game, "burn").substr(0, 7), "灼烧\n");
}

// Burn is counted first and is reduced by block; poison ignores block and can take only the HP
// that burn leaves. In the first case burn is 4 - 3 = 1 and poison the full 8. In the last, burn
// takes all 3 HP and poison gets 0. Virulent poison alone previews nothing.
TEST(CombatantStatus, DamagePreviewAmounts) {
  struct Case {
    int64_t hp, block, burn, poison, virulent;
    int64_t want_burn, want_poison;
  };
  const Case cases[] = {
      {10, 3, 4, 8, 0, 1, 8}, {5, 0, 0, 9, 0, 0, 5}, {20, 0, 0, 0, 6, 0, 0},
      {0, 0, 5, 5, 0, 0, 0},  {3, 0, 9, 4, 0, 3, 0},
  };
  for (const Case& c : cases) {
    CombatPage p;
    p.game.combat.enemy_hp = c.hp;
    p.game.combat.enemy_block = c.block;
    p.game.combat.enemy_burn = c.burn;
    p.game.combat.enemy_poison = c.poison;
    p.game.combat.enemy_virulent_poison = c.virulent;
    const StatusDamagePreview pr = enemy_status_damage_preview(p.game);
    EXPECT_EQ(pr.burn, c.want_burn) << c.hp << "/" << c.burn;
    EXPECT_EQ(pr.poison, c.want_poison) << c.hp << "/" << c.poison;
    p.render();
    const bool strip = p.first("StatusDamagePreview") != nullptr;
    // The strip is built only when there is damage to show, so an enemy with nothing to lose has
    // no empty control on its bar.
    EXPECT_EQ(strip, c.want_burn + c.want_poison > 0 && c.hp > 0) << c.hp;
  }
}

// The segments hang from the end of the bar's fill, burn outermost and poison to its left, and
// they move with the bar's value without a new build.
TEST(CombatantStatus, PreviewSegmentsFollowTheFill) {
  CombatPage p;
  p.game.combat.enemy["max_hp"] = 40;
  p.game.combat.enemy_hp = 20;
  p.game.combat.enemy_burn = 4;
  p.game.combat.enemy_poison = 2;
  p.render();
  Control* strip = p.first("StatusDamagePreview");
  ASSERT_NE(strip, nullptr);
  // The bar's 280 less a border of 1 on each side, which gives the 278 that the HP scale is laid
  // over.
  EXPECT_EQ(strip->get_rect(), Rect2(960 - 140 + 1, 457 + 32 + 1, 278, 20));
  std::vector<Control*> segs;
  for (Node* n : strip->get_children()) segs.push_back(dynamic_cast<Control*>(n));
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_TRUE(segs[0]->get_meta_bool("burn"));
  EXPECT_TRUE(segs[1]->get_meta_bool("poison"));
  // 6.95 pixels per HP. The fill ends at 139, burn covers 111.2 to 139 and poison 97.3 to 111.2.
  const float unit = 278.0f / 40;
  EXPECT_NEAR(segs[0]->get_size().x, 4 * unit, 1e-3);
  EXPECT_NEAR(segs[0]->get_position().x, 20 * unit - 4 * unit, 1e-3) << "burn covers the fill's right end";
  EXPECT_NEAR(segs[1]->get_position().x, 14 * unit, 1e-3);
  auto* bar = dynamic_cast<ProgressBar*>(p.game.screen_refs.enemy_hp_bar.get());
  ASSERT_NE(bar, nullptr);
  // Set on the bar directly, with no render after it. The fill now ends at 69.5, so burn starts at
  // 41.7 and poison at 27.8.
  bar->set_value(10);
  EXPECT_NEAR(segs[0]->get_position().x, 6 * unit, 1e-3);
  EXPECT_NEAR(segs[1]->get_position().x, 4 * unit, 1e-3);
  EXPECT_NEAR(segs[0]->get_size().x, 4 * unit, 1e-3) << "widths stay those of the build";
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The duration is divided by the speed: 0.3 / 1.5 = 0.2 and 0.3 / 0.75 = 0.4. Infinity has to be
// caught before the clamp, which would otherwise turn it into 1.5 and give 0.2.
TEST(CombatAnimations, DurationsFollowTheClampedSpeed) {
  struct Case {
    double speed, seconds;
  };
  // 0.3 s at speed 1; the speed is clamped to 0.75..1.5 and a speed that is not finite counts 1.
  const Case cases[] = {{1.0, 0.3}, {1.5, 0.2},          {3.0, 0.2},
                        {0.5, 0.4}, {std::nan(""), 0.3}, {std::numeric_limits<double>::infinity(), 0.3}};
  for (const Case& c : cases) {
    // A plain Game is enough, as the duration depends only on the settings.
    Game g;
    g.settings.animation_speed = c.speed;
    EXPECT_NEAR(combat_animation_duration(g, 0.3), c.seconds, 1e-9) << c.speed;
  }
}

}  // namespace
}  // namespace qv
