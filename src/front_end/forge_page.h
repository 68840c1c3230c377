#pragma once
// The forge page: the 32 permanent talents as a tree in a vertical scroll area, with the ink-drop
// counter, the reset and back buttons and a preview card beside the node under the pointer. A left
// click (or a joypad confirm) buys one rank, a right click takes one back. The forge rules rebuild
// the page after every change; a rebuild keeps the tree's offset and the open preview.

#include <string_view>

#include "platform/geometry.h"

namespace qv {

struct Game;
class Button;
class Control;
class ScrollContainer;

// The page's fixed geometry.
inline constexpr Rect2 META_TREE_SCROLL_RECT{32, 112, 1216, 472};
inline constexpr Vec2 META_TREE_CONTENT_SIZE{1200, 640};
inline constexpr float META_PREVIEW_WIDTH = 430;

// The node of a talent inside the scroll content; an empty rect for an unknown id.
Rect2 meta_talent_node_rect(std::string_view talent_id);
// The preview card's size for a talent: 430 x (330 + 28 x max rank).
Vec2 meta_talent_preview_size(std::string_view talent_id);
// Where a card of `card_size` goes beside a node whose rectangle on the page is `node_on_page`.
Vec2 place_meta_talent_preview(const Rect2& node_on_page, Vec2 card_size);

void render_meta_talent_tree(Game& g);
void render_meta_talent_preview(Game& g, ScrollContainer* tree_scroll, const Rect2& selected_node_rect);
// `scroll_override` of 0 or more stands for the scroll area's offset (a new card uses the kept one,
// since the rebuilt area takes its offset only at the end of the frame).
void position_meta_talent_preview(Game& g, Control* preview_root, const Rect2& node_rect,
                                  ScrollContainer* tree_scroll, float scroll_override = -1);
void show_meta_talent_preview(Game& g, std::string_view talent_id, ScrollContainer* tree_scroll,
                              const Rect2& node_rect);
void close_meta_talent_preview(Game& g);
void meta_talent_node_mouse_entered(Game& g, Button* button, std::string_view talent_id,
                                    ScrollContainer* tree_scroll, const Rect2& node_rect);
void meta_talent_node_mouse_exited(Game& g, Button* button);
// Every frame: an open card closes once the pointer has left its node.
void update_meta_talent_preview_pointer(Game& g);
void capture_meta_talent_tree_scroll(Game& g);

}  // namespace qv
