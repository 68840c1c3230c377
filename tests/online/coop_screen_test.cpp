// The co-op screen and the game's side of the service's signals, over members that each run a
// whole game on one in-process network.
#include <gtest/gtest.h>

#include <string>

#include "game/palette.h"
#include "platform/controls/line_edit.h"
#include "platform/controls/option_button.h"
#include "platform/input_event.h"
#include "shell/coop_chat.h"
#include "shell/coop_latency.h"
#include "shell/pause_menu.h"
#include "support/coop_harness.h"

namespace qv::test {
namespace {

int count_controls(CoopMember& m, const std::function<bool(Control*)>& pred) {
  int n = 0;
  m.root()->walk_pre_order([&](Node* node) {
    for (Node* p = node; p; p = p->get_parent())
      if (p->is_queued_for_deletion()) return;
    if (auto* c = node->as<Control>(); c && c->is_visible_in_tree() && pred(c)) ++n;
  });
  return n;
}

LineEdit* field(CoopMember& m, std::string_view placeholder) {
  Control* c = m.find(
      [&](Control* c) { return c->as<LineEdit>() && c->as<LineEdit>()->get_placeholder() == placeholder; });
  return c ? c->as<LineEdit>() : nullptr;
}

// Typing, as the field reports it.
void type(LineEdit* f, const std::string& text) {
  ASSERT_NE(f, nullptr);
  f->set_text(text);
  f->text_changed.emit(text);
}

class CoopScreen : public ::testing::Test {
 protected:
  CoopHarness h;
  CoopMember& host_in_room(bool is_private = false) {
    CoopMember& host = h.add("host");
    host.show(ScreenId::multiplayer_lobby);
    if (is_private) {
      EXPECT_TRUE(host.coop->create_private_lobby("qv-4821"));
    } else {
      EXPECT_TRUE(host.coop->create_public_lobby());
    }
    h.pump(4);
    return host;
  }
  CoopMember& guest_of(CoopMember& host, const std::string& name) {
    CoopMember& g = h.add(name);
    g.show(ScreenId::multiplayer_lobby);
    EXPECT_TRUE(g.coop->join_lobby(host.coop->lobby_id));
    h.pump(6);
    return g;
  }
};

TEST_F(CoopScreen, EntryMenuSearchesOnceAndListsAtMostFiveRooms) {
  CoopMember& m = h.add("m");
  int searches = 0;
  m.coop->lobby_list_updated.connect([&](std::vector<LobbyInfo> l) { searches += l.empty() ? 1 : 0; });
  m.show(ScreenId::multiplayer_lobby);
  h.pump(3);
  EXPECT_EQ(m.coop->lobby_search_state, "ready");
  const int after_first = searches;
  EXPECT_GE(after_first, 1);
  m.show(ScreenId::multiplayer_lobby);
  h.pump(3);
  EXPECT_EQ(searches, after_first);
  ASSERT_TRUE(m.press("刷新大厅"));
  h.pump(3);
  EXPECT_GT(searches, after_first);
  EXPECT_NE(m.find_text("暂无可加入的公共房间"), nullptr);

  auto room = [](int i, bool is_private, std::string name, int64_t max) {
    LobbyInfo info;
    info.lobby_id = LOBBY_ID_BASE + i;
    info.name = std::move(name);
    info.is_private = is_private;
    info.members = 1;
    info.max_members = max;
    info.difficulty = i;
    return info;
  };
  auto room_buttons = [&] {
    return count_controls(m, [](Control* c) { return c->has_meta("multiplayer_lobby_button"); });
  };
  // Only private rooms: neither buttons nor the empty line.
  m.coop->lobby_search_results = {room(1, true, "a", 3), room(2, true, "b", 3)};
  m.show(ScreenId::multiplayer_lobby);
  EXPECT_EQ(room_buttons(), 0);
  EXPECT_EQ(m.find_text("暂无可加入的公共房间"), nullptr);
  // Seven public rooms: five buttons; no name and no limit read as the defaults.
  m.coop->lobby_search_results.clear();
  m.coop->lobby_search_results.push_back(room(9, true, "secret", 3));
  m.coop->lobby_search_results.push_back(room(1, false, "", 0));
  for (int i = 2; i <= 7; ++i)
    m.coop->lobby_search_results.push_back(room(i, false, "房间" + std::to_string(i), 3));
  m.show(ScreenId::multiplayer_lobby);
  EXPECT_EQ(room_buttons(), 5);
  EXPECT_NE(m.find_text("澄霁书阁房间 · 1/3 · 难度1"), nullptr);
  EXPECT_EQ(m.find_text("secret · 1/3 · 难度9"), nullptr);
}

TEST_F(CoopScreen, CreatePrivateRoomChecksThePasswordAndForgetsIt) {
  CoopMember& m = h.add("m");
  m.show(ScreenId::multiplayer_lobby);
  h.pump(2);
  ASSERT_TRUE(m.press("创建房间"));
  EXPECT_EQ(field(m, "密码"), nullptr);
  ASSERT_TRUE(m.press("创建私人房间"));
  LineEdit* pass = field(m, "密码");
  ASSERT_NE(pass, nullptr);
  EXPECT_TRUE(pass->is_secret());
  type(pass, "abc");
  ASSERT_TRUE(m.press("设置密码"));
  EXPECT_EQ(m.game.multiplayer.multiplayer_status_message, "私人房间密码至少需要4位");
  EXPECT_EQ(m.coop->lobby_state, "idle");
  // A re-render keeps the typed text.
  ASSERT_NE(field(m, "密码"), nullptr);
  EXPECT_EQ(field(m, "密码")->get_text(), "abc");
  type(field(m, "密码"), "abcd");
  ASSERT_TRUE(m.press("设置密码"));
  EXPECT_EQ(m.coop->lobby_state, "creating");
  EXPECT_TRUE(m.coop->menu.create_password_input.empty());
  h.pump(4);
  EXPECT_TRUE(m.coop->is_in_lobby());
  EXPECT_NE(m.find([](Control* c) { return c->has_meta("multiplayer_room_code"); }), nullptr);
}

TEST_F(CoopScreen, JoinPrivateRoomByCodeWithBlanksAndForgetsThePassword) {
  CoopMember& host = host_in_room(true);
  CoopMember& guest = h.add("guest");
  guest.show(ScreenId::multiplayer_lobby);
  h.pump(2);
  ASSERT_TRUE(guest.press("加入私人房间"));
  type(field(guest, "房间号"), "  " + host.coop->private_room_code + " ");
  type(field(guest, "密码"), "qv-4821");
  // The join button of the sub-view (the entry menu's own one opened it).
  Control* join = guest.find([](Control* c) {
    auto* b = c->as<Button>();
    return b && b->get_text() == "加入私人房间" && b->get_size().x < 300;
  });
  ASSERT_NE(join, nullptr);
  join->as<Button>()->pressed.emit();
  EXPECT_EQ(guest.coop->menu.room_code_input, host.coop->private_room_code);
  EXPECT_TRUE(guest.coop->menu.password_input.empty());
  ASSERT_TRUE(h.pump_until([&] { return guest.coop->private_auth_state == "authenticated"; }));
  EXPECT_EQ(guest.screen(), ScreenId::multiplayer_lobby);
  EXPECT_NE(guest.find_text(std::string("私人房间号：") + host.coop->private_room_code), nullptr);
}

TEST_F(CoopScreen, LobbyPageHostAndGuest) {
  CoopMember& host = host_in_room();
  host.game.profile.highest_unlocked_difficulty = 2;
  CoopMember& guest = guest_of(host, "guest");
  guest.game.profile.highest_unlocked_difficulty = 0;
  host.coop->set_lobby_difficulty(2);
  h.pump(4);
  host.show(ScreenId::multiplayer_lobby);
  guest.show(ScreenId::multiplayer_lobby);
  // Two members: one free slot; the local player marked; the owner's role in gold.
  EXPECT_NE(host.find_text("队伍成员 2 / 3"), nullptr);
  EXPECT_EQ(
      count_controls(host, [](Control* c) { return c->as<Label>() && c->as<Label>()->get_text() == "空位"; }),
      1);
  EXPECT_NE(host.find_text("host · 我"), nullptr);
  EXPECT_NE(guest.find_text("guest · 我"), nullptr);
  auto* role = host.find_text("房主");
  ASSERT_NE(role, nullptr);
  EXPECT_EQ(role->get_theme_color("font_color"), Palette::GOLD);
  // The host's list stops at its own level; the guest reads the level as a label, above its own.
  Control* levels = host.find([](Control* c) { return c->has_meta("multiplayer_difficulty_option"); });
  ASSERT_NE(levels, nullptr);
  EXPECT_FALSE(levels->as<OptionButton>()->is_item_disabled(2));
  EXPECT_TRUE(levels->as<OptionButton>()->is_item_disabled(3));
  EXPECT_EQ(levels->as<OptionButton>()->get_selected_id(), 2);
  EXPECT_EQ(guest.find([](Control* c) { return c->has_meta("multiplayer_difficulty_option"); }), nullptr);
  EXPECT_NE(guest.find_text("难度2"), nullptr);
  EXPECT_NE(guest.find_text("等待房主开始"), nullptr);
  // Start only once everyone is ready; a character change clears the ready flag.
  Button* start = host.button("开始协同攀登");
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->is_disabled());
  EXPECT_NE(host.find_text("需至少两名成员且所有人准备"), nullptr);
  ASSERT_TRUE(host.press("准备"));
  ASSERT_TRUE(guest.press("准备"));
  h.pump(4);
  ASSERT_NE(host.button("开始协同攀登"), nullptr);
  EXPECT_FALSE(host.button("开始协同攀登")->is_disabled());
  guest.coop->set_local_character("priest");
  h.pump(4);
  EXPECT_FALSE(guest.coop->local_ready);
  EXPECT_TRUE(host.button("开始协同攀登")->is_disabled());
  // A stored character not unlocked here is replaced by the witch when the page is built.
  guest.show(ScreenId::multiplayer_lobby);
  h.pump(3);
  EXPECT_EQ(guest.coop->local_character, "witch");
}

TEST_F(CoopScreen, PendingCheckDisablesReady) {
  CoopMember& host = host_in_room(true);
  CoopMember& guest = h.add("guest");
  guest.api->withhold(SteamFeature::peer_to_peer);
  guest.show(ScreenId::multiplayer_lobby);
  ASSERT_TRUE(guest.coop->join_private_lobby(host.coop->private_room_code, "qv-4821"));
  ASSERT_TRUE(h.pump_until([&] { return guest.coop->is_in_lobby(); }));
  h.pump(2);
  EXPECT_EQ(guest.coop->private_auth_state, "pending");
  EXPECT_NE(guest.find_text("正在验证房间密码..."), nullptr);
  ASSERT_NE(guest.button("准备"), nullptr);
  EXPECT_TRUE(guest.button("准备")->is_disabled());
}

TEST_F(CoopScreen, FriendPickerInvitesAndClosesOnRerender) {
  CoopMember& host = host_in_room();
  CoopMember& friend_ = h.add("friend");
  (void)friend_;
  host.show(ScreenId::multiplayer_lobby);
  ASSERT_TRUE(host.press("邀请好友"));
  ASSERT_TRUE(host.coop->menu.invite_picker_overlay.is_valid());
  Button* invite = host.button("friend  ·  在线");
  ASSERT_NE(invite, nullptr);
  invite->pressed.emit();
  EXPECT_TRUE(invite->is_disabled());
  EXPECT_EQ(invite->get_text(), "已邀请：friend");
  EXPECT_NE(host.find_text("已向 friend 发送大厅邀请"), nullptr);
  // The friend accepts; the member change re-renders the page, which closes the picker.
  ASSERT_TRUE(h.net.accept_invite(friend_.coop->local_steam_id()));
  ASSERT_TRUE(h.pump_until([&] { return host.coop->member_count() == 2; }));
  h.pump(2);
  EXPECT_EQ(host.find([](Control* c) { return c->has_meta("multiplayer_invite_picker"); }), nullptr);
  // The invitee was taken to the co-op screen from wherever it was.
  EXPECT_EQ(friend_.screen(), ScreenId::multiplayer_lobby);
}

TEST_F(CoopScreen, StartTakesEveryMemberToTheRunWithOneSeed) {
  CoopMember& host = host_in_room();
  CoopMember& a = guest_of(host, "a");
  CoopMember& b = guest_of(host, "b");
  for (CoopMember* m : {&host, &a, &b}) m->coop->set_local_ready(true);
  h.pump(4);
  host.show(ScreenId::multiplayer_lobby);
  ASSERT_TRUE(host.press("开始协同攀登"));
  ASSERT_TRUE(h.pump_until([&] { return a.game.run.run_active && b.game.run.run_active; }));
  for (CoopMember* m : {&host, &a, &b}) {
    EXPECT_EQ(m->game.run.game_mode, "multiplayer");
    EXPECT_EQ(m->game.multiplayer.multiplayer_map_seed, host.game.multiplayer.multiplayer_map_seed);
    EXPECT_NE(m->screen(), ScreenId::multiplayer_lobby);
  }
  // A chat line reaches every member's history, named as each sees it.
  ASSERT_TRUE(a.coop->send_chat_message("走左边"));
  h.pump(4);
  for (CoopMember* m : {&host, &a, &b}) {
    ASSERT_EQ(m->game.multiplayer.multiplayer_chat_messages.size(), 1u);
    const std::string line = multiplayer_chat_line(m->game, m->game.multiplayer.multiplayer_chat_messages[0]);
    EXPECT_EQ(line, m == &a ? "我：走左边" : "a：走左边");
  }
}

InputEvent key_press(int32_t code, bool echo = false) {
  InputEvent e;
  e.type = InputEvent::Type::key;
  e.keycode = code;
  e.pressed = true;
  e.echo = echo;
  return e;
}

TEST_F(CoopScreen, PartyChatOnRunPagesOnly) {
  CoopMember& host = host_in_room();
  CoopMember& guest = guest_of(host, "guest");
  // Outside a co-op run Enter belongs to the page.
  EXPECT_FALSE(guest.game.hooks.handle_multiplayer_chat_key(guest.game, key_press(key::enter)));
  host.coop->set_local_ready(true);
  guest.coop->set_local_ready(true);
  h.pump(4);
  ASSERT_TRUE(host.coop->start_lobby_game());
  ASSERT_TRUE(h.pump_until([&] { return guest.screen() == ScreenId::map; }));
  guest.game.shell.tutorial_completed["map"] = true;
  guest.show(ScreenId::map);
  h.pump(2);
  Control* strip = guest.find([](Control* c) { return c->has_meta("multiplayer_chat_strip"); });
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->get_rect(), MULTIPLAYER_CHAT_PREVIEW_RECT);
  Control* preview = guest.find([](Control* c) { return c->has_meta("multiplayer_chat_preview"); });
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->as<Label>()->get_text(), "点击或 Enter 输入聊天");
  EXPECT_NE(guest.find([](Control* c) { return c->has_meta(LATENCY_PRIMARY_TAG); }), nullptr);
  // Repeats and releases do nothing; Enter opens, typing and Enter sends and closes.
  EXPECT_FALSE(guest.game.hooks.handle_multiplayer_chat_key(guest.game, key_press(key::enter, true)));
  ASSERT_TRUE(guest.game.hooks.handle_multiplayer_chat_key(guest.game, key_press(key::kp_enter)));
  EXPECT_TRUE(guest.game.multiplayer.multiplayer_chat_input_active);
  Control* input = guest.find([](Control* c) { return c->has_meta("multiplayer_chat_input"); });
  ASSERT_NE(input, nullptr);
  type(input->as<LineEdit>(), "  <先>走&左边 ");
  // Escape keeps the draft.
  ASSERT_TRUE(guest.game.hooks.handle_multiplayer_chat_key(guest.game, key_press(key::escape)));
  EXPECT_FALSE(guest.game.multiplayer.multiplayer_chat_input_active);
  EXPECT_EQ(guest.game.screens.multiplayer_chat_draft, "  <先>走&左边 ");
  ASSERT_TRUE(guest.game.hooks.handle_multiplayer_chat_key(guest.game, key_press(key::enter)));
  ASSERT_TRUE(guest.game.hooks.handle_multiplayer_chat_key(guest.game, key_press(key::enter)));
  h.pump(4);
  ASSERT_EQ(host.game.multiplayer.multiplayer_chat_messages.size(), 1u);
  EXPECT_EQ(multiplayer_chat_line(host.game, host.game.multiplayer.multiplayer_chat_messages[0]),
            "guest：<先>走&左边");
  EXPECT_TRUE(guest.game.screens.multiplayer_chat_draft.empty());
  // The strip shows the newest line as typed.
  EXPECT_NE(guest.find_text("我：<先>走&左边"), nullptr);
}

// A tour is read first: Enter under it is not the chat's, and a chat left open on the page the tour
// starts on closes with its draft kept, without taking the keys; once the tour is done the chat
// opens as before.
TEST_F(CoopScreen, TheChatGivesWayToATour) {
  CoopMember& host = host_in_room();
  CoopMember& guest = guest_of(host, "guest");
  host.coop->set_local_ready(true);
  guest.coop->set_local_ready(true);
  h.pump(4);
  ASSERT_TRUE(host.coop->start_lobby_game());
  ASSERT_TRUE(h.pump_until([&] { return guest.screen() == ScreenId::map; }));
  // The input while shown.
  const auto chat_input = [&] {
    Control* c = guest.find([](Control* c) { return c->has_meta("multiplayer_chat_input"); });
    return c ? c->as<LineEdit>() : nullptr;
  };
  const auto tour_open = [&] { return guest.game.screen_refs.tutorial_overlay.is_valid(); };

  // Closed chat, tour showing: Enter passes.
  guest.game.shell.tutorial_completed["map"] = false;
  guest.show(ScreenId::map);
  h.pump(2);
  ASSERT_TRUE(tour_open());
  EXPECT_FALSE(guest.game.hooks.handle_multiplayer_chat_key(guest.game, key_press(key::enter)));
  EXPECT_FALSE(guest.game.multiplayer.multiplayer_chat_input_active);

  // Open chat with a draft, the page built again with its tour: closed, draft kept, no focus.
  guest.game.shell.tutorial_completed["map"] = true;
  guest.show(ScreenId::map);
  h.pump(2);
  ASSERT_FALSE(tour_open());
  ASSERT_TRUE(guest.game.hooks.handle_multiplayer_chat_key(guest.game, key_press(key::enter)));
  h.pump(1);
  ASSERT_NE(chat_input(), nullptr);
  EXPECT_TRUE(chat_input()->has_focus());
  type(chat_input(), "等我");
  guest.game.shell.tutorial_completed["map"] = false;
  guest.show(ScreenId::map);
  h.pump(2);
  ASSERT_TRUE(tour_open());
  EXPECT_FALSE(guest.game.multiplayer.multiplayer_chat_input_active);
  EXPECT_EQ(chat_input(), nullptr);  // hidden, and so without the focus
  EXPECT_EQ(guest.game.screens.multiplayer_chat_draft, "等我");

  // The tour skipped: Enter opens the chat with the draft.
  ASSERT_TRUE(guest.press("跳过引导"));
  h.pump(2);
  ASSERT_FALSE(tour_open());
  ASSERT_TRUE(guest.game.hooks.handle_multiplayer_chat_key(guest.game, key_press(key::enter)));
  h.pump(1);
  ASSERT_NE(chat_input(), nullptr);
  EXPECT_TRUE(chat_input()->has_focus());
  EXPECT_EQ(chat_input()->get_text(), "等我");
}

// A co-op run whose lobby is lost ends on the co-op screen; the pause menu's exit does not.
TEST_F(CoopScreen, LostLobbyEndsTheCoopRun) {
  struct Case {
    const char* name;
    bool deliberate;
  };
  for (const Case c : {Case{"lost", false}, Case{"pause exit", true}}) {
    SCOPED_TRACE(c.name);
    CoopMember& host = host_in_room();
    CoopMember& guest = guest_of(host, "guest");
    host.coop->set_local_ready(true);
    guest.coop->set_local_ready(true);
    h.pump(4);
    ASSERT_TRUE(host.coop->start_lobby_game());
    ASSERT_TRUE(h.pump_until([&] { return guest.game.run.run_active; }));
    if (c.deliberate) {
      guest.game.run.game_mode = "single";
      guest.game.run.run_active = false;
      guest.coop->leave_lobby();
      guest.show(ScreenId::game_hub);
    } else {
      h.net.vanish(host.coop->local_steam_id());
      guest.api->raise(
          LobbyChatUpdate{guest.coop->lobby_id, guest.coop->local_steam_id(), 0, MEMBER_DISCONNECTED});
    }
    h.pump(4);
    EXPECT_FALSE(guest.coop->is_in_lobby());
    EXPECT_EQ(guest.game.run.game_mode, "single");
    if (c.deliberate) {
      EXPECT_EQ(guest.screen(), ScreenId::game_hub);
    } else {
      EXPECT_FALSE(guest.game.run.run_active);
      EXPECT_EQ(guest.screen(), ScreenId::multiplayer_lobby);
      EXPECT_EQ(guest.game.multiplayer.multiplayer_status_message, "已离开Steam房间");
      EXPECT_NE(guest.find_text("已离开Steam房间"), nullptr);
    }
  }
}

TEST_F(CoopScreen, UnavailableShowsTheNoticeOnly) {
  CoopMember& m = h.add("m");
  m.api->faults.init_code = INIT_NO_STEAM_CLIENT;
  m.coop->available = false;
  m.show(ScreenId::multiplayer_lobby);
  EXPECT_NE(m.find_text("Steam当前不可用"), nullptr);
  EXPECT_NE(m.find_text("请从Steam客户端启动游戏"), nullptr);
  EXPECT_EQ(m.button("随机匹配"), nullptr);
  ASSERT_TRUE(m.press("返回城镇"));
  EXPECT_EQ(m.screen(), ScreenId::game_hub);
}

}  // namespace
}  // namespace qv::test
