#include "game/presentation.h"

#include <algorithm>

#include "game/game.h"

namespace qv {

bool is_sound_kind(SoundGroup group, std::string_view kind) {
  auto in = [kind](const auto& kinds) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
  switch (group) {
    case SoundGroup::card:
      return in(CARD_SFX_KINDS);
    case SoundGroup::ui:
      return in(UI_SFX_KINDS);
    case SoundGroup::game:
      return in(GAME_SFX_KINDS);
  }
  return false;
}

void HeadlessPresentation::set_sound_player(SoundGroup group, std::string_view kind, bool has_player) {
  if (has_player) {
    silent_.erase({group, std::string(kind)});
  } else {
    silent_.insert({group, std::string(kind)});
  }
}

bool HeadlessPresentation::has_sound_player(SoundGroup group, std::string_view kind) const {
  return is_sound_kind(group, kind) && !silent_.contains({group, std::string(kind)});
}

Task<WaitResult> HeadlessPresentation::next_frame(Game&) {
  co_return WaitResult::done;
}

Task<WaitResult> HeadlessPresentation::animate_draw_cards(Game&, int64_t) {
  co_return WaitResult::done;
}

Presentation& default_presentation() {
  static HeadlessPresentation headless;
  return headless;
}

namespace {
void play_sound_in(Game& g, SoundGroup group, std::string_view kind, double pitch_min, double pitch_max) {
  if (!is_sound_kind(group, kind)) return;
  if (!g.presentation->has_sound_player(group, kind)) return;
  const double pitch = g.shell.rng.randf_range(pitch_min, pitch_max);
  g.presentation->play_sound(g, group, kind, pitch);
}
}  // namespace

void play_game_sfx(Game& g, std::string_view kind, double pitch_min, double pitch_max) {
  play_sound_in(g, SoundGroup::game, kind, pitch_min, pitch_max);
}

void play_card_sfx(Game& g, std::string_view kind) {
  play_sound_in(g, SoundGroup::card, kind, 0.97, 1.03);
}

}  // namespace qv
