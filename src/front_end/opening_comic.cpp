/*
 * Plays the comic as a chain of pages, each rebuilt from the stored page index and driven by one
 * tween that fades in the picture, then the caption, holds, and calls back to advance. Advancing,
 * skipping and running past the end meet in one completion step that marks the comic seen, saves
 * and opens the hub. Two generation counters, one for the page and one for the skip button, let
 * late callbacks recognise that they are stale. Both must be raised whenever the state they guard
 * is replaced.
 */
#include "front_end/opening_comic.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "core/log.h"
#include "core/text_format.h"
#include "front_end/opening_comic_canvas.h"
#include "game/game.h"
#include "platform/animations.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/input_event.h"
#include "platform/scene_tree.h"
#include "platform/timer.h"
#include "platform/tween.h"
#include "shell/widget_kit.h"

namespace qv {

// The same index picks the text here and is passed to the picture canvas, so reordering entries
// moves the captions without moving the pictures. Too few entries would still compile and leave
// pages with empty text at the end.
const std::array<OpeningComicPage, OPENING_COMIC_PAGE_COUNT> OPENING_COMIC_PAGES = {{
    {"第一格 · 墨城之上",
     "墨城之上矗立着澄霁书阁，它记下世间的一切。每一层都封存着一段被遗忘的故事，而塔顶的最后一页，据说能改写"
     "现实。",
     Palette::GOLD},
    {"第二格 · 黑雨落下",
     "那一夜，书阁的心脏裂开了一道细缝。黑色的雨从塔顶倾泻而下，落到哪里，哪里的名字就被悄悄抹去，再也想不起"
     "来。",
     Palette::RED},
    {"第三格 · 无名之城",
     "天亮之后，招牌、书信和墓碑都只剩空白，墨城成了无名之城。唯有从塔上飘落的一张张书页，还留着清晰的墨迹。",
     Palette::GOLD},
    {"第四格 · 失控的字句",
     "被抹去的章节并没有消失，而是化作了书阁的守卫。它们握着一道道封印，盘踞在每一层塔中，挡住所有向上的路。",
     Palette::RED},
    {"第五格 · 执笔者集结",
     "小女巫、牧师、忍者与商人循着残页来到塔下。他们素不相识，却在同一个黄昏听见了同一个声音：该有人执笔了。",
     Palette::GOLD},
    {"第六格 · 残页的约定",
     "四人把各自拾到的残页按在同一枚印章上。墨线彼此相连，结成一份约定：一同登塔，找回被黑雨夺走的名字。",
     Palette::GOLD},
    {"第七格 · 第一笔",
     "现在，轮到你接过这支笔。沿着那道朱红的墨线走进塔门，落下第一笔吧，这一次的攀登将由你亲手书写。",
     Palette::RED},
}};

namespace {

// The page's full-page control: it takes the pointer and hands it to the skip reveal.
class ComicPageControl : public Control {
 public:
  explicit ComicPageControl(Game& g) : Control("OpeningComicPage"), game_(g) {}
  void gui_input(const InputEvent& event) override {
    // The event is accepted only when the reveal consumed it; other input on the page is left
    // unaccepted.
    if (reveal_opening_comic_skip(game_, event)) accept_event();
  }

 private:
  Game& game_;
};

// Zero or negative speeds count as 1, which keeps the divisions that use this result finite and
// positive.
double speed_of(const Game& g) {
  const double s = g.settings.animation_speed;
  return s > 0 ? s : 1.0;
}

// The move empties the stored slot first, while the local pointer keeps the tween alive through
// kill. That matters when the tween's own callback leads here by way of advance_opening_comic. An
// empty or finished tween is simply dropped.
void kill_page_tween(Game& g) {
  if (std::shared_ptr<Tween> tw = std::move(g.screens.opening_comic_tween); tw && tw->is_valid()) tw->kill();
  g.screens.opening_comic_tween.reset();
}

Rect2 r(float x, float y, float w, float h) {
  return Rect2(Vec2(x, y), Vec2(w, h));
}

// Goes through the whole modulate colour so that red, green and blue keep their values while a
// tween changes the alpha.
void set_alpha(Control* c, float a) {
  Color m = c->get_modulate();
  m.a = a;
  c->set_modulate(m);
}

}  // namespace

double opening_comic_page_seconds(double animation_speed) {
  const double s = animation_speed > 0 ? animation_speed : 1.0;
  // The picture's fade and rise run together, so only the longer one counts. At speed 1 this gives
  // 0.65 + 0.38 + 6.5 = 7.53 seconds; at speed 2 it gives 3.765.
  return (std::max(OPENING_COMIC_PICTURE_FADE_SECONDS, OPENING_COMIC_PICTURE_RISE_SECONDS) +
          OPENING_COMIC_CAPTION_FADE_SECONDS + OPENING_COMIC_PAGE_HOLD_SECONDS) /
         s;
}

void play_opening_comic(Game& g) {
  if (!animations_available()) {
    g.settings.opening_comic_seen = true;
    g.hooks.save_settings(g);
    g.hooks.render_screen(g, ScreenId::game_hub);
    return;
  }
  g.screens.opening_comic_page = 0;
  g.screens.opening_comic_skip_revealed = false;
  // Makes a hide timer left from an earlier showing stale, so it cannot hide a button revealed in
  // this one.
  ++g.screens.opening_comic_skip_reveal_generation;
  render_opening_comic_page(g);
}

void render_opening_comic_page(Game& g) {
  const int64_t page = g.screens.opening_comic_page;
  if (page < 0 || page >= OPENING_COMIC_PAGE_COUNT) {
    complete_opening_comic(g);
    return;
  }
  g.shell.current_screen = ScreenId::opening_comic;
  // Raised on each build, even of the same page, so the end-of-hold callback of an earlier build
  // no longer matches.
  const int64_t generation = ++g.screens.opening_comic_generation;
  log_info("screen: {}", screen_id_name(ScreenId::opening_comic));
  g.hooks.clear_screen(g);
  Control* root = g.nodes.root.get();
  if (!root) return;

  auto* overlay = root->make_child<ComicPageControl>(g);
  overlay->set_rect(r(0, 0, 1280, 720));
  overlay->set_mouse_filter(MouseFilter::stop);

  add_label(g, "澄霁书阁 · 序章", r(42, 12, 370, 44), 27, Palette::INK, HAlign::left, overlay);
  add_label(g, "INKBOUND CHRONICLE", r(903, 17, 310, 30), 12, Palette::MUTED, HAlign::right, overlay);
  add_rule(g, 57, 40, 1240, with_alpha(Palette::INK, 0.28f), overlay);

  auto* art = overlay->make_child<OpeningComicCanvas>();
  art->setup(static_cast<int>(page));
  art->set_rect(r(20, 52, 1240, 520));

  auto* copy = overlay->make_child<Control>("caption");
  copy->set_rect(r(70, 520, 900, 166));
  // Keeps this control from taking presses meant for the full-page control beneath it, which
  // reveals the skip button.
  copy->set_mouse_filter(MouseFilter::ignore);
  const OpeningComicPage& p = OPENING_COMIC_PAGES[static_cast<size_t>(page)];
  add_panel(g, r(0, 0, 900, 152), with_alpha(Palette::PAPER, 0.985f), with_alpha(Palette::INK, 0.66f), 2,
            copy);
  add_label(g, p.title, r(24, 14, 840, 36), 22, p.title_color, HAlign::left, copy);
  Label* body = add_label(g, p.body, r(24, 51, 840, 78), 17, Palette::INK, HAlign::left, copy);
  body->set_vertical_alignment(VAlign::top);

  for (int i = 0; i < OPENING_COMIC_PAGE_COUNT; ++i) {
    const Color c = i == page ? Palette::RED : with_alpha(Palette::INK, 0.22f);
    auto* mark = overlay->make_child<Panel>();
    mark->add_theme_style_override("panel", make_style(c, c, 0, 2));
    mark->set_mouse_filter(MouseFilter::ignore);
    // Marks stand 34 apart and are 22 wide: the first starts at x 1014, the seventh at 1218 and
    // ends at 1240.
    mark->set_rect(r(1014.0f + 34.0f * static_cast<float>(i), 520, 22, 8));
  }

  Game* game = &g;
  Button* skip = add_button(
      g, "跳过序章", r(1015, 608, 190, 44), [game] { skip_opening_comic(*game); }, Palette::MUTED, overlay,
      15);
  // Taken from the stored state, so a button revealed on one page is still visible when the next
  // page is built within its time.
  skip->set_visible(g.screens.opening_comic_skip_revealed);
  Label* counter = add_label(g, "", r(1015, 670, 190, 24), 12, Palette::MUTED, HAlign::center, overlay);
  // The index counts from 0 and the display from 1, so index 0 reads "01 / 07".
  counter->set_text(format_text("%02d / %02d", {page + 1, OPENING_COMIC_PAGE_COUNT}));

  g.screen_refs.opening_comic_overlay = overlay;
  g.screen_refs.opening_comic_art = art;
  g.screen_refs.opening_comic_copy = copy;
  // The reveal and hide functions reach the button through this reference, so each rebuild has to
  // point it at the new one.
  g.screen_refs.opening_comic_skip_button = skip;

  const double s = speed_of(g);
  // Start values for the tween below: picture and caption are transparent, and the picture sits 10
  // units below its resting y of 52, to which it rises.
  set_alpha(art, 0);
  art->set_position(Vec2(20, 62));
  set_alpha(copy, 0);
  std::shared_ptr<Tween> tw = overlay->create_tween();
  tw->set_trans(Trans::quad).set_ease(Ease::out);
  tw->tween_property<float>([art] { return art->get_modulate().a; }, [art](float a) { set_alpha(art, a); },
                            1.0f, OPENING_COMIC_PICTURE_FADE_SECONDS / s);
  // Runs alongside the fade above. The caption step that follows is sequential and waits for both,
  // which is the order opening_comic_page_seconds assumes.
  tw->parallel().tween_property<float>([art] { return art->get_position().y; },
                                       [art](float y) { art->set_position(Vec2(20, y)); }, 52.0f,
                                       OPENING_COMIC_PICTURE_RISE_SECONDS / s);
  tw->tween_property<float>([copy] { return copy->get_modulate().a; },
                            [copy](float a) { set_alpha(copy, a); }, 1.0f,
                            OPENING_COMIC_CAPTION_FADE_SECONDS / s);
  tw->tween_interval(OPENING_COMIC_PAGE_HOLD_SECONDS / s);
  // The generation is captured by value, so the callback carries the number of the build it
  // belongs to.
  tw->tween_callback([game, generation] { auto_advance_opening_comic(*game, generation); });
  g.screens.opening_comic_tween = tw;
}

void auto_advance_opening_comic(Game& g, int64_t expected_generation) {
  if (g.shell.current_screen != ScreenId::opening_comic) return;
  // Example: a page built as generation 4 is advanced by hand, which makes it 5, and the next
  // build makes it 6. A callback still carrying 4 then does nothing, so no page is skipped.
  if (expected_generation != g.screens.opening_comic_generation) return;
  advance_opening_comic(g);
}

bool reveal_opening_comic_skip(Game& g, const InputEvent& event) {
  if (g.shell.current_screen != ScreenId::opening_comic) return false;
  if (!event.is_mouse_button() || !event.pressed || event.button != MouseButton::left) return false;
  // Still reported as consumed, but no new timer starts: after clicks at 1.0 and 2.5 seconds the
  // button hides at 4.0.
  if (g.screens.opening_comic_skip_revealed) return true;  // the visible time is not extended
  g.screens.opening_comic_skip_revealed = true;
  // The timer gets this number; a completed or restarted comic raises the counter, and the timeout
  // then finds a mismatch.
  const int64_t generation = ++g.screens.opening_comic_skip_reveal_generation;
  if (Control* skip = g.screen_refs.opening_comic_skip_button.get()) skip->show();
  // The root owns the timer, not the page: the revealed button and its hide survive a page change.
  Control* root = g.nodes.root.get();
  if (root && root->get_tree()) {
    TimerOptions options;
    options.owner = root;
    std::shared_ptr<Timer> timer =
        root->get_tree()->create_timer(OPENING_COMIC_SKIP_VISIBLE_SECONDS, options);
    Game* game = &g;
    timer->timeout.connect([game, generation] { hide_opening_comic_skip(*game, generation); });
  }
  return true;
}

void hide_opening_comic_skip(Game& g, int64_t expected_generation) {
  if (g.shell.current_screen != ScreenId::opening_comic) return;
  if (expected_generation != g.screens.opening_comic_skip_reveal_generation) return;
  // The flag is cleared along with the button, otherwise the next page would be built with the
  // button showing.
  g.screens.opening_comic_skip_revealed = false;
  if (Control* skip = g.screen_refs.opening_comic_skip_button.get()) skip->hide();
}

void advance_opening_comic(Game& g) {
  if (g.shell.current_screen != ScreenId::opening_comic) return;
  // Raised before the tween is stopped and the index moves, so a pending end-of-hold callback
  // cannot turn the page a second time.
  ++g.screens.opening_comic_generation;
  kill_page_tween(g);
  ++g.screens.opening_comic_page;
  if (g.screens.opening_comic_page >= OPENING_COMIC_PAGE_COUNT) {
    complete_opening_comic(g);
  } else {
    render_opening_comic_page(g);
  }
}

void skip_opening_comic(Game& g) {
  // Leaving the comic changes current_screen, so a late skip has no effect and does not save or
  // open the hub again.
  if (g.shell.current_screen != ScreenId::opening_comic) return;
  complete_opening_comic(g);
}

void complete_opening_comic(Game& g) {
  // Both counters are raised and the tween is stopped before the hub opens, so neither the hold
  // nor the skip timer can act on what follows. The seen flag is set before the save so that the
  // saved settings include it.
  ++g.screens.opening_comic_generation;
  kill_page_tween(g);
  g.screens.opening_comic_skip_revealed = false;
  ++g.screens.opening_comic_skip_reveal_generation;
  if (Control* skip = g.screen_refs.opening_comic_skip_button.get()) skip->hide();
  g.settings.opening_comic_seen = true;
  // A failed write leaves the flag for the rest of the process; the hub opens all the same.
  g.hooks.save_settings(g);
  g.hooks.render_screen(g, ScreenId::game_hub);
}

void stop_opening_comic(Game& g) {
  // Stops the animation without completing the comic: the page index, the counters and the seen
  // flag keep their values, and no screen is opened.
  kill_page_tween(g);
}

}  // namespace qv
