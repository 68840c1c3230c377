/*
 * Runs the co-op lobby from creation, search or join through the password check to the start of
 * the game. Calls go out through SteamApi and their answers return as callbacks, which update the
 * lobby fields, rebuild the member list and emit signals that install() connects to the game.
 * Owner and member data kept by the backend are the shared truth; the fields here are a local
 * reading of them. Timers are not cancelled: each carries a generation number and does nothing
 * once that number has moved on. reset_lobby() is the common way back to idle.
 */
#include <algorithm>
#include <cctype>
#include <functional>
#include <sstream>
#include <utility>

#include "core/localization.h"
#include "core/log.h"
#include "core/rng.h"
#include "core/utf8.h"
#include "game/game.h"
#include "online/coop_auth.h"
#include "online/steam_multiplayer_service.h"
#include "online/steam_service.h"
#include "online/teammate_cursors.h"
#include "online/wire_encoding.h"
#include "platform/clock.h"
#include "platform/scene_tree.h"
#include "platform/timer.h"

namespace qv {

namespace {

// Messages are sent out as this source text. The two with %d are passed through localized() first
// and filled afterwards, because the translation is asked for with the unfilled text.
constexpr std::string_view TEXT_STEAM_UNAVAILABLE = "Steam当前不可用";
constexpr std::string_view TEXT_STEAM_READY = "Steam联机已就绪";
constexpr std::string_view TEXT_PASSWORD_TOO_SHORT = "私人房间密码至少需要%d位";
constexpr std::string_view TEXT_CREATE_FAILED = "创建Steam房间失败";
constexpr std::string_view TEXT_NO_SEARCH = "当前Steam插件不支持大厅搜索";
constexpr std::string_view TEXT_BAD_CODE = "请输入有效的房间号和密码";
constexpr std::string_view TEXT_NO_PRIVATE_ROOM = "找不到该私人房间";
constexpr std::string_view TEXT_VERSION_INCOMPATIBLE = "房间版本与当前游戏不兼容";
constexpr std::string_view TEXT_CANNOT_JOIN = "无法加入Steam房间";
constexpr std::string_view TEXT_JOIN_TIMEOUT = "加入好友房间超时，请确认房主仍在房间中后重试";
constexpr std::string_view TEXT_NEED_PASSWORD = "请输入私人房间密码";
constexpr std::string_view TEXT_AUTH_TIMEOUT = "私人房间密码验证超时";
constexpr std::string_view TEXT_WRONG_PASSWORD = "私人房间密码错误";
constexpr std::string_view TEXT_CREATE_FIRST = "请先创建Steam房间";
constexpr std::string_view TEXT_ALREADY_STARTED = "本局已经开始，暂时无法邀请新队员";
constexpr std::string_view TEXT_INVITE_FAILED = "Steam邀请发送失败";
constexpr std::string_view TEXT_VERSION_MISMATCH = "玩家游戏版本不同，无法开始游戏";
constexpr std::string_view TEXT_VERSION_PENDING = "正在校验玩家游戏版本，请稍候";
constexpr std::string_view TEXT_NOT_READY = "需至少两名成员且所有人准备";
constexpr std::string_view TEXT_LEFT = "已离开Steam房间";
constexpr std::string_view TEXT_SEARCH_TIMEOUT = "大厅搜索超时，请稍后重试";
constexpr std::string_view TEXT_UNCHECKED_OWNER = "新房主未通过密码验证，已离开房间";
constexpr std::string_view TEXT_JOIN_ERROR_NUMBERED = "无法加入Steam房间（错误 %d）";

// Written to the lobby data of each room created here, so rooms in a search list are told apart by
// code, members and difficulty and not by this name.
constexpr std::string_view ROOM_NAME = "澄霁书阁房间";

std::string digits(int64_t n) {
  return std::to_string(n);
}

// Replaces the first %d and leaves a text without one as it is, so a translation that drops the
// placeholder still gives a usable message.
std::string fill_number(const std::string& format, int64_t n) {
  std::string out = format;
  const size_t at = out.find("%d");
  if (at != std::string::npos) out.replace(at, 2, digits(n));
  return out;
}

// Reads the comma-separated ids of the passed-members list. Empty, unreadable and repeated entries
// are skipped and the order is kept: "5,7,,5,x" gives 5 and 7.
std::vector<SteamId> parse_id_list(std::string_view text) {
  std::vector<SteamId> out;
  std::string item;
  std::stringstream in{std::string(text)};
  while (std::getline(in, item, ',')) {
    Value rec = Value::object();
    rec["id"] = item;
    const int64_t id = wire_int(rec, "id", 0);
    if (id > 0 && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  }
  return out;
}

// Natural, case-insensitive order: digit runs compare by value.
bool natural_less(const std::string& a, const std::string& b) {
  // The two positions move separately, because equal numbers may have different lengths: after
  // "007" and "7" one has moved by three and the other by one.
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    if (std::isdigit(ca) && std::isdigit(cb)) {
      size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      // Digit runs are compared as text without leading zeros, the longer one being the larger
      // number, so a run of any length cannot overflow. "room 2" comes before "room 10" because 1
      // digit is less than 2.
      std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
      // For a run of zeros the search returns npos, and the minimum then erases the whole run. "0"
      // and "00" both become empty and count as equal.
      na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
      nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
      continue;
    }
    // Case is folded one byte at a time, so characters of several bytes are ordered by their
    // bytes.
    const int la = std::tolower(ca), lb = std::tolower(cb);
    if (la != lb) return la < lb;
    ++i;
    ++j;
  }
  // Reached when one name has run out; the one with less left comes first. Two equal names give
  // false both ways, as a sort needs.
  return (a.size() - i) < (b.size() - j);
}

}  // namespace

// Builds the member record that travels in the start message. member_snapshot_matches_lobby()
// reads steam_id back from it and version_status_for_members() reads ready, so a renamed key would
// make guests refuse the start.
Value lobby_member_to_value(const LobbyMember& m) {
  Value v = Value::object();
  v["steam_id"] = m.steam_id;
  v["name"] = m.name;
  v["is_owner"] = m.is_owner;
  v["is_local"] = m.is_local;
  v["ready"] = m.ready;
  v["game_version"] = m.game_version;
  v["character"] = m.character;
  v["floor"] = m.floor;
  v["hp"] = m.hp;
  v["max_hp"] = m.max_hp;
  v["block"] = m.block;
  v["screen"] = m.screen;
  v["turn_ready"] = m.turn_ready;
  v["defeated"] = m.defeated;
  return v;
}

// The ids accepted from member data, which other clients write. "witch" has to stay in the list,
// since it is the fallback wherever an id is not found here.
const std::vector<std::string>& SteamMultiplayerService::VALID_CHARACTERS() {
  static const std::vector<std::string> ids = {"witch",       "priest",     "ninja",      "merchant",
                                               "swordsman",   "musketeer",  "clockmaker", "chessmaster",
                                               "tomb_raider", "astrologer", "musician"};
  return ids;
}

namespace {
bool valid_character(std::string_view id) {
  const auto& ids = SteamMultiplayerService::VALID_CHARACTERS();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}
}  // namespace

SteamMultiplayerService::SteamMultiplayerService(const Distribution& distribution,
                                                 const ProjectSettings& settings, SteamService* steam)
    : Node("SteamMultiplayerService"),
      multiplayer_enabled_(distribution.MULTIPLAYER_ENABLED),
      settings_(settings),
      steam_(steam) {
  // No frames until start_service() turns them on, which it does just in a build with multiplayer.
  set_process(false);
}

SteamMultiplayerService::~SteamMultiplayerService() = default;

// Null until start_service() has made the child, and in a build without multiplayer.
TeammateCursors* SteamMultiplayerService::teammate_cursors() const {
  return teammate_cursors_.get();
}

// --- Start-up ----------------------------------------------------------------------------------

void SteamMultiplayerService::enter_tree() {
  start_service();
}

void SteamMultiplayerService::start_service() {
  // 1
  if (!multiplayer_enabled_) {
    set_process(false);
    return;
  }
  // 2
  set_process_mode(ProcessMode::always);
  // Frames run even while no backend is there; process() returns early until configure_backend()
  // has set api_.
  set_process(true);
  // The check keeps a second entry into the tree from making a second child.
  if (!teammate_cursors_.is_valid()) teammate_cursors_ = make_child<TeammateCursors>(*this);
  // 3
  if (steam_ && steam_->initialized()) {
    configure_backend(steam_->api(), steam_->steam_id, steam_->persona_name);
    return;
  }
  // The platform is not up yet, so the service waits for its signal. The current message is
  // reported right after connecting, so the interface has a reason to show meanwhile.
  if (steam_) {
    steam_->initialization_completed.connect(
        this, "_on_steam_initialization_completed", [this](bool success, std::string message) {
          if (success) {
            configure_backend(steam_->api(), steam_->steam_id, steam_->persona_name);
          } else {
            set_availability(false, message);
          }
        });
    set_availability(false, steam_->initialization_message());
  } else {
    set_availability(false, std::string(TEXT_STEAM_UNAVAILABLE));
  }
}

// Takes over the backend and the local identity. A null backend leaves the service unavailable,
// and the queries that test api_ then answer with empty values.
void SteamMultiplayerService::configure_backend(SteamApi* api, SteamId id, std::string persona) {
  api_ = api;
  local_id_ = id;
  persona_name_ = std::move(persona);
  if (!api_) {
    set_availability(false, std::string(TEXT_STEAM_UNAVAILABLE));
    return;
  }
  // Listeners come before the availability signal, so a handler that creates or joins a lobby at
  // once will have its answer heard.
  bind_steam_callbacks();
  set_availability(true, std::string(TEXT_STEAM_READY));
  // The launch parameters are looked at after the first successful configuration and not after
  // later ones. The join is deferred, so it starts outside this call.
  if (!configured_once_) {
    configured_once_ = true;
    call_deferred([this] { join_lobby_from_launch_parameters(); });
  }
}

void SteamMultiplayerService::bind_steam_callbacks() {
  auto bind = [this]<class T>(void (SteamMultiplayerService::*handler)(const T&)) {
    // A kind that already has its listener, or that the backend does not offer, is passed over.
    // This makes a second configuration with the same backend harmless to the listeners already
    // there.
    if (!api_->is_listening(callback_index<T>()) && api_->offers(callback_feature(callback_index<T>()))) {
      api_->listen<T>([this, handler](const T& cb) { (this->*handler)(cb); });
    }
  };
  bind(&SteamMultiplayerService::on_p2p_session_request);
  bind(&SteamMultiplayerService::on_join_requested);
  bind(&SteamMultiplayerService::on_lobby_created);
  bind(&SteamMultiplayerService::on_lobby_enter);
  bind(&SteamMultiplayerService::on_lobby_chat_update);
  bind(&SteamMultiplayerService::on_lobby_data_update);
  bind(&SteamMultiplayerService::on_lobby_chat_msg);
  bind(&SteamMultiplayerService::on_lobby_kicked);
  bind(&SteamMultiplayerService::on_lobby_match_list);
}

void SteamMultiplayerService::set_availability(bool value, const std::string& message) {
  available = value;
  availability_changed.emit(value, message);
}

void SteamMultiplayerService::report_error(const std::string& message) {
  lobby_error.emit(message);
}

void SteamMultiplayerService::set_lobby_state(const std::string& state) {
  // A repeated state emits nothing, so handlers run on real changes. reset_lobby(false) relies on
  // this when it sets the field directly.
  if (lobby_state == state) return;
  lobby_state = state;
  lobby_state_changed.emit(state);
}

std::string SteamMultiplayerService::localized(std::string_view source) const {
  // Before install() has set game_ there are no settings to ask, and the language is that of the
  // source texts.
  return Localization::text(source, game_ ? std::string_view(game_->settings.language) : "zh_CN");
}

// Runs a function once after real time has passed. There is no handle to cancel it, so callers
// capture a generation number and compare it when the timer fires. Outside the tree nothing is
// scheduled.
void SteamMultiplayerService::after_seconds(double seconds, std::function<void()> fn) {
  SceneTree* tree = get_tree();
  if (!tree) return;
  TimerOptions opts;
  opts.kind = TimeKind::real;
  opts.owner = this;
  auto timer = tree->create_timer(seconds, opts);
  timer->timeout.connect(std::move(fn));
}

// --- Queries -----------------------------------------------------------------------------------

bool SteamMultiplayerService::has_member(SteamId id) const {
  return std::any_of(members.begin(), members.end(), [&](const LobbyMember& m) { return m.steam_id == id; });
}

std::string SteamMultiplayerService::current_game_version() const {
  const std::string v = trim_blanks(settings_.version);
  // A project version that is blank after trimming falls back to GAME_VERSION, so the version
  // comparisons have a text to work with.
  return v.empty() ? std::string(GAME_VERSION) : v;
}

bool SteamMultiplayerService::is_private_lobby() const {
  // Read from the lobby data each time and not remembered, so the answer is false until that data
  // has arrived. Code that creates a room has to write private_room before it calls anything that
  // asks this.
  return is_in_lobby() && get_lobby_data("private_room") == "1";
}

int64_t SteamMultiplayerService::lobby_difficulty() const {
  // wire_int() reads a field of a record, so the text is wrapped in one. Missing or unreadable
  // text gives 0, and a number outside the range is pulled to its nearest end.
  Value rec = Value::object();
  rec["d"] = get_lobby_data("difficulty");
  return std::clamp<int64_t>(wire_int(rec, "d", 0), 0, MAX_DIFFICULTY);
}

std::string SteamMultiplayerService::selected_local_character() {
  // The lobby's copy wins over the local field and refreshes it. With no valid id there, as
  // outside a lobby, the last local choice is returned.
  const std::string c = get_member_data(local_id_, "character");
  if (valid_character(c)) {
    local_character = c;
    return c;
  }
  return local_character;
}

bool SteamMultiplayerService::all_members_ready() const {
  // The size is tested as well, because all_of() is true for an empty list and a lone host would
  // count as a ready party.
  return members.size() >= 2 &&
         std::all_of(members.begin(), members.end(), [](const LobbyMember& m) { return m.ready; });
}

// Judged from the host's marks. A member without a mark counts as not passed, so one who has just
// entered blocks the start until the check is done. A public room needs no marks.
bool SteamMultiplayerService::all_members_authenticated() const {
  if (!is_private_lobby()) return true;
  for (const LobbyMember& m : members) {
    if (m.steam_id == local_id_) continue;
    auto it = pass_marks_.find(m.steam_id);
    if (it == pass_marks_.end() || !it->second) return false;
  }
  return true;
}

namespace {

// The party's version verdict over its entries: each gives its version text and ready flag, or
// nothing when it is no record.
struct VersionEntry {
  bool record = true;
  std::string version;
  bool ready = false;
};

std::string version_status_of(const std::string& own, size_t count,
                              const std::function<VersionEntry(size_t)>& entry_at) {
  // An empty party is unknown and not a match, so a start is not approved before the members have
  // been read.
  if (count == 0) return "unknown";
  bool unknown = false;
  for (size_t i = 0; i < count; ++i) {
    const VersionEntry entry = entry_at(i);
    if (!entry.record) {
      // An entry that is no record leaves the verdict open, and the loop goes on, because a later
      // mismatch outweighs an unknown.
      unknown = true;
      continue;
    }
    const std::string version = trim_blanks(entry.version);
    if (version.empty()) {
      // set_local_ready() writes the version before the ready flag, so a ready member without a
      // version is not merely late and counts as a mismatch.
      if (entry.ready) return "mismatch";
      unknown = true;
      continue;
    }
    if (version != own) return "mismatch";
  }
  // With own version "1.2", entries "1.2" and a blank one that is not ready give "unknown"; a
  // third entry "1.3" would have returned "mismatch" above.
  return unknown ? "unknown" : "match";
}

}  // namespace

std::string SteamMultiplayerService::version_status_for_members(const Value& list) const {
  // Judges the list from a start message, which another client wrote, so its shape is tested
  // before its fields are read.
  if (!list.is_array()) return "unknown";
  return version_status_of(current_game_version(), list.size(), [&list](size_t i) {
    const Value& entry = list[i];
    if (!entry.is_object()) return VersionEntry{.record = false};
    return VersionEntry{.version = wire_text(entry, GAME_VERSION_KEY),
                        .ready = wire_bool(entry, "ready", false)};
  });
}

std::string SteamMultiplayerService::game_version_status() const {
  // The members' own fields, as their records would give them.
  return version_status_of(current_game_version(), members.size(), [this](size_t i) {
    return VersionEntry{.version = members[i].game_version, .ready = members[i].ready};
  });
}

std::string SteamMultiplayerService::game_version_error_message() const {
  // Whatever is not a mismatch gets the pending text, so the caller asks for this just after a
  // status other than "match".
  return std::string(game_version_status() == "mismatch" ? TEXT_VERSION_MISMATCH : TEXT_VERSION_PENDING);
}

// Tells whether a start message names exactly the members this client sees: two or three entries,
// no strangers, nobody missing, with the local user and the owner among them.
bool SteamMultiplayerService::member_snapshot_matches_lobby(const Value& list) const {
  if (!list.is_array() || list.size() < 2 || list.size() > 3) return false;
  std::vector<SteamId> ids;
  if (is_in_lobby() && api_) {
    // The backend is asked directly, because the members field is just as fresh as the last
    // refresh_members().
    const int n = api_->get_num_lobby_members(lobby_id);
    for (int i = 0; i < n; ++i) ids.push_back(api_->get_lobby_member_by_index(lobby_id, i));
  } else {
    for (const LobbyMember& m : members) ids.push_back(m.steam_id);
  }
  if (ids.size() != list.size()) return false;
  for (SteamId id : ids) {
    if (id <= 0) return false;
  }
  auto among = [&](SteamId id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  if (!among(local_id_) || !among(lobby_owner_id)) return false;
  std::set<SteamId> named;
  for (const Value& entry : list) {
    if (!entry.is_object()) return false;
    const SteamId id = wire_int(entry, "steam_id", 0);
    if (id <= 0 || !among(id)) return false;
    named.insert(id);
  }
  // The set removes repeated ids. In a lobby of A and B the list A, A passes the size test and
  // each lookup, but names one member and is refused here.
  return named.size() == ids.size();
}

bool SteamMultiplayerService::can_start_game() const {
  // The last gate before a start. start_lobby_game() refreshes the members first, since these
  // tests read the local records and marks.
  return is_host() && !game_started && members.size() >= 2 && members.size() <= 3 &&
         all_members_authenticated() && all_members_version_compatible() && all_members_ready();
}

bool SteamMultiplayerService::all_members_at_screen(std::string_view screen, int64_t floor) const {
  if (members.empty()) return false;
  // Before the start a lone member does not count as a gathered party. Once the game runs, one
  // member left behind can still go on alone.
  if (!game_started && members.size() < 2) return false;
  return std::all_of(members.begin(), members.end(),
                     [&](const LobbyMember& m) { return m.screen == screen && m.floor == floor; });
}

std::string SteamMultiplayerService::get_lobby_data(std::string_view key) const {
  // Outside a lobby the answer is an empty text, the same as for a key that is not set, so callers
  // treat both as missing.
  if (!is_in_lobby() || !api_) return {};
  return api_->get_lobby_data(lobby_id, key);
}

std::string SteamMultiplayerService::get_member_data(SteamId id, std::string_view key) const {
  if (!is_in_lobby() || !api_) return {};
  return api_->get_lobby_member_data(lobby_id, id, key);
}

bool SteamMultiplayerService::set_lobby_data(std::string_view key, std::string_view value) {
  if (!is_in_lobby() || !api_) return false;
  return api_->set_lobby_data(lobby_id, key, value);
}

bool SteamMultiplayerService::set_member_data(std::string_view key, std::string_view value) {
  if (!is_in_lobby() || !api_) return false;
  return api_->set_lobby_member_data(lobby_id, key, value);
}

bool SteamMultiplayerService::set_member_data_values(
    const std::vector<std::pair<std::string, std::string>>& values) {
  if (!is_in_lobby() || !api_) return false;
  return api_->set_lobby_member_data_values(lobby_id, values);
}

// Tells whether an owner may lead this client in a private room: someone on the last
// passed-members list. The list is the one taken earlier, so a new owner cannot approve itself by
// writing a fresh one.
bool SteamMultiplayerService::owner_followed(SteamId owner) const {
  if (!is_private_lobby() || owner == local_id_) return true;
  if (!passed_seen_) return true;  // the creator, before its first list reached us
  return std::find(followed_passed_.begin(), followed_passed_.end(), owner) != followed_passed_.end();
}

bool SteamMultiplayerService::sender_passed(SteamId sender) const {
  if (!is_private_lobby() || sender == local_id_) return true;
  if (std::find(followed_passed_.begin(), followed_passed_.end(), sender) != followed_passed_.end())
    return true;
  // Stricter than owner_followed(): before the first list arrives just the current owner is
  // accepted, not any sender.
  return sender == lobby_owner_id && !passed_seen_;
}

// --- Room codes and launch tokens ----------------------------------------------------------------

std::string SteamMultiplayerService::generate_room_code() const {
  // Clock ticks are mixed with the low 31 bits of the local id, so two hosts with the same tick
  // count usually get different codes.
  const uint64_t mixed = ticks_usec() ^ (static_cast<uint64_t>(local_id_) & 2147483647ULL);
  uint64_t code = mixed % 1000000ULL;
  // Keeps the code at six digits without leading zeros: 42 becomes 100042, while 654321 stays. The
  // result lies between 100000 and 999999.
  if (code < 100000) code += 100000;
  return std::to_string(code);
}

// Brings a typed code and a stored one to the same form by dropping blanks and raising letters, so
// " 12 34ab" becomes "1234AB". Both sides of a comparison have to pass through here.
std::string SteamMultiplayerService::normalize_room_code(std::string_view text) {
  std::string out;
  for (char c : trim_blanks(text)) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

// Finds the lobby id in launch tokens, written as two tokens "+connect_lobby 123" or as one
// "+connect_lobby=123", with quotes allowed around a token. Gives 0 when there is none or its
// number cannot be read.
SteamId SteamMultiplayerService::extract_lobby_id_from_launch_tokens(const std::vector<std::string>& tokens) {
  auto clean = [](std::string_view t) {
    std::string s = trim_blanks(t);
    if (!s.empty() && s.front() == '"') s.erase(0, 1);
    if (!s.empty() && s.back() == '"') s.pop_back();
    return s;
  };
  auto read = [](const std::string& text) -> SteamId {
    Value rec = Value::object();
    rec["id"] = trim_blanks(text);
    return wire_int(rec, "id", 0);
  };
  constexpr std::string_view FLAG = "+connect_lobby";
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string t = clean(tokens[i]);
    if (t == FLAG) {
      // The first flag with a value decides, even when that value reads as 0. A flag in last place
      // has no value and is passed over.
      if (i + 1 < tokens.size()) return read(clean(tokens[i + 1]));
      continue;
    }
    if (t.rfind(std::string(FLAG) + "=", 0) == 0) return read(t.substr(FLAG.size() + 1));
  }
  return 0;
}

void SteamMultiplayerService::join_lobby_from_launch_parameters() {
  if (launch_read_) return;
  // Set before the parsing, so the same launch request is not followed twice, for instance after
  // the player has left that lobby.
  launch_read_ = true;
  std::vector<std::string> tokens = launch_tokens_;
  // The backend's command line is added after the process tokens, so a lobby named in those is
  // found first.
  if (api_ && api_->offers(SteamFeature::launch_command_line)) {
    std::istringstream line(api_->get_launch_command_line());
    std::string piece;
    while (line >> piece) tokens.push_back(piece);
  }
  const SteamId id = extract_lobby_id_from_launch_tokens(tokens);
  if (id <= 0) return;
  // The tokens name a lobby but no friend, so the inviter is reported as 0.
  invite_received.emit(0, id);
  join_lobby(id);
}

// Turns an enter response into a text for the player. Responses without a text of their own, such
// as ENTER_ERROR with 5, end in the numbered message.
std::string SteamMultiplayerService::lobby_join_failure_message(int response) const {
  switch (response) {
    case ENTER_DOESNT_EXIST:
      return "好友房间已经关闭";
    case ENTER_NOT_ALLOWED:
      return "Steam拒绝加入该好友房间";
    case ENTER_FULL:
      return "好友房间人数已满";
    case ENTER_BANNED:
      return "当前账号无法加入该房间";
    case ENTER_LIMITED:
      return "Steam受限账号无法加入该房间";
    case ENTER_MEMBER_BLOCKED_YOU:
    case ENTER_YOU_BLOCKED_MEMBER:
      return "因Steam屏蔽关系无法加入该房间";
    case ENTER_RATELIMIT_EXCEEDED:
      return "加入请求过于频繁，请稍后重试";
    default:
      return fill_number(localized(TEXT_JOIN_ERROR_NUMBERED), response);
  }
}

// --- Creating ------------------------------------------------------------------------------------

bool SteamMultiplayerService::create_lobby(LobbyType type, std::string_view password) {
  if (!available || !api_) {
    report_error(std::string(TEXT_STEAM_UNAVAILABLE));
    return false;
  }
  // A running creation or join also blocks a new one, because both wait for callbacks that are
  // told apart by lobby_state and join_target_.
  if (is_in_lobby() || lobby_state == "creating" || lobby_state == "joining") return false;
  // The invisible type is the private room and needs a password of the minimum length. This is
  // tested before the state changes, so a short password leaves the service idle.
  if (type == LOBBY_TYPE_INVISIBLE && utf8_length(password) < PRIVATE_PASSWORD_MIN_LENGTH) {
    report_error(fill_number(localized(TEXT_PASSWORD_TOO_SHORT), PRIVATE_PASSWORD_MIN_LENGTH));
    return false;
  }
  set_lobby_state("creating");
  // Cleared first, because on_lobby_created() takes a room as private when a room code is left
  // here.
  creation_room_code_.clear();
  creation_digest_.clear();
  if (type == LOBBY_TYPE_INVISIBLE) {
    creation_room_code_ = generate_room_code();
    // The code goes into the hash together with the password, so guests need the room code from
    // the lobby data to arrive at the same digest. Code and digest wait here until the lobby
    // exists.
    creation_digest_ = hash_private_password(creation_room_code_, password);
  }
  if (!api_->create_lobby(type, MAX_MEMBERS)) {
    // The reset comes before the report, so an error handler already finds the service idle and
    // may try again.
    reset_lobby(true);
    report_error(std::string(TEXT_CREATE_FAILED));
    return false;
  }
  return true;
}

void SteamMultiplayerService::on_lobby_created(const LobbyCreated& cb) {
  // The answer can come after the player has given up or started something else; the state tells
  // whether it is still wanted.
  if (lobby_state != "creating") {
    // A creation we no longer wait for: the lobby is not ours to keep.
    if (cb.result == RESULT_OK && cb.lobby > 0 && cb.lobby != lobby_id && api_) api_->leave_lobby(cb.lobby);
    return;
  }
  if (cb.result != RESULT_OK || cb.lobby <= 0) {
    reset_lobby(true);
    report_error(std::string(TEXT_CREATE_FAILED));
    return;
  }
  const bool is_private = !creation_room_code_.empty();
  lobby_id = cb.lobby;
  // Outdates any join timer still running, so it cannot reset the new lobby.
  ++join_generation_;
  // With no join target, on_lobby_enter() recognizes the creator's own entry and leaves the setup
  // to this method.
  join_target_ = 0;
  lobby_owner_id = local_id_;
  game_started = false;
  private_room_code = creation_room_code_;
  room_digest_ = creation_digest_;
  private_auth_state = is_private ? "authenticated" : "not_required";
  pass_marks_.clear();
  nonces_.clear();
  refused_.clear();
  // The host counts as passed from the start, since it set the password.
  pass_marks_[local_id_] = true;
  followed_passed_.clear();
  passed_seen_ = false;
  published_passed_.clear();
  api_->set_lobby_member_limit(lobby_id, MAX_MEMBERS);
  api_->set_lobby_joinable(lobby_id, true);
  // These keys are what find_lobbies() filters by and what guests test on entry. A room without
  // the right tag, protocol and state does not turn up in a filtered search.
  set_lobby_data("quorvale_app", app_tag());
  set_lobby_data("protocol", PROTOCOL_VERSION);
  set_lobby_data(GAME_VERSION_KEY, current_game_version());
  set_lobby_data("game_state", "lobby");
  set_lobby_data("difficulty", "0");
  set_lobby_data("max_members", digits(MAX_MEMBERS));
  set_lobby_data("room_name", ROOM_NAME);
  // Has to be written before publish_pass_marks() below, which does nothing unless
  // is_private_lobby() reads "1" from this key.
  set_lobby_data("private_room", is_private ? "1" : "0");
  if (is_private) set_lobby_data("room_code", private_room_code);
  // The same starting values a guest writes on entry, so refresh_members() can read host and
  // guests alike.
  set_member_data("ready", "0");
  set_member_data("character", local_character);
  set_member_data(GAME_VERSION_KEY, current_game_version());
  set_member_data("game_msg_seq", "0");
  set_member_data("game_critical_msg", "");
  if (is_private) publish_pass_marks();
  // The state changes after the data is written, so handlers of the signal can read a complete
  // lobby.
  set_lobby_state("lobby");
  request_lobby_refresh();
}

// --- Searching -----------------------------------------------------------------------------------

bool SteamMultiplayerService::find_lobbies(std::string_view room_code) {
  if (!available || !api_) {
    report_error(std::string(TEXT_STEAM_UNAVAILABLE));
    return false;
  }
  if (!api_->offers(SteamFeature::lobby_search)) {
    lobby_search_state = "error";
    report_error(std::string(TEXT_NO_SEARCH));
    return false;
  }
  lobby_search_results.clear();
  lobby_search_state = "searching";
  // An empty list goes out at once, so results of the previous search are not shown while this one
  // runs.
  lobby_list_updated.emit({});
  api_->add_request_lobby_list_string_filter("quorvale_app", app_tag(), LOBBY_COMPARISON_EQUAL);
  api_->add_request_lobby_list_string_filter("protocol", PROTOCOL_VERSION, LOBBY_COMPARISON_EQUAL);
  api_->add_request_lobby_list_string_filter("game_state", "lobby", LOBBY_COMPARISON_EQUAL);
  const std::string code = normalize_room_code(room_code);
  // Without a code just rooms of the own version are asked for. With a code the version is left
  // out of the filter, so a room of another version is found and can be reported as incompatible
  // instead of missing.
  if (code.empty()) {
    api_->add_request_lobby_list_string_filter(GAME_VERSION_KEY, current_game_version(),
                                               LOBBY_COMPARISON_EQUAL);
  } else {
    api_->add_request_lobby_list_string_filter("room_code", code, LOBBY_COMPARISON_EQUAL);
  }
  if (api_->offers(SteamFeature::filter_slots_available))
    api_->add_request_lobby_list_filter_slots_available(1);
  if (api_->offers(SteamFeature::filter_distance))
    api_->add_request_lobby_list_distance_filter(LOBBY_DISTANCE_WORLDWIDE);
  if (api_->offers(SteamFeature::filter_result_count)) {
    api_->add_request_lobby_list_result_count_filter(LOBBY_SEARCH_RESULT_LIMIT);
  }
  // The answer arrives later in on_lobby_match_list(). If none comes, the timer below ends the
  // search.
  api_->request_lobby_list();
  // Without an answer the search ends in an error, so random match and refresh do not stay stuck.
  const uint64_t generation = ++search_generation_;
  after_seconds(LOBBY_SEARCH_TIMEOUT_SECONDS, [this, generation] {
    // An answer, a reset or a newer search raises search_generation_, so an old timer does not end
    // a search it was not started for.
    if (generation != search_generation_ || lobby_search_state != "searching") return;
    lobby_search_state = "error";
    // What was to follow the search is dropped with it, so a list arriving late does not start a
    // join the player no longer expects.
    random_match_pending_ = false;
    room_code_lookup_.clear();
    join_password_.clear();
    lobby_list_updated.emit({});
    report_error(std::string(TEXT_SEARCH_TIMEOUT));
  });
  return true;
}

std::string SteamMultiplayerService::lobby_data_for(SteamId lobby, std::string_view key) const {
  return api_ ? api_->get_lobby_data(lobby, key) : std::string();
}

LobbyInfo SteamMultiplayerService::lobby_info_for(SteamId lobby) const {
  LobbyInfo info;
  info.lobby_id = lobby;
  info.name = lobby_data_for(lobby, "room_name");
  info.room_code = lobby_data_for(lobby, "room_code");
  info.is_private = lobby_data_for(lobby, "private_room") == "1";
  info.game_version = trim_blanks(lobby_data_for(lobby, GAME_VERSION_KEY));
  info.members = api_ ? std::max(0, api_->get_num_lobby_members(lobby)) : 0;
  Value rec = Value::object();
  rec["max"] = lobby_data_for(lobby, "max_members");
  rec["difficulty"] = lobby_data_for(lobby, "difficulty");
  // A missing, unreadable or non-positive limit counts as 3. With "3" and two members there is one
  // slot; a room over its limit has 0 slots and not a negative number.
  info.max_members = wire_int(rec, "max", 3);
  if (info.max_members <= 0) info.max_members = 3;
  info.slots = std::max<int64_t>(0, info.max_members - info.members);
  info.difficulty = wire_int(rec, "difficulty", 0);
  return info;
}

void SteamMultiplayerService::on_lobby_match_list(const LobbyMatchList& cb) {
  if (!api_) return;
  // A pending room code keeps rooms of other versions in the list, so serve_search_results() can
  // name the version as the reason.
  const bool other_versions = !room_code_lookup_.empty();
  std::vector<LobbyInfo> kept;
  for (uint32_t i = 0; i < cb.lobbies_matching; ++i) {
    const SteamId id = api_->get_lobby_by_index(static_cast<int>(i));
    if (id <= 0) continue;
    const std::string state = lobby_data_for(id, "game_state");
    const std::string tag = lobby_data_for(id, "quorvale_app");
    const std::string protocol = lobby_data_for(id, "protocol");
    // The filters are tested again on the results. An empty value passes, as data not yet known is
    // no proof against a room; on_lobby_enter() looks again at protocol and tag.
    if (!state.empty() && state != "lobby") continue;
    if (!tag.empty() && tag != app_tag()) continue;
    if (!protocol.empty() && protocol != PROTOCOL_VERSION) continue;
    LobbyInfo info = lobby_info_for(id);
    if (!other_versions && info.game_version != current_game_version()) continue;
    kept.push_back(std::move(info));
  }
  // Outdates the search timer, since the answer is here.
  ++search_generation_;
  // Results and state are stored before the signal, so a handler reading the service sees the new
  // list.
  lobby_search_results = kept;
  lobby_search_state = "ready";
  lobby_list_updated.emit(kept);
  serve_search_results();
}

// Carries out what the search was started for. A random match has priority, then a room code; a
// plain refresh of the list has neither and ends without a join.
void SteamMultiplayerService::serve_search_results() {
  if (random_match_pending_) {
    // Cleared before acting, so the next list is not taken as an answer to the same request.
    random_match_pending_ = false;
    std::vector<SteamId> candidates;
    for (const LobbyInfo& info : lobby_search_results) {
      // Private rooms are left out, because a random match has no password to offer.
      if (!info.is_private && info.slots >= 1) candidates.push_back(info.lobby_id);
    }
    if (candidates.empty()) {
      // Nobody is waiting, so this player opens a public room for others to find.
      create_public_lobby();
    } else {
      Rng pick;
      pick.randomize();
      join_lobby(candidates[pick.bounded(static_cast<uint32_t>(candidates.size()))]);
    }
    return;
  }
  if (room_code_lookup_.empty()) return;
  const std::string code = room_code_lookup_;
  // The code was copied above and is used up here, so a later refresh does not join again.
  room_code_lookup_.clear();
  const LobbyInfo* found = nullptr;
  for (const LobbyInfo& info : lobby_search_results) {
    // The stored code is normalized as well, since the typed one was brought to that form in
    // join_private_lobby().
    if (normalize_room_code(info.room_code) == code) {
      found = &info;
      break;
    }
  }
  if (!found) {
    join_password_.clear();
    report_error(std::string(TEXT_NO_PRIVATE_ROOM));
    return;
  }
  if (found->game_version != current_game_version()) {
    join_password_.clear();
    report_error(std::string(TEXT_VERSION_INCOMPATIBLE));
    return;
  }
  // Id and password are copied, because join_lobby() may call reset_lobby(), which clears the
  // result list that found points into and the join_password_ field.
  const SteamId id = found->lobby_id;
  const std::string password = join_password_;
  join_lobby(id, password);
}

bool SteamMultiplayerService::start_random_matchmaking() {
  if (is_in_lobby() || lobby_state == "creating" || lobby_state == "joining") return false;
  // Set before the search, so the flag is there when the results are served, and taken back when
  // the search cannot start.
  random_match_pending_ = true;
  // An old room code would let rooms of other versions through in on_lobby_match_list().
  room_code_lookup_.clear();
  if (!find_lobbies()) {
    random_match_pending_ = false;
    return false;
  }
  return true;
}

bool SteamMultiplayerService::join_private_lobby(std::string_view room_code, std::string_view password) {
  const std::string code = normalize_room_code(room_code);
  if (code.empty() || utf8_length(password) < PRIVATE_PASSWORD_MIN_LENGTH) {
    report_error(std::string(TEXT_BAD_CODE));
    return false;
  }
  // Code and password are kept until the results arrive, because a search can carry just the code.
  // When the search does not start, both are cleared again.
  room_code_lookup_ = code;
  join_password_ = std::string(password);
  random_match_pending_ = false;
  const bool started = find_lobbies(code);
  if (!started) {
    room_code_lookup_.clear();
    join_password_.clear();
  }
  return started;
}

// --- Joining -------------------------------------------------------------------------------------

bool SteamMultiplayerService::join_lobby(SteamId lobby, std::string_view password) {
  if (!available || !api_ || lobby <= 0) {
    report_error(std::string(TEXT_CANNOT_JOIN));
    return false;
  }
  // Joining the lobby one is already in succeeds without a new request, so accepting an invitation
  // twice does not leave the room.
  if (lobby == lobby_id) return true;
  if (is_in_lobby()) {
    api_->leave_lobby(lobby_id);
    // A quiet reset, because the state "joining" follows at once and the interface need not pass
    // through idle. It also clears the target and the password, so these are set afterwards.
    reset_lobby(false);
  }
  join_target_ = lobby;
  join_password_ = std::string(password);
  const uint64_t generation = ++join_generation_;
  set_lobby_state("joining");
  // The outcome comes through on_lobby_enter(). If nothing arrives, the timer started next ends
  // the attempt.
  api_->join_lobby(lobby);
  monitor_join_timeout(generation, lobby);
  return true;
}

void SteamMultiplayerService::monitor_join_timeout(uint64_t generation, SteamId target) {
  after_seconds(JOIN_TIMEOUT_SECONDS, [this, generation, target] {
    // Entry, reset and a newer join each raise the generation; state and target are compared too,
    // so the timer can end just the attempt it was started for.
    if (generation != join_generation_ || lobby_state != "joining" || join_target_ != target) return;
    reset_lobby(true);
    report_error(std::string(TEXT_JOIN_TIMEOUT));
  });
}

void SteamMultiplayerService::on_join_requested(const GameLobbyJoinRequested& cb) {
  invite_received.emit(cb.friend_id, cb.lobby);
  // No password comes with an invitation, so in a private room request_private_auth() will reject
  // this join and ask for one.
  join_lobby(cb.lobby);
}

void SteamMultiplayerService::on_lobby_enter(const LobbyEnter& cb) {
  if (!api_) return;
  // The creator's own entry is handled by LobbyCreated.
  if (cb.response == ENTER_SUCCESS && join_target_ == 0 &&
      (lobby_state == "creating" || (cb.lobby == lobby_id && lobby_owner_id == local_id_))) {
    // The creator's entry may arrive before or after LobbyCreated, and both orders end here:
    // "creating" covers the first and the own lobby id covers the second.
    return;
  }
  // 1
  if (cb.response != ENTER_SUCCESS || cb.lobby <= 0) {
    // A failure for another lobby does not end the running join. A failure without a lobby id is
    // taken as the answer to it.
    if (join_target_ != 0 && cb.lobby != join_target_ && cb.lobby > 0) return;  // not the join we wait for
    reset_lobby(true);
    report_error(lobby_join_failure_message(cb.response));
    return;
  }
  // 2
  if (join_target_ != 0 && cb.lobby != join_target_) {
    // A late success for a lobby no longer wanted: it is left again, and the wait for the real
    // target goes on.
    api_->leave_lobby(cb.lobby);
    return;
  }
  if (join_target_ == 0 && is_in_lobby()) {
    // With no join running and a lobby already held, the current one is kept and a different one
    // is left.
    if (cb.lobby != lobby_id) api_->leave_lobby(cb.lobby);
    return;
  }
  // 3
  lobby_id = cb.lobby;
  // The join is answered. Clearing the target and raising the generation stops its timeout.
  join_target_ = 0;
  ++join_generation_;
  lobby_owner_id = api_->get_lobby_owner(lobby_id);
  // 4
  const std::string protocol = get_lobby_data("protocol");
  const std::string tag = get_lobby_data("quorvale_app");
  // Empty values pass, since the data may not be known yet; a value that is there and differs ends
  // the visit before any member data is written.
  if ((!protocol.empty() && protocol != PROTOCOL_VERSION) || (!tag.empty() && tag != app_tag())) {
    api_->leave_lobby(lobby_id);
    reset_lobby(true);
    report_error(std::string(TEXT_VERSION_INCOMPATIBLE));
    return;
  }
  // 5
  if (!validate_joined_lobby_game_version(true)) return;
  // 6
  game_started = false;
  // The code a guest needs later, because accept_private_auth_challenge() hashes it together with
  // the password.
  private_room_code = get_lobby_data("room_code");
  pass_marks_.clear();
  nonces_.clear();
  refused_.clear();
  pass_marks_[local_id_] = true;
  // A guest holds no digest. Should it become owner later, accept_private_auth_request() stops at
  // the empty digest and newcomers are not checked.
  room_digest_.clear();
  followed_passed_.clear();
  passed_seen_ = false;
  // Read after the reset of the two fields above, so a list left from an earlier room is not
  // followed.
  take_passed_members();
  set_member_data("ready", "0");
  set_member_data("character", local_character);
  set_member_data(GAME_VERSION_KEY, current_game_version());
  set_member_data("game_msg_seq", "0");
  set_member_data("game_critical_msg", "");
  // 7
  const bool is_private = get_lobby_data("private_room") == "1";
  // A typed password also asks for the check when the room does not show as private, which covers
  // room data that has not arrived. The owner itself has nobody to ask.
  const bool required = lobby_owner_id != local_id_ && (is_private || !join_password_.empty());
  if (required) {
    // While this is "pending", set_local_ready() refuses, so a guest cannot report ready before
    // the host has answered.
    private_auth_state = "pending";
  } else {
    private_auth_state = is_private ? "authenticated" : "not_required";
  }
  private_auth_changed.emit(private_auth_state);
  // 8
  set_lobby_state("lobby");
  request_lobby_refresh();
  // Deferred, so the request goes out after the entry is finished and the handlers of the signals
  // above have run.
  if (required) call_deferred([this] { request_private_auth(); });
  // A game already running is taken up from the lobby data, since its start message was sent
  // before this client came.
  check_lobby_game_state();
}

// Leaves the lobby when its version differs. On entry an empty version may pass as not yet known;
// a later lobby-wide update asks again without that allowance, and an empty text then counts as
// incompatible.
bool SteamMultiplayerService::validate_joined_lobby_game_version(bool allow_pending) {
  const std::string version = trim_blanks(get_lobby_data(GAME_VERSION_KEY));
  if (version == current_game_version() || (allow_pending && version.empty())) return true;
  if (api_ && is_in_lobby()) api_->leave_lobby(lobby_id);
  reset_lobby(true);
  report_error(std::string(TEXT_VERSION_INCOMPATIBLE));
  return false;
}

// --- Lobby events --------------------------------------------------------------------------------

void SteamMultiplayerService::on_lobby_chat_update(const LobbyChatUpdate& cb) {
  if (!is_in_lobby() || cb.lobby != lobby_id) return;
  // When the local user is the one who went, there is no lobby left to refresh, so the state is
  // reset instead.
  if (cb.changed == local_id_ && (cb.state_change & MEMBER_DEPARTED)) {
    reset_lobby(true);
    return;
  }
  if (cb.state_change & (MEMBER_ENTERED | MEMBER_DEPARTED)) refresh_members();
}

void SteamMultiplayerService::on_lobby_data_update(const LobbyDataUpdate& cb) {
  if (!cb.success || !is_in_lobby() || cb.lobby != lobby_id || !api_) return;
  // The lobby's own id, or 0, in the member field marks a change to the lobby as a whole.
  const bool lobby_wide = cb.member == 0 || cb.member == lobby_id;
  if (lobby_wide) {
    const SteamId owner = api_->get_lobby_owner(lobby_id);
    // An owner this member does not follow is judged before anything it wrote is taken.
    if (!owner_followed(owner)) {
      leave_unfollowed_owner();
      return;
    }
    // The owner writes the version itself, so the test is for guests.
    if (owner != local_id_ && !validate_joined_lobby_game_version(false)) return;
    // The list is taken after the owner has been judged by the previous one. The other order would
    // let an unknown owner name itself as passed.
    take_passed_members();
  }
  // A member's own data leaves the others' records as they are.
  refresh_members(lobby_wide ? 0 : cb.member);
  // The refresh can end in leave_unfollowed_owner(), after which there is no game state to look
  // at.
  if (!is_in_lobby()) return;
  check_lobby_game_state();
}

void SteamMultiplayerService::on_lobby_kicked(const LobbyKicked& cb) {
  if (!is_in_lobby() || cb.lobby != lobby_id) return;
  reset_lobby(true);
  report_error(std::string(TEXT_LEFT));
}

void SteamMultiplayerService::on_p2p_session_request(const P2PSessionRequest& cb) {
  // Sessions are for current members. A peer whose entry has not been read yet is accepted later
  // by accept_member_sessions().
  if (!api_ || !is_in_lobby() || cb.remote == local_id_ || !has_member(cb.remote)) return;
  api_->accept_p2p_session(cb.remote);
  accepted_sessions_.insert(cb.remote);
}

// Opens sessions to the members in advance, so auth packets need not wait for a session request. A
// refused one is not recorded and is tried again at the next refresh.
void SteamMultiplayerService::accept_member_sessions() {
  if (!api_ || !api_->offers(SteamFeature::peer_to_peer)) return;
  for (const LobbyMember& m : members) {
    if (m.steam_id == local_id_ || accepted_sessions_.count(m.steam_id)) continue;
    if (api_->accept_p2p_session(m.steam_id)) accepted_sessions_.insert(m.steam_id);
  }
}

void SteamMultiplayerService::take_passed_members() {
  if (!is_in_lobby()) return;
  const std::string value = get_lobby_data(PASSED_MEMBERS_KEY);
  // An empty value does not clear a list taken before, so losing the key does not undo what this
  // client follows.
  if (value.empty()) return;
  followed_passed_ = parse_id_list(value);
  passed_seen_ = true;
}

void SteamMultiplayerService::leave_unfollowed_owner() {
  // Called where owner_followed() fails. The error is reported after leaving, when the service is
  // idle again.
  log_info("co-op: the new lobby owner has not passed the password check; leaving");
  leave_lobby();
  report_error(std::string(TEXT_UNCHECKED_OWNER));
}

// Writes the ids of the passed members, the host first, into the lobby data. Guests keep this list
// and judge a later owner by it, so it has to be out before the host goes.
void SteamMultiplayerService::publish_pass_marks() {
  if (!is_host() || !is_private_lobby()) return;
  std::string list = digits(local_id_);
  for (const LobbyMember& m : members) {
    if (m.steam_id == local_id_) continue;
    auto it = pass_marks_.find(m.steam_id);
    if (it != pass_marks_.end() && it->second) list += "," + digits(m.steam_id);
  }
  // An unchanged list is not written again. A lobby data update leads back here through
  // refresh_members(), and this comparison ends that round.
  if (list == published_passed_) return;
  published_passed_ = list;
  set_lobby_data(PASSED_MEMBERS_KEY, list);
  // The host follows its own list as well, so sender_passed() works from the same data on both
  // sides.
  followed_passed_ = parse_id_list(list);
  passed_seen_ = true;
}

// --- Members -------------------------------------------------------------------------------------

void SteamMultiplayerService::request_lobby_refresh() {
  // The refresh below works with what is known now; the answer to this request comes as a data
  // update and refreshes again.
  if (is_in_lobby() && api_) api_->request_lobby_data(lobby_id);
  refresh_members();
}

void SteamMultiplayerService::refresh_members(SteamId changed) {
  // 1
  std::vector<LobbyMember> previous;
  // Empties members and keeps the old records for reuse. Outside a lobby the list simply stays
  // empty.
  previous.swap(members);
  if (is_in_lobby() && api_) {
    // 2
    const SteamId previous_owner = lobby_owner_id;
    // The former owner is remembered above, because the steps below have to notice a change of
    // owner.
    lobby_owner_id = api_->get_lobby_owner(lobby_id);
    const int count = std::min(api_->get_num_lobby_members(lobby_id), MAX_MEMBERS);
    for (int i = 0; i < count; ++i) {
      const SteamId id = api_->get_lobby_member_by_index(lobby_id, i);
      if (id <= 0) continue;
      // Another member's data changed: this one's record stands as it was read (every member's
      // data goes through here too, once it is the one that changed).
      if (changed != 0 && id != changed) {
        // The record is copied instead of reading all its keys again. A member without an old
        // record has just arrived and falls through to the full read.
        auto kept = std::find_if(previous.begin(), previous.end(),
                                 [id](const LobbyMember& p) { return p.steam_id == id; });
        if (kept != previous.end()) {
          LobbyMember m = *kept;
          // Ownership can move without the member's own data changing, so this flag is worked out
          // again even for a kept record.
          m.is_owner = id == lobby_owner_id;
          members.push_back(std::move(m));
          continue;
        }
      }
      LobbyMember m;
      m.steam_id = id;
      m.is_local = id == local_id_;
      m.name = m.is_local ? persona_name_ : api_->get_friend_persona_name(id);
      // A name not known yet is shown as the id, so no member appears without a text.
      if (m.name.empty()) m.name = digits(id);
      m.is_owner = id == lobby_owner_id;
      auto data = [&](std::string_view key) { return api_->get_lobby_member_data(lobby_id, id, key); };
      m.ready = data("ready") == "1";
      m.game_version = trim_blanks(data(GAME_VERSION_KEY));
      const std::string character = data("character");
      // Member data comes from other clients, so an unknown id is replaced by "witch" and later
      // code can rely on a valid one.
      m.character = valid_character(character) ? character : "witch";
      m.floor = wire_int_text(data("floor"));
      m.hp = wire_int_text(data("hp"));
      m.max_hp = wire_int_text(data("max_hp"));
      m.block = wire_int_text(data("block"));
      m.screen = data("screen");
      // Progress flags are written as "true" and "false" by update_progress(), while ready is
      // written as "1" and "0". Reader and writer have to keep to the same pair.
      m.turn_ready = data("turn_ready") == "true";
      m.defeated = data("defeated") == "true";
      members.push_back(std::move(m));
    }
    // 3
    local_ready = get_member_data(local_id_, "ready") == "1";
    const std::string own = get_member_data(local_id_, "character");
    local_character = valid_character(own) ? own : "witch";
    // A migration made us the owner of a private room: the marks come from the list we followed.
    if (lobby_owner_id == local_id_ && previous_owner != local_id_ && previous_owner != 0 &&
        is_private_lobby()) {
      // Members who passed under the former owner keep their pass and need not prove it again to
      // an owner without the digest.
      pass_marks_.clear();
      for (SteamId id : followed_passed_) pass_marks_[id] = true;
      pass_marks_[local_id_] = true;
    }
    // 4
    if (is_host() && is_private_lobby()) {
      // Newcomers get the mark false and existing marks stay, as try_emplace() does not overwrite.
      pass_marks_[local_id_] = true;
      for (const LobbyMember& m : members) pass_marks_.try_emplace(m.steam_id, false);
      for (auto it = pass_marks_.begin(); it != pass_marks_.end();) {
        // Marks and nonces of departed members go, so someone who returns has to pass the check
        // again.
        if (!has_member(it->first)) {
          nonces_.erase(it->first);
          it = pass_marks_.erase(it);
        } else {
          ++it;
        }
      }
      // A refusal ends with the stay as well: a member who leaves and comes back gets a new
      // attempt.
      for (auto it = refused_.begin(); it != refused_.end();)
        it = has_member(*it) ? std::next(it) : refused_.erase(it);
      // Published after the pruning, so the list holds no one who has left.
      publish_pass_marks();
    }
    for (auto it = accepted_sessions_.begin(); it != accepted_sessions_.end();) {
      if (!has_member(*it)) {
        api_->close_p2p_channel(*it, AUTH_CHANNEL);
        it = accepted_sessions_.erase(it);
      } else {
        ++it;
      }
    }
    accept_member_sessions();
    prune_departed_wire_state();
    // A guest whose owner changed judges the new owner at once.
    if (previous_owner != 0 && lobby_owner_id != previous_owner && !owner_followed(lobby_owner_id)) {
      // leave_lobby() resets and emits on its own, so the method returns without emitting the
      // members again.
      leave_unfollowed_owner();
      return;
    }
  }
  // 5
  emit_members_changed_if_needed();
}

void SteamMultiplayerService::emit_members_changed_if_needed() {
  // Refreshes are frequent and often change nothing; comparing with the last list sent keeps
  // handlers from rebuilding for nothing.
  if (members == last_emitted_members_) return;
  last_emitted_members_ = members;
  // A copy is sent, because a handler may call back into the service and change members during the
  // signal.
  members_changed.emit(std::vector<LobbyMember>(members));
}

// --- Ready, character, difficulty, progress --------------------------------------------------------

bool SteamMultiplayerService::set_local_ready(bool ready) {
  // Refused during a game and while the password check is open or lost. Readiness would otherwise
  // count toward a start by someone who has not passed.
  if (!is_in_lobby() || game_started || private_auth_state == "pending" || private_auth_state == "rejected") {
    return false;
  }
  local_ready = ready;
  // The version goes out before the ready flag, since a ready member without a version is judged a
  // mismatch by version_status_of().
  set_member_data(GAME_VERSION_KEY, current_game_version());
  set_member_data("ready", ready ? "1" : "0");
  refresh_members();
  return true;
}

bool SteamMultiplayerService::set_local_character(std::string_view character_id) {
  if (!is_in_lobby() || game_started) return false;
  local_character = valid_character(character_id) ? std::string(character_id) : "witch";
  set_member_data("character", local_character);
  // A ready given for the previous character is withdrawn, so the start waits until the player
  // confirms again.
  set_local_ready(false);
  refresh_members();
  return true;
}

bool SteamMultiplayerService::set_lobby_difficulty(int64_t difficulty) {
  if (!is_host() || game_started) return false;
  // Stored as text and pulled into the range from 0 to MAX_DIFFICULTY, the same range
  // lobby_difficulty() applies when reading.
  set_lobby_data("difficulty", digits(std::clamp<int64_t>(difficulty, 0, MAX_DIFFICULTY)));
  set_local_ready(false);
  request_lobby_refresh();
  return true;
}

void SteamMultiplayerService::update_progress(const std::string& character, int64_t floor, int64_t hp,
                                              int64_t max_hp, std::string_view screen, int64_t block,
                                              bool turn_ready, bool defeated) {
  if (!is_in_lobby() || !game_started) return;
  Value record = Value::object();
  record["character"] = character;
  // Negative values are raised to 0 and the maximum health to at least 1, so a reader can divide
  // by it.
  record["floor"] = std::max<int64_t>(0, floor);
  record["hp"] = std::max<int64_t>(0, hp);
  record["max_hp"] = std::max<int64_t>(1, max_hp);
  record["screen"] = std::string(screen);
  record["block"] = std::max<int64_t>(0, block);
  record["turn_ready"] = turn_ready;
  record["defeated"] = defeated;
  // Called often with the same values; an unchanged record costs neither a write nor a refresh.
  if (record == last_progress_) return;
  // Only the keys that changed, in one write.
  const Value previous = std::exchange(last_progress_, record);
  std::vector<std::pair<std::string, std::string>> changed;
  for (auto it = record.begin(); it != record.end(); ++it) {
    const Value& v = it.value();
    // The first report of a game has no previous record, so its eight keys are all written. After
    // that, if just hp fell from 30 to 24, the one pair sent is hp with "24".
    if (previous.is_object()) {
      auto was = previous.find(it.key());
      if (was != previous.end() && *was == v) continue;
    }
    std::string text;
    if (v.is_boolean()) {
      text = v.get<bool>() ? "true" : "false";
    } else if (v.is_number_integer()) {
      text = digits(v.get<int64_t>());
    } else {
      text = v.get<std::string>();
    }
    changed.emplace_back(it.key(), std::move(text));
  }
  // A refused write is tried again with the next change, whatever that change is.
  if (!changed.empty() && !set_member_data_values(changed)) last_progress_ = Value();
  refresh_members();
}

// --- Starting ------------------------------------------------------------------------------------

bool SteamMultiplayerService::start_lobby_game() {
  bool closed = false;
  // 1
  if (is_host() && !game_started) {
    // Closed before the checks, so nobody new can enter between the check of the party and the
    // start. Each failing path below opens the room again.
    api_->set_lobby_joinable(lobby_id, false);
    closed = true;
    refresh_members();
    // Tested apart from can_start_game(), so the player is told about the version and not that
    // someone is not ready.
    if (game_version_status() != "match") {
      api_->set_lobby_joinable(lobby_id, true);
      report_error(game_version_error_message());
      return false;
    }
  }
  // 2
  if (!can_start_game()) {
    // The flag tells whether this call closed the room; a guest calling this has closed nothing
    // and reopens nothing.
    if (closed && api_ && is_in_lobby()) api_->set_lobby_joinable(lobby_id, true);
    report_error(std::string(TEXT_NOT_READY));
    return false;
  }
  // 3: the full 64 bits; every reader takes the decimal text exactly
  const int64_t seed = static_cast<int64_t>(ticks_usec() ^ static_cast<uint64_t>(local_id_));
  // 4
  GameStartConfig config;
  config.seed = seed;
  config.difficulty = lobby_difficulty();
  config.game_version = current_game_version();
  // Taken from the refreshed records, so host and guests compare the same snapshot with the lobby.
  for (const LobbyMember& m : members) config.members.push_back(lobby_member_to_value(m));
  // 5
  set_lobby_data("seed", digits(seed));
  set_lobby_data(GAME_VERSION_KEY, config.game_version);
  // Written after seed and version, so a guest that finds "running" can also find what it needs to
  // start.
  set_lobby_data("game_state", "running");
  // 6
  Value message = Value::object();
  message["type"] = "start_game";
  message["seed"] = seed;
  message["difficulty"] = config.difficulty;
  message["game_version"] = config.game_version;
  message["members"] = config.members;
  // The message is the quick way to start; guests that miss it start from the lobby data in
  // check_lobby_game_state().
  send_control_message(message);
  // 7
  accept_game_start(config);
  return true;
}

// The one place where a game begins, for the host, for a guest with the message and for a guest
// reading the lobby data. A second call returns true without a second signal, so both ways may
// reach the same guest.
bool SteamMultiplayerService::accept_game_start(const GameStartConfig& config) {
  // 1
  if (game_started) return true;
  // 2
  const std::string version = trim_blanks(config.game_version);
  if (version.empty() || version != current_game_version()) {
    report_error(std::string(TEXT_VERSION_INCOMPATIBLE));
    return false;
  }
  // 3
  if (!config.members.is_array() || config.members.empty()) {
    report_error(
        std::string(game_version_status() == "mismatch" ? TEXT_VERSION_MISMATCH : TEXT_VERSION_PENDING));
    return false;
  }
  // 4
  if (!member_snapshot_matches_lobby(config.members)) {
    // The member lists can differ for a moment while entries are still arriving, so this is
    // reported as pending and not as a version error.
    report_error(std::string(TEXT_VERSION_PENDING));
    return false;
  }
  // 5
  const std::string status = version_status_for_members(config.members);
  if (status != "match") {
    report_error(std::string(status == "mismatch" ? TEXT_VERSION_MISMATCH : TEXT_VERSION_PENDING));
    return false;
  }
  // 6
  game_started = true;
  // game_started is set before the signals, so a handler that leads back here does not start the
  // game again.
  set_lobby_state("running");
  game_start_received.emit(config);
  return true;
}

void SteamMultiplayerService::check_lobby_game_state() {
  // The fallback for a guest that came late or lost the start message; it runs on entry and after
  // data updates.
  if (game_started || !is_in_lobby() || get_lobby_data("game_state") != "running") return;
  if (!owner_followed(lobby_owner_id)) return;
  Value rec = Value::object();
  rec["seed"] = get_lobby_data("seed");
  const int64_t seed = wire_int(rec, "seed", 0);
  // 0 stands for a seed that is missing or unreadable. Nothing is reported, because the next data
  // update looks again.
  if (seed == 0) return;
  const std::string version = trim_blanks(get_lobby_data(GAME_VERSION_KEY));
  if (version.empty()) {
    report_error(std::string(TEXT_VERSION_INCOMPATIBLE));
    return;
  }
  GameStartConfig config;
  config.seed = seed;
  config.difficulty = lobby_difficulty();
  config.game_version = version;
  // No snapshot is stored in the lobby data, so the guest uses its own member list, which then has
  // to pass the same tests.
  for (const LobbyMember& m : members) config.members.push_back(lobby_member_to_value(m));
  accept_game_start(config);
}

// --- Control messages ----------------------------------------------------------------------------

bool SteamMultiplayerService::send_control_message(const Value& message) {
  if (!is_in_lobby() || !api_) return false;
  const std::string text = encode_wire_message(message);
  // The size counts after encoding, since that is the text the backend limits. A message that is
  // too long is not sent in part.
  if (text.size() > MAX_CHAT_ENTRY_BYTES) return false;
  return api_->send_lobby_chat_msg(lobby_id, text);
}

void SteamMultiplayerService::on_lobby_chat_msg(const LobbyChatMsg& cb) {
  if (!is_in_lobby() || cb.lobby != lobby_id) return;
  receive_control_message(cb.sender, cb.text);
}

void SteamMultiplayerService::receive_control_message(SteamId sender, std::string_view text) {
  if (!is_in_lobby() || !api_ || text.empty() || sender <= 0) return;
  // Our own game message coming back: delivered inside its send, so it is not even decoded.
  if (sender == local_id_ && text.starts_with(OWN_GAME_ENVELOPE_PREFIX)) return;
  const std::optional<Value> message = decode_wire_message(text, MAX_CHAT_ENTRY_BYTES);
  // Other members can write anything into the chat, so an unreadable entry is logged and dropped
  // without troubling the player.
  if (!message) {
    log_debug("co-op: a lobby chat entry of {} did not decode; dropped", sender);
    return;
  }
  const std::string type = wire_text(*message, "type");
  if (type.rfind("private_auth_", 0) == 0) {
    // The password check travels peer to peer only; a broadcast copy would let others listen in.
    return;
  }
  if (type == "start_game") {
    // The sender must be the owner by the local record and by the backend right now, so a former
    // owner cannot start the game while a migration is still being taken in.
    if (sender != lobby_owner_id || sender != api_->get_lobby_owner(lobby_id)) return;
    if (!owner_followed(sender)) return;
    if (sender == local_id_) return;  // the host accepted its own start when it sent it
    GameStartConfig config;
    config.seed = wire_int(*message, "seed", 0);
    config.difficulty = std::clamp<int64_t>(wire_int(*message, "difficulty", 0), 0, MAX_DIFFICULTY);
    config.game_version = trim_blanks(wire_text(*message, "game_version"));
    auto it = message->find("members");
    // A missing or wrong list becomes an empty one, which accept_game_start() refuses with a
    // message.
    config.members = it != message->end() && it->is_array() ? *it : Value::array();
    accept_game_start(config);
  } else if (type == "latency_ping") {
    accept_latency_ping(sender, *message);
  } else if (type == "latency_pong") {
    accept_latency_pong(sender, *message);
  } else if (type == "chat") {
    accept_chat_message(sender, *message);
  } else if (type == "game") {
    // The sender delivered its own message to itself inside the send.
    if (sender == local_id_) return;
    // Game messages are taken just from members known here; one from a member not yet read is
    // dropped.
    if (!has_member(sender)) return;
    deliver_game_envelope(sender, *message);
  }
}

// --- Password check ------------------------------------------------------------------------------

void SteamMultiplayerService::send_auth(SteamId to, const Value& message) {
  if (!api_ || to <= 0) return;
  // A lost or refused packet is not handled here. The guest repeats its request on a timer, and
  // the host answers a repeated request again.
  api_->send_p2p_packet(to, encode_wire_message(message), P2P_RELIABLE, AUTH_CHANNEL);
}

bool SteamMultiplayerService::request_private_auth() {
  // 1
  if (!is_in_lobby() || is_host()) return true;
  // A typed password keeps the check going even when the room does not show as private yet.
  if (!is_private_lobby() && join_password_.empty()) return true;
  // 2
  if (join_password_.empty()) {
    // A private room entered without a password, for instance by invitation, cannot pass, so the
    // visit ends with a message asking for one.
    private_auth_state = "rejected";
    private_auth_changed.emit(private_auth_state);
    report_error(std::string(TEXT_NEED_PASSWORD));
    leave_deferred();
    return false;
  }
  // 3
  const uint64_t generation = ++check_generation_;
  send_private_auth_request();
  // Starts the repeated sending with no time waited; the first request has already gone out above.
  monitor_private_auth(generation, 0.0);
  return true;
}

void SteamMultiplayerService::send_private_auth_request() {
  Value message = Value::object();
  message["type"] = "private_auth_request";
  message["target_id"] = local_id_;
  send_auth(lobby_owner_id, message);
}

void SteamMultiplayerService::monitor_private_auth(uint64_t generation, double waited) {
  after_seconds(PRIVATE_AUTH_RETRY_SECONDS, [this, generation, waited] {
    // A result, a reset or a newer check ends the chain, as the timer is started again just from
    // inside this function.
    if (generation != check_generation_ || private_auth_state != "pending" || !is_in_lobby()) return;
    const double total = waited + PRIVATE_AUTH_RETRY_SECONDS;
    // Adding steps leaves rounding errors: ten times 0.1 gives slightly less than 1.0. The small
    // margin keeps that from costing one more round.
    if (total >= PRIVATE_AUTH_TIMEOUT_SECONDS - 1e-9) {
      private_auth_state = "rejected";
      join_password_.clear();
      private_auth_changed.emit(private_auth_state);
      report_error(std::string(TEXT_AUTH_TIMEOUT));
      leave_deferred();
      return;
    }
    send_private_auth_request();
    monitor_private_auth(generation, total);
  });
}

void SteamMultiplayerService::leave_deferred() {
  // Leaving resets private_auth_state, so it is put off until the caller is done and handlers have
  // seen "rejected".
  call_deferred([this] { leave_lobby(); });
}

void SteamMultiplayerService::process(double delta) {
  if (!multiplayer_enabled_ || !api_) return;
  // The auth channel is read just inside a lobby, while the wire layer gets its frame in either
  // case.
  if (is_in_lobby()) read_auth_channel();
  process_wire(delta);
}

void SteamMultiplayerService::read_auth_channel() {
  // The limit per frame keeps a flood of packets from holding up the game. The lobby is tested
  // each time, because a handled message can end in leaving it.
  for (int i = 0; i < AUTH_PACKETS_PER_FRAME && is_in_lobby(); ++i) {
    uint32_t size = 0;
    if (!api_->is_p2p_packet_available(&size, AUTH_CHANNEL)) return;
    std::string data;
    SteamId sender = 0;
    // One byte more than allowed is read, so a packet that is too long shows by its size instead
    // of looking like a complete one that was cut.
    if (!api_->read_p2p_packet(data, AUTH_PACKET_MAX_BYTES + 1, &sender, AUTH_CHANNEL)) return;
    if (size > AUTH_PACKET_MAX_BYTES || data.size() > AUTH_PACKET_MAX_BYTES || sender <= 0) continue;
    const std::optional<Value> message = decode_wire_message(data, AUTH_PACKET_MAX_BYTES);
    if (message) handle_auth_message(sender, *message);
  }
}

void SteamMultiplayerService::handle_auth_message(SteamId sender, const Value& message) {
  // The check has two sides, guest and host, and its four messages go back and forth: request,
  // challenge, response, result. Each handler tests that it is on the side the message is meant
  // for.
  if (sender == local_id_) return;
  const std::string type = wire_text(message, "type");
  if (type == "private_auth_request") {
    accept_private_auth_request(sender, message);
  } else if (type == "private_auth_challenge") {
    accept_private_auth_challenge(sender, message);
  } else if (type == "private_auth_response") {
    accept_private_auth_response(sender, message);
  } else if (type == "private_auth_result") {
    accept_private_auth_result(sender, message);
  }
}

void SteamMultiplayerService::accept_private_auth_request(SteamId sender, const Value& message) {
  if (!is_host() || !is_private_lobby()) return;
  // A request without a target counts as the sender's own; one that names somebody else is
  // dropped.
  if (wire_int(message, "target_id", sender) != sender) return;
  if (!has_member(sender)) {
    // The request can arrive before the event that announces the member, so the list is read once
    // more before the sender is turned away.
    refresh_members();
    if (!has_member(sender)) return;
  }
  auto mark = pass_marks_.find(sender);
  if (mark != pass_marks_.end() && mark->second) {
    // A late copy from a member that passed: the same answer again.
    Value result = Value::object();
    result["type"] = "private_auth_result";
    result["target_id"] = sender;
    result["accepted"] = true;
    send_auth(sender, result);
    return;
  }
  if (refused_.count(sender)) return;  // one attempt per stay
  if (room_digest_.empty()) return;    // an owner by migration cannot check newcomers
  // An open nonce is used again for a repeated request. A fresh one would make the response to the
  // first challenge fail when the two cross.
  std::string& nonce = nonces_[sender];
  if (nonce.empty()) {
    ++nonce_counter_;
    // Ticks, guest id and a counter, so two nonces from this host differ even within the same
    // tick. The text has at most 62 characters, well under the 128 a guest accepts.
    nonce = digits(static_cast<int64_t>(ticks_usec())) + ":" + digits(sender) + ":" +
            digits(static_cast<int64_t>(nonce_counter_));
  }
  pass_marks_[sender] = false;
  Value challenge = Value::object();
  challenge["type"] = "private_auth_challenge";
  challenge["target_id"] = sender;
  challenge["nonce"] = nonce;
  send_auth(sender, challenge);
}

void SteamMultiplayerService::accept_private_auth_challenge(SteamId sender, const Value& message) {
  // Just the current owner can challenge, and just while an answer is awaited, so other members
  // cannot collect proofs.
  if (private_auth_state != "pending" || is_host() || sender != lobby_owner_id) return;
  if (wire_int(message, "target_id", 0) != local_id_) return;
  const std::string nonce = wire_text(message, "nonce");
  if (nonce.empty() || nonce.size() > 128 || join_password_.empty()) return;
  Value response = Value::object();
  response["type"] = "private_auth_response";
  response["target_id"] = lobby_owner_id;
  response["nonce"] = nonce;
  // The guest builds the digest from room code and password as the host did at creation, then ties
  // it to the nonce. The packet carries this proof and not the password.
  response["proof"] = private_password_proof(hash_private_password(private_room_code, join_password_), nonce);
  send_auth(lobby_owner_id, response);
}

void SteamMultiplayerService::accept_private_auth_response(SteamId sender, const Value& message) {
  if (!is_host() || !is_private_lobby()) return;
  if (wire_int(message, "target_id", 0) != local_id_) return;
  auto it = nonces_.find(sender);
  // No open challenge, so there is nothing to compare with. This also drops a repeated response,
  // because the nonce is erased after the first.
  if (it == nonces_.end() || it->second.empty()) return;
  const std::string nonce = wire_text(message, "nonce");
  if (nonce != it->second) return;
  // The host computes the proof from its own digest and the nonce it issued, and compares that
  // with what the guest sent.
  const bool passed = same_secret(wire_text(message, "proof"), private_password_proof(room_digest_, nonce));
  pass_marks_[sender] = passed;
  // One nonce serves one response. After a failure the refusal below also blocks a new challenge
  // until the member has left.
  nonces_.erase(it);
  if (!passed) refused_.insert(sender);
  Value result = Value::object();
  result["type"] = "private_auth_result";
  result["target_id"] = sender;
  result["accepted"] = passed;
  send_auth(sender, result);
  // Publishes the changed marks through publish_pass_marks() and tells handlers if the member list
  // has changed.
  refresh_members();
}

void SteamMultiplayerService::accept_private_auth_result(SteamId sender, const Value& message) {
  if (private_auth_state != "pending" || is_host() || sender != lobby_owner_id) return;
  if (wire_int(message, "target_id", 0) != local_id_) return;
  // The password has served its purpose and is dropped for either answer.
  join_password_.clear();
  // A missing or unreadable flag counts as a refusal.
  if (wire_bool(message, "accepted", false)) {
    private_auth_state = "authenticated";
    private_auth_changed.emit(private_auth_state);
    refresh_members();
    return;
  }
  private_auth_state = "rejected";
  private_auth_changed.emit(private_auth_state);
  report_error(std::string(TEXT_WRONG_PASSWORD));
  leave_deferred();
}

// --- Invitations ---------------------------------------------------------------------------------

bool SteamMultiplayerService::open_invite_overlay() {
  if (!is_in_lobby() || !api_) {
    report_error(std::string(TEXT_CREATE_FIRST));
    return false;
  }
  if (game_started) {
    report_error(std::string(TEXT_ALREADY_STARTED));
    return false;
  }
  api_->set_lobby_joinable(lobby_id, true);
  if (api_->offers(SteamFeature::invite_overlay) && api_->is_overlay_enabled()) {
    api_->activate_game_overlay_invite_dialog(lobby_id);
  } else {
    // Without the platform's own dialog the game shows its own picker, filled with the friends who
    // can be invited.
    invite_picker_requested.emit(invitable_friends());
  }
  return true;
}

std::vector<InvitableFriend> SteamMultiplayerService::invitable_friends() const {
  std::vector<InvitableFriend> out;
  if (!api_ || !api_->offers(SteamFeature::friend_listing)) return out;
  const int count = api_->get_friend_count(FRIEND_FLAG_IMMEDIATE);
  for (int i = 0; i < count; ++i) {
    const SteamId id = api_->get_friend_by_index(i, FRIEND_FLAG_IMMEDIATE);
    // Leaves out the local user and friends who are already in the lobby.
    if (id <= 0 || id == local_id_ || has_member(id)) continue;
    InvitableFriend f;
    f.steam_id = id;
    f.name = trim_blanks(api_->get_friend_persona_name(id));
    if (f.name.empty()) f.name = digits(id);
    f.persona_state = api_->get_friend_persona_state(id);
    out.push_back(std::move(f));
  }
  std::stable_sort(out.begin(), out.end(), [](const InvitableFriend& a, const InvitableFriend& b) {
    const bool oa = a.persona_state > 0, ob = b.persona_state > 0;
    // Friends who are online come first, then names in natural order, so "Player 2" stands before
    // "Player 10". The sort is stable, so equal names keep the backend's order.
    if (oa != ob) return oa;
    return natural_less(a.name, b.name);
  });
  return out;
}

bool SteamMultiplayerService::invite_friend_to_lobby(SteamId id) {
  if (!is_in_lobby() || id <= 0 || !api_ || !api_->offers(SteamFeature::lobby_invite)) {
    report_error(std::string(TEXT_INVITE_FAILED));
    return false;
  }
  api_->set_lobby_joinable(lobby_id, true);
  const bool sent = api_->invite_user_to_lobby(lobby_id, id);
  if (!sent) report_error(std::string(TEXT_INVITE_FAILED));
  return sent;
}

// --- Leaving -------------------------------------------------------------------------------------

void SteamMultiplayerService::leave_lobby() {
  // Has to come before the reset, which clears lobby_id.
  if (is_in_lobby() && api_) api_->leave_lobby(lobby_id);
  reset_lobby(true);
}

// Returns the service to idle and outdates what is still under way: the raised generations silence
// the timers of join, search and password check. Callers leave the backend's lobby first, as
// nothing here does that.
void SteamMultiplayerService::reset_lobby(bool emit_change) {
  reset_wire_state();
  if (api_) {
    // The channels are closed while the ids are still known; the set is cleared next.
    for (SteamId id : accepted_sessions_) api_->close_p2p_channel(id, AUTH_CHANNEL);
  }
  accepted_sessions_.clear();
  ++join_generation_;
  join_target_ = 0;
  join_password_.clear();
  room_code_lookup_.clear();
  random_match_pending_ = false;
  creation_room_code_.clear();
  creation_digest_.clear();
  ++check_generation_;
  ++search_generation_;
  lobby_id = 0;
  lobby_owner_id = 0;
  private_room_code.clear();
  room_digest_.clear();
  nonces_.clear();
  pass_marks_.clear();
  refused_.clear();
  followed_passed_.clear();
  passed_seen_ = false;
  published_passed_.clear();
  private_auth_state = "not_required";
  lobby_search_results.clear();
  lobby_search_state = "idle";
  local_ready = false;
  local_character = "witch";
  game_started = false;
  // An empty record makes the next game report all its progress keys and not just the differences
  // to the last game.
  last_progress_ = Value();
  members.clear();
  last_emitted_members_.clear();
  // Signals come after the fields are cleared, so a handler that asks the service finds no lobby
  // and no members.
  if (emit_change) {
    set_lobby_state("idle");
    private_auth_changed.emit("not_required");
    members_changed.emit({});
  } else {
    // Set without a signal, so the "joining" that follows is still a change and is announced.
    lobby_state = "idle";
  }
}

void SteamMultiplayerService::exit_tree() {
  // The backend is told that the user goes, but no signals are emitted while the node is being
  // taken out of the tree.
  if (is_in_lobby() && api_) api_->leave_lobby(lobby_id);
}

// --- The game's slots ----------------------------------------------------------------------------

void SteamMultiplayerService::install(Game& g) {
  // Set even in a build without multiplayer, before the early return, because localized() takes
  // the language from here.
  game_ = &g;
  if (!g.distribution.MULTIPLAYER_ENABLED) return;
  ShellHooks& h = g.hooks;
  // The hooks go through this reference and test it when they run. Without the service they give
  // neutral answers such as false, 0 or an empty list.
  Ref<SteamMultiplayerService> self(this);
  h.is_in_lobby = [self](const Game&) {
    auto* s = self.get();
    return s && s->is_in_lobby();
  };
  h.leave_lobby = [self](Game&) {
    if (auto* s = self.get()) s->leave_lobby();
  };
  h.member_count = [self](const Game&) -> int64_t {
    auto* s = self.get();
    return s ? s->member_count() : 0;
  };
  h.members = [self](const Game&) {
    auto* s = self.get();
    return s ? s->members : std::vector<LobbyMember>{};
  };
  h.local_steam_id = [self](const Game&) -> int64_t {
    auto* s = self.get();
    return s ? s->local_steam_id() : 0;
  };
  h.has_member = [self](const Game&, int64_t id) {
    auto* s = self.get();
    return s && s->has_member(id);
  };
  h.lobby_owner_id = [self](const Game&) -> int64_t {
    auto* s = self.get();
    return s ? s->lobby_owner_id : 0;
  };
  h.is_host = [self](const Game&) {
    auto* s = self.get();
    return s && s->is_host();
  };
  h.all_members_at_screen = [self](const Game&, std::string_view screen, int64_t floor) {
    auto* s = self.get();
    return s && s->all_members_at_screen(screen, floor);
  };
  h.set_member_data = [self](Game&, std::string_view key, std::string_view value) {
    auto* s = self.get();
    return s && s->set_member_data(key, value);
  };
  h.get_member_data = [self](const Game&, int64_t id, std::string_view key) {
    auto* s = self.get();
    return s ? s->get_member_data(id, key) : std::string();
  };
  h.update_progress = [self](Game&, const std::string& character, int64_t floor, int64_t hp, int64_t max_hp,
                             std::string_view screen, int64_t block, bool turn_ready, bool defeated) {
    if (auto* s = self.get())
      s->update_progress(character, floor, hp, max_hp, screen, block, turn_ready, defeated);
  };
  // The wire layer's slots.
  h.broadcast_game_message = [self](Game&, const Value& payload) {
    auto* s = self.get();
    return s && s->broadcast_game_message(payload);
  };
  h.latency_for_member = [self](const Game&, int64_t id) -> int64_t {
    auto* s = self.get();
    // -1 stands for no known latency, since 0 would read as a perfect connection.
    return s ? s->latency_for_member(id) : -1;
  };
  h.primary_latency_ms = [self](const Game&) -> int64_t {
    auto* s = self.get();
    return s ? s->primary_latency_ms() : -1;
  };
  h.set_hovered_card = [self](Game&, const Value& card) {
    if (auto* s = self.get()) s->set_hovered_card(card);
  };
  h.hovered_card_received = [self](Game&, Node& receiver,
                                   std::function<void(int64_t, const Value&)> handler) {
    if (auto* s = self.get())
      s->hovered_card_received.connect(&receiver, SlotKey(std::string("receive_hover")),
                                       [handler](SteamId id, Value card) { handler(id, card); });
  };
  h.send_chat_message = [self](Game&, std::string_view text) {
    auto* s = self.get();
    return s && s->send_chat_message(text);
  };
  // Each name binds the service's signal of that name to the root's handler, once.
  auto key_for = [](std::string_view name) { return "_on_multiplayer_" + std::string(name); };
  // Tells whether the root already listens to a signal. The key is made by the same function as in
  // the hook below, for example "_on_multiplayer_lobby_error", or an existing connection would not
  // be found.
  h.multiplayer_signal_connected = [self, &g, key_for](std::string_view name) {
    auto* s = self.get();
    Control* root = g.nodes.root.get();
    if (!s || !root) return false;
    const std::string key = key_for(name);
    if (name == "availability_changed") return s->availability_changed.is_connected(root, key);
    if (name == "lobby_state_changed") return s->lobby_state_changed.is_connected(root, key);
    if (name == "members_changed") return s->members_changed.is_connected(root, key);
    if (name == "lobby_error") return s->lobby_error.is_connected(root, key);
    if (name == "game_start_received") return s->game_start_received.is_connected(root, key);
    if (name == "invite_received") return s->invite_received.is_connected(root, key);
    if (name == "invite_picker_requested") return s->invite_picker_requested.is_connected(root, key);
    if (name == "lobby_list_updated") return s->lobby_list_updated.is_connected(root, key);
    if (name == "private_auth_changed") return s->private_auth_changed.is_connected(root, key);
    if (name == "chat_message_received") return s->chat_message_received.is_connected(root, key);
    if (name == "game_message_received") return s->game_message_received.is_connected(root, key);
    if (name == "latency_updated") return s->latency_updated.is_connected(root, key);
    // An unknown name counts as not connected; the connecting hook in turn ignores such a name.
    return false;
  };
  h.connect_multiplayer_signal = [self, key_for](Game& game, std::string_view name) {
    auto* s = self.get();
    Control* root = game.nodes.root.get();
    // Without a root there is nothing to tie the connection to, so nothing is connected and the
    // caller may try again later.
    if (!s || !root) return;
    const std::string key = key_for(name);
    // Each handler is looked up when it runs, so the events may be installed after the binding.
    if (name == "availability_changed")
      s->availability_changed.connect(root, key, [self](bool ok, std::string message) {
        if (auto* svc = self.get(); svc && svc->handlers.availability_changed)
          svc->handlers.availability_changed(ok, message);
      });
    if (name == "lobby_state_changed")
      s->lobby_state_changed.connect(root, key, [self](std::string state) {
        if (auto* svc = self.get(); svc && svc->handlers.lobby_state_changed)
          svc->handlers.lobby_state_changed(state);
      });
    if (name == "members_changed")
      s->members_changed.connect(root, key, [self](std::vector<LobbyMember>) {
        // The list in the signal is not passed on; the handler takes no argument and asks the
        // service for its members.
        if (auto* svc = self.get(); svc && svc->handlers.members_changed) svc->handlers.members_changed();
      });
    if (name == "lobby_error")
      s->lobby_error.connect(root, key, [self](std::string message) {
        if (auto* svc = self.get(); svc && svc->handlers.lobby_error) svc->handlers.lobby_error(message);
      });
    if (name == "game_start_received")
      s->game_start_received.connect(root, key, [self](GameStartConfig config) {
        if (auto* svc = self.get(); svc && svc->handlers.game_start_received)
          svc->handlers.game_start_received(config);
      });
    if (name == "invite_received")
      s->invite_received.connect(root, key, [self](SteamId from, SteamId lobby) {
        if (auto* svc = self.get(); svc && svc->handlers.invite_received)
          svc->handlers.invite_received(from, lobby);
      });
    if (name == "invite_picker_requested")
      s->invite_picker_requested.connect(root, key, [self](std::vector<InvitableFriend> friends) {
        if (auto* svc = self.get(); svc && svc->handlers.invite_picker_requested)
          svc->handlers.invite_picker_requested(friends);
      });
    if (name == "lobby_list_updated")
      s->lobby_list_updated.connect(root, key, [self](std::vector<LobbyInfo>) {
        // As with the members, the handler is just told of the change and reads the results from
        // the service.
        if (auto* svc = self.get(); svc && svc->handlers.lobby_list_updated)
          svc->handlers.lobby_list_updated();
      });
    if (name == "private_auth_changed")
      s->private_auth_changed.connect(root, key, [self](std::string state) {
        if (auto* svc = self.get(); svc && svc->handlers.private_auth_changed)
          svc->handlers.private_auth_changed(state);
      });
    if (name == "chat_message_received")
      s->chat_message_received.connect(root, key, [self](SteamId from, std::string text) {
        if (auto* svc = self.get(); svc && svc->handlers.chat_message_received)
          svc->handlers.chat_message_received(from, text);
      });
    if (name == "game_message_received")
      s->game_message_received.connect(root, key, [self](SteamId from, const Value& payload) {
        if (auto* svc = self.get(); svc && svc->handlers.game_message_received)
          svc->handlers.game_message_received(from, payload);
      });
    if (name == "latency_updated")
      s->latency_updated.connect(root, key, [self](SteamId id, int64_t ms) {
        if (auto* svc = self.get(); svc && svc->handlers.latency_updated)
          svc->handlers.latency_updated(id, ms);
      });
  };
}

}  // namespace qv
