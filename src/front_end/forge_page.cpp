/*
 * Shows the permanent talents as a scrolling tree with a floating card for the node under the
 * pointer. render_meta_talent_tree rebuilds the whole page; the scroll offset, the selected talent
 * and the card's visibility live in g.screens and so survive the rebuild, while g.screen_refs
 * holds the card and the hovered button of the moment. Node rectangles are in the tree's own
 * coordinates and are turned into page coordinates for placing the card. Left and right presses go
 * to purchase_meta_talent and undo_meta_talent.
 */
#include "front_end/forge_page.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/log.h"
#include "core/text_format.h"
#include "front_end/forge_drawing.h"
#include "game/game.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/scroll_container.h"
#include "platform/input.h"
#include "platform/scene_tree.h"
#include "profile/forge_rules.h"
#include "profile/meta_talent_data.h"
#include "profile/meta_talents.h"
#include "render/ink_canvas.h"
#include "shell/screens.h"
#include "shell/tutorial.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// Marks the scroll area, so that find_tree_scroll can recognise it among the root's descendants.
constexpr std::string_view kScrollTag = "meta_talent_tree_scroll";
// Carried by the node buttons and by the preview card; on the card it tells which talent is being
// shown.
constexpr std::string_view kTalentTag = "meta_talent_id";
constexpr Vec2 kNodeSize(76, 48);
constexpr float kTierTop = 48;
constexpr float kTierStep = 97;
constexpr float kGap = 16;

// Middle of a branch's column in tree coordinates. An unknown branch falls into the last column,
// just as it gets the last table in cell_offsets.
float column_centre(std::string_view branch) {
  if (branch == "attack") return 154;
  if (branch == "survival") return 436;
  if (branch == "trait") return 718;
  return 1000;
}

// The horizontal offsets of a branch's cell in a tier, from the column centre.
std::vector<float> cell_offsets(std::string_view branch, int64_t tier) {
  // The outer index is tier - 1 and the inner one the place within the cell: survival has three
  // nodes side by side in tier 3. An empty list is a tier without places of its own, for which
  // meta_talent_node_rect uses the column centre.
  static const std::vector<std::vector<float>> attack = {{0}, {-70, 70}, {-70, 70}, {-70, 70}, {}, {-70, 70}};
  static const std::vector<std::vector<float>> survival = {{0}, {0}, {-80, 0, 80}, {0}, {0}, {}};
  static const std::vector<std::vector<float>> trait = {{0}, {-70, 70}, {-70, 70}, {}, {-70, 70}, {}};
  static const std::vector<std::vector<float>> growth = {{-70, 70}, {0}, {-70, 70}, {-70, 70}, {70}, {70}};
  const auto& table = branch == "attack"     ? attack
                      : branch == "survival" ? survival
                      : branch == "trait"    ? trait
                                             : growth;
  if (tier < 1 || tier > 6) return {};
  return table[static_cast<size_t>(tier - 1)];
}

int64_t permanent_rank(const Game& g, std::string_view id) {
  return meta_talent_rank(g, id, false);
}

ScrollContainer* find_tree_scroll(Game& g) {
  Control* root = g.nodes.root.get();
  if (!root) return nullptr;
  ScrollContainer* found = nullptr;
  root->walk_pre_order([&](Node* n) {
    // An area already queued for deletion can still hang in the tree and must not be taken for the
    // live one. The walk goes on after a match, so `found` keeps the first.
    if (found || n->is_queued_for_deletion() || !n->has_meta(kScrollTag)) return;
    found = n->as<ScrollContainer>();
  });
  return found;
}

// The node's rectangle on the page with the tree scrolled by `offset`.
Rect2 node_on_page(const Rect2& node_rect, const ScrollContainer* scroll, float offset) {
  // Scrolling down moves a node up the page: at y = 242 in the tree, with the area's top at 120
  // and an offset of 100, it appears at y = 262. Without an area its planned position stands in.
  const Vec2 origin = scroll ? scroll->get_global_position() : META_TREE_SCROLL_RECT.position;
  return Rect2(node_rect.position + origin - Vec2(0, offset), node_rect.size);
}

Vec2 pointer(Game& g) {
  Control* root = g.nodes.root.get();
  Input* input = root ? Input::of(root->get_tree()) : nullptr;
  // Without input the point lies outside the page, so no node counts as hovered.
  return input ? input->pointer_position() : Vec2(-1, -1);
}

void free_preview(Game& g) {
  if (Control* card = g.screen_refs.meta_talent_preview_root.get()) card->queue_free();
  // The queued card may live on for a while; clearing the reference now keeps later calls from
  // moving or reusing it.
  g.screen_refs.meta_talent_preview_root = {};
}

// Presses other than the left button reach the node through this cover: a right press takes one
// rank back and goes no further.
class NodeRightPress : public Control {
 public:
  NodeRightPress(Game& g, std::string talent_id)
      : Control("right_press"), game_(g), id_(std::move(talent_id)) {
    // Events this cover does not accept, such as a left press, pass on to the button that is its
    // parent.
    set_mouse_filter(MouseFilter::pass);
  }
  void gui_input(const InputEvent& event) override {
    if (!event.is_mouse_button() || event.button != MouseButton::right) return;
    // Both press and release are accepted, but only the press undoes, so one click takes back one
    // rank.
    accept_event();
    if (event.pressed) undo_meta_talent(game_, id_);
  }

 private:
  Game& game_;
  std::string id_;
};

void add_tree(Game& g, Control* content, ScrollContainer* scroll) {
  // The offset stored in the state is used here, as the new scroll area may not have taken it over
  // yet.
  const float kept = static_cast<float>(g.screens.meta_talent_tree_scroll_vertical);
  // Separators and tier numbers.
  for (int64_t tier = 1; tier <= 6; ++tier) {
    const float top = kTierTop + kTierStep * static_cast<float>(tier - 1);
    add_meta_tree_line(g, Rect2(28, top + 64, 1152, 1), with_alpha(Palette::INK, 0.10f), content);
    add_label(g, std::to_string(tier), Rect2(0, top + 13, 24, 28), 13, Palette::MUTED, HAlign::center,
              content);
  }
  // Branch labels over the tier-1 nodes.
  for (const MetaTalentBranch& branch : MetaTalentData::BRANCHES()) {
    // Starts inside out, so the first tier-1 node sets both edges. A branch without one keeps left
    // > right and gets no label.
    float left = 1e9f, right = -1e9f;
    for (std::string_view id : MetaTalentData::TALENT_ORDER(branch.id)) {
      const MetaTalentDefinition* row = MetaTalentData::talent(id);
      if (!row || row->tier != 1) continue;
      const Rect2 r = meta_talent_node_rect(id);
      left = std::min(left, r.position.x);
      right = std::max(right, r.position.x + r.size.x);
    }
    if (left > right) continue;
    add_label(g, branch.name, Rect2(left - 12, 12, right - left + 24, 34), 20,
              talent_branch_accent(branch.id), HAlign::center, content);
  }
  // Connectors, parent's bottom centre to child's top centre.
  for (std::string_view branch : MetaTalentData::BRANCH_ORDER()) {
    const Color accent = talent_branch_accent(branch);
    for (const MetaTalentEdge& edge : MetaTalentData::TREE_EDGES(branch)) {
      const Rect2 p = meta_talent_node_rect(edge.parent);
      const Rect2 c = meta_talent_node_rect(edge.child);
      // The line grows stronger as soon as the parent has one rank, whatever the rank of the
      // child.
      const Color color = with_alpha(accent, permanent_rank(g, edge.parent) > 0 ? 0.58f : 0.20f);
      add_meta_tree_connector(g, Vec2(p.position.x + p.size.x / 2, p.position.y + p.size.y),
                              Vec2(c.position.x + c.size.x / 2, c.position.y), color, content);
    }
  }
  // Node buttons last, above the connectors.
  Game* game = &g;
  const Vec2 at = pointer(g);
  for (const MetaTalentDefinition& row : MetaTalentData::TALENTS()) {
    const std::string id(row.id);
    const int64_t rank = permanent_rank(g, id);
    // A node that holds ranks stays in its branch colour even when the structure test alone would
    // grey it out.
    const bool lit = meta_talent_structure_unlocked(g, id) || rank > 0;
    const Color accent = lit ? talent_branch_accent(row.branch) : with_alpha(Palette::MUTED, 0.68f);
    const Rect2 rect = meta_talent_node_rect(id);
    const std::string text =
        localize_text(g, row.name) + "\n" + std::to_string(rank) + "/" + std::to_string(row.max_rank);
    Button* button = add_button(
        g, text, rect, [game, id] { purchase_meta_talent(*game, id); }, accent, content, 11);
    button->set_meta(kTalentTag, id);
    auto* cover = button->make_child<NodeRightPress>(g, id);
    cover->set_rect(Rect2(Vec2(0, 0), rect.size));
    // The callback keeps a reference and asks it at the time of the event, so it does not hold a
    // raw pointer to an area that may be gone.
    Ref<ScrollContainer> scroll_ref(scroll);
    button->mouse_entered.connect(button, "forge_node_enter", [game, button, id, scroll_ref, rect] {
      meta_talent_node_mouse_entered(*game, button, id, scroll_ref.get(), rect);
    });
    button->mouse_exited.connect(button, "forge_node_exit",
                                 [game, button] { meta_talent_node_mouse_exited(*game, button); });
    // After a rebuild under a resting pointer the old hovered button is gone, so its successor is
    // found by position. Without this, update_meta_talent_preview_pointer would see no hovered
    // node and close the card that the rebuild has kept.
    if (g.screens.meta_talent_preview_visible && node_on_page(rect, scroll, kept).has_point(at))
      g.screen_refs.meta_talent_hovered_node_button = button;
  }
}

}  // namespace

Rect2 meta_talent_node_rect(std::string_view talent_id) {
  const MetaTalentDefinition* row = MetaTalentData::talent(talent_id);
  // An unknown talent gives an empty rectangle at the origin, not an error.
  if (!row) return Rect2();
  // The n-th talent of its cell, in the branch's order.
  size_t nth = 0;
  for (std::string_view id : MetaTalentData::TALENT_ORDER(row->branch)) {
    if (id == talent_id) break;
    const MetaTalentDefinition* other = MetaTalentData::talent(id);
    if (other && other->tier == row->tier) ++nth;
  }
  const std::vector<float> offsets = cell_offsets(row->branch, row->tier);
  // The second attack talent of tier 2 has nth = 1 and offset 70, so its centre is 154 + 70 = 224
  // and its rectangle starts at (186, 145). Talents beyond the listed places share the last one,
  // which keeps the index in range.
  const float offset = offsets.empty() ? 0.0f : offsets[std::min(nth, offsets.size() - 1)];
  const float centre = column_centre(row->branch) + offset;
  return Rect2(centre - kNodeSize.x / 2, kTierTop + kTierStep * static_cast<float>(row->tier - 1),
               kNodeSize.x, kNodeSize.y);
}

Vec2 meta_talent_preview_size(std::string_view talent_id) {
  const MetaTalentDefinition* row = MetaTalentData::talent(talent_id);
  const int64_t max_rank = row ? row->max_rank : 1;
  // The height follows the effect rows of the card: three ranks give 330 + 84 = 414. The last row
  // then ends at 346 and the hint line starts at 376. Changing the row step in
  // render_meta_talent_preview means changing it here too.
  return Vec2(META_PREVIEW_WIDTH, 330 + 28 * static_cast<float>(max_rank));
}

Vec2 place_meta_talent_preview(const Rect2& node, Vec2 card) {
  const float left = node.position.x;
  const float right = node.position.x + node.size.x;
  // The card goes to the right of the node, or to the left when the node's centre is past the
  // middle of the page. A node from 186 to 262 puts it at x = 278; for a node starting at 820, a
  // card 320 wide goes to 484. The next two tests change sides if the card would leave the page
  // there.
  float x = right + kGap;
  if (left + node.size.x / 2 > 640) x = left - card.x - kGap;
  if (x + card.x > 1240) x = left - card.x - kGap;
  if (x < 34) x = right + kGap;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. A card too wide for the page therefore starts at 34, and one too tall starts at
  // 108.
  x = std::clamp(x, 34.0f, std::max(34.0f, 1246 - card.x));
  const float centre = node.position.y + node.size.y / 2;
  const float y = std::clamp(centre - card.y / 2, 108.0f, std::max(108.0f, 710 - card.y));
  return Vec2(x, y);
}

void capture_meta_talent_tree_scroll(Game& g) {
  // With no live tree the stored offset is left alone. Otherwise it is rounded to a whole number
  // and kept from going negative.
  if (ScrollContainer* scroll = find_tree_scroll(g))
    g.screens.meta_talent_tree_scroll_vertical =
        std::max<int64_t>(0, static_cast<int64_t>(std::lround(scroll->get_scroll_vertical())));
}

void render_meta_talent_tree(Game& g) {
  // 1. A rebuild on itself keeps the offset and the preview; coming from elsewhere starts clean.
  if (g.shell.current_screen == ScreenId::talent_tree && find_tree_scroll(g)) {
    // Has to run before clear_screen takes the old tree away, since the offset is read from the
    // live area.
    capture_meta_talent_tree_scroll(g);
  } else {
    g.screens.meta_talent_tree_scroll_vertical = 0;
    g.screens.meta_talent_preview_visible = false;
  }
  // The button belongs to the page about to be cleared; add_tree sets the reference again if the
  // pointer is still over a node.
  g.screen_refs.meta_talent_hovered_node_button = {};
  free_preview(g);
  // 2.
  g.run.run_active = false;
  g.shell.current_screen = ScreenId::talent_tree;
  log_info("screen: talent_tree");
  g.hooks.clear_screen(g);
  Control* root = g.nodes.root.get();
  if (!root) return;
  // 3.
  if (!MetaTalentData::talent(g.screens.selected_meta_talent_id))
    g.screens.selected_meta_talent_id = "sharp_brush";

  // 4.
  add_label(g, "铁匠铺", Rect2(42, 20, 360, 48), 32, Palette::INK);
  add_label(g, "沿墨线逐层解锁天赋，永久强化之后的每一次攀登", Rect2(42, 61, 650, 25), 14, Palette::MUTED);
  add_ink_drop_display(g, Rect2(1035, 27, 190, 36), nullptr, 18);
  add_rule(g, 94, 0, 1280);
  add_panel(g, Rect2(24, 106, 1232, 478), with_alpha(Palette::PAPER, 0.52f), with_alpha(Palette::INK, 0.28f),
            1);
  auto* scroll = root->make_child<ScrollContainer>();
  scroll->set_name("MetaTalentTree");
  scroll->set_rect(META_TREE_SCROLL_RECT);
  scroll->set_vertical_scroll_mode(ScrollMode::automatic);
  scroll->set_horizontal_scroll_mode(ScrollMode::disabled);
  scroll->set_bar_margin(8);
  scroll->set_meta(kScrollTag, true);
  auto* content = scroll->make_child<Control>("MetaTalentTreeContent");
  content->set_mouse_filter(MouseFilter::pass);
  content->set_custom_minimum_size(META_TREE_CONTENT_SIZE);
  content->set_size(META_TREE_CONTENT_SIZE);
  const float kept = static_cast<float>(g.screens.meta_talent_tree_scroll_vertical);
  // Set now, so this frame already shows the kept part, and again once the frame's layout is done.
  scroll->set_scroll_vertical(kept);
  Ref<ScrollContainer> scroll_ref(scroll);
  // The page may be replaced before this runs, so the callback holds a reference and a copy of the
  // offset and does nothing when the area is gone.
  root->call_deferred([scroll_ref, kept] {
    if (ScrollContainer* s = scroll_ref.get()) s->set_scroll_vertical(kept);
  });
  Game* game = &g;
  // An open card follows its node while the tree scrolls.
  scroll->scrolled.connect(scroll, "forge_preview_follow", [game, scroll_ref] {
    // The card is looked up on each scroll because hovering another node replaces it. Its tag
    // leads back to the node's rectangle, and with no override given the position follows the live
    // offset.
    Control* card = game->screen_refs.meta_talent_preview_root.get();
    ScrollContainer* s = scroll_ref.get();
    if (!card || !s) return;
    position_meta_talent_preview(*game, card, meta_talent_node_rect(card->get_meta_string(kTalentTag)), s);
  });

  // 5-6.
  add_tree(g, content, scroll);

  // 7.
  if (g.screens.meta_talent_preview_visible)
    render_meta_talent_preview(g, scroll, meta_talent_node_rect(g.screens.selected_meta_talent_id));

  // 8.
  Button* reset = add_button(
      g, "重置天赋", Rect2(928, 658, 138, 52), [game] { reset_meta_talents(*game); }, Palette::MUTED, nullptr,
      14);
  // With no points spent there is nothing to take back, so the button is disabled.
  reset->set_disabled(MetaTalentData::total_points(g.profile.meta_talent_ranks) == 0);
  add_button(
      g, "返回城镇", Rect2(1082, 658, 150, 52),
      [game] { game->hooks.render_screen(*game, ScreenId::game_hub); }, Palette::INK, nullptr, 14);

  // 9.
  maybe_show_tutorial(g, "talent_tree");
}

// The talent comes from g.screens.selected_meta_talent_id and not from an argument, so a caller
// must set the selection first and pass the rectangle of that same node. Any earlier card is
// freed, which leaves one at a time.
void render_meta_talent_preview(Game& g, ScrollContainer* tree_scroll, const Rect2& selected_node_rect) {
  Control* root = g.nodes.root.get();
  const MetaTalentDefinition* row = MetaTalentData::talent(g.screens.selected_meta_talent_id);
  if (!root || !row) return;
  free_preview(g);
  const Vec2 size = meta_talent_preview_size(row->id);
  const float w = size.x;
  const float h = size.y;
  const Color accent = talent_branch_accent(row->branch);
  const int64_t rank = permanent_rank(g, row->id);

  auto* card = root->make_child<Control>("MetaTalentPreview");
  card->set_size(size);
  // The card can lie over other nodes and must not take the pointer from them.
  card->set_mouse_filter(MouseFilter::ignore);
  card->set_z_index(20);
  // show_meta_talent_preview compares this tag to decide whether the open card can be kept, and
  // the scroll callback uses it to find the node.
  card->set_meta(kTalentTag, std::string(row->id));
  g.screen_refs.meta_talent_preview_root = card;

  add_panel(g, Rect2(Vec2(0, 0), size), with_alpha(Palette::PAPER, 0.985f), with_alpha(accent, 0.88f), 2,
            card);
  add_label(g, row->name, Rect2(24, 12, w - 48, 38), 26, accent, HAlign::center, card);
  std::string branch_name;
  for (const MetaTalentBranch& b : MetaTalentData::BRANCHES())
    if (b.id == row->branch) branch_name = localize_text(g, b.name);
  add_label(g, branch_name + " · " + format_text(localize_text(g, "第 %d 层"), {row->tier}),
            Rect2(24, 48, w - 48, 22), 14, Palette::MUTED, HAlign::center, card);
  add_panel(g, Rect2(w / 2 - 38, 78, 76, 76), with_alpha(Palette::PAPER_DARK, 0.72f),
            with_alpha(accent, 0.78f), 2, card);
  auto* icon = card->make_child<InkCanvas>();
  const std::string_view icon_kind = row->branch == "attack"     ? "strength"
                                     : row->branch == "survival" ? "block"
                                     : row->branch == "trait"    ? "prayer"
                                                                 : "profit";
  icon->setup("status_icon", icon_kind);
  icon->set_rect(Rect2(w / 2 - 28, 88, 56, 56));
  icon->set_mouse_filter(MouseFilter::ignore);
  add_label(g, std::to_string(rank) + "/" + std::to_string(row->max_rank), Rect2(24, 154, w - 48, 28), 20,
            Palette::INK, HAlign::center, card);
  add_rule(g, 190, 20, w - 20, with_alpha(accent, 0.34f), card);
  add_label(g, "升级消耗：", Rect2(24, 199, 118, 30), 17, Palette::INK, HAlign::left, card);
  if (rank < row->max_rank) {
    auto* drop = card->make_child<InkCanvas>();
    drop->setup("ink_drop");
    drop->set_rect(Rect2(142, 201, 26, 26));
    drop->set_mouse_filter(MouseFilter::ignore);
    // costs[rank] is the price of the next rank: at rank 1 the second entry is shown. A cost list
    // that is too short shows 0 and is not read past its end.
    const int64_t price =
        row->costs.size() > static_cast<size_t>(rank) ? row->costs[static_cast<size_t>(rank)] : 0;
    add_label(g, std::to_string(price), Rect2(174, 198, 100, 32), 22, Palette::RED, HAlign::left, card);
  } else {
    add_label(g, "已满级", Rect2(142, 198, 140, 32), 17, accent, HAlign::left, card);
  }
  add_label(g, "获得天赋效果", Rect2(24, 234, w - 48, 28), 17, accent, HAlign::left, card);
  const std::string desc = localize_text(g, row->desc);
  const std::string level = localize_text(g, "等级%d");
  for (int64_t r = 1; r <= row->max_rank; ++r) {
    const float y = 264 + 28 * static_cast<float>(r - 1);
    // Reached ranks are drawn in full ink, and the first row is even at rank 0. At rank 2 of 3,
    // rows 1 and 2 are dark, row 3 is faded and the accent bar stands beside row 2.
    const Color color = r <= std::max<int64_t>(1, rank) ? Palette::INK : with_alpha(Palette::MUTED, 0.72f);
    add_label(g, format_text(level, {r}), Rect2(28, y, 76, 26), 15, color, HAlign::left, card);
    add_label(g, format_text(desc, {MetaTalentData::rank_value(row->id, r)}), Rect2(108, y, w - 132, 26), 15,
              color, HAlign::left, card);
    if (rank > 0 && r == rank) add_meta_tree_line(g, Rect2(20, y + 2, 3, 22), accent, card);
  }
  add_label(g, "左键升级 · 右键撤销", Rect2(24, h - 38, w - 48, 26), 14, Palette::MUTED, HAlign::center,
            card);

  // The rebuilt area takes the kept offset only at the end of the frame: place the card by it.
  position_meta_talent_preview(g, card, selected_node_rect, tree_scroll,
                               static_cast<float>(g.screens.meta_talent_tree_scroll_vertical));
}

void position_meta_talent_preview(Game&, Control* preview_root, const Rect2& node_rect,
                                  ScrollContainer* tree_scroll, float scroll_override) {
  if (!preview_root) return;
  // An override of 0 or more replaces the live offset, which a freshly built area may not hold
  // yet; a negative one means the live offset. The card's size must be set before this, as the
  // placement depends on it.
  const float offset =
      scroll_override >= 0 ? scroll_override : (tree_scroll ? tree_scroll->get_scroll_vertical() : 0.0f);
  preview_root->set_position(
      place_meta_talent_preview(node_on_page(node_rect, tree_scroll, offset), preview_root->get_size()));
}

void show_meta_talent_preview(Game& g, std::string_view talent_id, ScrollContainer* tree_scroll,
                              const Rect2& node_rect) {
  if (!MetaTalentData::talent(talent_id)) return;
  g.screens.meta_talent_preview_visible = true;
  // Stored before the card is built, because render_meta_talent_preview reads the selection from
  // here.
  g.screens.selected_meta_talent_id = std::string(talent_id);
  Control* card = g.screen_refs.meta_talent_preview_root.get();
  // The same talent again only moves the open card. A card already queued for deletion does not
  // count, and a new one is built.
  if (card && !card->is_queued_for_deletion() && card->get_meta_string(kTalentTag) == talent_id) {
    position_meta_talent_preview(g, card, node_rect, tree_scroll);
    return;
  }
  free_preview(g);
  render_meta_talent_preview(g, tree_scroll, node_rect);
  // A card shown by the pointer follows the live offset, which already holds the kept one.
  if (Control* made = g.screen_refs.meta_talent_preview_root.get())
    position_meta_talent_preview(g, made, node_rect, tree_scroll);
}

// The selected talent is kept; only the card, its visibility and the hovered button are dropped.
// Calling it with nothing open does nothing.
void close_meta_talent_preview(Game& g) {
  if (!g.screens.meta_talent_preview_visible) return;
  g.screens.meta_talent_preview_visible = false;
  g.screen_refs.meta_talent_hovered_node_button = {};
  free_preview(g);
}

void meta_talent_node_mouse_entered(Game& g, Button* button, std::string_view talent_id,
                                    ScrollContainer* tree_scroll, const Rect2& node_rect) {
  // Recorded before the card is shown, so that a late exit from the previous node no longer
  // matches.
  g.screen_refs.meta_talent_hovered_node_button = button;
  show_meta_talent_preview(g, talent_id, tree_scroll, node_rect);
}

void meta_talent_node_mouse_exited(Game& g, Button* button) {
  // When the pointer goes from one node to the next and the new node's enter comes first, the old
  // node's exit finds another button here and leaves the new card open.
  if (g.screen_refs.meta_talent_hovered_node_button.get() == button) close_meta_talent_preview(g);
}

void update_meta_talent_preview_pointer(Game& g) {
  if (!g.screens.meta_talent_preview_visible) return;
  Control* hovered = g.screen_refs.meta_talent_hovered_node_button.get();
  // Checks the button's present place on the page, so a node that has scrolled away from a resting
  // pointer also closes its card, with no exit event needed.
  if (hovered && !hovered->is_queued_for_deletion() && hovered->get_global_rect().has_point(pointer(g)))
    return;
  close_meta_talent_preview(g);
}

}  // namespace qv
