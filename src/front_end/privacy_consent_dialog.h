#pragma once
// The store build's first-start dialog: the player accepts the privacy policy (the game then
// initialises) or declines (the process ends). It covers the whole page above everything else and
// takes every pointer event; its texts are always the simplified Chinese ones, since the settings
// that name a language are not read before acceptance.

#include <functional>
#include <string>

#include "platform/control.h"
#include "platform/signal.h"

namespace qv {

struct Game;
class Button;
class Label;
class Panel;

class PrivacyConsentDialog : public Control {
 public:
  static constexpr std::string_view LOCALE = "zh_CN";
  static constexpr float MIN_PANEL_WIDTH = 820;

  // `storage_path`: the consent file `accept` writes.
  PrivacyConsentDialog(Game& g, std::string storage_path);
  const char* kind_name() const override { return "PrivacyConsentDialog"; }

  // Saves the consent; on success emits `accepted` once and frees the dialog, else shows the error.
  void accept();
  // Ends the process at once; nothing is written.
  void decline();
  // Opens the policy page; a failure shows the error line, the dialog stays either way.
  void on_policy_pressed();
  // Puts a text (given in Chinese, shown in the dialog's language) into the error line for good.
  void show_error(std::string_view text);

  const std::string& storage_path() const { return storage_path_; }
  Label* error_label() const { return error_label_; }
  Panel* panel() const { return panel_; }

  Signal<> accepted;

  void enter_tree() override;
  void gui_input(const InputEvent& event) override;

 private:
  void build();
  void layout_rows();

  Game& game_;
  std::string storage_path_;
  bool built_ = false;
  bool accepted_emitted_ = false;
  Panel* panel_ = nullptr;
  Label* title_ = nullptr;
  Label* welcome_ = nullptr;
  Button* link_ = nullptr;
  Label* agreement_ = nullptr;
  Label* error_label_ = nullptr;
  Button* decline_button_ = nullptr;
  Button* accept_button_ = nullptr;
};

// The gate's two slots: `has_consent` reads the consent file of the per-user data folder,
// `show_privacy_consent` puts the dialog on the page and calls `accepted` after acceptance.
void install_privacy_consent(Game& g);

// The dialog on the page for the gate (null without a root).
PrivacyConsentDialog* show_privacy_consent(Game& g, std::function<void()> on_accepted);

}  // namespace qv
