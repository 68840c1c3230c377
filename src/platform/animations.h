#pragma once
// Whether animations play. False without a display (--headless, or no display found): then
// every tween, and every timer or wait of the animation kind, completes at once, so the game
// reaches the same state with or without a screen. Next-frame waits and deferred calls still
// wait for the next frame.

namespace qv {

// Process-wide; false until the window backend reports a display.
bool animations_available();
void set_animations_available(bool available);

// Sets the flag for a scope and restores it afterwards (tests).
class ScopedAnimations {
 public:
  explicit ScopedAnimations(bool available) : previous_(animations_available()) {
    set_animations_available(available);
  }
  ~ScopedAnimations() { set_animations_available(previous_); }
  ScopedAnimations(const ScopedAnimations&) = delete;
  ScopedAnimations& operator=(const ScopedAnimations&) = delete;

 private:
  bool previous_;
};

}  // namespace qv
