/*
 * Keeps local copies of lobbies, members, friends and packets as a backend reports them, and turns
 * API calls into requests for it. Requests leave through transmit(); answers return through
 * apply_event(), which updates the copies before it posts a callback, so a handler reads the new
 * state. Getters use the copies alone. A lobby is held from a successful enter until the user
 * leaves, is removed or the state is forgotten; other entries come from searches and data
 * requests. The data and limit setters also write their change into the copy once transmit()
 * reports done.
 */
#include "online/lobby_client.h"

#include <algorithm>

namespace qv {

namespace {

Value request(const char* op) {
  Value v = Value::object();
  v["op"] = op;
  return v;
}

// The text under `key`, read in place ("" when there is none).
const std::string& text_at(const Value& rec, std::string_view key) {
  // Static, because the function returns a reference and needs an empty string that outlives the
  // call.
  static const std::string none;
  if (!rec.is_object()) return none;
  auto it = rec.find(std::string(key));
  return it != rec.end() && it->is_string() ? it->get_ref<const std::string&>() : none;
}

// Returns an owned string, for callers that keep the text longer than the record; text_at() only
// refers into it.
std::string text_of(const Value& rec, std::string_view key) {
  return text_at(rec, key);
}

// Checks a write against the limits before anything is sent. An empty value means removal and
// needs no free slot, and a key already present can be overwritten even when the object holds
// MAX_DATA_KEYS entries; only a new key needs room.
bool data_fits(const Value& data, std::string_view key, std::string_view value) {
  if (key.empty() || key.size() > MAX_DATA_KEY_BYTES || value.size() > MAX_DATA_VALUE_BYTES) return false;
  return value.empty() || data.contains(std::string(key)) || data.size() < MAX_DATA_KEYS;
}

// Applies one write to a local copy: an empty value erases the key, so a removed key and one never
// set read the same.
void write_copy(Value& data, const std::string& key, const std::string& value) {
  if (!data.is_object()) data = Value::object();
  if (value.empty()) {
    data.erase(key);
  } else {
    data[key] = value;
  }
}

}  // namespace

// --- Events ------------------------------------------------------------------------------------

bool LobbyClient::apply_event(const Value& e) {
  // Returns false for a malformed or unknown event. Stale events that are deliberately ignored
  // return true, so the caller does not report them as errors.
  if (!e.is_object()) return false;
  const std::string& type = text_at(e, "type");
  const SteamId lid = read_steam_id(e, "lobby");
  if (type == "created") {
    LobbyCreated cb;
    // A missing result counts as a failure, so an incomplete event never looks like a created
    // lobby.
    cb.result = static_cast<int>(get_int_lenient(e, "result", RESULT_FAIL));
    cb.lobby = lid;
    post(cb);
  } else if (type == "enter") {
    LobbyEnter cb;
    cb.lobby = lid;
    cb.response = static_cast<int>(get_int_lenient(e, "response", ENTER_ERROR));
    // Only a successful entry makes a held copy. A refused one still posts LobbyEnter below, with
    // the response telling the game why.
    if (cb.response == ENTER_SUCCESS) {
      if (lid == 0) return false;
      LobbyCopy& copy = lobbies_[lid];
      copy.held = true;
      take_snapshot(copy, e.value("snapshot", Value::object()), true);
    }
    post(cb);
  } else if (type == "member") {
    auto it = lobbies_.find(lid);
    if (it == lobbies_.end() || !it->second.held) return true;  // a lobby already left
    LobbyCopy& copy = it->second;
    const SteamId changed = read_steam_id(e, "changed");
    const uint32_t flags = static_cast<uint32_t>(get_int_lenient(e, "flags", 0));
    if (changed == 0) return false;
    if (flags & MEMBER_ENTERED) {
      // An entry repeated for someone already in the snapshot must not list that member twice, as
      // the index getters walk this list.
      if (!is_member(copy, changed)) copy.members.push_back(changed);
      // A member who enters starts with no data; anything left from an earlier stay is discarded.
      copy.member_data[changed] = Value::object();
      const std::string name = text_of(e, "name");
      if (!name.empty()) names_[changed] = clamp_persona_name(name);
    } else if (flags & MEMBER_DEPARTED) {
      copy.members.erase(std::remove(copy.members.begin(), copy.members.end(), changed), copy.members.end());
      copy.member_data.erase(changed);
    }
    // Derived from the list, not adjusted by one, so repeated events cannot make it drift: a
    // second departure of the same member leaves 3 at 3.
    copy.count = static_cast<int>(copy.members.size());
    // Owner 0 means the event names none, and the known owner stays.
    if (SteamId owner = read_steam_id(e, "owner")) copy.owner = owner;
    LobbyChatUpdate cb;
    cb.lobby = lid;
    cb.changed = changed;
    cb.making_change = read_steam_id(e, "making_change");
    cb.state_change = flags;
    // When the local user has departed the whole copy goes, and `copy` and `it` dangle from here
    // on. The callback was filled in before for that reason.
    if (changed == self_ && (flags & MEMBER_DEPARTED)) lobbies_.erase(lid);
    post(cb);
  } else if (type == "data") {
    if (lid == 0) return false;
    const SteamId member = read_steam_id(e, "member");
    auto it = lobbies_.find(lid);
    if (it == lobbies_.end()) {
      // A snapshot of a lobby we asked about; other updates of lobbies we left are stale.
      if (!e.contains("snapshot")) return true;
      it = lobbies_.emplace(lid, LobbyCopy{}).first;
    }
    LobbyCopy& copy = it->second;
    // Members are taken from the snapshot only for a held lobby; for one merely asked about, just
    // its data, owner, limit and count are kept.
    if (e.contains("snapshot")) take_snapshot(copy, e["snapshot"], copy.held);
    if (e.contains("key")) {
      const std::string& key = text_at(e, "key");
      const std::string& value = text_at(e, "value");
      if (key.empty()) return false;
      // Member 0 or the lobby's own id addresses the lobby's data. Data for someone not in the
      // copy is dropped, which keeps member_data in step with the member list.
      if (member == lid || member == 0) {
        write_copy(copy.data, key, value);
      } else if (copy.member_data.count(member)) {
        write_copy(copy.member_data[member], key, value);
      }
    }
    if (SteamId owner = read_steam_id(e, "owner")) copy.owner = owner;
    if (e.contains("limit")) copy.limit = static_cast<int>(get_int_lenient(e, "limit", copy.limit));
    LobbyDataUpdate cb;
    cb.lobby = lid;
    // A change of the lobby itself is reported with the lobby id as member: member 0 in lobby 7
    // gives 7. The check for a waiting notice compares this final value.
    cb.member = member == 0 ? lid : member;
    cb.success = true;
    // The copy above is already changed: a notice of the same data still waiting is read after
    // this change too, so a second one would only make every member re-read what it just read
    // (a game message writes two or three keys at once).
    const bool waiting = is_queued<LobbyDataUpdate>(
        [&](const LobbyDataUpdate& q) { return q.lobby == cb.lobby && q.member == cb.member && q.success; });
    if (!waiting) post(cb);
  } else if (type == "chat") {
    LobbyChatMsg cb;
    cb.lobby = lid;
    cb.sender = read_steam_id(e, "sender");
    cb.text = text_of(e, "text");
    if (cb.sender == 0 || cb.text.size() > MAX_CHAT_ENTRY_BYTES) return false;
    // Chat ids are counted on this client, so they give the local order of arrival and cannot be
    // compared between members.
    cb.chat_id = next_chat_id_++;
    post(cb);
  } else if (type == "kicked") {
    lobbies_.erase(lid);
    LobbyKicked cb;
    cb.lobby = lid;
    post(cb);
  } else if (type == "matches") {
    // When this returns true the event counts as handled: the previous results stay and no
    // LobbyMatchList is posted.
    if (drop_search_results()) return true;
    search_results_.clear();
    const Value list = e.value("lobbies", Value::array());
    if (!list.is_array()) return false;
    for (const Value& snap : list) {
      const SteamId id = read_steam_id(snap, "lobby");
      if (id == 0) continue;
      // The entry may be a lobby the user is in. Its held flag and member list survive, because
      // the snapshot is taken without members.
      LobbyCopy& copy = lobbies_[id];
      take_snapshot(copy, snap, false);
      search_results_.push_back(id);
    }
    LobbyMatchList cb;
    cb.lobbies_matching = static_cast<uint32_t>(search_results_.size());
    post(cb);
  } else if (type == "join_requested") {
    GameLobbyJoinRequested cb;
    cb.lobby = lid;
    cb.friend_id = read_steam_id(e, "friend");
    post(cb);
  } else if (type == "p2p") {
    const SteamId from = read_steam_id(e, "from");
    // The default of -1 makes a packet without a channel fail the range check below.
    const int channel = static_cast<int>(get_int_lenient(e, "channel", -1));
    const std::string data = text_of(e, "data");
    if (from == 0 || channel < 0 || channel > 255 || data.size() > MAX_P2P_PACKET_BYTES) return false;
    auto& queue = packets_[channel];
    // A full queue gives up its oldest packet, so a channel nobody reads stays bounded and the
    // newest data survives. This applies to reliable packets too.
    if (queue.size() >= MAX_QUEUED_PACKETS) queue.pop_front();
    queue.push_back({from, data});
  } else if (type == "session_request") {
    P2PSessionRequest cb;
    cb.remote = read_steam_id(e, "remote");
    if (cb.remote == 0) return false;
    post(cb);
  } else if (type == "friends") {
    const Value list = e.value("users", Value::array());
    if (!list.is_array()) return false;
    // Each event carries the full list and replaces the old one. It is cleared only after the type
    // check, so a malformed event leaves the friends as they were.
    friends_.clear();
    for (const Value& rec : list) {
      Friend f;
      f.id = read_steam_id(rec, "id");
      f.name = clamp_persona_name(text_of(rec, "name"));
      f.state = static_cast<int>(get_int_lenient(rec, "state", PERSONA_STATE_OFFLINE));
      if (f.id == 0) continue;
      // Names are remembered for every valid record, the local user's included, while friends_
      // leaves that user out.
      names_[f.id] = f.name;
      if (f.id != self_) friends_.push_back(std::move(f));
    }
  } else {
    return false;
  }
  return true;
}

// Overwrites a copy with the broker's view. Owner, limit and count keep their old values when the
// snapshot lacks them, but the data is replaced as a whole, so keys missing from the snapshot
// disappear.
void LobbyClient::take_snapshot(LobbyCopy& copy, const Value& snap, bool with_members) {
  if (!snap.is_object()) return;
  if (SteamId owner = read_steam_id(snap, "owner")) copy.owner = owner;
  copy.limit = static_cast<int>(get_int_lenient(snap, "limit", copy.limit));
  copy.count = static_cast<int>(std::max<int64_t>(0, get_int_lenient(snap, "count", copy.count)));
  copy.data = Value::object();
  const Value data = snap.value("data", Value::object());
  if (data.is_object()) {
    for (auto it = data.begin(); it != data.end(); ++it) {
      // Values that are not text are skipped, since the getters read strings only.
      if (it.value().is_string()) copy.data[it.key()] = it.value();
    }
  }
  // Without a usable member array the existing members and their data stay untouched.
  if (!with_members || !snap.contains("members") || !snap["members"].is_array()) return;
  copy.members.clear();
  copy.member_data.clear();
  for (const Value& rec : snap["members"]) {
    const SteamId id = read_steam_id(rec, "id");
    // Id 0 and repeated ids are skipped, so each member has one place in the list and one data
    // object.
    if (id == 0 || is_member(copy, id)) continue;
    copy.members.push_back(id);
    const std::string name = text_of(rec, "name");
    if (!name.empty()) names_[id] = clamp_persona_name(name);
    Value md = rec.value("data", Value::object());
    copy.member_data[id] = md.is_object() ? md : Value::object();
  }
  // The list just read overrides the count the snapshot stated: a stated 4 with three valid
  // members becomes 3.
  copy.count = static_cast<int>(copy.members.size());
}

bool LobbyClient::is_member(const LobbyCopy& copy, SteamId id) const {
  return std::find(copy.members.begin(), copy.members.end(), id) != copy.members.end();
}

// Gives the copy only when the local user is in the lobby. The pointer refers into lobbies_ and is
// invalid once that entry is erased.
const LobbyClient::LobbyCopy* LobbyClient::held(SteamId lobby) const {
  auto it = lobbies_.find(lobby);
  return it != lobbies_.end() && it->second.held ? &it->second : nullptr;
}

// Clears what depends on the connection. Remembered names, achievements, rich presence and search
// filters are not touched here.
void LobbyClient::forget_all() {
  lobbies_.clear();
  search_results_.clear();
  packets_.clear();
  friends_.clear();
}

bool LobbyClient::request_user_stats(SteamId user) {
  if (!connected()) return false;
  UserStatsReceived cb;
  cb.result = stats_received_result();
  cb.user = user;
  cb.game_id = static_cast<uint64_t>(app_id_);
  post(cb);
  return true;
}

// Only notes the name; it counts as achieved, and is reported, when store_stats() succeeds.
bool LobbyClient::set_achievement(std::string_view name) {
  if (!connected() || name.empty() || name.size() > MAX_DATA_KEY_BYTES) return false;
  unstored_.emplace_back(name);
  return true;
}

bool LobbyClient::store_stats() {
  if (!connected()) return false;
  UserStatsStored stored;
  stored.game_id = static_cast<uint64_t>(app_id_);
  stored.result = stats_stored_result();
  // A failed store keeps nothing: the achievements set since the last store are lost with it.
  if (stored.result == RESULT_OK) {
    // The notices for single achievements are posted ahead of UserStatsStored, so they are queued
    // first.
    for (const std::string& name : unstored_) {
      achieved_.insert(name);
      UserAchievementStored a;
      a.game_id = stored.game_id;
      a.name = name;
      post(a);
    }
  }
  unstored_.clear();
  post(stored);
  return true;
}

bool LobbyClient::set_rich_presence(std::string_view key, std::string_view value) {
  if (!connected() || !offers(SteamFeature::rich_presence) || key.empty() ||
      key.size() > MAX_DATA_KEY_BYTES || value.size() > MAX_DATA_VALUE_BYTES)
    return false;
  // As with lobby data, an empty value removes the key.
  if (value.empty()) {
    presence_.erase(std::string(key));
  } else {
    presence_[std::string(key)] = std::string(value);
  }
  return true;
}

void LobbyClient::clear_rich_presence() {
  presence_.clear();
}

std::vector<SteamId> LobbyClient::held_lobbies() const {
  std::vector<SteamId> out;
  for (const auto& [id, copy] : lobbies_) {
    if (copy.held) out.push_back(id);
  }
  return out;
}

// --- Calls -------------------------------------------------------------------------------------

bool LobbyClient::create_lobby(LobbyType type, int max_members) {
  // Out-of-range arguments are rejected before a request is built. Only a malformed request gives
  // false below, so true does not prove that it was sent; the outcome arrives as LobbyCreated.
  if (!connected() || type < 0 || type > 3 || max_members < 1 || max_members > 250) return false;
  Value op = request("create");
  op["lobby_type"] = static_cast<int>(type);
  op["max"] = max_members;
  return transmit(op) != OpResult::malformed;
}

bool LobbyClient::set_lobby_member_limit(SteamId lobby, int max_members) {
  const LobbyCopy* copy = held(lobby);
  if (!connected() || !copy || copy->owner != self_ || max_members < 1 || max_members > 250) return false;
  Value op = request("limit");
  op["lobby"] = lobby;
  op["max"] = max_members;
  if (transmit(op) != OpResult::done) return false;
  // Written at once, so a read right after this call sees the new limit without waiting for the
  // broker's event.
  lobbies_[lobby].limit = max_members;
  return true;
}

int LobbyClient::get_lobby_member_limit(SteamId lobby) const {
  auto it = lobbies_.find(lobby);
  return it == lobbies_.end() ? 0 : it->second.limit;
}

bool LobbyClient::set_lobby_joinable(SteamId lobby, bool joinable) {
  const LobbyCopy* copy = held(lobby);
  if (!connected() || !copy || copy->owner != self_) return false;
  Value op = request("joinable");
  op["lobby"] = lobby;
  op["joinable"] = joinable;
  return transmit(op) == OpResult::done;
}

// Works for lobbies that are not held too, such as search results, so the game can show their data
// before joining.
std::string LobbyClient::get_lobby_data(SteamId lobby, std::string_view key) const {
  auto it = lobbies_.find(lobby);
  return it == lobbies_.end() ? std::string() : text_of(it->second.data, key);
}

bool LobbyClient::set_lobby_data(SteamId lobby, std::string_view key, std::string_view value) {
  const LobbyCopy* copy = held(lobby);
  // Only the owner of a held lobby may write its data. The limits are checked against the local
  // copy.
  if (!connected() || !copy || copy->owner != self_ || !data_fits(copy->data, key, value)) return false;
  Value op = request("lobby_data");
  op["lobby"] = lobby;
  op["key"] = std::string(key);
  op["value"] = std::string(value);
  if (transmit(op) != OpResult::done) return false;
  write_copy(lobbies_[lobby].data, std::string(key), std::string(value));
  return true;
}

bool LobbyClient::request_lobby_data(SteamId lobby) {
  if (!connected() || lobby <= 0) return false;
  Value op = request("request_data");
  op["lobby"] = lobby;
  return transmit(op) == OpResult::done;
}

std::string LobbyClient::get_lobby_member_data(SteamId lobby, SteamId member, std::string_view key) const {
  auto it = lobbies_.find(lobby);
  if (it == lobbies_.end()) return {};
  auto m = it->second.member_data.find(member);
  return m == it->second.member_data.end() ? std::string() : text_of(m->second, key);
}

bool LobbyClient::set_lobby_member_data(SteamId lobby, std::string_view key, std::string_view value) {
  const LobbyCopy* copy = held(lobby);
  // Needs membership, not ownership: each member writes only its own data.
  if (!connected() || !copy || !is_member(*copy, self_)) return false;
  auto mine = copy->member_data.find(self_);
  // The held copy itself, not a copy of it: the ring of game messages makes it large.
  static const Value none = Value::object();
  if (!data_fits(mine == copy->member_data.end() ? none : mine->second, key, value)) return false;
  Value op = request("member_data");
  op["lobby"] = lobby;
  op["key"] = std::string(key);
  op["value"] = std::string(value);
  if (transmit(op) != OpResult::done) return false;
  write_copy(lobbies_[lobby].member_data[self_], std::string(key), std::string(value));
  return true;
}

bool LobbyClient::set_lobby_member_data_values(
    SteamId lobby, const std::vector<std::pair<std::string, std::string>>& values) {
  // Zero or one value needs no batch and goes through the base class.
  if (values.size() <= 1) return SteamApi::set_lobby_member_data_values(lobby, values);
  const LobbyCopy* copy = held(lobby);
  if (!connected() || !copy || !is_member(*copy, self_)) return false;
  auto mine = copy->member_data.find(self_);
  static const Value none = Value::object();
  const Value& data = mine == copy->member_data.end() ? none : mine->second;
  Value batch = Value::object();
  size_t added = 0;
  for (const auto& [key, value] : values) {
    // A key given twice is refused, because the batch object would keep just one of the two
    // values. Any bad pair rejects the whole call before anything is sent.
    if (!data_fits(data, key, value) || batch.contains(key)) return false;
    if (!value.empty() && !data.contains(key)) ++added;
    batch[key] = value;
  }
  // Each pair passed data_fits() against the old data alone, so the sum is checked here. With one
  // free slot, two new keys pass singly but are refused together. Removals in the same batch do
  // not make room.
  if (data.size() + added > MAX_DATA_KEYS) return false;
  Value op = request("member_data");
  op["lobby"] = lobby;
  op["values"] = std::move(batch);
  if (transmit(op) != OpResult::done) return false;
  Value& own = lobbies_[lobby].member_data[self_];
  for (const auto& [key, value] : values) write_copy(own, key, value);
  return true;
}

SteamId LobbyClient::get_lobby_owner(SteamId lobby) const {
  const LobbyCopy* copy = held(lobby);
  return copy ? copy->owner : 0;
}

int LobbyClient::get_num_lobby_members(SteamId lobby) const {
  auto it = lobbies_.find(lobby);
  if (it == lobbies_.end()) return 0;
  // A held copy counts its own member list; for other lobbies only the number from the last
  // snapshot is known.
  return it->second.held ? static_cast<int>(it->second.members.size()) : it->second.count;
}

SteamId LobbyClient::get_lobby_member_by_index(SteamId lobby, int index) const {
  const LobbyCopy* copy = held(lobby);
  if (!copy || index < 0 || index >= static_cast<int>(copy->members.size())) return 0;
  return copy->members[static_cast<size_t>(index)];
}

bool LobbyClient::join_lobby(SteamId lobby) {
  if (!connected() || lobby <= 0) return false;
  Value op = request("join");
  op["lobby"] = lobby;
  return transmit(op) != OpResult::malformed;
}

void LobbyClient::leave_lobby(SteamId lobby) {
  auto it = lobbies_.find(lobby);
  if (it == lobbies_.end() || !it->second.held) return;
  // The copy is erased before the request goes out, and even without a connection. Member events
  // still under way then find no held lobby and are ignored. No callback is posted for leaving.
  lobbies_.erase(it);
  if (!connected()) return;
  Value op = request("leave");
  op["lobby"] = lobby;
  transmit(op);
}

// Filters gather here until the next request_lobby_list(). One that is too long, or a seventeenth,
// is dropped silently and the search runs without it.
void LobbyClient::add_request_lobby_list_string_filter(std::string_view key, std::string_view value,
                                                       int comparison) {
  // Only equality is used; other comparisons are not offered by this platform.
  if (comparison != LOBBY_COMPARISON_EQUAL || key.size() > MAX_DATA_KEY_BYTES ||
      value.size() > MAX_DATA_VALUE_BYTES || filters_.size() >= 16) {
    return;
  }
  Value f = Value::object();
  f["key"] = std::string(key);
  f["value"] = std::string(value);
  filters_.push_back(std::move(f));
}

void LobbyClient::add_request_lobby_list_filter_slots_available(int slots) {
  // Clamped rather than refused: 300 becomes 250 and -5 becomes 0.
  filter_slots_ = std::clamp(slots, 0, 250);
}

void LobbyClient::add_request_lobby_list_distance_filter(int) {}

void LobbyClient::add_request_lobby_list_result_count_filter(int count) {
  filter_count_ = std::clamp(count, 0, 1000);
}

bool LobbyClient::request_lobby_list() {
  if (!connected() || !offers(SteamFeature::lobby_search)) return false;
  Value op = request("search");
  op["filters"] = filters_;
  op["slots"] = filter_slots_;
  op["count"] = filter_count_;
  // Filters serve one search and are reset before the send, so they are used up even if it fails.
  // A call turned away by the first check leaves them in place.
  filters_ = Value::array();
  filter_slots_ = 0;
  filter_count_ = 50;
  return transmit(op) == OpResult::done;
}

// Indexes the latest search results and returns 0 outside them; a new LobbyMatchList can change
// what an index means.
SteamId LobbyClient::get_lobby_by_index(int index) const {
  if (index < 0 || index >= static_cast<int>(search_results_.size())) return 0;
  return search_results_[static_cast<size_t>(index)];
}

bool LobbyClient::send_lobby_chat_msg(SteamId lobby, std::string_view text) {
  if (!connected() || !held(lobby) || text.empty() || text.size() > MAX_CHAT_ENTRY_BYTES) return false;
  Value op = request("chat");
  op["lobby"] = lobby;
  op["text"] = std::string(text);
  return transmit(op) == OpResult::done;
}

int LobbyClient::get_friend_count(int) const {
  return offers(SteamFeature::friend_listing) ? static_cast<int>(friends_.size()) : 0;
}

SteamId LobbyClient::get_friend_by_index(int index, int) const {
  if (!offers(SteamFeature::friend_listing) || index < 0 || index >= static_cast<int>(friends_.size()))
    return 0;
  return friends_[static_cast<size_t>(index)].id;
}

// The name may come from a friend list, a snapshot or a member's entry; it is empty for a user
// none of them has named.
std::string LobbyClient::get_friend_persona_name(SteamId user) const {
  if (user == self_) return persona_;
  auto it = names_.find(user);
  return it == names_.end() ? std::string() : it->second;
}

int LobbyClient::get_friend_persona_state(SteamId user) const {
  for (const Friend& f : friends_) {
    if (f.id == user) return f.state;
  }
  return PERSONA_STATE_OFFLINE;
}

bool LobbyClient::invite_user_to_lobby(SteamId lobby, SteamId user) {
  if (!connected() || !offers(SteamFeature::lobby_invite) || !held(lobby) || user <= 0) return false;
  Value op = request("invite");
  op["lobby"] = lobby;
  op["user"] = user;
  return transmit(op) == OpResult::done;
}

bool LobbyClient::send_p2p_packet(SteamId to, std::string_view data, P2PSend type, int channel) {
  if (!connected() || !offers(SteamFeature::peer_to_peer) || to <= 0 || to == self_ ||
      data.size() > MAX_P2P_PACKET_BYTES || channel < 0 || channel > 255) {
    return false;
  }
  Value op = request("p2p");
  op["to"] = to;
  op["channel"] = channel;
  op["data"] = std::string(data);
  // Every send type but P2P_UNRELIABLE asks for reliable delivery; a backend's transmit() can read
  // this field to choose how to send.
  op["reliable"] = type != P2P_UNRELIABLE;
  return transmit(op) == OpResult::done;
}

bool LobbyClient::is_p2p_packet_available(uint32_t* size, int channel) {
  auto it = packets_.find(channel);
  if (it == packets_.end() || it->second.empty()) return false;
  // The full size of the next packet, which stays queued, so a caller can choose max_size for
  // read_p2p_packet().
  if (size) *size = static_cast<uint32_t>(it->second.front().data.size());
  return true;
}

bool LobbyClient::read_p2p_packet(std::string& out, size_t max_size, SteamId* sender, int channel) {
  auto it = packets_.find(channel);
  if (it == packets_.end() || it->second.empty()) return false;
  Packet p = std::move(it->second.front());
  it->second.pop_front();
  // The packet is already off the queue, so whatever exceeds max_size is lost: reading 1200 bytes
  // with max_size 500 returns 500 and discards 700.
  out = p.data.substr(0, max_size);
  if (sender) *sender = p.sender;
  return true;
}

bool LobbyClient::accept_p2p_session(SteamId remote) {
  if (!connected() || !offers(SteamFeature::peer_to_peer) || remote <= 0) return false;
  Value op = request("accept_session");
  op["remote"] = remote;
  return transmit(op) == OpResult::done;
}

// Discards what is queued from this sender on the channel and tells the backend nothing, so later
// packets are queued again. True means the channel has a queue, even if nothing was removed.
bool LobbyClient::close_p2p_channel(SteamId remote, int channel) {
  auto it = packets_.find(channel);
  if (it == packets_.end()) return false;
  auto& q = it->second;
  q.erase(std::remove_if(q.begin(), q.end(), [&](const Packet& p) { return p.sender == remote; }), q.end());
  return true;
}

}  // namespace qv
