/*
 * Asks for consent to the privacy policy and reports acceptance through a signal.
 * install_privacy_consent fills two hooks, one that checks for stored consent and one that adds
 * the dialog to the root node. Entering the tree builds the children once and lays them out; after
 * that the buttons drive everything. Accepting writes the file, emits the signal and queues the
 * dialog for deletion, in that order, while declining quits the game. A failed save or a policy
 * page that cannot be opened goes through show_error, which lays the rows out again to make room
 * for the message.
 */
#include "front_end/privacy_consent_dialog.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/localization.h"
#include "core/log.h"
#include "game/game.h"
#include "game/palette.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/input_event.h"
#include "profile/privacy_consent.h"
#include "shell/startup.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// The dialog and its centring use this fixed page size, not the size of the parent.
constexpr Vec2 kPage(1280, 720);
constexpr Color kBorder = rgb_hex(0xa77d22);
constexpr float kMarginX = 38;
constexpr float kMarginY = 28;
constexpr float kRowGap = 18;
constexpr float kButtonGap = 24;
constexpr float kButtonHeight = 60;

// Both messages are source texts that show_error looks up in the localization, so they are passed
// on untranslated.
constexpr std::string_view kSaveFailed = "无法保存隐私政策同意状态，请重试。";
constexpr std::string_view kOpenFailed = "无法打开隐私政策，请检查设备是否安装浏览器后重试。";

// Moves each channel by the given share of its distance to 1, so 0.5 with 0.12 becomes 0.56. An
// amount from 0 to 1 cannot overshoot, and alpha is kept.
Color lightened(Color c, float amount) {
  return Color(c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a);
}

Color darkened(Color c, float amount) {
  return Color(c.r * (1 - amount), c.g * (1 - amount), c.b * (1 - amount), c.a);
}

std::string dialog_text(std::string_view source) {
  return Localization::text(source, PrivacyConsentDialog::LOCALE);
}

StyleFlat flat(Color fill, Color border = Color(0, 0, 0, 0), float border_width = 0) {
  StyleFlat s;
  s.bg_color = fill;
  s.border_color = border;
  s.set_border_width_all(border_width);
  s.set_corner_radius_all(3);
  s.content_margin = {12, 12, 12, 12};
  s.shadow_color = Color(0, 0, 0, 0);
  s.shadow_size = 0;
  return s;
}

// size and the word wrapping must agree with what layout_rows measures with, as it repeats the
// font sizes as its own numbers. A mismatch would cut the text off or leave a gap.
Label* add_row_label(Control* parent, std::string_view source, int size, Color color, HAlign align) {
  auto* label = parent->make_child<Label>(dialog_text(source));
  label->add_theme_font_size_override("font_size", size);
  label->add_theme_color_override("font_color", color);
  label->set_horizontal_alignment(align);
  label->set_vertical_alignment(VAlign::center);
  label->set_autowrap_mode(Autowrap::word);
  label->set_mouse_filter(MouseFilter::ignore);
  return label;
}

// A filled button of the dialog: light paper text, the fill lighter under the pointer and darker
// while pressed.
Button* add_fill_button(Control* parent, std::string_view source, Color fill, std::function<void()> action,
                        FocusMode focus) {
  auto* b = parent->make_child<Button>(dialog_text(source));
  b->set_focus_mode(focus);
  b->add_theme_font_size_override("font_size", 22);
  for (const char* font : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
                           "font_focus_color"})
    b->add_theme_color_override(font, Palette::PAPER);
  b->add_theme_style_override("normal", flat(fill));
  b->add_theme_style_override("hover", flat(lightened(fill, 0.12f)));
  b->add_theme_style_override("pressed", flat(darkened(fill, 0.12f)));
  // Keeps the button dark while it is held with the pointer over it.
  b->add_theme_style_override("hover_pressed", flat(darkened(fill, 0.12f)));
  // The fill is transparent, so focus adds just a gold border and leaves the button's own colour
  // visible.
  b->add_theme_style_override("focus", flat(Color(0, 0, 0, 0), Palette::GOLD, 3));
  b->pressed.connect(b, "consent_action", std::move(action));
  return b;
}

}  // namespace

// Only sets up the control itself. The child pointers stay null until enter_tree calls build.
PrivacyConsentDialog::PrivacyConsentDialog(Game& g, std::string storage_path)
    : Control("PrivacyConsentDialog"), game_(g), storage_path_(std::move(storage_path)) {
  set_rect(Rect2(Vec2(0, 0), kPage));
  set_mouse_filter(MouseFilter::stop);
  // Above every page, overlay and tutorial the root could hold.
  set_z_index(4000);
}

void PrivacyConsentDialog::enter_tree() {
  Control::enter_tree();
  build();
}

void PrivacyConsentDialog::gui_input(const InputEvent& event) {
  // The page underneath never hears of the pointer while the question is open.
  if (event.is_mouse_button() || event.is_mouse_motion() || event.is_mouse_wheel()) accept_event();
}

void PrivacyConsentDialog::build() {
  // Entering the tree a second time would otherwise add a second set of children.
  if (built_) return;
  built_ = true;
  apply_kit_font_family();
  // Added before the panel so that the panel lies over it. Both ignore the pointer, which leaves
  // the dialog itself to stop it.
  auto* dim = make_child<ColorRect>(with_alpha(Palette::INK, 0.58f));
  dim->set_rect(Rect2(Vec2(0, 0), kPage));
  dim->set_mouse_filter(MouseFilter::ignore);

  panel_ = make_child<Panel>();
  panel_->set_mouse_filter(MouseFilter::ignore);
  StyleFlat look = flat(Palette::PAPER, kBorder, 2);
  look.content_margin = {kMarginX, kMarginY, kMarginX, kMarginY};
  panel_->add_theme_style_override("panel", look);

  // Read once, here: a controller connected later does not make the buttons focusable. Without
  // one, no button takes focus and no focus border shows.
  const FocusMode focus = game_.shell.controller_connected ? FocusMode::all : FocusMode::none;
  title_ = add_row_label(panel_, "隐私保护提示", 30, Palette::INK, HAlign::center);
  welcome_ =
      add_row_label(panel_, "欢迎来到《澄霁书阁》。请阅读《隐私政策》，了解个人信息处理规则及您的相关权利。",
                    22, Palette::INK, HAlign::left);

  link_ = panel_->make_child<Button>(dialog_text("《隐私政策》"));
  link_->set_focus_mode(focus);
  link_->set_text_alignment(HAlign::left);
  link_->set_default_cursor_shape(CursorShape::pointing_hand);
  link_->add_theme_font_size_override("font_size", 24);
  link_->add_theme_color_override("font_color", Palette::RED);
  link_->add_theme_color_override("font_focus_color", Palette::RED);
  for (const char* font : {"font_hover_color", "font_pressed_color", "font_hover_pressed_color"})
    link_->add_theme_color_override(font, darkened(Palette::RED, 0.2f));
  // Zero margins line the link text up with the labels above and below; the 12 that flat sets
  // would indent it.
  StyleFlat bare = flat(Color(0, 0, 0, 0));
  bare.content_margin = {0, 0, 0, 0};
  for (const char* state : {"normal", "hover", "pressed", "hover_pressed"})
    link_->add_theme_style_override(state, bare);
  StyleFlat focused = bare;
  focused.border_color = Palette::GOLD;
  focused.set_border_width_all(2);
  link_->add_theme_style_override("focus", focused);
  link_->pressed.connect(link_, "consent_policy", [this] { on_policy_pressed(); });

  agreement_ = add_row_label(panel_, "选择“同意并继续”即表示您已阅读并同意《隐私政策》。", 20, Palette::INK,
                             HAlign::left);
  error_label_ = add_row_label(panel_, "", 18, Palette::RED, HAlign::left);
  // Hidden rows are skipped by layout_rows, so the empty error line takes no space.
  error_label_->hide();

  decline_button_ = add_fill_button(
      panel_, "不同意并退出", Palette::INK, [this] { decline(); }, focus);
  accept_button_ = add_fill_button(
      panel_, "同意并继续", Palette::RED, [this] { accept(); }, focus);
  // A controller needs a starting point for its focus, and this makes it the accept button.
  if (focus != FocusMode::none) accept_button_->grab_focus();
  // Comes last because the layout dereferences every row and both buttons.
  layout_rows();
}

void PrivacyConsentDialog::layout_rows() {
  const float width = MIN_PANEL_WIDTH;
  // 820 - 2 * 38 = 744, the width at which the texts wrap.
  const float inner = width - 2 * kMarginX;
  float y = kMarginY;
  auto place_text = [&](Control* c, std::string_view text, float size) {
    // At least 1.3 times the font size, so even an empty text keeps a line: 39 for size 30. With
    // the gap of 18, the second row starts at 28 + 39 + 18 = 85 if the title fits on one line.
    const float h = std::ceil(std::max(text_content_height(text, size, inner, Autowrap::word), size * 1.3f));
    c->set_rect(Rect2(Vec2(kMarginX, y), Vec2(inner, h)));
    y += h + kRowGap;
  };
  place_text(title_, title_->get_text(), 30);
  place_text(welcome_, welcome_->get_text(), 22);
  place_text(link_, link_->get_text(), 24);
  place_text(agreement_, agreement_->get_text(), 20);
  if (error_label_->is_visible()) place_text(error_label_, error_label_->get_text(), 18);
  // (744 - 24) / 2 = 360, so the accept button starts at 422 and ends at 782, which leaves the
  // right margin of 38.
  const float half = (inner - kButtonGap) / 2;
  decline_button_->set_rect(Rect2(Vec2(kMarginX, y), Vec2(half, kButtonHeight)));
  accept_button_->set_rect(Rect2(Vec2(kMarginX + half + kButtonGap, y), Vec2(half, kButtonHeight)));
  // Known only once the rows are placed. The panel is centred anew on each call, so an error line
  // makes it grow both up and down.
  const float height = y + kButtonHeight + kMarginY;
  panel_->set_rect(Rect2(Vec2((kPage.x - width) / 2, (kPage.y - height) / 2), Vec2(width, height)));
}

void PrivacyConsentDialog::accept() {
  // The dialog can outlive the emit until its deletion is carried out; a second press in that time
  // must not save or emit again.
  if (accepted_emitted_) return;
  if (!PrivacyConsent::save_consent(storage_path_)) {
    log_warning("Could not save the privacy consent to {}", storage_path_);
    show_error(kSaveFailed);
    return;
  }
  // Set only after a successful save, so a failed one can be tried again.
  accepted_emitted_ = true;
  // A handler may delete the dialog during the emit. From here on it is reached only through this
  // reference, and it is not queued again if a handler has already done so.
  Ref<Control> self(this);
  accepted.emit();
  if (Control* alive = self.get(); alive && !alive->is_queued_for_deletion()) alive->queue_free();
}

void PrivacyConsentDialog::decline() {
  quit_game(game_);
}

void PrivacyConsentDialog::on_policy_pressed() {
  if (!PrivacyConsent::open_policy()) show_error(kOpenFailed);
}

void PrivacyConsentDialog::show_error(std::string_view text) {
  // Before build there is no label, and the message is dropped.
  if (!error_label_) return;
  error_label_->set_text(dialog_text(text));
  // Must come before the layout, which leaves out a hidden error line.
  error_label_->show();
  layout_rows();
}

PrivacyConsentDialog* show_privacy_consent(Game& g, std::function<void()> on_accepted) {
  Control* root = g.nodes.root.get();
  // Without a root nothing is shown and on_accepted is never called.
  if (!root) return nullptr;
  // The root takes ownership. The returned pointer is only borrowed and must not be kept beyond
  // acceptance, when the dialog is queued for deletion.
  auto* dialog = root->add_child(std::make_unique<PrivacyConsentDialog>(g, PrivacyConsent::save_path()));
  dialog->accepted.connect(dialog, "consent_accepted", [cb = std::move(on_accepted)] {
    // Calling an empty std::function would throw, so a caller may pass none.
    if (cb) cb();
  });
  return dialog;
}

void install_privacy_consent(Game& g) {
  // Reads the same path that the dialog is given for writing, so an accepted policy is found by
  // the next check.
  g.hooks.has_consent = [](const Game&) { return PrivacyConsent::has_consent(PrivacyConsent::save_path()); };
  g.hooks.show_privacy_consent = [](Game& game, std::function<void()> accepted) {
    show_privacy_consent(game, std::move(accepted));
  };
}

}  // namespace qv
