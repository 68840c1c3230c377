#pragma once
// The maker's logo splash: paper backdrop, the logo fading in, held, then faded out. Any skip input
// starts the fade-out early. It covers the page and stops the pointer.

#include <memory>
#include <string>

#include "platform/control.h"
#include "platform/signal.h"

namespace qv {

class TextureRect;
class Tween;

inline constexpr double SPLASH_FADE_IN_SECONDS = 0.65;
inline constexpr double SPLASH_HOLD_SECONDS = 1.5;
inline constexpr double SPLASH_FADE_OUT_SECONDS = 0.4;

class StudioSplash : public Control {
 public:
  // `logo_path` empty: the game's logo in the assets folder.
  explicit StudioSplash(std::string logo_path = {});
  const char* kind_name() const override { return "StudioSplash"; }

  void enter_tree() override;

  // Starts the fade-out from the logo's current opacity; only the first call acts.
  void finish();
  bool is_closing() const { return closing_; }
  TextureRect* logo() const { return logo_; }

  // Emitted once, after the fade-out, just before the splash frees itself.
  Signal<> finished;

 private:
  bool handle_input(const class InputEvent& event);

  std::string logo_path_;
  TextureRect* logo_ = nullptr;
  std::shared_ptr<Tween> animation_;
  bool closing_ = false;
  bool emitted_ = false;
};

}  // namespace qv
