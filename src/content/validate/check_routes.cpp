// Routes: the route tables against the card lists, the narrowed pools and the rare pools.

#include <set>

#include "content/catalogue_queries.h"
#include "content/validate/checks.h"

namespace qv::validate {

namespace {

const char* kRoutes = "routes";

// Any name other than "priest" or "merchant" gets the swordsman table, so a new character needs
// its own branch here. The result refers into `cat` and is valid only as long as it is.
const Table<Value>& route_table(const Catalogue& cat, std::string_view who) {
  if (who == "priest") return cat.priest_archetypes;
  if (who == "merchant") return cat.merchant_archetypes;
  return cat.swordsman_archetypes;
}

}  // namespace

// Checks each owner's route tables and narrowed pools first, then how many routes each merchant
// card is in, and last the rare pools. Pool sizes are passed along with owner_complete, while the
// route list figures do not wait for base rows.
void check_routes(Context& c) {
  c.report.section(kRoutes);
  const Value routes = dict_at(c.counts, "routes");
  const Catalogue& cat = c.in.catalogue;
  // Pools depend on the rarity and route tags of the rows; they are exact once the owner's rows are in.
  auto owner_complete = [&](const std::string& owner) {
    // One missing base row settles the answer; an owner with no ids counts as complete.
    for (const auto& id : c.owner_ids(owner)) {
      if (!c.base_row(id)) return false;
    }
    return true;
  };

  for (const auto& [who, order] : dict_at(routes, "route_order").items()) {
    const Table<Value>& table = route_table(cat, who);
    const auto want_order = string_list(order);
    if (table.ids() != want_order) {
      c.report.partial(kRoutes, who, "route order", join(want_order), join(table.ids()));
    }
    // An owner without a card list gets an empty one, so each card named in its routes is then
    // reported as not listed.
    const Value* list_row = cat.character_cards.find(who);
    const auto list = list_row ? string_list(*list_row) : std::vector<std::string>{};
    const std::set<std::string> owned(list.begin(), list.end());
    // Collects the cards of all the owner's routes. As a set it holds a card found in two routes
    // once, and it must be filled by the loop below before the cards outside are counted.
    std::set<std::string> in_route;
    const Value want_cards = dict_at(dict_at(routes, "route_cards"), who);
    for (const auto& [route, def] : table) {
      const auto cards = string_list(array_at(def, "cards"));
      const auto starter = string_list(array_at(def, "starter"));
      check_count(c, kRoutes, who + "." + route + " route cards", get_int(want_cards, route),
                  static_cast<int64_t>(cards.size()), true);
      if (starter.size() != 3) {
        c.report.partial(kRoutes, who + "." + route, "starter of 3 cards", "3",
                         show(static_cast<int64_t>(starter.size())));
      }
      for (const auto& id : cards) {
        in_route.insert(id);
        if (!owned.count(id))
          c.report.partial(kRoutes, id, "route card in its owner's list", who + "." + route, "not listed");
      }
      // Starters are checked for ownership but not added to `in_route`; a card named only as a
      // starter still counts as being in no route.
      for (const auto& id : starter) {
        if (!owned.count(id))
          c.report.partial(kRoutes, id, "route starter in its owner's list", who + "." + route, "not listed");
      }
    }
    // Counted from the owner's list: with cards a, b and c, and routes holding a and b, the result
    // is 1.
    int64_t outside = 0;
    for (const auto& id : list) outside += in_route.count(id) ? 0 : 1;
    check_count(c, kRoutes, who + " cards in no route", get_int(dict_at(routes, "cards_in_no_route"), who),
                outside, true);

    const bool complete = owner_complete(who);
    const Value want_pools = dict_at(dict_at(routes, "pools"), who);
    for (const auto& [route, n] : want_pools.items()) {
      const auto pool = character_cards(cat, who, route);
      check_count(c, kRoutes, who + "." + route + " pool", (n.is_number_integer() ? n.get<int64_t>() : 0),
                  static_cast<int64_t>(pool.size()), complete);
      const std::string key = who + "." + route;
      const Value last = dict_at(routes, "pool_last");
      // Just the pools named in pool_last have a fixed last card. The empty test must come before
      // back(), which is undefined on an empty vector.
      if (last.contains(key) && (pool.empty() || pool.back() != show(last[key]))) {
        c.report.partial(kRoutes, key, "pool ends with", show(last[key]),
                         pool.empty() ? "empty" : pool.back());
      }
    }
  }

  // Merchant cards: every one in a route; the shared ones in all, the others in exactly one.
  const auto shared = string_list(array_at(routes, "shared_merchant_cards"));
  if (const Value* list = cat.character_cards.find("merchant")) {
    for (const auto& id : string_list(*list)) {
      // Counts routes, not mentions, so an id repeated within one route adds 1. With three routes
      // a shared card must reach 3 and any other card exactly 1; a card in no route or in two is
      // reported.
      int64_t n = 0;
      for (const auto& [route, def] : cat.merchant_archetypes)
        n += contains(string_list(array_at(def, "cards")), id) ? 1 : 0;
      const int64_t want = contains(shared, id) ? static_cast<int64_t>(cat.merchant_archetypes.size()) : 1;
      if (n != want)
        c.report.partial(kRoutes, id, "merchant card in its routes", show(want) + " route(s)", show(n));
    }
  }

  // Rare pools without a route: rare cards of the owner, at most the expected number.
  for (const auto& [who, n] : dict_at(routes, "rare_pools").items()) {
    const auto pool = rare_card_pool(cat, who);
    std::set<std::string> seen;
    for (const auto& id : pool) {
      // insert() returns false in `second` when the id is already there, so each repeat after the
      // first is reported.
      if (!seen.insert(id).second)
        c.report.partial(kRoutes, id, "rare pool of " + who + " holds no id twice", "once", "twice");
      if (card_owner(cat, id) != who)
        c.report.partial(kRoutes, id, "rare pool card of " + who + " is its own", who, card_owner(cat, id));
      // A pool id without a live row skips the rarity test, as there is no rarity to read.
      if (const Value* row = c.live(id); row && !is_rare_rarity(get_string(*row, "rarity"))) {
        c.report.partial(kRoutes, id, "rare pool card is rare", "罕见 or 稀有", get_string(*row, "rarity"));
      }
    }
    // The size includes repeated ids, so a duplicate shifts this count as well as being reported
    // above.
    check_count(c, kRoutes, who + " rare pool", (n.is_number_integer() ? n.get<int64_t>() : 0),
                static_cast<int64_t>(pool.size()), owner_complete(who));
  }
}

}  // namespace qv::validate
