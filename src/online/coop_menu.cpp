/*
 * Draws the co-op screen from scratch on each render, using the service's lobby state, the game's
 * status message and the small menu state in s.menu. The page depends on that state: an entry page
 * with a lobby list or one of two forms while outside a lobby, and a page with members and
 * settings while inside one. Clicks either change s.menu and render again, or call the service.
 * Nothing typed lives only in a control, because the next render replaces it, so the text fields
 * copy every edit into s.menu. install_coop_menu hooks the screen into the game's render_screen
 * chain and must run after that hook has been filled.
 */
#include "online/coop_menu.h"

#include <algorithm>

#include "content/game_data.h"
#include "core/log.h"
#include "core/utf8.h"
#include "core/value.h"
#include "front_end/character_select.h"
#include "game/game.h"
#include "game/palette.h"
#include "online/steam_multiplayer_service.h"
#include "online/wire_encoding.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/line_edit.h"
#include "platform/controls/option_button.h"
#include "platform/controls/panel.h"
#include "platform/controls/scroll_container.h"
#include "profile/unlocks.h"
#include "shell/coop_latency.h"
#include "shell/localize_text.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

constexpr Color READY_GREEN = rgb_hex(0x4f6b4b);

// Localizes the format first, then fills its placeholders from left to right, so a translation
// must keep them in the order of args. "%s · %d/%d · 难度%d" with {"A", "1", "3", "2"} gives "A ·
// 1/3 · 难度2" if the text is not translated. Surplus arguments are dropped and surplus placeholders
// stay in the text.
std::string fill(const Game& g, std::string_view format, const std::vector<std::string>& args) {
  std::string out = localize_text(g, format);
  size_t from = 0;
  for (const std::string& a : args) {
    size_t s = out.find("%s", from), d = out.find("%d", from);
    // A search that finds nothing yields npos, the largest size_t, so the minimum is the nearer
    // placeholder of either kind, and is npos only when neither is left.
    const size_t at = std::min(s, d);
    if (at == std::string::npos) break;
    out.replace(at, 2, a);
    // The search resumes behind the inserted text, so a lobby or player name that itself contains
    // "%d" is not taken for a placeholder.
    from = at + a.size();
  }
  return out;
}

// Read once, when the list is created: plugging in a controller changes the focus mode only at the
// next render.
FocusMode option_focus(const Game& g) {
  return g.shell.controller_connected ? FocusMode::all : FocusMode::none;
}

std::string character_name(const Game& g, std::string_view id) {
  const Value* info = GameData::CHARACTERS().find(id);
  // An id absent from the character table is shown under the witch's name; the raw id appears only
  // if that entry is missing too.
  if (!info) info = GameData::CHARACTERS().find("witch");
  return info ? localize_text(g, get_string(*info, "name")) : std::string(id);
}

// Covers the time between asking for a lobby and being in one. The entry page disables its create
// and join buttons meanwhile, so a second request cannot be started from them.
bool waiting(const SteamMultiplayerService& s) {
  return s.lobby_state == "creating" || s.lobby_state == "joining";
}

Rect2 r(float x, float y, float w, float h) {
  return Rect2(x, y, w, h);
}

void rerender(Game& g, SteamMultiplayerService& s) {
  render_multiplayer_menu(g, &s);
}

// --- Entry menu --------------------------------------------------------------------------------

void render_public_multiplayer_lobbies(Game& g, SteamMultiplayerService& s, bool wait, Control* panel) {
  // The button handlers run long after this function has returned and hold plain pointers, so the
  // game and the service must outlive the controls.
  Game* game = &g;
  SteamMultiplayerService* svc = &s;
  add_label(g, "公共大厅", r(28, 22, 300, 34), 24, Palette::INK, HAlign::left, panel);
  Button* refresh = add_button(
      g, "刷新大厅", r(500, 20, 170, 42), [game, svc] { refresh_public_multiplayer_lobbies(*game, *svc); },
      Palette::BLUE_GRAY, panel, 16);
  if (refresh) refresh->set_disabled(wait || s.lobby_search_state == "searching");
  add_rule(g, 76, 28, 670, with_alpha(Palette::INK, 0.25f), panel);
  // Results of an earlier search are not drawn while a new one runs.
  if (s.lobby_search_state == "searching") {
    add_label(g, "正在搜索大厅...", r(28, 100, 640, 30), 17, Palette::MUTED, HAlign::left, panel);
    return;
  }
  if (s.lobby_search_results.empty()) {
    add_label(g, "暂无可加入的公共房间", r(28, 100, 640, 30), 17, Palette::MUTED, HAlign::left, panel);
    return;
  }
  // Counts drawn rows, not list entries, so a skipped private lobby leaves no gap and does not use
  // up one of the five places. The rows start at y 96, 166, 236, 306 and 376; the last ends at
  // 432, inside the 566 high panel.
  int shown = 0;
  for (const LobbyInfo& info : s.lobby_search_results) {
    if (info.is_private) continue;
    if (shown >= 5) break;
    const std::string name = info.name.empty() ? localize_text(g, "澄霁书阁房间") : info.name;
    // A lobby that reports no usable member limit is shown with the service's own maximum, and a
    // negative member count below is shown as 0.
    const int64_t limit = info.max_members > 0 ? info.max_members : SteamMultiplayerService::MAX_MEMBERS;
    const std::string text = fill(g, "%s · %d/%d · 难度%d",
                                  {repair_utf8(name), std::to_string(std::max<int64_t>(0, info.members)),
                                   std::to_string(limit), std::to_string(info.difficulty)});
    // The handler keeps its own copy of the id, since info refers into the result list, which may
    // be replaced before the click.
    const SteamId id = info.lobby_id;
    Button* b = add_button(
        g, text, r(28, 96 + 70 * static_cast<float>(shown), 642, 56),
        [game, svc, id] { join_public_multiplayer_lobby(*game, *svc, id); }, Palette::INK, panel, 18);
    if (b) {
      b->set_meta("multiplayer_lobby_button", id);
      b->set_disabled(wait);
    }
    ++shown;
  }
}

void render_multiplayer_create_menu(Game& g, SteamMultiplayerService& s, bool wait, Control* panel) {
  Game* game = &g;
  SteamMultiplayerService* svc = &s;
  add_label(g, "创建房间", r(28, 22, 300, 34), 24, Palette::INK, HAlign::left, panel);
  add_label(g, "选择房间类型，设置密码可创建私人房间", r(28, 62, 640, 24), 15, Palette::MUTED, HAlign::left,
            panel);
  // The first two kinds call the service at once. The private one only reveals the password row;
  // its lobby is requested by the button in that row.
  const struct {
    const char* text;
    std::function<void()> fn;
  } kinds[] = {
      {"创建公共房间", [svc] { svc->create_public_lobby(); }},
      {"创建好友房间", [svc] { svc->create_friends_lobby(); }},
      {"创建私人房间", [game, svc] { show_multiplayer_create_password(*game, *svc); }},
  };
  float x = 28;
  for (const auto& k : kinds) {
    Button* b = add_button(g, k.text, r(x, 104, 204, 52), k.fn, Palette::INK, panel, 18);
    if (b) b->set_disabled(wait);
    // 204 wide plus a gap of 15: the buttons start at x 28, 247 and 466, and the last ends at 670,
    // level with the password button below.
    x += 219;
  }
  if (s.menu.create_password_visible) {
    LineEdit* field = create_multiplayer_line_edit(g, r(28, 182, 420, 48), "密码", true, panel);
    if (field) {
      // The stored text is put back before the handler is connected, so the handler sees only
      // later changes. Without this line a render in the middle of typing would empty the field.
      field->set_text(s.menu.create_password_input);
      field->set_meta("multiplayer_create_password", true);
      field->text_changed.connect([svc](const std::string& t) { svc->menu.create_password_input = t; });
    }
    Button* set = add_button(
        g, "设置密码", r(466, 182, 204, 48), [game, svc] { create_private_multiplayer_lobby(*game, *svc); },
        Palette::GOLD, panel, 18);
    if (set) set->set_disabled(wait);
  }
  add_button(
      g, "返回", r(28, 480, 160, 46), [game, svc] { close_multiplayer_entry_menu(*game, *svc); },
      Palette::MUTED, panel, 16);
}

void render_multiplayer_join_menu(Game& g, SteamMultiplayerService& s, bool wait, Control* panel) {
  Game* game = &g;
  SteamMultiplayerService* svc = &s;
  add_label(g, "加入私人房间", r(28, 22, 300, 34), 24, Palette::INK, HAlign::left, panel);
  add_label(g, "输入房主告诉你的房间号和密码", r(28, 62, 640, 24), 15, Palette::MUTED, HAlign::left, panel);
  // Both fields follow the pattern of the create form, but the password goes to password_input,
  // separate from create_password_input, so the two forms never overwrite each other's text.
  LineEdit* code = create_multiplayer_line_edit(g, r(28, 104, 420, 48), "房间号", false, panel);
  if (code) {
    code->set_text(s.menu.room_code_input);
    code->text_changed.connect([svc](const std::string& t) { svc->menu.room_code_input = t; });
  }
  LineEdit* pass = create_multiplayer_line_edit(g, r(28, 168, 420, 48), "密码", true, panel);
  if (pass) {
    pass->set_text(s.menu.password_input);
    pass->text_changed.connect([svc](const std::string& t) { svc->menu.password_input = t; });
  }
  Button* join = add_button(
      g, "加入私人房间", r(466, 168, 204, 48), [game, svc] { join_private_multiplayer_lobby(*game, *svc); },
      Palette::GOLD, panel, 18);
  if (join) join->set_disabled(wait);
  add_button(
      g, "返回", r(28, 480, 160, 46), [game, svc] { close_multiplayer_entry_menu(*game, *svc); },
      Palette::MUTED, panel, 16);
}

void render_entry_menu(Game& g, SteamMultiplayerService& s) {
  Game* game = &g;
  SteamMultiplayerService* svc = &s;
  // 1-2: exactly one automatic search, right after the render that found the state idle
  const bool wait = waiting(s);
  if (!wait && s.lobby_search_state == "idle") {
    // The state is tested again when the deferred call runs: by then the service may be gone, a
    // lobby may have been entered, or another queued call may have started the search.
    Ref<SteamMultiplayerService> ref(&s);
    // Unlike "刷新大厅", the automatic search keeps the status line: it runs right after a
    // failed join or a lost lobby, whose message must stay readable.
    s.call_deferred([ref] {
      if (auto* live = ref.get(); live && !live->is_in_lobby() && live->lobby_search_state == "idle")
        live->find_lobbies();
    });
  }
  // 3
  Panel* left = add_panel(g, r(40, 122, 470, 566));
  add_label(g, "联机方式", r(28, 22, 300, 34), 24, Palette::INK, HAlign::left, left);
  // A stored message replaces the default text and is drawn in red whatever it says, progress
  // messages included. The default text is muted and depends on whether a lobby is being entered.
  std::string status = g.multiplayer.multiplayer_status_message;
  const bool has_status = !status.empty();
  if (!has_status) status = wait ? "正在连接Steam房间" : "选择匹配方式，Steam会自动寻找可加入的大厅";
  Label* line = add_label(g, status, r(28, 66, 414, 70), 16, has_status ? Palette::RED : Palette::MUTED,
                          HAlign::left, left);
  if (line) {
    line->set_autowrap_mode(Autowrap::word);
    line->set_meta("multiplayer_status_line", true);
  }
  add_rule(g, 150, 28, 442, with_alpha(Palette::INK, 0.25f), left);
  // 4
  Button* random = add_button(
      g, "随机匹配", r(28, 172, 414, 56), [svc] { svc->start_random_matchmaking(); }, Palette::RED, left, 20);
  // Also blocked during a search, unlike the create and join buttons below, which wait only for a
  // lobby being created or joined.
  if (random) random->set_disabled(wait || s.lobby_search_state == "searching");
  Button* create = add_button(
      g, "创建房间", r(28, 244, 414, 56), [game, svc] { open_multiplayer_create_menu(*game, *svc); },
      Palette::INK, left, 20);
  if (create) create->set_disabled(wait);
  Button* join = add_button(
      g, "加入私人房间", r(28, 316, 414, 56), [game, svc] { open_multiplayer_join_menu(*game, *svc); },
      Palette::INK, left, 20);
  if (join) join->set_disabled(wait);
  add_label(g, "两到三名玩家共用一座高塔、一张地图与同一场战斗", r(28, 500, 414, 44), 14, Palette::MUTED,
            HAlign::left, left);
  // 5
  Panel* right = add_panel(g, r(540, 122, 700, 566));
  // Values other than these two, including the empty string set on entry and by the back button,
  // show the public list.
  if (s.menu.entry_menu == "create") {
    render_multiplayer_create_menu(g, s, wait, right);
  } else if (s.menu.entry_menu == "join_private") {
    render_multiplayer_join_menu(g, s, wait, right);
  } else {
    render_public_multiplayer_lobbies(g, s, wait, right);
  }
}

// --- Lobby page --------------------------------------------------------------------------------

void add_member_slot(Game& g, SteamMultiplayerService& s, size_t index, Control* parent, float y) {
  // The page asks for three slots whatever the member count, so an index past the end draws an
  // empty place instead of reading the list.
  if (index >= s.members.size()) {
    Panel* empty = add_panel(g, r(28, y, 514, 104), with_alpha(Palette::PAPER, 0.45f),
                             with_alpha(Palette::MUTED, 0.35f), 1, parent);
    add_label(g, "空位", r(0, 36, 514, 30), 18, with_alpha(Palette::MUTED, 0.7f), HAlign::center, empty);
    return;
  }
  const LobbyMember m = s.members[index];
  // Used for both the border and the role text, so the owner's slot is recognisable by its colour.
  const Color accent = m.is_owner ? Palette::GOLD : Palette::BLUE_GRAY;
  Panel* slot = add_panel(g, r(28, y, 514, 104), with_alpha(Palette::PAPER, 0.96f), accent, 2, parent);
  if (!slot) return;
  slot->set_meta("multiplayer_member_slot", m.steam_id);
  std::string name = repair_utf8(trim_blanks(m.name));
  if (m.is_local) name += " · " + localize_text(g, "我");
  Label* name_label = add_label(g, name, r(20, 14, 360, 34), 22, Palette::INK, HAlign::left, slot);
  // The name ends at x 380 and the role starts at 390, so a long name is cut off rather than run
  // into it.
  if (name_label) name_label->set_clip_text(true);
  add_label(g, m.is_owner ? "房主" : "队员", r(390, 14, 104, 30), 17, accent, HAlign::right, slot);
  const std::string state =
      character_name(g, m.character) + " · " + localize_text(g, m.ready ? "已准备" : "未准备");
  add_label(g, state, r(20, 58, 340, 28), 16, m.ready ? READY_GREEN : Palette::MUTED, HAlign::left, slot);
  add_multiplayer_latency_label(g, m.steam_id, m.is_local, r(334, 62, 160, 22), slot, HAlign::right);
}

// Members are on the left, settings and actions on the right. Host and guest share the page, but
// only the host gets the difficulty list and the start button; a guest sees the level as text and
// a line saying what is being waited for.
void render_multiplayer_lobby_content(Game& g, SteamMultiplayerService& s) {
  Game* game = &g;
  SteamMultiplayerService* svc = &s;
  // 1-3
  Panel* left = add_panel(g, r(40, 122, 570, 566));
  add_label(g, fill(g, "队伍成员 %d / 3", {std::to_string(s.member_count())}), r(28, 20, 400, 34), 24,
            Palette::INK, HAlign::left, left);
  // Slots are 104 high and placed 120 apart, so they start at 70, 190 and 310. A private lobby
  // moves them to 122, 242 and 362 to make room for the room code and the line on password
  // checking; the last then ends at 466.
  float y = 70;
  if (s.is_private_lobby()) {
    Label* code = add_label(g, fill(g, "私人房间号：%s", {s.private_room_code}), r(28, 62, 514, 26), 17,
                            Palette::GOLD, HAlign::left, left);
    if (code) code->set_meta("multiplayer_room_code", s.private_room_code);
    if (s.private_auth_state == "pending") {
      add_label(g, "正在验证房间密码...", r(28, 90, 514, 24), 15, Palette::MUTED, HAlign::left, left);
    } else if (s.private_auth_state == "rejected") {
      add_label(g, "私人房间密码错误", r(28, 90, 514, 24), 15, Palette::RED, HAlign::left, left);
    }
    y = 122;
  }
  for (size_t i = 0; i < 3; ++i) {
    add_member_slot(g, s, i, left, y);
    y += 120;
  }
  // 4-6
  Panel* right = add_panel(g, r(640, 122, 600, 566));
  add_label(g, "房间设置", r(28, 20, 300, 34), 24, Palette::INK, HAlign::left, right);
  add_label(g, "我的执笔者", r(28, 72, 160, 30), 18, Palette::INK, HAlign::left, right);
  OptionButton* chars = create_multiplayer_option(g, r(200, 66, 372, 44), right);
  std::string chosen = s.selected_local_character();
  // The choice held by the service may be locked in this profile. It is changed in the service as
  // well as in the local variable; otherwise the list would show the witch while the service still
  // held the locked character.
  if (!is_character_unlocked(g, chosen)) {
    chosen = "witch";
    s.set_local_character("witch");
  }
  if (chars) {
    chars->set_meta("multiplayer_character_option", true);
    // An item's index equals its position in ids, and the handler keeps a copy of ids to turn the
    // index back into a character. Locked characters stay in the list but are disabled. The
    // current one is selected before the handler is connected, so drawing the page does not send
    // the choice again.
    const std::vector<std::string> ids = character_order_ids();
    for (size_t i = 0; i < ids.size(); ++i) {
      chars->add_item(character_name(g, ids[i]), static_cast<int>(i));
      chars->set_item_metadata(static_cast<int>(i), Value(ids[i]));
      chars->set_item_disabled(static_cast<int>(i), !is_character_unlocked(g, ids[i]));
      if (ids[i] == chosen) chars->select(static_cast<int>(i));
    }
    chars->item_selected.connect([svc, ids](int index) {
      if (index >= 0 && static_cast<size_t>(index) < ids.size())
        svc->set_local_character(ids[static_cast<size_t>(index)]);
    });
  }
  add_label(g, "共享难度", r(28, 132, 160, 30), 18, Palette::INK, HAlign::left, right);
  // Only the host can change the shared level, so the host's own progress sets the limit: with
  // highest_unlocked_difficulty at 2, levels 0 to 2 can be chosen and higher ones are greyed out.
  if (s.is_host()) {
    OptionButton* levels = create_multiplayer_option(g, r(200, 126, 372, 44), right);
    if (levels) {
      levels->set_meta("multiplayer_difficulty_option", true);
      for (int d = 0; d <= SteamMultiplayerService::MAX_DIFFICULTY; ++d) {
        // The item id is the level itself, and the handler reads the id back instead of relying on
        // the list position.
        levels->add_item(fill(g, "难度%d", {std::to_string(d)}), d);
        levels->set_item_disabled(d, d > g.profile.highest_unlocked_difficulty);
      }
      levels->select(static_cast<int>(s.lobby_difficulty()));
      levels->item_selected.connect(
          [svc, levels](int index) { svc->set_lobby_difficulty(levels->get_item_id(index)); });
    }
  } else {
    Label* level = add_label(g, fill(g, "难度%d", {std::to_string(s.lobby_difficulty())}),
                             r(200, 132, 372, 30), 18, Palette::INK, HAlign::left, right);
    if (level) level->set_meta("multiplayer_difficulty_label", true);
  }
  add_rule(g, 196, 28, 572, with_alpha(Palette::INK, 0.25f), right);
  // 7-8
  add_button(
      g, "邀请好友", r(28, 218, 264, 52), [svc] { svc->open_invite_overlay(); }, Palette::BLUE_GRAY, right,
      18);
  Button* ready = add_button(
      g, s.local_ready ? "取消准备" : "准备", r(308, 218, 264, 52),
      [game, svc] { toggle_multiplayer_ready(*game, *svc); }, READY_GREEN, right, 18);
  // The same two states that show a message under the room code: a member whose password is
  // unconfirmed or refused cannot press ready.
  if (ready) ready->set_disabled(s.private_auth_state == "pending" || s.private_auth_state == "rejected");
  // 9-10
  const std::string version = s.game_version_status();
  std::string hint;
  Color hint_color = Palette::MUTED;
  if (version == "mismatch") {
    hint = "玩家游戏版本不同，无法开始游戏";
    hint_color = Palette::RED;
  } else if (version == "unknown") {
    hint = "正在校验玩家游戏版本，请稍候";
  }
  if (s.is_host()) {
    Button* start = add_button(
        g, "开始协同攀登", r(28, 290, 544, 60), [svc] { svc->start_lobby_game(); }, Palette::RED, right, 22);
    // The service decides whether the game may start; the button and the hint only reflect its
    // answer at the time of this render.
    if (start) start->set_disabled(!s.can_start_game());
    if (hint.empty() && !s.can_start_game()) hint = "需至少两名成员且所有人准备";
    if (!hint.empty()) add_label(g, hint, r(28, 358, 544, 26), 15, hint_color, HAlign::center, right);
  } else {
    if (hint.empty()) hint = "等待房主开始";
    Label* wait = add_label(g, hint, r(28, 306, 544, 30), 18, hint_color, HAlign::center, right);
    if (wait) wait->set_meta("multiplayer_guest_hint", true);
  }
  // 11-12
  add_button(
      g, "离开队伍", r(28, 410, 264, 48), [game, svc] { leave_multiplayer_session(*game, *svc); },
      Palette::MUTED, right, 17);
  if (!g.multiplayer.multiplayer_status_message.empty()) {
    Label* status = add_label(g, g.multiplayer.multiplayer_status_message, r(28, 478, 544, 66), 15,
                              Palette::RED, HAlign::right, right);
    if (status) {
      status->set_autowrap_mode(Autowrap::word);
      status->set_meta("multiplayer_status_line", true);
    }
  }
}

}  // namespace

// --- The screen --------------------------------------------------------------------------------

void render_multiplayer_menu(Game& g, SteamMultiplayerService* s) {
  // 1
  if (!g.distribution.MULTIPLAYER_ENABLED || !s) {
    g.hooks.render_screen(g, ScreenId::game_hub);
    return;
  }
  // 2-4
  const bool entering = g.shell.current_screen != ScreenId::multiplayer_lobby;
  g.run.run_active = false;
  g.shell.current_screen = ScreenId::multiplayer_lobby;
  if (entering) {
    s->menu.entry_menu.clear();
    s->menu.create_password_visible = false;
    g.multiplayer.multiplayer_status_message.clear();
  }
  log_info("screen: {}", screen_id_name(ScreenId::multiplayer_lobby));
  // 5
  g.hooks.clear_screen(g);
  Control* root = g.nodes.root.get();
  if (!root) return;
  auto* paper = root->make_child<ColorRect>(Palette::PAPER);
  paper->set_rect(r(0, 0, 1280, 720));
  paper->set_mouse_filter(MouseFilter::ignore);
  add_label(g, "冒险家协会", r(42, 20, 400, 48), 34, Palette::INK);
  add_label(g, "队伍上限三人", r(42, 64, 400, 24), 14, Palette::MUTED);
  Game* game = &g;
  // Leaves only the screen. The lobby is kept, unlike with "离开队伍", which goes through
  // leave_multiplayer_session.
  add_button(
      g, "返回城镇", r(1050, 25, 190, 46), [game] { game->hooks.render_screen(*game, ScreenId::game_hub); },
      Palette::MUTED, nullptr, 16);
  add_rule(g, 100);
  // 6
  if (!s->available) {
    Panel* notice = add_panel(g, r(340, 230, 600, 220));
    add_label(g, "Steam当前不可用", r(0, 58, 600, 44), 30, Palette::RED, HAlign::center, notice);
    add_label(g, "请从Steam客户端启动游戏", r(0, 122, 600, 30), 18, Palette::MUTED, HAlign::center, notice);
    return;
  }
  // 7-8
  if (!s->is_in_lobby()) {
    render_entry_menu(g, *s);
  } else {
    render_multiplayer_lobby_content(g, *s);
  }
}

// Always opens with the password row hidden, though a password typed earlier is still stored and
// reappears with the row.
void open_multiplayer_create_menu(Game& g, SteamMultiplayerService& s) {
  s.menu.entry_menu = "create";
  s.menu.create_password_visible = false;
  g.multiplayer.multiplayer_status_message.clear();
  rerender(g, s);
}

void open_multiplayer_join_menu(Game& g, SteamMultiplayerService& s) {
  s.menu.entry_menu = "join_private";
  g.multiplayer.multiplayer_status_message.clear();
  rerender(g, s);
}

// Unlike opening or closing a form, this leaves the status message as it is.
void show_multiplayer_create_password(Game& g, SteamMultiplayerService& s) {
  s.menu.create_password_visible = true;
  rerender(g, s);
}

// An empty entry_menu brings the public list back into the right-hand panel.
void close_multiplayer_entry_menu(Game& g, SteamMultiplayerService& s) {
  s.menu.entry_menu.clear();
  s.menu.create_password_visible = false;
  g.multiplayer.multiplayer_status_message.clear();
  rerender(g, s);
}

void create_private_multiplayer_lobby(Game& g, SteamMultiplayerService& s) {
  // A password that is too short never reaches the service. The typed text stays in s.menu, so the
  // render that shows the message also puts it back in the field.
  if (utf8_length(s.menu.create_password_input) < SteamMultiplayerService::PRIVATE_PASSWORD_MIN_LENGTH) {
    g.multiplayer.multiplayer_status_message =
        fill(g, "私人房间密码至少需要%d位",
             {std::to_string(SteamMultiplayerService::PRIVATE_PASSWORD_MIN_LENGTH)});
    rerender(g, s);
    return;
  }
  // Stored before the call, so a message written while the call runs is not overwritten by this
  // one.
  g.multiplayer.multiplayer_status_message = localize_text(g, "正在创建私人房间...");
  // The typed password is not kept once the service has taken it.
  const std::string password = s.menu.create_password_input;
  // If the service refuses, the input stays for another attempt.
  if (s.create_private_lobby(password)) s.menu.create_password_input.clear();
}

// Draws nothing itself, so the old message stays visible until the next render.
void refresh_public_multiplayer_lobbies(Game& g, SteamMultiplayerService& s) {
  g.multiplayer.multiplayer_status_message.clear();
  s.find_lobbies();
}

void join_public_multiplayer_lobby(Game& g, SteamMultiplayerService& s, int64_t lobby_id) {
  // An id of zero or below is ignored before the status message is touched.
  if (lobby_id <= 0) return;
  g.multiplayer.multiplayer_status_message = localize_text(g, "正在加入公共房间...");
  s.join_lobby(lobby_id);
}

void join_private_multiplayer_lobby(Game& g, SteamMultiplayerService& s) {
  // The trimmed code is written back, so the next render shows the code that was actually used.
  // The password is passed on exactly as typed, blanks included.
  s.menu.room_code_input = trim_blanks(s.menu.room_code_input);
  const std::string password = s.menu.password_input;
  // On failure the password is kept and the status message is not replaced by the progress text.
  if (s.join_private_lobby(s.menu.room_code_input, password)) {
    s.menu.password_input.clear();
    g.multiplayer.multiplayer_status_message = localize_text(g, "正在查找私人房间...");
  }
}

void toggle_multiplayer_ready(Game&, SteamMultiplayerService& s) {
  s.set_local_ready(!s.local_ready);
}

// Leaves the lobby first, then clears what belonged to the session: run mode, status, both
// passwords, chat history and chat draft. The hub is drawn last, so it already sees single mode
// with no active run. The room code is not cleared.
void leave_multiplayer_session(Game& g, SteamMultiplayerService& s) {
  s.leave_lobby();
  g.run.game_mode = "single";
  g.run.run_active = false;
  g.multiplayer.multiplayer_status_message.clear();
  s.menu.password_input.clear();
  s.menu.create_password_input.clear();
  g.multiplayer.multiplayer_chat_messages = Value::array();
  g.multiplayer.multiplayer_chat_input_active = false;
  g.screens.multiplayer_chat_draft.clear();
  g.hooks.render_screen(g, ScreenId::game_hub);
}

// --- Friend picker -----------------------------------------------------------------------------

void show_multiplayer_invite_picker(Game& g, SteamMultiplayerService& s,
                                    const std::vector<InvitableFriend>& friends) {
  // Closing first ensures that at most one picker is open, since s.menu can refer to only one.
  close_multiplayer_invite_picker(g, s);
  Control* root = g.nodes.root.get();
  if (!root) return;
  auto* overlay = root->make_child<ColorRect>(with_alpha(Palette::INK, 0.48f));
  overlay->set_rect(r(0, 0, 1280, 720));
  // Covers the whole screen and stops the mouse, so the lobby buttons beneath cannot be clicked
  // while the picker is open.
  overlay->set_mouse_filter(MouseFilter::stop);
  overlay->set_z_index(100);
  overlay->set_meta("multiplayer_invite_picker", true);
  s.menu.invite_picker_overlay = Ref<Control>(overlay);
  Panel* panel =
      add_panel(g, r(340, 110, 600, 500), with_alpha(Palette::PAPER, 0.98f), Palette::INK, 2, overlay);
  add_label(g, "邀请 Steam 好友", r(28, 20, 544, 36), 26, Palette::INK, HAlign::left, panel);
  Label* note = add_label(g, "编辑器中 Steam 界面不可用，选择好友后将直接发送大厅邀请", r(28, 62, 544, 44),
                          14, Palette::MUTED, HAlign::left, panel);
  if (note) note->set_autowrap_mode(Autowrap::word);
  auto* scroll = panel->make_child<ScrollContainer>();
  scroll->set_rect(r(28, 116, 544, 276));
  auto* list = scroll->make_child<Control>();
  list->set_mouse_filter(MouseFilter::pass);
  Game* game = &g;
  SteamMultiplayerService* svc = &s;
  float y = 0;
  if (friends.empty()) {
    add_label(g, "没有可邀请的 Steam 好友", r(0, 10, 520, 30), 17, Palette::MUTED, HAlign::left, list);
    y = 50;
  }
  for (const InvitableFriend& f : friends) {
    // A friend without a name is listed by Steam id, so the row can still be told from the others.
    const std::string name = f.name.empty() ? std::to_string(f.steam_id) : repair_utf8(f.name);
    const std::string text =
        fill(g, "%s  ·  %s", {name, localize_text(g, f.persona_state > 0 ? "在线" : "离线")});
    const SteamId id = f.steam_id;
    // Created with an empty action because the real handler needs a reference to the button
    // itself, which exists only after this call.
    Button* b = add_button(
        g, text, r(0, y, 520, 48), [] {}, Palette::INK, list, 17);
    if (b) {
      Ref<Button> self(b);
      b->pressed.connect([game, svc, id, name, self] {
        // A failed invitation leaves the row enabled so it can be tried again; a successful one
        // disables it, so a friend is invited once per opening of the picker.
        if (!svc->invite_friend_to_lobby(id)) return;
        // Looked up at click time through s.menu, because the label is created only after all the
        // rows.
        if (auto* label = svc->menu.invite_status_label.get())
          label->set_text(fill(*game, "已向 %s 发送大厅邀请", {name}));
        if (auto* button = self.get()) {
          button->set_disabled(true);
          button->set_text(fill(*game, "已邀请：%s", {name}));
        }
      });
    }
    y += 58;
  }
  // The rows have fixed positions, so the list must state its height for scrolling. Each takes 58:
  // four friends need 232 and fit the 276 high view, five need 290 and scroll.
  list->set_custom_minimum_size(Vec2(520, y));
  Label* status = add_label(g, "", r(28, 402, 544, 26), 15, Palette::GOLD, HAlign::left, panel);
  s.menu.invite_status_label = Ref<Label>(status);
  add_button(
      g, "关闭", r(412, 436, 160, 44), [game, svc] { close_multiplayer_invite_picker(*game, *svc); },
      Palette::MUTED, panel, 16);
}

// Harmless when no picker is open. The overlay is queued for freeing rather than deleted at once,
// because the close button that calls this sits inside it. Both references are reset so that later
// code does not reach the old controls.
void close_multiplayer_invite_picker(Game&, SteamMultiplayerService& s) {
  if (auto* overlay = s.menu.invite_picker_overlay.get()) overlay->queue_free();
  s.menu.invite_picker_overlay = Ref<Control>();
  s.menu.invite_status_label = Ref<Label>();
}

// --- Fields ------------------------------------------------------------------------------------

LineEdit* create_multiplayer_line_edit(Game& g, const Rect2& rect, std::string_view placeholder, bool secret,
                                       Control* parent) {
  // Without a parent the field goes on the root; without a root either, the result is null, which
  // callers must check.
  Control* at = parent ? parent : g.nodes.root.get();
  if (!at) return nullptr;
  auto* field = at->make_child<LineEdit>();
  field->set_rect(rect);
  field->set_placeholder(localize_text(g, placeholder));
  field->set_secret(secret);
  field->set_clear_button_enabled(true);
  field->add_theme_font_size_override("font_size", 17);
  field->add_theme_color_override("font_color", Palette::INK);
  field->add_theme_color_override("font_placeholder_color", with_alpha(Palette::MUTED, 0.72f));
  field->add_theme_style_override("normal", make_style(Palette::PAPER, Palette::MUTED, 2, 3));
  field->add_theme_style_override("focus", make_style(Palette::PAPER, Palette::GOLD, 2, 3));
  return field;
}

OptionButton* create_multiplayer_option(Game& g, const Rect2& rect, Control* parent) {
  Control* at = parent ? parent : g.nodes.root.get();
  if (!at) return nullptr;
  auto* list = at->make_child<OptionButton>();
  list->set_rect(rect);
  list->set_clip_text(true);
  // The list can take focus only if a controller was connected when it was created.
  list->set_focus_mode(option_focus(g));
  list->add_theme_font_size_override("font_size", 18);
  list->add_theme_color_override("font_color", Palette::INK);
  list->add_theme_color_override("font_hover_color", Palette::PAPER);
  list->add_theme_color_override("font_pressed_color", Palette::PAPER);
  list->add_theme_color_override("font_disabled_color", with_alpha(Palette::MUTED, 0.6f));
  list->add_theme_style_override("normal", make_style(Palette::PAPER, Palette::BLUE_GRAY, 2, 2));
  list->add_theme_style_override("hover", make_style(Palette::BLUE_GRAY, Palette::BLUE_GRAY, 2, 2));
  list->add_theme_style_override("pressed", make_style(Palette::BLUE_GRAY, Palette::BLUE_GRAY, 2, 2));
  return list;
}

// --- Installing --------------------------------------------------------------------------------

void install_coop_menu(Game& g, SteamMultiplayerService& service) {
  if (!g.distribution.MULTIPLAYER_ENABLED) return;
  // The hooks may outlive the service, so they hold a Ref and test it on each call.
  Ref<SteamMultiplayerService> ref(&service);
  // The earlier hook is moved into the wrapper, which handles the lobby screen and passes all
  // others on. It must already be set here: calling an empty std::function throws. A second
  // install would wrap the first wrapper.
  std::function<void(Game&, ScreenId)> next = std::move(g.hooks.render_screen);
  g.hooks.render_screen = [ref, next = std::move(next)](Game& game, ScreenId id) {
    if (id == ScreenId::multiplayer_lobby) {
      auto* s = ref.get();
      if (s) {
        render_multiplayer_menu(game, s);
      } else {
        // With the service gone, a request for the lobby screen ends in the hub.
        next(game, ScreenId::game_hub);
      }
      return;
    }
    next(game, id);
  };
  g.hooks.leave_multiplayer_session = [ref](Game& game) {
    if (auto* s = ref.get()) {
      leave_multiplayer_session(game, *s);
    } else {
      // Without a service there is no lobby to leave, so this only shows the hub, through
      // whichever hook is installed at that time.
      game.hooks.render_screen(game, ScreenId::game_hub);
    }
  };
}

}  // namespace qv
