#pragma once
// The co-op combat page's party rows kept in step with the lobby. A member update that leaves the
// party as it was (the same ids in the same order, the page's portraits still there) rewrites the
// HP bars and the texts under the portraits in place; anything else builds the page again.

namespace qv {

struct Game;

// Rewrites the party portraits' bars and texts from the current members, building nothing.
void refresh_multiplayer_party_status(Game& g);
// In a co-op run on the combat page with no card animating and no follow-up choice open: the rows in
// place when the party is the one the page was built for, else the whole page again.
void refresh_multiplayer_combat_if_visible(Game& g);

}  // namespace qv
