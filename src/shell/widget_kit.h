#pragma once
// The widget kit: every screen, overlay and dialog is built from these. Rectangles are page units
// relative to the parent (the root control by default) and used unchanged; every text goes
// through localize_text; buttons take their focusability from `controller_connected` at creation.

#include <functional>
#include <string>
#include <string_view>

#include "game/palette.h"
#include "platform/geometry.h"
#include "platform/style.h"
#include "platform/text.h"
#include "shell/localize_text.h"

namespace qv {

struct Game;
class Button;
class Control;
class Label;
class Panel;

// The tags the kit writes on its buttons and on the labels inside them.
inline constexpr std::string_view BUTTON_POINTER_HOVERED = "button_pointer_hovered";
inline constexpr std::string_view BUTTON_HOVER_ORIGINAL_FONT_COLOR = "button_hover_original_font_color";
inline constexpr std::string_view BUTTON_HOVER_ORIGINAL_DEFAULT_COLOR = "button_hover_original_default_color";

// The kit's one named font family, asked of the text layer before the first kit control is made;
// where it is not installed the platform's default family stays.
inline constexpr std::string_view KIT_FONT_FAMILY = "Noto Serif CJK SC";
// Asks for KIT_FONT_FAMILY once per process; returns whether it is in use.
bool apply_kit_font_family();

// A flat style: fill, border on all sides, radius on all corners, margins 12/8 and the ink shadow.
StyleFlat make_style(Color fill, Color border = Palette::INK, float border_width = 2, float radius = 3);

// A panel that never catches the pointer, radius 2.
Panel* add_panel(Game& g, const Rect2& rect, Color fill = with_alpha(Palette::PAPER, 0.93f),
                 Color border = Palette::INK, float border_width = 2, Control* parent = nullptr);

Label* add_label(Game& g, std::string_view text, const Rect2& rect, int font_size = 20,
                 Color color = Palette::INK, HAlign align = HAlign::left, Control* parent = nullptr);

Button* add_button(Game& g, std::string_view text, const Rect2& rect, std::function<void()> callback,
                   Color accent = Palette::INK, Control* parent = nullptr, int font_size = 18);

// A text-less button holding a "header_icon" ink picture of `icon_kind`; an optional badge in the
// lower right corner (not localized).
Button* add_icon_button(Game& g, std::string_view icon_kind, const Rect2& rect,
                        std::function<void()> callback, Color accent, std::string_view tooltip,
                        std::string_view badge_text = "", Control* parent = nullptr);

// A 1-unit line from (x1, y) to (x2, y).
void add_rule(Game& g, float y, float x1 = 34, float x2 = 1246, Color color = with_alpha(Palette::INK, 0.45f),
              Control* parent = nullptr);

// Light text on the button's inner labels while it is hovered on a dark enough hover fill.
void apply_button_hover_text(Button* button, bool hovered);

}  // namespace qv
