#pragma once
// Finding controls on the page and feeding them input the way a player would: by the text they
// show, by a tag, by a field's placeholder; clicks, keys and typed text go through the input chain,
// never straight to a control's signal. The test harnesses and the script driver share these.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace qv {

class Node;
class Control;
class LineEdit;
class SceneTree;

namespace ui_probe {

// Which controls a lookup may return: `any` every one in the tree (tests that inspect a page);
// `live` those not on their way out (a teardown frees the old page only at the end of the frame),
// hidden ones included; `shown` only those visible in the tree and live, the ones a player can see.
enum class Reach { any, live, shown };

// The first control under `root` (pre-order) matching `pred`, the `nth` such when given.
Control* find_control(Node* root, const std::function<bool(Control*)>& pred, Reach reach = Reach::any,
                      int nth = 0);
// Every control under `root` matching `pred`, in pre-order.
std::vector<Control*> find_controls(Node* root, const std::function<bool(Control*)>& pred,
                                    Reach reach = Reach::any);
// The first label or button under `root` whose text contains `needle`.
Control* find_text(Node* root, std::string_view needle, Reach reach = Reach::any);
// The first label or button under `root` whose text is exactly `text`.
Control* find_exact_text(Node* root, std::string_view text, Reach reach = Reach::any);
// The first node under `root` carrying the tag.
Node* find_tag(Node* root, std::string_view tag, Reach reach = Reach::any);
// The `nth` shown, enabled button whose text is exactly `text`.
Control* find_button(Node* root, std::string_view text, int nth = 0);
// The `nth` shown, editable text field whose placeholder is exactly `placeholder`.
LineEdit* find_field(Node* root, std::string_view placeholder, int nth = 0);

// A page point where a press lands on `c` (on it, or on a control inside it that passes the press
// on): its centre when nothing covers that, else the first such point of a grid over it (a fanned
// card half under its neighbour). nullopt when no point of it can be pressed.
std::optional<Vec2> press_point(SceneTree& tree, Control* c);
// A left press and release where the control can be pressed (its centre when nowhere), through
// the tree's input chain.
void click(SceneTree& tree, Control* c);
// A key press and release.
void key(SceneTree& tree, int32_t keycode);
// Text committed to the focused field, as an input method would.
void type_text(SceneTree& tree, std::string text);
// Focuses the field with a click, empties it with End and Backspace and types `text` into it.
void replace_text(SceneTree& tree, LineEdit* field, const std::string& text);

}  // namespace ui_probe
}  // namespace qv
