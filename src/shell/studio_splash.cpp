/*
 * Fades a logo in over a full-page backdrop, holds it and fades it out, then emits a signal and
 * queues itself for deletion. The constructor builds the backdrop and a still invisible logo;
 * entering the tree registers the input handler and starts the first tween. The end of that tween
 * and a skip input both lead to finish(), which replaces the running tween with the fade-out.
 * closing_ and emitted_ keep the closing steps from running twice.
 */
#include "shell/studio_splash.h"

#include "core/log.h"
#include "core/paths.h"
#include "game/palette.h"
#include "platform/controls/panel.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"

namespace qv {

namespace {
constexpr Vec2 kPage{1280.0f, 720.0f};
// The splash sees input before the pause hotkey, the root's routing and the controls.
constexpr int kSplashInputOrder = -1000;
}  // namespace

StudioSplash::StudioSplash(std::string logo_path) : logo_path_(std::move(logo_path)) {
  set_name("StudioSplash");
  set_rect(Rect2(Vec2(0, 0), kPage));
  set_mouse_filter(MouseFilter::stop);
  set_process_mode(ProcessMode::always);

  auto* backdrop = make_child<ColorRect>(Palette::PAPER);
  backdrop->set_rect(Rect2(Vec2(0, 0), kPage));
  backdrop->set_mouse_filter(MouseFilter::ignore);

  logo_ = make_child<TextureRect>();
  // The middle 56 % of the page on both axes; the picture is fitted inside with its aspect kept.
  logo_->set_rect(Rect2(Vec2(kPage.x * 0.22f, kPage.y * 0.22f), Vec2(kPage.x * 0.56f, kPage.y * 0.56f)));
  logo_->set_mouse_filter(MouseFilter::ignore);
  // Fully transparent at first, because the fade-in reads the alpha from here and raises it to 1.
  logo_->set_modulate(Color(1, 1, 1, 0));

  const std::string path = logo_path_.empty() ? asset_path("branding/tovrelgames_logo.png") : logo_path_;
  auto image = Image::load_png_shared(path);
  // A missing or zero-width picture leaves the logo blank, but the splash keeps its timing and
  // still emits finished, so whatever waits for that signal goes on.
  if (image && image->size().x > 0) {
    logo_->set_texture(std::move(image));
  } else {
    log_warning("Studio logo could not be loaded: {}", path);
  }
}

void StudioSplash::enter_tree() {
  Control::enter_tree();
  if (SceneTree* tree = get_tree()) {
    Input::of(tree)->add_handler(
        kSplashInputOrder, [this](const InputEvent& e) { return handle_input(e); }, this);
  }
  // Entering the tree again neither restarts a running animation nor starts a fade-in once the
  // splash is closing.
  if (animation_ || closing_) return;
  TextureRect* logo = logo_;
  animation_ = create_tween();
  animation_->set_pause_mode(TweenPauseMode::process);
  animation_->tween_property<float>([logo] { return logo->get_modulate().a; },
                                    [logo](float a) { logo->set_modulate(Color(1, 1, 1, a)); }, 1.0f,
                                    SPLASH_FADE_IN_SECONDS);
  animation_->tween_interval(SPLASH_HOLD_SECONDS);
  // Without a skip this runs after 0.65 + 1.5 = 2.15 s; the fade-out adds 0.4 s, so finished comes
  // at about 2.55 s.
  animation_->tween_callback([this] { finish(); });
}

bool StudioSplash::handle_input(const InputEvent& e) {
  if (is_queued_for_deletion()) return false;
  const bool skip = e.is_mouse_press(MouseButton::left) ||
                    (e.is_key() && e.pressed && !e.echo &&
                     (e.keycode == key::space || e.keycode == key::enter || e.keycode == key::kp_enter ||
                      e.keycode == key::escape)) ||
                    e.is_joy_press(JoyButton::a) || e.is_joy_press(JoyButton::start);
  if (!skip) return false;
  // A further skip press during the fade-out changes nothing here, yet it is still reported as
  // handled.
  finish();
  return true;
}

void StudioSplash::finish() {
  if (closing_) return;
  closing_ = true;
  // The old tween has to stop first, or it would go on writing the same alpha as the fade-out.
  if (animation_) animation_->kill();
  TextureRect* logo = logo_;
  animation_ = create_tween();
  animation_->set_pause_mode(TweenPauseMode::process);
  animation_->tween_property<float>([logo] { return logo->get_modulate().a; },
                                    [logo](float a) { logo->set_modulate(Color(1, 1, 1, a)); }, 0.0f,
                                    SPLASH_FADE_OUT_SECONDS);
  animation_->tween_callback([this] {
    if (emitted_) return;
    emitted_ = true;
    finished.emit();
    queue_free();
  });
}

}  // namespace qv
