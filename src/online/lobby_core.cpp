/*
 * Keeps the authoritative state of users and lobbies in memory and turns requests into changes
 * plus events for the users concerned. A connected user's request enters through `handle`, which
 * picks an operation by name; the operation checks the request's shape, then the sender's rights,
 * changes the state and sends events. Events leave through `send` or `send_each`, so the transport
 * behind the sink stays unknown here. The result code goes back to the caller, while what the
 * users learn travels in the events. Lobbies exist only while they have members, and a lobby's
 * member list and its member data change together.
 */
#include "online/lobby_core.h"

#include <algorithm>

namespace qv {

// Zero and negative numbers both come out as 0, the "no id" value that callers test for.
SteamId read_steam_id(const Value& rec, std::string_view key) {
  const int64_t v = get_int_lenient(rec, key, 0);
  return v > 0 ? v : 0;
}

// Null stands for a missing key, a non-string and an oversized text alike, so callers have one
// test to make. The limit counts bytes, not characters. The pointer refers into `rec` and is good
// only while that record lives unchanged.
const std::string* read_text(const Value& rec, std::string_view key, size_t max_bytes) {
  if (!rec.is_object()) return nullptr;
  auto it = rec.find(std::string(key));
  if (it == rec.end() || !it->is_string()) return nullptr;
  const std::string* text = it->get_ptr<const std::string*>();
  return text->size() <= max_bytes ? text : nullptr;
}

namespace {

const Value* field(const Value& rec, const char* key) {
  if (!rec.is_object()) return nullptr;
  auto it = rec.find(key);
  return it == rec.end() ? nullptr : &*it;
}

bool read_bool_field(const Value& rec, const char* key, bool& out) {
  const Value* v = field(rec, key);
  if (!v || !v->is_boolean()) return false;
  out = v->get<bool>();
  return true;
}

// Strict where ids are read leniently: a missing field, a fraction or a value outside `lo`..`hi`
// fails and leaves `out` as it was, which lets callers preset a default.
bool read_int_field(const Value& rec, const char* key, int64_t lo, int64_t hi, int64_t& out) {
  const Value* v = field(rec, key);
  if (!v || !v->is_number_integer()) return false;
  // Checked before the signed read, because an unsigned value above INT64_MAX would turn negative
  // there and could land inside the range.
  if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return false;
  const int64_t n = v->get<int64_t>();
  if (n < lo || n > hi) return false;
  out = n;
  return true;
}

// Writes or erases one key of a data record, within the key and count limits.
bool write_key(Value& data, const std::string& key, const std::string& value) {
  if (key.empty() || key.size() > MAX_DATA_KEY_BYTES || value.size() > MAX_DATA_VALUE_BYTES) return false;
  // An empty value means erase, so empty strings are never stored and a reader can treat "absent"
  // and "empty" as the same. Erasing a key that isn't there also succeeds.
  if (value.empty()) {
    data.erase(key);
    return true;
  }
  // The count limit applies to new keys only; a full record still accepts a new value for a key it
  // already holds.
  if (!data.contains(key) && data.size() >= MAX_DATA_KEYS) return false;
  data[key] = value;
  return true;
}

Value event(const char* type) {
  Value e = Value::object();
  e["type"] = type;
  return e;
}

}  // namespace

// Returns 0 when the service is full. Each connection gets a new id, so a user who comes back
// under the same name is a different user to lobbies, invites and sessions.
SteamId LobbyCore::connect_user(std::string_view name, int64_t app_id) {
  if (user_count() >= MAX_USERS) return 0;
  User u;
  u.id = next_user_++;
  u.name = clamp_persona_name(name);
  u.app_id = app_id;
  const SteamId id = u.id;
  users_[id] = std::move(u);
  broadcast_friends();
  return id;
}

// Leaves the user's lobbies first, then marks the user offline and tells the rest. A second call
// for the same id does nothing, since the user is no longer online. `goodbye` only selects which
// flag the remaining members see.
void LobbyCore::disconnect_user(SteamId id, bool goodbye) {
  User* u = find_user(id);
  if (!u || !u->online) return;
  const uint32_t flag = goodbye ? MEMBER_LEFT : MEMBER_DISCONNECTED;
  // The ids are collected before anyone is removed, because removing the last member erases the
  // lobby from `lobbies_` and would break the loop over it. Each id is then looked up again for
  // the same reason.
  std::vector<SteamId> held;
  for (auto& [lid, lobby] : lobbies_) {
    if (std::find(lobby.members.begin(), lobby.members.end(), id) != lobby.members.end()) held.push_back(lid);
  }
  for (SteamId lid : held) {
    auto it = lobbies_.find(lid);
    if (it != lobbies_.end()) remove_member(it->second, id, flag);
  }
  u->online = false;
  u->invites.clear();
  u->accepted.clear();
  // Offline users stay in `users_` for a while, so their names still resolve and friend lists show
  // them as offline. The queue runs from the longest gone to the latest, and going over the cap
  // drops the longest gone for good.
  recent_offline_.erase(std::remove(recent_offline_.begin(), recent_offline_.end(), id),
                        recent_offline_.end());
  recent_offline_.push_back(id);
  while (recent_offline_.size() > MAX_RECENT_OFFLINE) {
    users_.erase(recent_offline_.front());
    recent_offline_.erase(recent_offline_.begin());
  }
  broadcast_friends();
}

// Single entry for client requests. An unknown or offline sender is refused before the request is
// looked at, so the operations below can rely on `u` being online and `op` being an object.
OpResult LobbyCore::handle(SteamId id, const Value& op, uint64_t now_ms) {
  User* u = find_user(id);
  if (!u || !u->online) return OpResult::refused;
  if (!op.is_object()) return OpResult::malformed;
  const std::string* name = read_text(op, "op", 32);
  if (!name) return OpResult::malformed;
  const std::string& o = *name;
  if (o == "create") return create(*u, op);
  if (o == "join") return join(*u, op, false);
  if (o == "leave") return leave(*u, op);
  if (o == "lobby_data") return set_lobby_data(*u, op);
  if (o == "member_data") return set_member_data(*u, op);
  if (o == "limit") return set_limit(*u, op);
  if (o == "joinable") return set_joinable(*u, op);
  if (o == "chat") return chat(*u, op);
  if (o == "search") return search(*u, op);
  if (o == "request_data") return request_data(*u, op);
  if (o == "invite") return invite(*u, op);
  if (o == "p2p") return p2p(*u, op, now_ms);
  if (o == "accept_session") return accept_session(*u, op);
  if (o == "accept_invite") return accept_pending_invite(u->id) ? OpResult::done : OpResult::refused;
  return OpResult::unknown;
}

OpResult LobbyCore::create(User& u, const Value& op) {
  int64_t type = 0, max = 0;
  if (!read_int_field(op, "lobby_type", 0, 3, type) || !read_int_field(op, "max", 1, 250, max)) {
    return OpResult::malformed;
  }
  // Built before the capacity check because both outcomes use it: a full service answers with a
  // failure result and lobby 0, so the requester still gets an event.
  Value created = event("created");
  if (lobbies_.size() >= MAX_LOBBIES) {
    created["result"] = RESULT_FAIL;
    created["lobby"] = 0;
    send(u.id, created);
    return OpResult::refused;
  }
  Lobby lobby;
  lobby.id = next_lobby_++;
  lobby.app_id = u.app_id;
  lobby.type = static_cast<int>(type);
  lobby.limit = static_cast<int>(max);
  lobby.owner = u.id;
  lobby.members.push_back(u.id);
  // An empty record is added along with the member: the member data writes test for this record to
  // decide whether the sender is in the lobby.
  lobby.member_data[u.id] = Value::object();
  const SteamId lid = lobby.id;
  lobbies_[lid] = std::move(lobby);
  created["result"] = RESULT_OK;
  created["lobby"] = lid;
  // "created" goes out before "enter", so the creator knows the new lobby's id and result before
  // it receives the snapshot.
  send(u.id, created);
  Value enter = event("enter");
  enter["lobby"] = lid;
  enter["response"] = ENTER_SUCCESS;
  enter["snapshot"] = snapshot(lobbies_[lid], true);
  send(u.id, enter);
  return OpResult::done;
}

// Failures to enter are answered with an "enter" event carrying the reason, apart from a missing
// id, which gets no event. `force` skips the capacity and joinable checks but not the existence
// check.
OpResult LobbyCore::join(User& u, const Value& op, bool force) {
  const SteamId lid = read_steam_id(op, "lobby");
  if (lid == 0) return OpResult::malformed;
  Value enter = event("enter");
  enter["lobby"] = lid;
  auto it = lobbies_.find(lid);
  if (it == lobbies_.end()) {
    enter["response"] = ENTER_DOESNT_EXIST;
    send(u.id, enter);
    return OpResult::refused;
  }
  Lobby& lobby = it->second;
  const bool member = std::find(lobby.members.begin(), lobby.members.end(), u.id) != lobby.members.end();
  // A user already inside skips the checks and gets a fresh snapshot, even if the lobby is now
  // full or closed; the others hear nothing of it.
  if (!member && !force) {
    int response = 0;
    // Capacity is tested first, so a lobby that is both full and closed reports full. With limit
    // 4, a fourth member enters (3 >= 4 is false) and a fifth is turned away.
    if (static_cast<int>(lobby.members.size()) >= lobby.limit) {
      response = ENTER_FULL;
    } else if (!lobby.joinable) {
      response = ENTER_NOT_ALLOWED;
    }
    if (response != 0) {
      enter["response"] = response;
      send(u.id, enter);
      return OpResult::refused;
    }
  }
  if (!member) {
    lobby.members.push_back(u.id);
    lobby.member_data[u.id] = Value::object();
  }
  enter["response"] = ENTER_SUCCESS;
  // Taken after the member was added, so newcomers find themselves in the list and in the count.
  enter["snapshot"] = snapshot(lobby, true);
  send(u.id, enter);
  if (!member) {
    Value change = event("member");
    change["lobby"] = lid;
    change["changed"] = u.id;
    change["making_change"] = u.id;
    change["flags"] = MEMBER_ENTERED;
    change["name"] = u.name;
    change["owner"] = lobby.owner;
    for (SteamId m : lobby.members) {
      if (m != u.id) send(m, change);
    }
  }
  return OpResult::done;
}

OpResult LobbyCore::leave(User& u, const Value& op) {
  Lobby* lobby = find_lobby(op);
  if (!lobby) return OpResult::refused;
  if (std::find(lobby->members.begin(), lobby->members.end(), u.id) == lobby->members.end()) {
    return OpResult::refused;
  }
  remove_member(*lobby, u.id, MEMBER_LEFT);
  return OpResult::done;
}

// Shared by leaving and disconnecting. The user is taken out before the events are sent, so the
// one who goes receives neither of them.
void LobbyCore::remove_member(Lobby& lobby, SteamId id, uint32_t flag) {
  lobby.members.erase(std::remove(lobby.members.begin(), lobby.members.end(), id), lobby.members.end());
  lobby.member_data.erase(id);
  // The last one out ends the lobby. `lobby` refers to the erased entry from here on, so nothing
  // may touch it, and callers must not use it after this call either.
  if (lobby.members.empty()) {
    lobbies_.erase(lobby.id);
    return;
  }
  const bool migrated = lobby.owner == id;
  // New members are appended, so the front is whoever has been in longest. With members 7, 9, 12
  // and owner 7 leaving, 9 becomes the owner. Both events below carry the owner, changed or not.
  if (migrated) lobby.owner = lobby.members.front();
  Value change = event("member");
  change["lobby"] = lobby.id;
  change["changed"] = id;
  change["making_change"] = id;
  change["flags"] = flag;
  change["owner"] = lobby.owner;
  send_members(lobby, change);
  // Every departure changes the lobby as a whole (its member list, perhaps its owner).
  Value update = event("data");
  update["lobby"] = lobby.id;
  update["member"] = lobby.id;
  update["owner"] = lobby.owner;
  send_members(lobby, update);
}

// The writer reads its own write back at once; the others are told the value. `member` is the
// lobby's id for lobby data.
void LobbyCore::tell_data_written(const Lobby& lobby, SteamId writer, SteamId member, const std::string& key,
                                  const std::string& value) const {
  Value update = event("data");
  update["lobby"] = lobby.id;
  update["member"] = member;
  update["key"] = key;
  update["value"] = value;
  // The writer's notice has no key or value, just the fact that the data changed. For an erased
  // key the others get an empty value, which means erase on this side too.
  Value notify = event("data");
  notify["lobby"] = lobby.id;
  notify["member"] = member;
  std::vector<SteamId> others;
  for (SteamId m : lobby.members) {
    if (m == writer) {
      send(m, notify);
    } else {
      others.push_back(m);
    }
  }
  send_each(others, update);
}

OpResult LobbyCore::set_lobby_data(User& u, const Value& op) {
  Lobby* lobby = find_lobby(op);
  const std::string* key = read_text(op, "key", MAX_DATA_KEY_BYTES);
  const std::string* value = read_text(op, "value", MAX_DATA_VALUE_BYTES);
  // Shape is judged before rights, so a badly formed request counts as malformed even from someone
  // who is not the owner.
  if (!key || !value || key->empty()) return OpResult::malformed;
  if (!lobby || lobby->owner != u.id) return OpResult::refused;
  // Sizes and the empty key were ruled out above, so a failure here means the record is full and
  // the key is new.
  if (!write_key(lobby->data, *key, *value)) return OpResult::malformed;
  tell_data_written(*lobby, u.id, lobby->id, *key, *value);
  return OpResult::done;
}

OpResult LobbyCore::set_member_data(User& u, const Value& op) {
  if (op.contains("values")) return set_member_data_values(u, op);
  Lobby* lobby = find_lobby(op);
  const std::string* key = read_text(op, "key", MAX_DATA_KEY_BYTES);
  const std::string* value = read_text(op, "value", MAX_DATA_VALUE_BYTES);
  if (!key || !value || key->empty()) return OpResult::malformed;
  if (!lobby || !lobby->member_data.count(u.id)) return OpResult::refused;
  if (!write_key(lobby->member_data[u.id], *key, *value)) return OpResult::malformed;
  tell_data_written(*lobby, u.id, u.id, *key, *value);
  return OpResult::done;
}

// Writes several keys as one step. All entries are checked before the first write, so a bad one
// leaves the record untouched and nobody is notified.
OpResult LobbyCore::set_member_data_values(User& u, const Value& op) {
  Lobby* lobby = find_lobby(op);
  const Value& values = op["values"];
  if (!values.is_object() || values.empty() || values.size() > MAX_DATA_KEYS) return OpResult::malformed;
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (it.key().empty() || it.key().size() > MAX_DATA_KEY_BYTES || !it.value().is_string() ||
        it.value().get_ref<const std::string&>().size() > MAX_DATA_VALUE_BYTES)
      return OpResult::malformed;
  }
  if (!lobby || !lobby->member_data.count(u.id)) return OpResult::refused;
  Value& data = lobby->member_data[u.id];
  // All or nothing: the keys it would add must fit beside the ones there.
  size_t added = 0;
  // Counts only keys that are new and not empty. Erasures in the same batch don't make room: on a
  // full record, erasing A while adding B is refused.
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (!it.value().get_ref<const std::string&>().empty() && !data.contains(it.key())) ++added;
  }
  if (data.size() + added > MAX_DATA_KEYS) return OpResult::malformed;
  // The result of `write_key` can be ignored: sizes were checked, and the total with all additions
  // fits, so no order of writes can hit the limit.
  for (auto it = values.begin(); it != values.end(); ++it)
    write_key(data, it.key(), it.value().get_ref<const std::string&>());
  // The others are told key by key, as for single writes; the writer reads its writes back once.
  std::vector<SteamId> others;
  for (SteamId m : lobby->members) {
    if (m != u.id) others.push_back(m);
  }
  // One notice, its key and value rewritten for each key in turn.
  Value update = event("data");
  update["lobby"] = lobby->id;
  update["member"] = u.id;
  update["key"] = "";
  update["value"] = "";
  // Both keys were inserted above and no more are added, so these references stay good through the
  // loop. A receiver that wants to keep an event must copy it, as the next round overwrites it.
  Value& update_key = update["key"];
  Value& update_value = update["value"];
  for (auto it = values.begin(); it != values.end(); ++it) {
    update_key = it.key();
    update_value = it.value();
    send_each(others, update);
  }
  Value notify = event("data");
  notify["lobby"] = lobby->id;
  notify["member"] = u.id;
  send(u.id, notify);
  return OpResult::done;
}

// The limit may go below the present member count. Nobody is removed; joining just stays refused
// until enough members have left.
OpResult LobbyCore::set_limit(User& u, const Value& op) {
  Lobby* lobby = find_lobby(op);
  int64_t max = 0;
  if (!read_int_field(op, "max", 1, 250, max)) return OpResult::malformed;
  if (!lobby || lobby->owner != u.id) return OpResult::refused;
  lobby->limit = static_cast<int>(max);
  Value update = event("data");
  update["lobby"] = lobby->id;
  update["member"] = lobby->id;
  update["limit"] = max;
  send_members(*lobby, update);
  return OpResult::done;
}

// Changes whether later joins and searches see the lobby as open. Members stay in, and no event
// tells them.
OpResult LobbyCore::set_joinable(User& u, const Value& op) {
  Lobby* lobby = find_lobby(op);
  bool joinable = true;
  if (!read_bool_field(op, "joinable", joinable)) return OpResult::malformed;
  if (!lobby || lobby->owner != u.id) return OpResult::refused;
  lobby->joinable = joinable;
  return OpResult::done;
}

OpResult LobbyCore::chat(User& u, const Value& op) {
  Lobby* lobby = find_lobby(op);
  const std::string* text = read_text(op, "text", MAX_CHAT_ENTRY_BYTES);
  if (!text || text->empty()) return OpResult::malformed;
  if (!lobby || std::find(lobby->members.begin(), lobby->members.end(), u.id) == lobby->members.end()) {
    return OpResult::refused;
  }
  Value entry = event("chat");
  entry["lobby"] = lobby->id;
  entry["sender"] = u.id;
  entry["text"] = *text;
  // The sender is among the members and gets its own message back like the others.
  send_members(*lobby, entry);
  return OpResult::done;
}

// Answers with one "matches" event, sent even when nothing was found. A malformed request gets no
// event, only the result code.
OpResult LobbyCore::search(User& u, const Value& op) {
  const Value* filters = field(op, "filters");
  if (filters && !filters->is_array()) return OpResult::malformed;
  if (filters && filters->size() > 16) return OpResult::malformed;
  struct Filter {
    std::string key, value;
  };
  std::vector<Filter> wanted;
  if (filters) {
    for (const Value& f : *filters) {
      const std::string* key = read_text(f, "key", MAX_DATA_KEY_BYTES);
      const std::string* value = read_text(f, "value", MAX_DATA_VALUE_BYTES);
      if (!key || !value) return OpResult::malformed;
      wanted.push_back({*key, *value});
    }
  }
  // Defaults for fields left out; a field that is present but invalid fails the request instead of
  // falling back to them.
  int64_t slots = 0, count = 50;
  if (field(op, "slots") && !read_int_field(op, "slots", 0, 250, slots)) return OpResult::malformed;
  if (field(op, "count") && !read_int_field(op, "count", 0, 1000, count)) return OpResult::malformed;
  Value found = Value::array();
  for (const auto& [lid, lobby] : lobbies_) {
    // Counts matches, not lobbies looked at, so lobbies that were filtered out don't use up the
    // quota. A count of 0 ends the loop at once.
    if (static_cast<int64_t>(found.size()) >= count) break;
    if (lobby.app_id != u.app_id || !lobby.joinable) continue;
    if (lobby.type != LOBBY_TYPE_PUBLIC && lobby.type != LOBBY_TYPE_INVISIBLE) continue;
    // The subtraction is signed because a lowered limit can leave a lobby over-full. Limit 4 with
    // 6 members gives -2, which fails even a request for 0 slots, while an exactly full lobby
    // gives 0 and passes it.
    if (lobby.limit - static_cast<int64_t>(lobby.members.size()) < slots) continue;
    bool match = true;
    for (const Filter& f : wanted) {
      auto it = lobby.data.find(f.key);
      // A missing key reads as empty, so a filter with an empty value matches lobbies that don't
      // have the key.
      const std::string have =
          it != lobby.data.end() && it->is_string() ? it->get<std::string>() : std::string();
      if (have != f.value) match = false;
    }
    if (match) found.push_back(snapshot(lobby, false));
  }
  Value matches = event("matches");
  matches["lobbies"] = std::move(found);
  send(u.id, matches);
  return OpResult::done;
}

// Open to non-members as well, but they get the snapshot without the member list and member data.
OpResult LobbyCore::request_data(User& u, const Value& op) {
  Lobby* lobby = find_lobby(op);
  if (!lobby) return OpResult::refused;
  const bool member = std::find(lobby->members.begin(), lobby->members.end(), u.id) != lobby->members.end();
  Value update = event("data");
  update["lobby"] = lobby->id;
  update["member"] = lobby->id;
  update["snapshot"] = snapshot(*lobby, member);
  send(u.id, update);
  return OpResult::done;
}

// Puts the invitation in the target's queue and sends nothing; the target hears of it through
// `accept_pending_invite`. The inviter must be in the lobby, though not its owner.
OpResult LobbyCore::invite(User& u, const Value& op) {
  Lobby* lobby = find_lobby(op);
  const SteamId target = read_steam_id(op, "user");
  if (target == 0) return OpResult::malformed;
  User* invitee = find_user(target);
  if (!lobby || !invitee || !invitee->online || invitee->id == u.id) return OpResult::refused;
  if (std::find(lobby->members.begin(), lobby->members.end(), u.id) == lobby->members.end()) {
    return OpResult::refused;
  }
  // A full queue gives up its oldest entry to make room for the new one.
  if (invitee->invites.size() >= 16) invitee->invites.erase(invitee->invites.begin());
  invitee->invites.emplace_back(lobby->id, u.id);
  return OpResult::done;
}

// Takes the oldest invitation and passes it on as a "join_requested" event. It does not join: the
// client must send its own "join", which passes the usual checks and reports a missing lobby if it
// has closed meanwhile.
bool LobbyCore::accept_pending_invite(SteamId id) {
  User* u = find_user(id);
  if (!u || u->invites.empty()) return false;
  // Copies of the pair, so both ids outlive the erase on the next line.
  auto [lobby, inviter] = u->invites.front();
  u->invites.erase(u->invites.begin());
  Value request = event("join_requested");
  request["lobby"] = lobby;
  request["friend"] = inviter;
  send(id, request);
  return true;
}

// Enters a user without asking for room or an open lobby, by running `join` on a request built
// here. True also when the user was already a member.
bool LobbyCore::force_join(SteamId user, SteamId lobby) {
  User* u = find_user(user);
  if (!u || !u->online) return false;
  Value op = Value::object();
  op["lobby"] = lobby;
  return join(*u, op, true) == OpResult::done;
}

// Delivers a packet only if the target has accepted the sender, either through `accept_session` or
// by having sent something to the sender itself. Otherwise the target may get a session request,
// the packet is not kept, and the result is still `done`.
OpResult LobbyCore::p2p(User& u, const Value& op, uint64_t now_ms) {
  const SteamId to = read_steam_id(op, "to");
  int64_t channel = 0;
  bool reliable = true;
  const std::string* data = read_text(op, "data", MAX_P2P_PACKET_BYTES);
  if (to == 0 || !data || !read_int_field(op, "channel", 0, 255, channel) ||
      !read_bool_field(op, "reliable", reliable)) {
    return OpResult::malformed;
  }
  User* target = find_user(to);
  if (!target || !target->online || to == u.id) return OpResult::refused;
  // Sending to a peer opens our side of the session with it.
  u.accepted.insert(to);
  if (!target->accepted.count(u.id)) {
    // One timestamp per sender, kept with the target, limits how often the target is asked. If 5
    // keeps sending to 9, user 9 gets one request per interval, however many packets arrive.
    uint64_t& last = target->session_request_ms[u.id];
    if (last == 0 || now_ms >= last + SESSION_REQUEST_INTERVAL_MS) {
      // 0 means "never asked", so a request made at time 0 is recorded as 1; otherwise the next
      // packet would trigger another one.
      last = now_ms == 0 ? 1 : now_ms;
      Value request = event("session_request");
      request["remote"] = u.id;
      send(to, request);
    }
    return OpResult::done;
  }
  Value packet = event("p2p");
  packet["from"] = u.id;
  packet["channel"] = channel;
  packet["data"] = *data;
  packet["reliable"] = reliable;
  send(to, packet);
  return OpResult::done;
}

OpResult LobbyCore::accept_session(User& u, const Value& op) {
  const SteamId remote = read_steam_id(op, "remote");
  if (remote == 0) return OpResult::malformed;
  // The remote only has to be known, not online. Acceptance is one-sided: it lets the remote's
  // packets reach this user and says nothing about the other direction.
  if (!find_user(remote)) return OpResult::refused;
  u.accepted.insert(remote);
  return OpResult::done;
}

// The full view of a lobby at this moment. `count` is present even without the member list, so
// outsiders can still see how full the lobby is.
Value LobbyCore::snapshot(const Lobby& lobby, bool with_members) const {
  Value s = Value::object();
  s["lobby"] = lobby.id;
  s["owner"] = lobby.owner;
  s["limit"] = lobby.limit;
  s["count"] = lobby.members.size();
  s["data"] = lobby.data;
  if (with_members) {
    Value members = Value::array();
    for (SteamId m : lobby.members) {
      Value rec = Value::object();
      rec["id"] = m;
      rec["name"] = name_of(m);
      auto it = lobby.member_data.find(m);
      rec["data"] = it != lobby.member_data.end() ? it->second : Value::object();
      members.push_back(std::move(rec));
    }
    s["members"] = std::move(members);
  }
  return s;
}

// Without a sink, events are dropped silently and the state changes stand.
void LobbyCore::send(SteamId to, const Value& e) const {
  if (sink_) sink_(to, e);
}

void LobbyCore::send_members(const Lobby& lobby, const Value& e) const {
  // A copy: a sink may answer synchronously and change the lobby.
  send_each(lobby.members, e);
}

// A fan-out handler, if set, takes the whole list in one call, which spares it one call per
// receiver. An empty list never reaches it.
void LobbyCore::send_each(std::vector<SteamId> to, const Value& e) const {
  if (to.empty()) return;
  if (fan_out_) return fan_out_(to, e);
  for (SteamId m : to) send(m, e);
}

// Sends the complete list, not the difference, so a receiver can replace what it had. It names
// each user still in `users_`, the receiver and the recently offline included, but goes only to
// those online.
void LobbyCore::broadcast_friends() const {
  Value list = Value::array();
  for (const auto& [id, u] : users_) {
    Value rec = Value::object();
    rec["id"] = id;
    rec["name"] = u.name;
    rec["state"] = u.online ? PERSONA_STATE_ONLINE : PERSONA_STATE_OFFLINE;
    list.push_back(std::move(rec));
  }
  Value e = event("friends");
  e["users"] = std::move(list);
  for (const auto& [id, u] : users_) {
    if (u.online) send(id, e);
  }
}

// A missing id is looked up as 0. The pointer lasts until the lobby is erased, so it must not be
// used after a removal that may have emptied the lobby.
LobbyCore::Lobby* LobbyCore::find_lobby(const Value& op) {
  auto it = lobbies_.find(read_steam_id(op, "lobby"));
  return it == lobbies_.end() ? nullptr : &it->second;
}

// Finds recently offline users too, so callers that need a live one must check `online`
// themselves.
LobbyCore::User* LobbyCore::find_user(SteamId id) {
  auto it = users_.find(id);
  return it == users_.end() ? nullptr : &it->second;
}

SteamId LobbyCore::owner_of(SteamId lobby) const {
  auto it = lobbies_.find(lobby);
  return it == lobbies_.end() ? 0 : it->second.owner;
}

std::vector<SteamId> LobbyCore::members_of(SteamId lobby) const {
  auto it = lobbies_.find(lobby);
  return it == lobbies_.end() ? std::vector<SteamId>{} : it->second.members;
}

// Still answers for users who went offline recently; once they are dropped from `users_` the name
// is empty.
std::string LobbyCore::name_of(SteamId user) const {
  auto it = users_.find(user);
  return it == users_.end() ? std::string() : it->second.name;
}

bool LobbyCore::is_online(SteamId user) const {
  auto it = users_.find(user);
  return it != users_.end() && it->second.online;
}

// Counts online users only. The size of `users_` would include those kept after going offline, and
// these must not take up places in `connect_user`.
size_t LobbyCore::user_count() const {
  size_t n = 0;
  for (const auto& [id, u] : users_) n += u.online ? 1 : 0;
  return n;
}

}  // namespace qv
