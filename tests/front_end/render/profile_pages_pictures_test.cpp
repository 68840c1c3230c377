// The forge, the library with its overlays and the consent dialog, rendered headless to
// render_out/front_end/ and looked at.
#include <gtest/gtest.h>

#include <string>

#include "content/game_data.h"
#include "front_end/collection_details.h"
#include "front_end/collection_pages.h"
#include "front_end/forge_page.h"
#include "front_end/front_end_fixture.h"
#include "front_end/privacy_consent_dialog.h"
#include "front_end/render/page_shots.h"
#include "platform/controls/scroll_container.h"
#include "platform/image.h"
#include "profile/collection_enemies.h"
#include "profile/discovery.h"
#include "support/image_compare.h"
#include "support/picture_checks.h"

namespace qv {
namespace {

using test::FrontEndGame;
using test::shot;

// Found by its meta key and not by type, so another scroll area on the page can't be taken for it.
// Null when the tree is not on show.
ScrollContainer* tree_scroll(FrontEndGame& f) {
  Control* c = f.find([](Control* c) { return c->has_meta("meta_talent_tree_scroll"); });
  return c ? c->as<ScrollContainer>() : nullptr;
}

// The button's rectangle is read at the moment of the call, so after a scroll the caller must step
// once before hovering. A failed ASSERT returns from here only, and the picture is still taken.
void hover_node(FrontEndGame& f, std::string_view id) {
  Button* b = f.find_tag("meta_talent_id", id);
  ASSERT_NE(b, nullptr) << id;
  f.input()->dispatch(InputEvent::make_mouse_motion(b->get_global_rect().center()));
  f.driver.step();
}

TEST(ProfilePagesPictures, Forge) {
  FrontEndGame f;
  // Set before the page is shown, so the tutorial counts as done when the page opens.
  f.game.shell.tutorial_completed["talent_tree"] = true;
  f.game.profile.ink_drops = 640;
  f.show(ScreenId::talent_tree);
  EXPECT_FALSE(test::is_blank(shot(f, "forge_fresh")));

  f.game.profile.ink_drops = 20000;
  // Written straight into the profile, past the forge's buying rules, so the page has to be shown
  // again before the ranks can be pictured.
  f.game.profile.meta_talent_ranks =
      Value{{"sharp_brush", 3}, {"linked_critique", 1}, {"ink_veins", 2}, {"read_intent", 1}, {"wealth", 1}};
  f.show(ScreenId::talent_tree);
  hover_node(f, "sharp_brush");
  shot(f, "forge_ranked_preview_left");
  hover_node(f, "wealth");
  shot(f, "forge_ranked_preview_right");
  // Far enough to reach the lower rows, where the next node hovered has to be in view.
  tree_scroll(f)->set_scroll_vertical(1000);
  f.driver.step();
  hover_node(f, "market_master");
  shot(f, "forge_scrolled_bottom");
}

TEST(ProfilePagesPictures, LibraryFreshAndPartlyFound) {
  FrontEndGame f;
  // Clears the discoveries first, so the five fresh pictures show pages with nothing found.
  reset_card_collection(f.game);
  f.show(ScreenId::collection_index);
  shot(f, "library_index_fresh");
  render_card_collection(f.game, "witch");
  shot(f, "library_cards_fresh");
  render_talent_collection(f.game, "witch");
  shot(f, "library_talents_fresh");
  render_enemy_collection(f.game, "normal");
  shot(f, "library_enemies_fresh");
  render_event_collection(f.game);
  shot(f, "library_events_fresh");

  const auto cards = Data::character_cards("priest");
  // Every third card from index 0, so found and unfound entries appear side by side. Starting at 0
  // also makes cards[0] a found card for its detail view below; the relics and elites follow the
  // same pattern.
  for (size_t i = 0; i < cards.size(); i += 3) discover_character_card(f.game, cards[i], false);
  const auto relics = Data::RELICS().ids();
  for (size_t i = 0; i < relics.size(); i += 2) discover_relic(f.game, relics[i], false);
  for (const std::string& buff : Data::character_buff_ids("ninja"))
    discover_character_buff(f.game, "ninja", buff, false);
  const auto elites = enemy_collection_ids("elite");
  for (size_t i = 0; i < elites.size(); i += 2) discover_enemy(f.game, elites[i], false);
  // Marks 0, 4, 8 and so on up to 72, so event 4, opened in detail at the end, is a found one.
  for (int64_t i = 0; i < 75; i += 4) discover_event(f.game, i, false);
  f.show(ScreenId::collection_index);
  shot(f, "library_index_found");
  render_card_collection(f.game, "priest");
  shot(f, "library_cards_found");
  render_card_collection(f.game, "relics");
  shot(f, "library_relics_found");
  render_talent_collection(f.game, "ninja");
  shot(f, "library_talents_found");
  render_enemy_collection(f.game, "elite");
  shot(f, "library_enemies_found");
  render_event_collection(f.game);
  shot(f, "library_events_found");

  render_card_collection(f.game, "priest");
  // The details are opened one after another with no close in between, all from the priest's card
  // page.
  show_collection_card_detail(f.game, cards[0]);
  shot(f, "library_detail_card");
  show_collection_relic_detail(f.game, relics[0]);
  shot(f, "library_detail_relic");
  show_collection_buff_detail(f.game, "ninja", Data::character_buff_ids("ninja")[0]);
  shot(f, "library_detail_talent");
  show_collection_enemy_detail(f.game, elites[0]);
  shot(f, "library_detail_enemy");
  show_collection_event_detail(f.game, 4);
  shot(f, "library_detail_event");
}

TEST(ProfilePagesPictures, ConsentDialog) {
  FrontEndGame f;
  // The callback is empty because nothing here accepts; the dialog is opened directly, without
  // going through the start of the game.
  PrivacyConsentDialog* d = show_privacy_consent(f.game, [] {});
  ASSERT_NE(d, nullptr);
  shot(f, "consent_dialog");
  // Called directly, so the error state can be pictured without an opener that fails.
  d->show_error("无法打开隐私政策，请检查设备是否安装浏览器后重试。");
  shot(f, "consent_dialog_error");
}

}  // namespace
}  // namespace qv
