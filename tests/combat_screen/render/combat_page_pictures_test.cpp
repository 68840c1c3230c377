// Pictures of the combat page, the card widget, the pile viewers and the status aura, rendered
// headless to render_out/combat_screen/ on every run and looked at. Portraits, familiars, enemies
// and status icons are painted by their own renderer; until it lands they are empty rectangles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat_screen/card_cost_display.h"
#include "combat_screen/combat_page_fixture.h"
#include "combat_screen/ink_card_button.h"
#include "combat_screen/pile_viewer.h"
#include "combat_screen/status_aura.h"
#include "content/game_data.h"
#include "platform/controls/panel.h"
#include "shell/widget_kit.h"

namespace qv {
namespace {

using test::CombatPage;

// The three weights add up to 1, so white reads as 1, black as 0 and a pure red as only 0.299.
// That is why a red border and a light paper fill fall on opposite sides of the thresholds used
// below.
float luminance(Color c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// Replaces the hand, the draw pile and the discard pile outright, so a test that wants its own
// pile must set it after this call. It changes only the state, which is why callers run it before
// render().
void five_cards(CombatPage& p) {
  p.hand_of({"strike", "defend", "incinerate", "cat_hair_catalyst", "strike"});
  p.game.combat.draw_pile = CombatPage::cards({"strike", "defend", "strike", "defend", "strike", "defend"});
  p.game.combat.discard_pile = CombatPage::cards({"strike", "defend"});
}

TEST(CombatPagePictures, LoneEnemy) {
  CombatPage p("witch");
  five_cards(p);
  p.game.combat.enemy_block = 4;
  p.render();
  const Image img = p.png("page_lone_enemy");
  EXPECT_LT(luminance(img.get_pixel(1086, 650)), 0.6f) << "the end-turn button's red border";
  EXPECT_GT(luminance(img.get_pixel(1160, 640)), 0.85f) << "on its paper fill";
}

TEST(CombatPagePictures, FormationsWithAFallenMember) {
  // Three names are listed and resize() cuts the tail: for n = 2 the party is origami_hound and
  // drifter, for n = 3 guard stays as well. Both sizes therefore have a member at index 1, the one
  // that falls.
  for (int n : {2, 3}) {
    std::vector<std::string> enemies = {"origami_hound", "drifter", "guard"};
    enemies.resize(static_cast<size_t>(n));
    CombatPage p("priest", enemies);
    five_cards(p);
    p.render();
    // The party is stored after a first render, and only then is a member's hp written into its
    // entry. Burn and poison go to the combat's own enemy fields instead. The second render()
    // brings all of these edits into the picture.
    store_enemy_party_member(p.game);
    p.game.combat.enemy_party[1]["enemy_hp"] = 0;
    p.game.combat.enemy_burn = 3;
    p.game.combat.enemy_poison = 2;
    p.render();
    p.png("page_formation_" + std::to_string(n));
  }
}

TEST(CombatPagePictures, WitchWithFamiliar) {
  CombatPage p("witch");
  five_cards(p);
  p.game.combat.witch_familiar = "black_cat";
  p.game.combat.witch_instability = 3;
  p.render();
  p.png("page_witch_familiar");
}

TEST(CombatPagePictures, NinjaEscapeWithTooltip) {
  CombatPage p("ninja");
  five_cards(p);
  p.game.run.ninja_escape_uses_remaining = 2;
  p.game.combat.ninja_combo = 2;
  p.render();
  // The tooltip as the pointer would show it, drawn as a panel beside the button.
  Control* escape = p.game.screen_refs.combat_escape_button.get();
  // The button handle is read after render() and checked here, because the tooltip text is taken
  // from the button itself. The picture thus shows the page's real wording instead of a copy kept
  // in the test.
  ASSERT_NE(escape, nullptr);
  Panel* tip =
      add_panel(p.game, Rect2(560, 500, 515, 48), with_alpha(Palette::PAPER, 0.98f), Palette::INK, 1);
  // The high z index keeps the panel above the page. The label is parented to the panel, so its
  // rect counts from the panel's corner: 8 + 500 and 4 + 40 stay inside the 515 by 48 panel.
  tip->set_z_index(500);
  add_label(p.game, escape->get_tooltip_text(), Rect2(8, 4, 500, 40), 13, Palette::INK, HAlign::left, tip);
  p.png("page_ninja_escape");
}

TEST(CombatPagePictures, MerchantManyBadges) {
  CombatPage p("merchant");
  five_cards(p);
  // A reference, not a copy: the assignments must reach the game's own state, and all of them come
  // before the single render() so that the badges crowd one page together.
  CombatState& c = p.game.combat;
  c.player_block = 6;
  c.player_strength = 2;
  c.player_weak = 1;
  c.merchant_money = 38;
  c.merchant_profit = 4;
  c.merchant_turn_volume = 12;
  c.merchant_trade_chain = 2;
  c.merchant_goods = 3;
  c.merchant_debt = 120;
  c.merchant_credit_rating = 2;
  c.merchant_interest = 1;
  c.merchant_supply = 5;
  c.merchant_dividend_rate = 10;
  c.enemy_vulnerable = 2;
  c.enemy_strength = 1;
  p.render();
  p.png("page_merchant_badges");
}

TEST(CombatPagePictures, FrozenIntent) {
  CombatPage p("swordsman");
  five_cards(p);
  p.game.combat.enemy_freeze = 2;
  p.render();
  p.png("page_frozen_intent");
}

TEST(CombatPagePictures, BlockAttackWithLabelAndReadIntent) {
  CombatPage p("witch");
  five_cards(p);
  // Three steps of different shape: the first carries a value, a block and a label, the second a
  // hit count, the third just a value. Strength and the talent value are set next to the pattern,
  // before render(), so the page is built with all three in place.
  p.game.combat.enemy["pattern"] = Value::parse(
      R"([{"kind": "block_attack", "value": 7, "block": 9, "label": "墨盾"}, {"kind": "attack", "value": 5, "hits": 2},
          {"kind": "buff", "value": 3}])");
  p.game.combat.enemy_strength = 2;
  p.services.talent_values["read_intent"] = 2;
  p.render();
  p.png("page_block_attack_read_intent");
}

TEST(CombatPagePictures, DamagePreview) {
  CombatPage p("witch");
  five_cards(p);
  p.game.combat.enemy_hp = 30;
  p.game.combat.enemy_block = 2;
  p.game.combat.enemy_burn = 6;
  p.game.combat.enemy_poison = 5;
  p.render();
  p.png("page_damage_preview");
}

TEST(CombatPagePictures, CoopPartyOfThree) {
  CombatPage p("witch");
  five_cards(p);
  p.game.run.game_mode = "multiplayer";
  // The hook ignores its argument and builds the same three members on each call. Zero hp and
  // defeat are separate flags here: the second member has hp 0 but is not defeated, while the
  // third has hp 0, is defeated and also counts as turn-ready.
  p.game.hooks.members = [](const Game&) {
    return std::vector<LobbyMember>{{.steam_id = 11,
                                     .name = "砚台",
                                     .character = "priest",
                                     .hp = 41,
                                     .max_hp = 60,
                                     .block = 6,
                                     .turn_ready = false,
                                     .defeated = false},
                                    {.steam_id = 22,
                                     .name = "我方执笔",
                                     .character = "witch",
                                     .hp = 0,
                                     .max_hp = 1,
                                     .block = 0,
                                     .turn_ready = false,
                                     .defeated = false},
                                    {.steam_id = 33,
                                     .name = "纸鸢",
                                     .character = "ninja",
                                     .hp = 0,
                                     .max_hp = 52,
                                     .block = 0,
                                     .turn_ready = true,
                                     .defeated = true}};
  };
  // Must match one of the steam_id values above. With 22 the local player is the middle entry, so
  // the party has a teammate on either side of it in the list.
  p.game.hooks.local_steam_id = [](const Game&) -> int64_t { return 22; };
  p.game.combat.witch_familiar = "raven";
  p.game.multiplayer.multiplayer_sync_status = "等待队友结束回合";
  p.render();
  p.png("page_coop_party");
}

TEST(CombatPagePictures, FirstCombatTutorial) {
  CombatPage p("witch");
  five_cards(p);
  // Set explicitly so the test does not lean on the fixture's default. The overlay handle is
  // checked after render() and before the picture, so a page without the tutorial fails instead of
  // being saved unnoticed.
  p.game.run.battles_won = 0;
  p.render();
  ASSERT_TRUE(p.game.screen_refs.tutorial_overlay.is_valid());
  p.png("page_first_combat_tutorial");
}

// A paper page with cards laid out in a grid.
CombatPage& card_sheet(CombatPage& p) {
  // The paper goes in before any card, so that cards added to the root later are drawn over it.
  // The same page is returned, not a new one.
  auto* paper = p.root()->make_child<ColorRect>(Palette::PAPER);
  paper->set_rect(Rect2(0, 0, 1280, 720));
  return p;
}

TEST(CardPictures, Gallery) {
  CombatPage p;
  card_sheet(p);
  // The 18 looks: three types by six rarities, base on the first rows, upgraded on the next.
  const char* ids[] = {"strike", "lunge", "defend", "riposte", "incinerate", "cat_hair_catalyst"};
  int i = 0;
  const char* types[] = {"攻击", "防御", "技能"};
  const char* rarities[] = {"基础", "普通", "罕见", "稀有", "传说", "特殊"};
  for (const char* type : types) {
    for (const char* rarity : rarities) {
      std::string found;
      // Takes the first card in the table that has this type and rarity. A pair without such a
      // card falls back to the id list, for instance i = 7 gives ids[1], "lunge", and that cell
      // then shows the fallback card's own type and rarity.
      for (const auto& [id, row] : GameData::CARDS()) {
        if (get_string(row, "type") == type && get_string(row, "rarity") == rarity) {
          found = id;
          break;
        }
      }
      if (found.empty()) found = ids[i % 6];
      // Nine columns, so the 18 pairs fill two rows. For i = 10 the column is 1 and the row is 1,
      // giving x = 156 and y = 192. The upgraded copy sits 352 lower, at 544, which is exactly two
      // rows of 176, so it never lands on a base card.
      const float x = 16 + static_cast<float>(i % 9) * 140;
      const float y = 16 + static_cast<float>(i / 9) * 176;
      for (int upgraded = 0; upgraded < 2; ++upgraded) {
        auto card = make_card_button(p.game, make_card_entry(found, upgraded == 1));
        // Position the card before the move: afterwards the root owns it and this pointer is
        // empty.
        card->set_position({x, y + static_cast<float>(upgraded) * 352});
        p.root()->add_child(std::move(card));
      }
      ++i;
    }
  }
  p.png("cards_gallery");
}

TEST(CardPictures, StatesAndPopup) {
  CombatPage p;
  card_sheet(p);
  // Hands the card to the root and returns the pointer from add_child, so a caller can still
  // change the card's state once it is on the page.
  auto add = [&](const char* id, Vec2 at) {
    auto card = make_card_button(p.game, make_card_entry(id));
    card->set_position(at);
    return p.root()->add_child(std::move(card));
  };
  add("incinerate", {60, 120});
  InkCardButton* poor = add("strike", {220, 120});
  poor->set_insufficient_energy(true);
  auto readonly = make_readonly_card(p.game, make_card_entry("defend"));
  readonly->set_position({380, 120});
  p.root()->add_child(std::move(readonly));
  InkCardButton* sold = add("cat_hair_catalyst", {540, 120});
  sold->show_replacement_text("已售出");
  // A long effect text (the expansion's generated texts run long).
  std::string long_id;
  size_t longest = 0;
  for (const auto& [id, row] : GameData::CARDS()) {
    // size() counts bytes, and a Chinese character usually takes three in UTF-8, so the limit of
    // 400 admits about 133 of them. The strict comparison keeps the first card when two texts are
    // equally long.
    const size_t n = get_string(row, "desc").size();
    if (n > longest && n < 400) {
      longest = n;
      long_id = id;
    }
  }
  add(long_id.c_str(), {700, 120});
  // The point lies 60 right of and 86 below the corner of the first card, at (60, 120). The later
  // hover at (1160, 606) uses the same offset from the card at (1100, 520), so the two popups
  // differ only through the card's place.
  p.hover_at({120, 206});
  ASSERT_TRUE(p.game.screen_refs.card_keyword_popup.is_valid());
  p.png("cards_states_popup_right");

  // Near the right edge the popup flips to the left; a hand card's popup sits 8 below its top.
  add("incinerate", {1100, 520});
  p.hover_at({1160, 606});
  p.png("cards_popup_flipped_left");
}

TEST(PileViewerPictures, FullAndEmpty) {
  CombatPage p;
  five_cards(p);
  // Overrides the six cards from five_cards with twelve. The discard pile keeps its two, and
  // nothing here fills the exhaust pile.
  p.game.combat.draw_pile =
      CombatPage::cards({"strike", "defend", "incinerate", "cat_hair_catalyst", "strike", "defend", "lunge",
                         "riposte", "strike", "defend", "strike", "defend"});
  p.render();
  // Each viewer is closed, and a frame run, before the next one opens, so no picture shows two
  // viewers at once.
  for (const auto& [name, show] : std::vector<std::pair<std::string, bool (*)(Game&)>>{
           {"draw", show_draw_pile}, {"discard", show_discard_pile}, {"exhaust", show_exhaust_pile}}) {
    ASSERT_TRUE(show(p.game)) << name;
    p.step();
    p.png("viewer_" + name);
    hide_combat_deck(p.game);
    p.step();
  }
}

TEST(AuraPictures, EachLayerAloneAndAllAtCaps) {
  const char* layers[] = {"vulnerable", "burn", "paralyze", "freeze", "poison", "stain", "virulent_poison"};
  const Vec2 sizes[] = {{280, 330}, {184, 214}};  // a lone enemy's and a three-member formation's
  for (int s = 0; s < 2; ++s) {
    // Two sizes at three moments make six pictures, each on a fresh page so that no aura from the
    // previous sheet remains.
    for (double t : {0.0, 0.7, 1.9}) {
      CombatPage p;
      card_sheet(p);
      for (int i = 0; i < 8; ++i) {
        Value statuses = Value::object();
        // The first seven cells hold one layer each at 2; the eighth sets all seven to 10.
        if (i < 7) {
          statuses[layers[i]] = 2;
        } else {
          for (const char* l : layers) statuses[l] = 10;
        }
        // Four cells to a row: i = 5 is column 1, row 1, at (326, 362).
        const Vec2 cell{8 + static_cast<float>(i % 4) * 318, 10 + static_cast<float>(i / 4) * 352};
        // Centres the aura's area in a 300 by 340 cell; for 184 by 214 the margins are 58 and 63.
        // The panel is inset by 20 on each side, so the aura's reach past its edge can be seen.
        add_panel(p.game,
                  Rect2(cell + (Vec2(300, 340) - sizes[s]) * 0.5f + Vec2(20, 20), sizes[s] - Vec2(40, 40)),
                  with_alpha(Palette::PAPER_DARK, 0.6f), with_alpha(Palette::INK, 0.3f), 1);
        auto* aura = p.root()->make_child<StatusAura>();
        aura->setup(statuses);
        aura->elapsed = t;
        aura->set_rect(Rect2(cell + (Vec2(300, 340) - sizes[s]) * 0.5f, sizes[s]));
        add_label(p.game, i < 7 ? layers[i] : "all at caps", Rect2(cell, Vec2(300, 20)), 13, Palette::MUTED);
      }
      // Time becomes tenths in the file name: 0.7 gives t7 and 1.9 gives t19. The cast drops the
      // rest, so adding 0.75 would overwrite the picture for 0.7.
      p.png("aura_" + std::string(s == 0 ? "full" : "formation") + "_t" +
            std::to_string(static_cast<int>(t * 10)));
    }
  }
}

}  // namespace
}  // namespace qv
