#pragma once
// The opening comic: seven pages shown once before the first visit to the hub. Each page fades in,
// holds and turns by itself; a key advances, Escape skips, and a click reveals the skip button for
// a few seconds.

#include <array>
#include <cstdint>
#include <string_view>

#include "game/palette.h"

namespace qv {

struct Game;
struct InputEvent;

struct OpeningComicPage {
  std::string_view title;
  std::string_view body;
  Color title_color;
};

inline constexpr int OPENING_COMIC_PAGE_COUNT = 7;
inline constexpr double OPENING_COMIC_PAGE_HOLD_SECONDS = 6.5;     // divided by the animation speed
inline constexpr double OPENING_COMIC_SKIP_VISIBLE_SECONDS = 3.0;  // not divided by it
// The page's fade-in: the picture's rise and the caption, before the hold (divided by the speed).
inline constexpr double OPENING_COMIC_PICTURE_FADE_SECONDS = 0.5;
inline constexpr double OPENING_COMIC_PICTURE_RISE_SECONDS = 0.65;
inline constexpr double OPENING_COMIC_CAPTION_FADE_SECONDS = 0.38;

extern const std::array<OpeningComicPage, OPENING_COMIC_PAGE_COUNT> OPENING_COMIC_PAGES;

// Seconds one page stays before it turns by itself at an animation speed.
double opening_comic_page_seconds(double animation_speed);

// Starts the comic at page 0; without a display it only marks the comic seen and shows the hub.
void play_opening_comic(Game& g);
// Builds the page `opening_comic_page` and starts its animation; an index outside the pages
// completes the comic.
void render_opening_comic_page(Game& g);
// The end of a page's hold; stale calls (another page, another screen) do nothing.
void auto_advance_opening_comic(Game& g, int64_t expected_generation);
// Pointer input on the page: a left press reveals the skip button. Returns whether it was consumed.
bool reveal_opening_comic_skip(Game& g, const InputEvent& event);
// The end of the skip button's visible time; stale calls do nothing.
void hide_opening_comic_skip(Game& g, int64_t expected_generation);
// The next page, or the end after the last.
void advance_opening_comic(Game& g);
// The end at once.
void skip_opening_comic(Game& g);
// Marks the comic seen, saves the settings and shows the hub.
void complete_opening_comic(Game& g);
// The teardown's step: the page animation stops.
void stop_opening_comic(Game& g);

}  // namespace qv
