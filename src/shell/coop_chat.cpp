/*
 * Runs the co-op chat from state held in Game: the open flag, the draft and the message history.
 * No pointers to the chat's controls are kept; functions find them by meta tag, and
 * add_multiplayer_chat_panel fills new ones from that state. Opening sets the flag, applies it to
 * the controls and focuses the input in a deferred call. Closing saves the draft and releases
 * focus before the flag is cleared and applied. Sending goes through a hook and does not touch the
 * log, which is rebuilt from the history by the refresh functions.
 */
#include "shell/coop_chat.h"

#include "core/log.h"
#include "game/game.h"
#include "game/palette.h"
#include "game/services.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/line_edit.h"
#include "platform/controls/panel.h"
#include "platform/input_event.h"
#include "shell/localize_text.h"
#include "shell/tutorial.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// The chat's controls of the page on show, found by their tags (every teardown frees them).
Control* find_tagged(Game& g, std::string_view tag) {
  // The walk runs on after a hit, but the check on found makes the later visits return at once, so
  // the first match in pre-order wins.
  Control* root = g.nodes.root.get();
  Control* found = nullptr;
  if (!root) return nullptr;
  root->walk_pre_order([&](Node* n) {
    if (found) return;
    // A torn-down page's chat may still be on its way out: its parents are queued, not it.
    for (Node* p = n; p; p = p->get_parent())
      if (p->is_queued_for_deletion()) return;
    if (auto* c = n->as<Control>(); c && c->has_meta(tag)) found = c;
  });
  return found;
}

// Catches every press outside the open chat; a left click closes it.
class ChatDismissLayer : public ColorRect {
 public:
  explicit ChatDismissLayer(Game& g) : ColorRect(with_alpha(Palette::INK, 0.01f)), game_(&g) {}
  void gui_input(const InputEvent& e) override {
    if (e.is_mouse_press(MouseButton::left) && game_->multiplayer.multiplayer_chat_input_active)
      close_multiplayer_chat_input(*game_);
    // Accepted whatever the branch above did, so an event that reaches this layer does not go on
    // to the page beneath.
    accept_event();
  }

 private:
  Game* game_;
};

// Gates both building the chat and opening it with Enter. Sending checks only the lobby.
bool chat_allowed(const Game& g) {
  return is_multiplayer(g) && g.run.run_active && g.hooks.is_in_lobby(g);
}

// The last send of this game, kept on its root control (which outlives every teardown).
constexpr std::string_view LAST_SEND_META = "multiplayer_chat_last_send_msec";

}  // namespace

// An entry without a usable sender_id is looked up as sender 0, so the line still gets whatever
// name the service gives for that.
std::string multiplayer_chat_line(const Game& g, const Value& entry) {
  const int64_t sender = get_int_lenient(entry, "sender_id", 0);
  return g.services->multiplayer_chat_sender_name(g, sender) + "：" + get_string(entry, "text");
}

// Expects a page without a live chat: lookups stop at the first match, so a second set of controls
// would never be updated. The state and the texts are applied last, because those steps find the
// controls by the tags set here.
void add_multiplayer_chat_panel(Game& g) {
  if (!chat_allowed(g)) return;
  Control* root = g.nodes.root.get();
  if (!root) return;
  // The callbacks below keep this pointer, so the Game must outlive the controls.
  Game* game = &g;
  // 1: the dismiss layer, above the page and below the chat
  auto* dismiss = root->make_child<ChatDismissLayer>(g);
  dismiss->set_rect(Rect2(0, 0, 1280, 720));
  dismiss->set_mouse_filter(MouseFilter::stop);
  dismiss->set_z_index(60);
  dismiss->set_meta("multiplayer_chat_dismiss", true);
  // 2: the collapsed strip
  Button* strip = add_button(
      g, "", MULTIPLAYER_CHAT_PREVIEW_RECT, [game] { open_multiplayer_chat_input(*game); }, Palette::PAPER,
      nullptr, 13);
  if (strip) {
    // The strip can be clicked but does not take keyboard focus.
    strip->set_focus_mode(FocusMode::none);
    strip->set_z_index(61);
    strip->add_theme_style_override("normal", make_style(Palette::BLUE_GRAY, Palette::BLUE_GRAY, 1, 3));
    strip->add_theme_style_override("hover", make_style(Palette::INK, Palette::BLUE_GRAY, 1, 3));
    strip->set_meta("multiplayer_chat_strip", true);
    Label* preview = add_label(g, "", Rect2(12, 0, 280, 36), 13, Palette::PAPER, HAlign::left, strip);
    if (preview) {
      preview->set_vertical_alignment(VAlign::center);
      preview->set_clip_text(true);
      // The label lies over the strip, so it ignores the mouse to let clicks on the text reach the
      // button.
      preview->set_mouse_filter(MouseFilter::ignore);
      preview->set_meta("multiplayer_chat_preview", true);
    }
  }
  // 3: the panel
  const Rect2 rect = MULTIPLAYER_CHAT_PANEL_RECT;
  // With the header's panel width of 216 this is true, which gives font size 11 for the log and 12
  // for the input.
  const bool narrow = rect.size.x < 240;
  Panel* panel = add_panel(g, rect, Palette::PAPER, Palette::BLUE_GRAY, 2);
  if (!panel) return;
  panel->set_z_index(62);
  panel->set_mouse_filter(MouseFilter::stop);
  panel->set_meta("multiplayer_chat_panel", true);
  add_label(g, "队伍聊天", Rect2(12, 8, 150, 28), 16, Palette::INK, HAlign::left, panel);
  add_button(
      g, "×", Rect2(rect.size.x - 40, 6, 32, 30), [game] { close_multiplayer_chat_input(*game); },
      Palette::MUTED, panel, 16);
  // A plain label: "<" and "&" show as typed.
  Label* log = add_label(g, "", Rect2(12, 44, rect.size.x - 24, rect.size.y - 104), narrow ? 11 : 13,
                         Palette::INK, HAlign::left, panel);
  if (log) {
    log->set_autowrap_mode(Autowrap::arbitrary);
    // Bottom alignment together with clipping keeps the newest lines in view; when the text is too
    // tall, the oldest lines are cut off at the top.
    log->set_vertical_alignment(VAlign::bottom);
    log->set_clip_text(true);
    log->set_mouse_filter(MouseFilter::ignore);
    log->set_meta("multiplayer_chat_log", true);
  }
  auto* input = panel->make_child<LineEdit>();
  // In the 216 by 574 panel the input is 196 wide and starts at y 522, 8 below the log, which runs
  // from 44 to 514. A change to either height has to keep that gap.
  input->set_rect(Rect2(10, rect.size.y - 52, rect.size.x - 20, 42));
  input->set_placeholder(localize_text(g, "输入消息..."));
  input->set_max_length(static_cast<int>(MAX_CHAT_TEXT_LENGTH));
  input->set_clear_button_enabled(true);
  input->add_theme_font_size_override("font_size", narrow ? 12 : 14);
  input->add_theme_color_override("font_color", Palette::INK);
  input->add_theme_style_override("normal", make_style(Palette::PAPER, Palette::MUTED, 1, 3));
  input->add_theme_style_override("focus", make_style(Palette::PAPER, Palette::GOLD, 1, 3));
  input->set_meta("multiplayer_chat_input", true);
  // Filled before the signal is connected, so restoring the draft cannot run the handler that
  // writes it.
  input->set_text(g.screens.multiplayer_chat_draft);
  // Edits are mirrored as they happen, so the draft is current even if the page is torn down
  // without the chat being closed.
  input->text_changed.connect([game](const std::string& t) { game->screens.multiplayer_chat_draft = t; });
  // 4
  apply_multiplayer_chat_input_state(g);
  refresh_multiplayer_chat_log(g);
  // A chat that was open before the page was rebuilt gets its focus back, once the current call
  // has finished.
  if (g.multiplayer.multiplayer_chat_input_active)
    root->call_deferred([game] { focus_multiplayer_chat_input(*game); });
}

// Brings the controls in line with the flag and never changes it. Missing controls are skipped, so
// it can run on a page without a chat.
void apply_multiplayer_chat_input_state(Game& g) {
  const bool open = g.multiplayer.multiplayer_chat_input_active;
  if (auto* c = find_tagged(g, "multiplayer_chat_dismiss")) c->set_visible(open);
  if (auto* c = find_tagged(g, "multiplayer_chat_strip")) c->set_visible(!open);
  if (auto* c = find_tagged(g, "multiplayer_chat_panel")) c->set_visible(open);
  if (auto* c = find_tagged(g, "multiplayer_chat_input")) {
    c->set_visible(open);
    // The focus mode follows the flag, so focus cannot land on the hidden input.
    c->set_focus_mode(open ? FocusMode::all : FocusMode::none);
    // The draft is loaded only on opening; on closing, the caller has already saved the field's
    // text.
    if (auto* le = c->as<LineEdit>(); le && open) le->set_text(g.screens.multiplayer_chat_draft);
  }
}

void open_multiplayer_chat_input(Game& g) {
  // Set first, because both the apply step and the deferred focus read the flag.
  g.multiplayer.multiplayer_chat_input_active = true;
  apply_multiplayer_chat_input_state(g);
  Game* game = &g;
  if (Control* root = g.nodes.root.get())
    root->call_deferred([game] { focus_multiplayer_chat_input(*game); });
}

void focus_multiplayer_chat_input(Game& g) {
  // The call arrives deferred, so the chat may have been closed since it was queued.
  if (!g.multiplayer.multiplayer_chat_input_active) return;
  // A tour is read first: a chat left open on the page it starts on closes (keeping the draft)
  // rather than keep the keys under the tour's dimmed page.
  if (tutorial_overlay_open(g)) {
    close_multiplayer_chat_input(g);
    return;
  }
  auto* field = find_tagged(g, "multiplayer_chat_input");
  if (!field) return;
  field->grab_focus();
  if (auto* le = field->as<LineEdit>()) le->set_caret(le->get_text().size());
}

void close_multiplayer_chat_input(Game& g) {
  // The text is read and focus released before the input is hidden. With no input on the page the
  // flag is still cleared, so the chat cannot come back open.
  if (auto* c = find_tagged(g, "multiplayer_chat_input")) {
    if (auto* le = c->as<LineEdit>()) g.screens.multiplayer_chat_draft = le->get_text();
    c->release_focus();
  }
  g.multiplayer.multiplayer_chat_input_active = false;
  apply_multiplayer_chat_input_state(g);
}

void send_multiplayer_chat_message(Game& g) {
  auto* c = find_tagged(g, "multiplayer_chat_input");
  auto* input = c ? c->as<LineEdit>() : nullptr;
  if (!input || !g.hooks.is_in_lobby(g)) return;
  const std::string text = input->get_text();
  // Only these four characters count as blank: a full-width space is sent as text. Other lines go
  // out as typed, without trimming.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    // A blank line is not sent; the field is emptied.
    input->set_text("");
    g.screens.multiplayer_chat_draft.clear();
    return;
  }
  const int64_t now = static_cast<int64_t>(ticks_msec());
  Control* root = g.nodes.root.get();
  const int64_t last = root ? root->get_meta_int(LAST_SEND_META, -1) : -1;
  // A last value of -1 means nothing was sent yet. After a send at 1000 ms, a try at 1349 is
  // dropped and one at 1350 goes through. The dropped line stays in the field.
  if (last >= 0 && now < last + static_cast<int64_t>(MULTIPLAYER_CHAT_SEND_COOLDOWN_MSEC)) return;
  // A refused line stays in the field.
  if (!g.hooks.send_chat_message(g, text)) return;
  // Only an accepted send starts the cooldown, so a refused line can be tried again at once.
  if (root) root->set_meta(LAST_SEND_META, now);
  input->set_text("");
  g.screens.multiplayer_chat_draft.clear();
}

void refresh_multiplayer_chat_log(Game& g) {
  std::string joined;
  const Value& history = g.multiplayer.multiplayer_chat_messages;
  // A history that is not an array shows as an empty log.
  if (history.is_array()) {
    for (const Value& entry : history) {
      if (!joined.empty()) joined += "\n";
      joined += multiplayer_chat_line(g, entry);
    }
  }
  if (auto* c = find_tagged(g, "multiplayer_chat_log")) {
    if (auto* l = c->as<Label>()) l->set_text(joined);
  }
  // The preview shows the newest entry of the same history, so refreshing the log is enough to
  // update both.
  refresh_multiplayer_chat_preview(g);
}

void refresh_multiplayer_chat_preview(Game& g) {
  auto* c = find_tagged(g, "multiplayer_chat_preview");
  auto* label = c ? c->as<Label>() : nullptr;
  if (!label) return;
  const Value& history = g.multiplayer.multiplayer_chat_messages;
  if (!history.is_array() || history.empty()) {
    label->set_text(localize_text(g, "点击或 Enter 输入聊天"));
    return;
  }
  std::string line = multiplayer_chat_line(g, history.back());
  // The strip has room for one line, so breaks become spaces. Going byte by byte is fine in UTF-8,
  // where a newline byte never occurs inside a longer character.
  for (char& ch : line) {
    if (ch == '\n') ch = ' ';
  }
  label->set_text(line);
}

bool handle_multiplayer_chat_key(Game& g, const InputEvent& e) {
  // Repeats of a held key are ignored, or one long Enter would open the chat and then close it
  // again.
  if (e.type != InputEvent::Type::key || !e.pressed || e.echo) return false;
  const bool enter = e.keycode == key::enter || e.keycode == key::kp_enter;
  if (g.multiplayer.multiplayer_chat_input_active) {
    if (enter) {
      // Sending comes before closing, since closing saves what is left in the field. A line held
      // back by the cooldown or refused by the hook thus survives as the draft.
      send_multiplayer_chat_message(g);
      close_multiplayer_chat_input(g);
      return true;
    }
    if (e.keycode == key::escape) {
      close_multiplayer_chat_input(g);
      return true;
    }
    // Other keys are reported as not handled, typed characters among them.
    return false;
  }
  // While a tour shows, Enter is the tour's.
  if (enter && chat_allowed(g) && !tutorial_overlay_open(g) && find_tagged(g, "multiplayer_chat_panel")) {
    open_multiplayer_chat_input(g);
    return true;
  }
  return false;
}

void install_multiplayer_chat(Game& g) {
  g.hooks.handle_multiplayer_chat_key = [](Game& game, const InputEvent& e) {
    return handle_multiplayer_chat_key(game, e);
  };
  // An empty optional means there is no chat input on the page, which callers can tell from an
  // input with no text in it.
  g.hooks.chat_input_text = [](Game& game) -> std::optional<std::string> {
    auto* c = find_tagged(game, "multiplayer_chat_input");
    auto* le = c ? c->as<LineEdit>() : nullptr;
    if (!le) return std::nullopt;
    return le->get_text();
  };
}

}  // namespace qv
