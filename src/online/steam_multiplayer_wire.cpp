// The wire layer of the co-op service: the ordered game-message channel (a ring of 16 slots in
// member data, a live copy by lobby chat, critical kinds at once and once only), the host's
// card-commit snapshots, latency probes, chat lines and teammate-cursor packets.
//
// Every decoder here is strict: a packet or entry that does not decode, comes from a member that
// has not passed a private room's check, or fails any field check is dropped (logged at debug)
// and changes nothing.

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/utf8.h"
#include "online/steam_multiplayer_service.h"
#include "online/wire_encoding.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace qv {

// The list is built once, on the first call, and the returned reference stays valid until program
// exit, so callers may keep it.
const std::vector<std::string>& SteamMultiplayerService::GAME_MESSAGE_KINDS() {
  static const std::vector<std::string> kinds = {
      "combat_ready",      "combat_begin",       "card_queue",
      "card_lock_request", "card_lock_grant",    "card_result",
      "card_commit",       "card_state_request", "card_action_heartbeat",
      "card_action_wait",  "card_lock_cancel",   "card_unlock",
      "turn_ready",        "enemy_phase",        "round_result",
      "round_commit",      "combat_defeat",      "map_vote",
      "node_enter"};
  return kinds;
}

// Each kind here also appears in GAME_MESSAGE_KINDS. Being listed changes delivery: the message
// gets an extra copy under "game_critical_msg" and is handed on as soon as it arrives, even while
// earlier sequences are still outstanding.
const std::vector<std::string>& SteamMultiplayerService::CRITICAL_GAME_MESSAGE_KINDS() {
  static const std::vector<std::string> kinds = {"card_lock_request", "card_lock_grant",  "card_result",
                                                 "card_commit",       "card_lock_cancel", "card_unlock",
                                                 "card_state_request"};
  return kinds;
}

bool SteamMultiplayerService::is_critical_game_payload(const Value& payload) {
  const std::string kind = wire_text(payload, "kind");
  const auto& kinds = CRITICAL_GAME_MESSAGE_KINDS();
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Sequence 17 in a ring of 16 gives slot 1 and overwrites sequence 1, so a reader must compare the
// sequence inside the envelope with the one it wanted. The second modulo keeps a negative input in
// range: -1 becomes 15.
std::string SteamMultiplayerService::game_message_slot_key(int64_t sequence) {
  const int64_t slot =
      ((sequence % GAME_MESSAGE_RING_SIZE) + GAME_MESSAGE_RING_SIZE) % GAME_MESSAGE_RING_SIZE;
  return std::string(GAME_MESSAGE_SLOT_PREFIX) + std::to_string(slot);
}

// The key names the owner of the card, not the writer. The host's member data therefore holds one
// snapshot per card owner, and each new commit replaces that owner's last one.
std::string SteamMultiplayerService::card_commit_snapshot_key(SteamId owner_id) {
  return std::string(CARD_COMMIT_SNAPSHOT_PREFIX) + std::to_string(owner_id);
}

// --- Per-frame work ------------------------------------------------------------------------------

void SteamMultiplayerService::process_wire(double delta) {
  // 1
  if (!is_in_lobby()) {
    poll_timer_ = 0.0;
    // Starting with a full timer makes the first frame in a lobby send a probe at once instead of
    // waiting a whole interval.
    ping_timer_ = LATENCY_PING_INTERVAL;
    return;
  }
  // 2-5
  ping_timer_ += delta;
  poll_cursor_packets();
  // Cursor packets are handed to listeners, and one of them may have left the lobby, so membership
  // is checked again before anything is sent.
  if (!is_in_lobby()) return;
  if (ping_timer_ >= LATENCY_PING_INTERVAL) {
    ping_timer_ = 0.0;
    send_latency_probe();
  }
  // Probing and expiry come before the game_started check, so latencies are also kept up while the
  // members wait for the game to start.
  expire_stale_latencies();
  // 6
  if (!game_started) return;
  poll_timer_ += delta;
  // The tiny allowance absorbs rounding in the summed deltas, which could otherwise fall just
  // short of the interval and delay the poll by a frame.
  if (poll_timer_ + 1e-9 < GAME_MESSAGE_POLL_INTERVAL) return;
  poll_timer_ = 0.0;
  poll_game_messages();
}

// The ring is read first. Critical messages it hands on raise highest_critical, so the second pass
// then skips them and adds just a newer one that the ring could not yet deliver in order.
void SteamMultiplayerService::poll_game_messages() {
  if (!is_in_lobby() || !game_started) return;
  poll_member_game_messages();
  poll_critical_game_messages();
}

// Channels must be closed first, while cursor_seq_ and members still name the peers. The nonce and
// cursor counters are left running: with ping_sent_at_ cleared and no nonce used twice, a late
// pong from an earlier lobby matches nothing.
void SteamMultiplayerService::reset_wire_state() {
  if (api_) {
    for (const auto& [id, seq] : cursor_seq_) api_->close_p2p_channel(id, CURSOR_CHANNEL);
    for (const LobbyMember& m : members) {
      // Peers found in cursor_seq_ were closed by the loop above; this one covers members from
      // whom no cursor packet was ever accepted.
      if (m.steam_id != local_id_ && !cursor_seq_.count(m.steam_id))
        api_->close_p2p_channel(m.steam_id, CURSOR_CHANNEL);
    }
  }
  game_msg_counter_ = 0;
  receiving_.clear();
  published_snapshots_.clear();
  poll_timer_ = 0.0;
  ping_timer_ = LATENCY_PING_INTERVAL;
  latency_ms_.clear();
  latency_measured_at_.clear();
  ping_sent_at_.clear();
  cursor_seq_.clear();
  // The revision moves only if a card was really set, so its watchers see no change when there was
  // none.
  if (!local_hovered_card.empty()) {
    local_hovered_card = Value::object();
    ++hovered_card_revision;
  }
}

// Drops latency and cursor records of members no longer in the list. Each loop takes its next
// iterator from erase, since the erased one is no longer valid.
void SteamMultiplayerService::prune_departed_wire_state() {
  for (auto it = latency_ms_.begin(); it != latency_ms_.end();)
    it = has_member(it->first) ? std::next(it) : latency_ms_.erase(it);
  for (auto it = latency_measured_at_.begin(); it != latency_measured_at_.end();)
    it = has_member(it->first) ? std::next(it) : latency_measured_at_.erase(it);
  for (auto it = cursor_seq_.begin(); it != cursor_seq_.end();) {
    if (has_member(it->first)) {
      ++it;
      continue;
    }
    // The channel is closed before the entry goes, because the entry holds the id that is needed
    // for closing.
    if (api_) api_->close_p2p_channel(it->first, CURSOR_CHANNEL);
    it = cursor_seq_.erase(it);
  }
}

// --- Game messages -------------------------------------------------------------------------------

bool SteamMultiplayerService::broadcast_game_message(const Value& payload) {
  // 1
  if (!is_in_lobby() || !api_ || !game_started) return false;
  // 2-3: encoded once and measured before the counter moves, so a refusal leaves no gap in the ring
  const int64_t sequence = game_msg_counter_ + 1;
  Value envelope = Value::object();
  envelope["type"] = "game";
  envelope["sequence"] = sequence;
  envelope["payload"] = payload;
  const std::string text = encode_wire_message(envelope);
  if (text.size() > MAX_DATA_VALUE_BYTES) {
    log_warning("Game message too large: {} bytes", text.size());
    return false;
  }
  // From here the number is used up, even if storing it fails below. The counter must move before
  // the local hand-on, since a handler may broadcast again and needs the next number. A result of
  // true means numbered and handed on locally, not that other members have received it.
  game_msg_counter_ = sequence;
  // One write of the slot, then the sequence, then the critical slot: every member's data notice
  // and its re-reading come once per message, not once per key.
  std::vector<std::pair<std::string, std::string>> keys;
  keys.reserve(3);
  keys.emplace_back(game_message_slot_key(sequence), text);
  keys.emplace_back("game_msg_seq", std::to_string(sequence));
  // This key holds just the newest critical message. An earlier one that is overwritten before a
  // poll still travels by its ring slot.
  if (is_critical_game_payload(payload)) keys.emplace_back("game_critical_msg", text);
  if (!set_member_data_values(keys)) log_warning("Game message {} not stored", sequence);
  // 4: a live copy beyond the chat limit is not sent; the ring carries it within one poll
  if (text.size() <= MAX_CHAT_ENTRY_BYTES) api_->send_lobby_chat_msg(lobby_id, text);
  // 5
  deliver_game_envelope(local_id_, envelope);
  // 6
  return true;
}

// The local member may always send to itself. Others need a positive id, a place in the member
// list and a passed room check; live and polled messages both go through this test.
bool SteamMultiplayerService::game_sender_allowed(SteamId sender) const {
  if (sender == local_id_) return true;
  return sender > 0 && has_member(sender) && sender_passed(sender);
}

// Takes envelopes from the local broadcast and the ring poll alike, so the same message may come
// more than once. last_in_order is the highest sequence handed on without a gap; anything at or
// below it is a repeat and ends here.
void SteamMultiplayerService::deliver_game_envelope(SteamId sender, const Value& envelope) {
  // 1
  if (!is_in_lobby() || !game_sender_allowed(sender)) {
    log_debug("co-op: a game message of {} who may not send one; dropped", sender);
    return;
  }
  // 2: honest senders number from 1, so anything else is noise
  const int64_t sequence = wire_int(envelope, "sequence", 0);
  if (sequence <= 0) {
    log_debug("co-op: a game message of {} without a sequence; dropped", sender);
    return;
  }
  auto found = envelope.find("payload");
  if (found == envelope.end() || !found->is_object()) {
    log_debug("co-op: a game message of {} without a payload; dropped", sender);
    return;
  }
  const Value& payload = *found;
  // 3
  if (sequence <= receiving_[sender].last_in_order) return;
  // 4
  if (is_critical_game_payload(payload)) {
    // A critical message goes out now, before its turn, and its number is remembered. It still
    // takes its place in the order below, where the second emit finds that number and does
    // nothing.
    emit_game_envelope(sender, sequence, payload);
    if (!is_in_lobby()) return;
  }
  // 5 (the state is looked up again: a handler may have reset the lobby)
  auto it = receiving_.find(sender);
  // The handler may also have delivered this very sequence through a nested call, so the order
  // check is repeated as well as the lookup.
  if (it == receiving_.end() || sequence <= it->second.last_in_order) return;
  Receiving& r = it->second;
  if (sequence == r.last_in_order + 1) {
    // Next in order: handed on at once, without a stop in the pending set.
    r.pending.erase(sequence);
    // The position moves before the hand-on. If a handler broadcasts from inside, its message is
    // then the next in order and is not held back as if there were a gap.
    r.last_in_order = sequence;
    emit_game_envelope(sender, sequence, payload);
  } else {
    // There is a gap, so the envelope waits. With last_in_order at 4, sequence 6 is kept here
    // until 5 arrives, and then the flush hands it on.
    r.pending[sequence] = envelope;
  }
  // 6
  flush_pending_game_envelopes(sender);
}

// Hands on waiting envelopes for as long as the next number is present: with last_in_order 5 and
// 6, 7 and 9 waiting, it emits 6 and 7 and stops at the gap before 9.
void SteamMultiplayerService::flush_pending_game_envelopes(SteamId sender) {
  // No iterator or reference is held across a hand-on: a handler may broadcast, leave or reset.
  while (is_in_lobby()) {
    auto it = receiving_.find(sender);
    if (it == receiving_.end()) return;
    Receiving& r = it->second;
    auto next = r.pending.find(r.last_in_order + 1);
    if (next == r.pending.end()) return;
    const int64_t sequence = next->first;
    // The envelope is moved into a local and its entry erased before the hand-on, so it outlives a
    // handler that clears receiving_.
    const Value envelope = std::move(next->second);
    r.pending.erase(next);
    r.last_in_order = sequence;
    // The payload key is sure to exist, since deliver_game_envelope stores an envelope only after
    // checking that its payload is an object.
    emit_game_envelope(sender, sequence, envelope["payload"]);
  }
}

void SteamMultiplayerService::emit_game_envelope(SteamId sender, int64_t sequence, const Value& payload) {
  // 1
  if (!payload.is_object()) return;
  // 2
  if (sequence > 0 && is_critical_game_payload(payload)) {
    Receiving& r = receiving_[sender];
    // This is what makes critical kinds go out once, whichever of the early, ordered or polled
    // paths brings them first.
    if (r.delivered_critical.count(sequence)) return;
    r.delivered_critical.insert(sequence);
    // Numbers below last_in_order are forgotten, because the ordered path already rejects them.
    // This keeps the set small. The number at last_in_order itself stays.
    r.delivered_critical.erase(r.delivered_critical.begin(),
                               r.delivered_critical.lower_bound(r.last_in_order));
    // The critical poll compares against this mark, which still holds after the number itself has
    // been removed from the set.
    r.highest_critical = std::max(r.highest_critical, sequence);
  }
  // 3
  // Every caller holds the payload in a value of its own, which no handler can reach.
  game_message_received.emit(sender, payload);
}

void SteamMultiplayerService::poll_member_game_messages() {
  // Ids are copied first: a hand-on may change the member list.
  std::vector<SteamId> ids;
  for (const LobbyMember& m : members) {
    if (m.steam_id != local_id_ && m.steam_id > 0) ids.push_back(m.steam_id);
  }
  for (SteamId id : ids) {
    if (!is_in_lobby()) return;
    if (!game_sender_allowed(id)) continue;
    // 1
    Value rec = Value::object();
    // Member data is text, so it is wrapped in an object to go through the same integer reader as
    // packet fields, with 0 when it cannot be read.
    rec["seq"] = get_member_data(id, "game_msg_seq");
    const int64_t latest = wire_int(rec, "seq", 0);
    if (latest <= receiving_[id].last_in_order) continue;
    // 2
    int64_t next = receiving_[id].last_in_order + 1;
    // The reader is more than a full ring behind, so the oldest messages are already overwritten.
    // With 16 slots, last_in_order 10 and latest 40, reading restarts at 25, last_in_order becomes
    // 24, and pending entries below 25 are dropped. Without the jump, the reader would wait for
    // sequence 11 for good.
    if (latest - next >= GAME_MESSAGE_RING_SIZE) {
      next = latest - (GAME_MESSAGE_RING_SIZE - 1);
      Receiving& r = receiving_[id];
      r.last_in_order = next - 1;
      r.pending.erase(r.pending.begin(), r.pending.lower_bound(next));
    }
    // 3
    while (next <= latest && is_in_lobby()) {
      const std::string text = get_member_data(id, game_message_slot_key(next));
      const std::optional<Value> envelope = decode_wire_message(text, MAX_DATA_VALUE_BYTES);
      // A slot that is unreadable or holds another sequence is not skipped. The loop stops there
      // and a later poll tries again from last_in_order, so order is kept.
      if (!envelope || wire_int(*envelope, "sequence", 0) != next) break;
      deliver_game_envelope(id, *envelope);
      ++next;
    }
  }
}

// Reads each member's newest critical message directly, so that a gap in the ordered channel
// cannot hold it up. Ids are copied first here too, as handlers may change the member list.
void SteamMultiplayerService::poll_critical_game_messages() {
  std::vector<SteamId> ids;
  for (const LobbyMember& m : members) {
    if (m.steam_id != local_id_ && m.steam_id > 0) ids.push_back(m.steam_id);
  }
  for (SteamId id : ids) {
    if (!is_in_lobby()) return;
    if (!game_sender_allowed(id)) continue;
    const std::string text = get_member_data(id, "game_critical_msg");
    if (text.empty()) continue;
    const std::optional<Value> envelope = decode_wire_message(text, MAX_DATA_VALUE_BYTES);
    if (!envelope) continue;
    const int64_t sequence = wire_int(*envelope, "sequence", 0);
    // Only a sequence above the highest one already handed on counts as new, so the same stored
    // text is not emitted again on every poll.
    if (sequence <= 0 || sequence <= receiving_[id].highest_critical) continue;
    auto payload = envelope->find("payload");
    if (payload == envelope->end() || !payload->is_object() || !is_critical_game_payload(*payload)) continue;
    // last_in_order is left alone. If it is 10 and this message is 14, then 11 to 13 still go out
    // in their turn, and 14 is passed over silently when the order reaches it.
    emit_game_envelope(id, sequence, *payload);
  }
}

// --- Card-commit snapshots -----------------------------------------------------------------------

bool SteamMultiplayerService::publish_card_commit_snapshot(const Value& payload) {
  // Only the host writes snapshots, and readers look for them only in the lobby owner's member
  // data.
  if (!is_in_lobby() || !is_host() || !payload.is_object() || wire_text(payload, "kind") != "card_commit")
    return false;
  const int64_t owner = wire_int(payload, "owner_id", 0);
  const int64_t request = wire_int(payload, "request_id", 0);
  if (owner <= 0 || request <= 0) return false;
  const int64_t combat = wire_int(payload, "combat_id", -1);
  // Snapshots never go backwards: combat is compared first, then request. Over a stored (3, 7),
  // both (2, 9) and (3, 6) are refused, while (3, 7) and (4, 1) are written. If nothing readable
  // is stored, there is nothing to compare and the write goes ahead.
  if (const std::optional<SnapshotOrder> stored = stored_snapshot_order(owner)) {
    if (stored->combat > combat) return false;
    if (stored->combat == combat && stored->request > request) return false;
  }
  std::string text = encode_wire_message(payload);
  if (text.size() > MAX_DATA_VALUE_BYTES) return false;
  if (!set_member_data(card_commit_snapshot_key(owner), text)) return false;
  // Remembered only after the write succeeded, so the kept text never stands for a snapshot that
  // was refused.
  published_snapshots_[owner] = PublishedSnapshot{std::move(text), {combat, request}};
  return true;
}

std::optional<SteamMultiplayerService::SnapshotOrder> SteamMultiplayerService::stored_snapshot_order(
    SteamId owner_id) const {
  if (!is_in_lobby() || lobby_owner_id <= 0 || owner_id <= 0 || !sender_passed(lobby_owner_id))
    return std::nullopt;
  const std::string text = get_member_data(lobby_owner_id, card_commit_snapshot_key(owner_id));
  // The text this member wrote last reads as it was written: its numbers are kept beside it.
  if (auto kept = published_snapshots_.find(owner_id);
      kept != published_snapshots_.end() && kept->second.text == text)
    return kept->second.order;
  const std::optional<Value> snapshot = decode_wire_message(text, MAX_DATA_VALUE_BYTES);
  if (!snapshot || wire_text(*snapshot, "kind") != "card_commit" ||
      wire_int(*snapshot, "owner_id", 0) != owner_id)
    return std::nullopt;
  // A missing combat_id reads as -1, the same default publishing uses, so the two compare alike.
  return SnapshotOrder{wire_int(*snapshot, "combat_id", -1), wire_int(*snapshot, "request_id", 0)};
}

// Returns an empty object whenever there is no usable snapshot. The owner inside the text must
// match the one asked for, so a snapshot stored under the wrong key is not accepted.
Value SteamMultiplayerService::card_commit_snapshot(SteamId owner_id) const {
  if (!is_in_lobby() || lobby_owner_id <= 0 || owner_id <= 0) return Value::object();
  // Only an owner this member follows speaks for the room.
  if (!sender_passed(lobby_owner_id)) return Value::object();
  const std::string text = get_member_data(lobby_owner_id, card_commit_snapshot_key(owner_id));
  const std::optional<Value> snapshot = decode_wire_message(text, MAX_DATA_VALUE_BYTES);
  if (!snapshot || wire_text(*snapshot, "kind") != "card_commit" ||
      wire_int(*snapshot, "owner_id", 0) != owner_id)
    return Value::object();
  return *snapshot;
}

// --- Latency -------------------------------------------------------------------------------------

bool SteamMultiplayerService::send_latency_probe() {
  // With fewer than two members there is nobody to answer.
  if (!is_in_lobby() || members.size() < 2) return false;
  const uint64_t now = ticks_msec();
  const int64_t nonce = ++ping_nonce_counter_;
  // The send time stays on this side and only the nonce travels, so the round trip is measured on
  // one clock and members' clocks need not agree.
  ping_sent_at_[nonce] = now;
  prune_old_latency_probes(now);
  Value ping = Value::object();
  ping["type"] = "latency_ping";
  ping["nonce"] = nonce;
  return send_control_message(ping);
}

void SteamMultiplayerService::prune_old_latency_probes(uint64_t now) {
  // The times are unsigned, so subtracting the window from a smaller value would wrap to a huge
  // cutoff and discard every probe.
  if (now < LATENCY_STALE_MSEC) return;
  const uint64_t cutoff = now - LATENCY_STALE_MSEC;
  for (auto it = ping_sent_at_.begin(); it != ping_sent_at_.end();)
    it = it->second < cutoff ? ping_sent_at_.erase(it) : std::next(it);
}

void SteamMultiplayerService::accept_latency_ping(SteamId sender, const Value& message) {
  if (sender == local_id_ || !has_member(sender)) return;
  const int64_t nonce = wire_int(message, "nonce", 0);
  if (nonce <= 0) return;
  Value pong = Value::object();
  pong["type"] = "latency_pong";
  pong["nonce"] = nonce;
  // Control messages carry no recipient of their own, so the pong names the member whose ping it
  // answers; the others ignore it by this field.
  pong["target_id"] = sender;
  send_control_message(pong);
}

void SteamMultiplayerService::accept_latency_pong(SteamId sender, const Value& message) {
  if (sender == local_id_ || !has_member(sender)) return;
  if (wire_int(message, "target_id", 0) != local_id_) return;
  auto it = ping_sent_at_.find(wire_int(message, "nonce", 0));
  // An unknown nonce belongs to a probe that was pruned or reset. A matched entry is not erased,
  // because every other member answers the same nonce.
  if (it == ping_sent_at_.end()) return;
  const uint64_t now = ticks_msec();
  const int64_t elapsed = now >= it->second ? static_cast<int64_t>(now - it->second) : 0;
  const int64_t ms = std::clamp(elapsed, LATENCY_MIN_MS, LATENCY_MAX_MS);
  latency_ms_[sender] = ms;
  latency_measured_at_[sender] = now;
  latency_updated.emit(sender, ms);
}

void SteamMultiplayerService::expire_stale_latencies() {
  const uint64_t now = ticks_msec();
  if (now < LATENCY_STALE_MSEC) return;
  const uint64_t cutoff = now - LATENCY_STALE_MSEC;
  std::vector<SteamId> stale;
  for (const auto& [id, at] : latency_measured_at_) {
    auto ms = latency_ms_.find(id);
    // A value of -1 means unknown. Skipping entries that already have it makes the signal fire
    // once when a member goes quiet, not on every frame.
    if (at < cutoff && ms != latency_ms_.end() && ms->second != -1) stale.push_back(id);
  }
  // Emitting happens after the scan, so a handler that changes the latency maps cannot upset the
  // loop over them.
  for (SteamId id : stale) {
    latency_ms_[id] = -1;
    latency_updated.emit(id, -1);
  }
}

int64_t SteamMultiplayerService::latency_for_member(SteamId member) const {
  if (member == local_id_ && local_id_ != 0) return 0;
  auto it = latency_ms_.find(member);
  return it == latency_ms_.end() ? -1 : it->second;
}

// A guest sees its latency to the lobby owner; the host sees the worst of its guests. Values of
// 40, 90 and -1 give 90, and -1 is returned only when no guest has been measured.
int64_t SteamMultiplayerService::primary_latency_ms() const {
  if (!is_in_lobby()) return -1;
  if (!is_host()) return latency_for_member(lobby_owner_id);
  int64_t highest = -1;
  for (const LobbyMember& m : members) {
    if (m.steam_id == local_id_) continue;
    highest = std::max(highest, latency_for_member(m.steam_id));
  }
  return highest;
}

// --- Chat ----------------------------------------------------------------------------------------

std::string SteamMultiplayerService::sanitize_chat_text(std::string_view raw) {
  // Repair comes first, so that the length check and the cut below work on well-formed characters.
  std::string text = repair_utf8(raw);
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  text = trim_blanks(text);
  // The limit counts characters, not bytes. The cut may leave a blank at the end, hence the second
  // trim.
  if (utf8_length(text) > MAX_CHAT_TEXT_LENGTH) text = trim_blanks(utf8_prefix(text, MAX_CHAT_TEXT_LENGTH));
  return text;
}

bool SteamMultiplayerService::send_chat_message(std::string_view raw) {
  if (!is_in_lobby() || private_auth_state == "pending" || private_auth_state == "rejected") return false;
  const std::string text = sanitize_chat_text(raw);
  if (text.empty()) return false;
  Value message = Value::object();
  message["type"] = "chat";
  message["text"] = text;
  return send_control_message(message);
}

void SteamMultiplayerService::accept_chat_message(SteamId sender, const Value& message) {
  if (sender != local_id_ && (!has_member(sender) || !sender_passed(sender))) {
    log_debug("co-op: a chat line of {} who may not speak here; dropped", sender);
    return;
  }
  // The text is cleaned again on arrival, since nothing guarantees that the sender applied the
  // same rules.
  const std::string text = sanitize_chat_text(wire_text(message, "text"));
  if (text.empty()) return;
  chat_message_received.emit(sender, text);
}

// --- Cursors -------------------------------------------------------------------------------------

void SteamMultiplayerService::set_hovered_card(const Value& card) {
  const Value next = card.is_object() ? card : Value::object();
  if (next == local_hovered_card) return;
  local_hovered_card = next;
  ++hovered_card_revision;
}

// The same test guards both sending and receiving. The host of a private lobby additionally needs
// an explicit true mark for the member; no mark counts as not passed.
bool SteamMultiplayerService::cursor_peer_allowed(SteamId member) const {
  if (!is_in_lobby() || member <= 0 || member == local_id_ || !has_member(member)) return false;
  if (private_auth_state == "pending" || private_auth_state == "rejected") return false;
  if (is_host() && is_private_lobby()) {
    auto it = pass_marks_.find(member);
    if (it == pass_marks_.end() || !it->second) return false;
  }
  return sender_passed(member);
}

void SteamMultiplayerService::send_cursor_position(Vec2 position, bool shown) {
  if (!is_in_lobby() || !api_ || !api_->offers(SteamFeature::peer_to_peer)) return;
  Value packet = Value::object();
  packet["lobby"] = std::to_string(lobby_id);
  // Packets are sent unreliably and may be lost or overtaken. The rising number lets a receiver
  // discard older ones, and a gap does no harm because each packet carries the full state.
  packet["seq"] = ++cursor_counter_;
  packet["x"] = static_cast<double>(position.x);
  packet["y"] = static_cast<double>(position.y);
  packet["shown"] = shown;
  packet["hover"] = shown ? local_hovered_card : Value::object();
  const std::string bytes = encode_wire_message(packet);
  for (const LobbyMember& m : members) {
    if (cursor_peer_allowed(m.steam_id))
      api_->send_p2p_packet(m.steam_id, bytes, P2P_UNRELIABLE, CURSOR_CHANNEL);
  }
}

void SteamMultiplayerService::poll_cursor_packets() {
  if (!api_ || !api_->offers(SteamFeature::peer_to_peer)) return;
  // The cap limits the work of one frame, so a flood of packets cannot stall it. A handler may
  // leave the lobby, so that is checked on each round.
  for (int i = 0; i < CURSOR_PACKETS_PER_FRAME && is_in_lobby(); ++i) {
    uint32_t size = 0;
    if (!api_->is_p2p_packet_available(&size, CURSOR_CHANNEL)) return;
    std::string data;
    SteamId sender = 0;
    // One byte more than the limit is requested, so an oversized packet shows up as too long
    // instead of passing as a complete one cut to size.
    if (!api_->read_p2p_packet(data, CURSOR_PACKET_MAX_BYTES + 1, &sender, CURSOR_CHANNEL)) return;
    if (size > CURSOR_PACKET_MAX_BYTES || data.size() > CURSOR_PACKET_MAX_BYTES) {
      log_debug("co-op: an oversized cursor packet of {}; dropped", sender);
      continue;
    }
    if (!cursor_peer_allowed(sender)) continue;
    const std::optional<Value> packet = decode_wire_message(data, CURSOR_PACKET_MAX_BYTES);
    if (!packet) {
      log_debug("co-op: a cursor packet of {} did not decode; dropped", sender);
      continue;
    }
    accept_cursor_packet(sender, *packet);
  }
}

void SteamMultiplayerService::accept_cursor_packet(SteamId sender, const Value& packet) {
  if (!cursor_peer_allowed(sender)) return;
  auto lobby = packet.find("lobby");
  if (lobby == packet.end() || !lobby->is_string() || lobby->get<std::string>() != std::to_string(lobby_id))
    return;
  const int64_t seq = wire_int(packet, "seq", 0);
  auto last = cursor_seq_.find(sender);
  // A missing sequence reads as 0 and is dropped even from a new sender, as numbers start at 1.
  if (seq <= (last == cursor_seq_.end() ? 0 : last->second)) return;
  auto x = packet.find("x");
  auto y = packet.find("y");
  if (x == packet.end() || y == packet.end() || !x->is_number() || !y->is_number()) return;
  const double px = x->get<double>(), py = y->get<double>();
  // Positions are fractions from 0 to 1. The finite check is needed because NaN makes every
  // comparison false and would slip through the range tests.
  if (!std::isfinite(px) || !std::isfinite(py) || px < 0.0 || px > 1.0 || py < 0.0 || py > 1.0) return;
  // Recorded only once the position has passed, so a rejected packet does not use up its number.
  cursor_seq_[sender] = seq;
  const bool shown = wire_bool(packet, "shown", false);
  cursor_received.emit(sender, Vec2(static_cast<float>(px), static_cast<float>(py)), shown);
  // The empty card is emitted as well: it tells listeners to clear the last one when the cursor is
  // hidden, nothing is hovered or the id is too long.
  Value card = Value::object();
  auto hover = packet.find("hover");
  if (shown && hover != packet.end() && hover->is_object()) {
    const Value* id = nullptr;
    auto id_it = hover->find("id");
    if (id_it != hover->end()) id = &*id_it;
    const std::string id_text = id && id->is_string() ? id->get<std::string>() : std::string();
    if (utf8_length(id_text) <= HOVERED_CARD_ID_MAX_CHARS) {
      // Only the cost is adjusted; the other fields pass on as received. A cost of 500 becomes 99,
      // and an unreadable one becomes -1.
      card = *hover;
      // The cost is shown on the teammate's card: a sane range only.
      if (card.contains("cost")) card["cost"] = std::clamp<int64_t>(wire_int(card, "cost", -1), -1, 99);
    }
  }
  hovered_card_received.emit(sender, card);
}

}  // namespace qv
