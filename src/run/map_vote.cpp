/*
 * Settles which node of the current map row is entered next, alone or by a vote of the lobby. A
 * solo press commits at once, while a co-op press is stored as member data, handled locally
 * through receive() and broadcast. When each member has a valid vote, the host draws one of the
 * chosen columns and sends a node_enter decision, which the others accept from the lobby owner.
 * Both paths end in commit(), which locks the round, plays the marker and enters the node after a
 * wait. Votes, the lock and the sequence counter belong to one round key, so the entry points call
 * sync_round() before they use them.
 */
#include "run/map_vote.h"

#include <algorithm>
#include <limits>
#include <set>

#include "combat_screen/control_animations.h"
#include "core/rng.h"
#include "core/text_format.h"
#include "game/game.h"
#include "game/tower_map.h"
#include "platform/animations.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"
#include "render/ink_canvas.h"
#include "run/map_selection_marker.h"
#include "run/node_entry.h"
#include "shell/localize_text.h"
#include "shell/startup.h"

namespace qv {

namespace {

constexpr int64_t PEER_INDEX_LIMIT = std::numeric_limits<int32_t>::max();
constexpr float BADGE_SIZE = 34.0f;
// Two pixels more than the badge size, so neighbouring badges do not touch.
constexpr float BADGE_SPACING = 36.0f;

bool coop(const Game& g) {
  return is_multiplayer(g);
}

// An integer payload field in [lo, hi], or nothing.
std::optional<int64_t> peer_int(const Value& payload, std::string_view key, int64_t lo, int64_t hi) {
  const Value* v = find_field(payload, key);
  if (!v) return std::nullopt;
  const auto i = value_as_index(*v);
  if (!i || *i < lo || *i > hi) return std::nullopt;
  return i;
}

// Solo play yields one member with id 0, the key under which select() stores the solo vote, so
// refresh_visuals() handles both modes with the same loop.
std::vector<LobbyMember> vote_members(const Game& g) {
  if (coop(g)) return g.hooks.members(g);
  LobbyMember me;
  me.steam_id = 0;
  me.name = "你";
  me.character = g.run.selected_character;
  return {me};
}

bool is_member(const std::vector<LobbyMember>& members, int64_t id) {
  return std::any_of(members.begin(), members.end(), [id](const LobbyMember& m) { return m.steam_id == id; });
}

}  // namespace

// A missing, non-integer or out-of-range field gives -1, which can't be mistaken for a real index
// because accepted values start at 0.
int64_t peer_row_or_col(const Value& payload, std::string_view key) {
  return peer_int(payload, key, 0, PEER_INDEX_LIMIT).value_or(-1);
}

// Real votes count from 1. A malformed number becomes 0, which receive() drops because it wants
// more than the stored sequence, itself 0 when there is no vote yet.
int64_t peer_sequence(const Value& payload) {
  return peer_int(payload, "sequence", 1, PEER_INDEX_LIMIT).value_or(0);
}

// The whole 32-bit range is accepted, 0 included; an unusable field falls back to 1.
uint32_t peer_seed(const Value& payload) {
  const auto s = peer_int(payload, "seed", 0, std::numeric_limits<uint32_t>::max());
  return s ? static_cast<uint32_t>(*s) : 1u;
}

bool peer_split(const Value& payload) {
  const Value* v = find_field(payload, "split");
  return v && v->is_boolean() && v->get<bool>();
}

std::string peer_round(const Value& payload) {
  const Value* v = find_field(payload, "round");
  if (!v || !v->is_string()) return "";
  const auto& s = v->get_ref<const std::string&>();
  return s.size() <= MAP_VOTE_MAX_ROUND_BYTES ? s : std::string();
}

MapVoteController::MapVoteController(Game& g) : Node("MapVoteController"), game(&g) {
  set_meta("persistent_multiplayer_ui", true);
  set_process(true);
}

// With round_id cleared, the next sync_round() finds a different key and takes up the current
// round.
void MapVoteController::reset() {
  round_id.clear();
  votes.clear();
  committing = false;
  sequence = 0;
}

// Seed, row and path together name a round, so a payload matches only on a client that stands at
// the same point of the same map.
std::string MapVoteController::round_key() const {
  const Game& g = *game;
  return std::to_string(g.multiplayer.multiplayer_map_seed) + ":" + std::to_string(g.run.current_row) + ":" +
         path_taken_text(g.run.path_taken);
}

// Does nothing while the key is unchanged, so it can be called freely. On a new key it also
// releases the lock that a finished commit leaves set.
void MapVoteController::sync_round() {
  const std::string key = round_key();
  if (key == round_id) return;
  round_id = key;
  votes.clear();
  committing = false;
  sequence = 0;
}

// Drops the references to the old page's controls but keeps the votes, from which
// refresh_visuals() can put markers and badges on the new buttons.
void MapVoteController::begin_render() {
  sync_round();
  buttons.clear();
  markers.clear();
  portraits.clear();
  badge_moves_.clear();
}

// Row 0 is open to any existing node; higher rows need a link from the node last taken. With
// current_row 3 and current_col 2, column 1 is valid only if (2, 2) links to it.
bool MapVoteController::valid_choice(int64_t row, int64_t col) const {
  const Game& g = *game;
  const TowerMapView view(g.run.tower_map);
  if (row != g.run.current_row || row < 0 || row >= view.row_count()) return false;
  if (!view.has_node(row, col)) return false;
  if (row == 0) return true;
  return view.has_node(row - 1, g.run.current_col) && view.links_to(row - 1, g.run.current_col, col);
}

void MapVoteController::select(int64_t row, int64_t col) {
  Game& g = *game;
  sync_round();
  if (committing || g.shell.current_screen != ScreenId::map || !valid_choice(row, col)) return;
  if (!coop(g)) {
    votes[0] = Value{{"col", col}};
    refresh_visuals();
    commit(Value{{"round", round_id}, {"row", row}, {"col", col}});
    return;
  }
  const int64_t local = g.hooks.local_steam_id(g);
  if (!g.hooks.has_member(g, local)) return;
  // A changed choice needs a higher number to replace the earlier one: the first vote of a round
  // is 1, a second press sends 2.
  sequence += 1;
  const Value payload{
      {"kind", "map_vote"}, {"round", round_id}, {"row", row}, {"col", col}, {"sequence", sequence}};
  // The stored copy lets poll() on other clients pick up a vote whose broadcast did not reach
  // them.
  g.hooks.set_member_data(g, VOTE_KEY, payload.dump());
  receive(local, payload);
  g.hooks.broadcast_game_message(g, payload);
}

// Single gate for live messages, polled snapshots and the player's own vote. Stale rounds,
// unreachable nodes and anything arriving after the lock are dropped before votes changes.
void MapVoteController::receive(int64_t peer, const Value& payload) {
  Game& g = *game;
  const std::string kind = get_string(payload, "kind");
  if (kind != "map_vote" && kind != "node_enter") return;
  if (!coop(g) || g.shell.current_screen != ScreenId::map) return;
  sync_round();
  if (peer_round(payload) != round_id || committing) return;
  if (!valid_choice(peer_row_or_col(payload, "row"), peer_row_or_col(payload, "col"))) return;
  if (kind == "node_enter") {
    if (peer == g.hooks.lobby_owner_id(g)) commit(payload);
    return;
  }
  if (!g.hooks.has_member(g, peer)) return;
  const auto stored = votes.find(peer);
  const int64_t stored_sequence = stored == votes.end() ? 0 : peer_sequence(stored->second);
  // Equal numbers are dropped too, so reading the same snapshot at each poll has no effect. With 2
  // stored, 1 and 2 are ignored and 3 replaces it.
  if (peer_sequence(payload) <= stored_sequence) return;
  votes[peer] = payload;
  refresh_visuals();
  try_resolve();
}

// Returns the distinct chosen columns in ascending order, or nothing while any member lacks a
// valid vote. Votes for 1, 3 and 1 give {1, 3}.
std::vector<int64_t> MapVoteController::candidates() const {
  std::set<int64_t> cols;
  for (const LobbyMember& m : vote_members(*game)) {
    const auto it = votes.find(m.steam_id);
    if (it == votes.end()) return {};
    const int64_t col = peer_row_or_col(it->second, "col");
    if (!valid_choice(game->run.current_row, col)) return {};
    cols.insert(col);
  }
  return {cols.begin(), cols.end()};
}

void MapVoteController::try_resolve() {
  Game& g = *game;
  if (!coop(g) || !g.hooks.is_host(g) || committing) return;
  // Complete votes are not enough: the draw also waits until the members are reported on the map
  // at this row.
  if (!g.hooks.all_members_at_screen(g, "map", g.run.current_row)) return;
  const std::vector<int64_t> cands = candidates();
  if (cands.empty()) return;
  // Each decision draws from its own fresh generator, so no member's `rng` moves before the reseed.
  Rng decider;
  decider.randomize();
  // The draw is over distinct columns, not ballots, so with votes 1, 1 and 3 the index is 0 or 1
  // and the majority has no extra weight.
  const int64_t col =
      cands[static_cast<size_t>(decider.randi_range(0, static_cast<int64_t>(cands.size()) - 1))];
  // Sent with the decision so that each client seeds its game generator with the same number in
  // run_commit().
  const uint32_t seed = decider.randi();
  const Value payload{{"kind", "node_enter"}, {"round", round_id}, {"row", g.run.current_row},
                      {"col", col},           {"seed", seed},      {"split", cands.size() > 1}};
  g.hooks.set_member_data(g, RESULT_KEY, payload.dump());
  g.hooks.broadcast_game_message(g, payload);
  // The broadcast may already have led to a commit here through receive().
  if (!committing) commit(payload);
}

void MapVoteController::commit(const Value& payload) {
  Game& g = *game;
  if (committing) return;
  // Set before refresh_visuals(), which then disables the buttons and leaves the status text and
  // existing markers alone.
  committing = true;
  const std::string key = round_id;
  const int64_t col = peer_row_or_col(payload, "col");
  refresh_visuals();
  if (Label* label = status.get()) {
    const std::string lead = localize_text(g, peer_split(payload) ? "意见不同，随机前往：" : "即将前往：");
    const TowerMapView view(g.run.tower_map);
    label->set_text(lead + localize_text(g, map_node_name(view.type(g.run.current_row, col))));
  }
  Control* marker = markers.count(col) ? markers[col].get() : nullptr;
  // The decision can arrive before the vote for its column, so the chosen node may not have a
  // marker yet.
  if (!marker && buttons.count(col) && buttons[col].get()) marker = add_marker(col);
  if (auto* m = dynamic_cast<MapSelectionMarker*>(marker)) m->confirm();
  spawn(run_commit(payload, key));
}

// Payload and key are taken by value because the coroutine can outlive the caller's objects while
// it waits.
Task<void> MapVoteController::run_commit(Value payload, std::string key) {
  Game& g = *game;
  if (animations_available()) {
    const WaitResult waited =
        co_await wait_seconds(combat_animation_duration(g, MAP_VOTE_COMMIT_SECONDS), this);
    if (waited == WaitResult::cancelled) co_return;
  }
  // The round changed during the wait, so the lock now belongs to another round and is left
  // untouched.
  if (round_id != key) co_return;
  if (g.shell.current_screen != ScreenId::map) {
    // The same round is still open but the map is not showing; releasing the lock lets the vote go
    // on when the map returns.
    committing = false;
    co_return;
  }
  // Seeding comes before enter_node(), so what it draws from this generator starts from the same
  // state on each client.
  if (coop(g)) g.shell.rng.seed(peer_seed(payload));
  const int64_t row = g.run.current_row;
  const int64_t col = peer_row_or_col(payload, "col");
  const std::string type = TowerMapView(g.run.tower_map).type(row, col);
  g.multiplayer.multiplayer_applying_node = true;
  enter_node(g, row, col, type);
  g.multiplayer.multiplayer_applying_node = false;
}

// Catches up from stored member data. Votes of departed members go first, then the owner's
// decision is tried before the votes, since a commit makes them irrelevant.
void MapVoteController::poll() {
  Game& g = *game;
  if (!coop(g) || g.shell.current_screen != ScreenId::map) return;
  sync_round();
  const std::vector<LobbyMember> members = vote_members(g);
  for (auto it = votes.begin(); it != votes.end();) {
    it = is_member(members, it->first) ? std::next(it) : votes.erase(it);
  }
  const int64_t owner = g.hooks.lobby_owner_id(g);
  receive(owner, read_snapshot(owner, RESULT_KEY));
  if (committing) return;
  for (const LobbyMember& m : members) receive(m.steam_id, read_snapshot(m.steam_id, VOTE_KEY));
  refresh_visuals();
  // A departure or a member reaching the map can complete the vote without any new ballot, so
  // resolution is tried at each poll.
  try_resolve();
}

// Size is checked before parsing, and malformed text or a non-object becomes an empty object
// instead of an exception.
Value MapVoteController::read_snapshot(int64_t peer, std::string_view key) const {
  const std::string text = game->hooks.get_member_data(*game, peer, key);
  if (text.empty() || text.size() > MAP_VOTE_MAX_SNAPSHOT_BYTES) return Value::object();
  Value parsed = Value::parse(text, nullptr, /*allow_exceptions=*/false);
  return parsed.is_object() ? parsed : Value::object();
}

Control* MapVoteController::add_marker(int64_t col) {
  auto it = buttons.find(col);
  Control* button = it == buttons.end() ? nullptr : it->second.get();
  if (!button) return nullptr;
  auto marker = std::make_unique<MapSelectionMarker>();
  // Must precede add_child(), because the marker's enter_tree() uses it for the drawing tween.
  marker->time_scale = combat_animation_duration(*game, 1.0);
  Control* made = button->add_child(std::move(marker));
  markers[col] = made;
  return made;
}

// Brings markers, badges, buttons and status text in line with votes. It can run repeatedly:
// existing controls are reused and a badge is animated again only when its target moves.
void MapVoteController::refresh_visuals() {
  Game& g = *game;
  const bool in_coop = coop(g);
  const std::vector<LobbyMember> members = vote_members(g);
  std::map<int64_t, int> per_col;
  std::set<int64_t> voted_cols;
  int voted = 0;
  for (const LobbyMember& m : members) {
    const auto vote = votes.find(m.steam_id);
    if (vote == votes.end()) continue;
    ++voted;
    const int64_t col = get_int(vote->second, "col", -1);
    const auto b = buttons.find(col);
    Control* button = b == buttons.end() ? nullptr : b->second.get();
    if (!button) continue;
    voted_cols.insert(col);
    // Members on the same column get successive slots. On a button 62 wide the first badge sits 14
    // from its left edge and the second 50.
    const int slot = per_col[col]++;
    if (!markers.count(col) || !markers[col].get()) add_marker(col);
    if (!in_coop) continue;
    const Vec2 destination = button->get_position() + Vec2(button->get_size().x / 2 - BADGE_SIZE / 2 +
                                                               BADGE_SPACING * static_cast<float>(slot),
                                                           button->get_size().y - 2);
    Control* badge = portraits.count(m.steam_id) ? portraits[m.steam_id].get() : nullptr;
    // Badges hang from the button's parent, so one can glide from node to node when its member
    // votes again.
    Control* board = button->get_parent() ? button->get_parent()->as<Control>() : nullptr;
    if (!badge && board) {
      auto panel = std::make_unique<Panel>();
      StyleFlat style;
      style.bg_color = Palette::PAPER;
      style.border_color = Palette::RED;
      style.set_border_width_all(2);
      style.set_corner_radius_all(14);
      panel->add_theme_style_override("panel", style);
      panel->set_rect(Rect2(destination + Vec2(0, -15), Vec2(BADGE_SIZE, BADGE_SIZE)));
      panel->set_pivot_offset(Vec2(BADGE_SIZE / 2, BADGE_SIZE / 2));
      panel->set_scale(Vec2(0.65f, 0.65f));
      panel->set_tooltip_text(m.name);
      panel->set_z_index(5);
      panel->set_meta("map_vote_badge", m.steam_id);
      auto clip = std::make_unique<Control>("BadgeClip");
      clip->set_rect(Rect2(2, 2, 30, 30));
      clip->set_clip_contents(true);
      clip->set_mouse_filter(MouseFilter::ignore);
      auto portrait = std::make_unique<InkCanvas>();
      portrait->setup(m.character.empty() ? "witch" : m.character);
      portrait->set_rect(Rect2(-10, -4, 200, 280));
      // The 200 by 280 portrait shrinks to 50 by 70, and the 30 by 30 clip shows just a part of
      // it.
      portrait->set_scale(Vec2(0.25f, 0.25f));
      clip->add_child(std::move(portrait));
      panel->add_child(std::move(clip));
      badge = board->add_child(std::move(panel));
      portraits[m.steam_id] = badge;
      // A leftover move with the same destination would stop the new badge from getting its entry
      // tween.
      badge_moves_.erase(m.steam_id);
    }
    if (!badge) continue;
    BadgeMove& move = badge_moves_[m.steam_id];
    // Without this test each poll would restart the glide. The old tween is killed first so that
    // two do not drive the same position.
    if (!move.tween || move.destination != destination) {
      move.destination = destination;
      if (move.tween) move.tween->kill();
      move.tween = badge->create_tween();
      move.tween->set_parallel(true);
      const double d = combat_animation_duration(g, 0.24);
      move.tween
          ->tween_property<Vec2>([badge] { return badge->get_position(); },
                                 [badge](Vec2 p) { badge->set_position(p); }, destination, d)
          .set_trans(Trans::cubic)
          .set_ease(Ease::out);
      move.tween
          ->tween_property<Vec2>([badge] { return badge->get_scale(); },
                                 [badge](Vec2 s) { badge->set_scale(s); }, Vec2(1, 1), d)
          .set_trans(Trans::cubic)
          .set_ease(Ease::out);
    }
  }
  for (auto it = portraits.begin(); it != portraits.end();) {
    if (!in_coop || !is_member(members, it->first) || !votes.count(it->first)) {
      if (Control* c = it->second.get()) c->queue_free();
      badge_moves_.erase(it->first);
      it = portraits.erase(it);
    } else {
      ++it;
    }
  }
  // While committing, markers without a vote stay, since commit() may have added one for a column
  // nobody here is known to have chosen.
  if (!committing) {
    for (auto it = markers.begin(); it != markers.end();) {
      if (!voted_cols.count(it->first)) {
        if (Control* c = it->second.get()) c->queue_free();
        it = markers.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& [col, ref] : buttons) {
    if (Control* b = ref.get()) b->set_disabled(committing || !valid_choice(g.run.current_row, col));
  }
  if (Label* label = status.get(); label && !committing) {
    if (voted > 0) {
      label->set_text(format_text(localize_text(g, "已选择 %d / %d\n等待其余队员选择，可改选"),
                                  {static_cast<int64_t>(voted), static_cast<int64_t>(members.size())}));
    } else {
      label->set_text(localize_text(g, "请选择下一处落笔\n全员选择后一起前往"));
    }
  }
}

void MapVoteController::process(double delta) {
  elapsed += delta;
  if (elapsed >= MAP_VOTE_POLL_SECONDS) {
    // Starting again from zero means a long frame causes one poll, not several in a row.
    elapsed = 0.0;
    poll();
  }
}

MapVoteController* map_vote(Game& g) {
  Node* n = ensure_map_vote(g);
  return n ? dynamic_cast<MapVoteController*>(n) : nullptr;
}

}  // namespace qv
