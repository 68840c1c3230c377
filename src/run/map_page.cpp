/*
 * Builds the map screen from the run's tower map and position: header, scrolling board, legend and
 * ink panel. The board is the costly part, so render_map either takes a kept one back and restates
 * its nodes or builds a new one, then registers it to be kept again. Both ways derive a node's
 * look from node_state and hand the current row's buttons to the vote controller, when there is
 * one. The scroll to the current chapter runs deferred and relies on the content height stored
 * during the build.
 */
#include "run/map_page.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/game_data.h"
#include "core/log.h"
#include "core/text_format.h"
#include "game/game.h"
#include "game/tower_map.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/scroll_container.h"
#include "render/ink_canvas.h"
#include "run/map_diamond_button.h"
#include "run/map_vote.h"
#include "shell/localize_text.h"
#include "shell/run_header.h"
#include "shell/screens.h"
#include "shell/tutorial.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

Color node_accent(std::string_view type) {
  if (type == "elite" || type == "boss") return Palette::RED;
  if (type == "shop") return Palette::GOLD;
  return Palette::INK;
}

// A talent without a name or a route id the table lacks adds nothing, so the subtitle may be the
// first sentence alone.
std::string map_subtitle(const Game& g) {
  std::string subtitle = localize_text(g, "沿墨线向上，每一处落笔都不可撤回");
  const RunState& run = g.run;
  if (!run.selected_buff_id.empty()) {
    const Value buff = GameData::character_buff(run.selected_character, run.selected_buff_id);
    if (!get_string(buff, "name").empty()) {
      subtitle += localize_text(g, "  ·  天赋：") + localize_text(g, get_string(buff, "name"));
    }
  }
  const Table<Value>* routes = nullptr;
  if (run.selected_character == "priest") routes = &GameData::PRIEST_ARCHETYPES();
  if (run.selected_character == "swordsman") routes = &GameData::SWORDSMAN_ARCHETYPES();
  if (run.selected_character == "merchant") routes = &GameData::MERCHANT_ARCHETYPES();
  if (routes) {
    if (const Value* route = routes->find(run.selected_archetype_id)) {
      subtitle += localize_text(g, "  ·  流派：") + localize_text(g, get_string(*route, "name"));
    }
  }
  return subtitle;
}

// The board of the map page: the route picture, the end marks and the node buttons, in map units.
// It is kept through the teardowns, and while the tower map and the language stay the same the next
// build takes it back and only sets each node's state again: the buttons, icons and their
// connections stay, so a rebuild no longer makes and frees hundreds of controls.
class MapBoard : public Control {
 public:
  MapBoard() : Control("MapBoard") {}

  struct MapNode {
    int64_t row = 0, col = 0;
    std::string type;
    Ref<MapDiamondButton> button;
    Ref<InkCanvas> icon;
    bool swaps_on_hover = false;  // available and not visited when the page was built
  };

  std::string language;    // of its tooltips and marks
  Ref<InkCanvas> picture;  // holds the tower map the board shows
  std::vector<Ref<Control>> marks;
  std::vector<MapNode> nodes;
};

struct NodeState {
  bool available = false;
  bool visited = false;
};

// A node is open when it lies on the row to be chosen next and follows from the last step. At the
// start all of row 0 qualifies. After that current_col is the column taken on the row below, so
// with current_row 3 and current_col 1, node (3, 2) opens if (2, 1) exists and links to column 2.
// A vote being committed closes them all, which keeps another node from being picked meanwhile.
NodeState node_state(const Game& g, const MapVoteController* vote, const TowerMapView& view, int64_t row,
                     int64_t col) {
  const RunState& run = g.run;
  const bool follows = (row == 0 && run.current_row == 0) ||
                       (row == run.current_row && row > 0 && view.has_node(row - 1, run.current_col) &&
                        view.links_to(row - 1, run.current_col, col));
  NodeState s;
  s.available = row == run.current_row && follows && !(vote && vote->committing);
  s.visited =
      row < static_cast<int64_t>(run.path_taken.size()) && run.path_taken[static_cast<size_t>(row)] == col;
  return s;
}

std::string_view icon_state(const NodeState& s) {
  // Visited is tested first. A node that is neither visited nor open uses the same picture an open
  // one shows under the pointer.
  return s.visited ? "visited" : s.available ? "available" : "available_hover";
}

std::string icon_variant(std::string_view type, const NodeState& s) {
  return std::string(type) + "|" + std::string(icon_state(s));
}

// Whether `variant` is what icon_variant gives, without building it.
bool is_icon_variant(std::string_view variant, std::string_view type, const NodeState& s) {
  const std::string_view state = icon_state(s);
  // The length test comes first: it makes type, bar and state fill the string exactly and keeps
  // the index in range. For shop and visited that is 4 + 1 + 7 = 12 characters.
  return variant.size() == type.size() + 1 + state.size() && variant.starts_with(type) &&
         variant[type.size()] == '|' && variant.ends_with(state);
}

void add_map_node(Game& g, MapVoteController* vote, const TowerMapView& view,
                  const std::vector<double>& offsets, int64_t row, int64_t col, const Rect2& rect,
                  MapBoard& board) {
  const RunState& run = g.run;
  const Vec2 point = map_point(g, offsets, row, col, rect);
  const NodeState s = node_state(g, vote, view, row, col);
  const std::string type = view.type(row, col);

  auto button = std::make_unique<MapDiamondButton>();
  button->accent = node_accent(type);
  button->visited = s.visited;
  button->available = s.available;
  button->boss = type == "boss";
  button->set_rect(Rect2(point - Vec2(31, 31), Vec2(MAP_NODE_BUTTON_SIZE, MAP_NODE_BUTTON_SIZE)));
  button->set_focus_mode(g.shell.controller_connected ? FocusMode::all : FocusMode::none);
  button->set_meta("map_node_type", type);
  button->set_tooltip_text(localize_text(g, map_node_name(type)));
  button->set_disabled(!(s.available && !s.visited));
  MapDiamondButton* made = board.add_child(std::move(button));
  Game* game = &g;
  // Looks up the vote controller at the click, since a kept board outlives the page that made this
  // handler. The captured row and col stay right because a board is reused just for an equal map.
  made->pressed.connect([game, row, col] {
    if (MapVoteController* v = map_vote(*game)) v->select(row, col);
  });
  if (vote && row == run.current_row) vote->buttons[col] = made;

  auto icon = std::make_unique<InkCanvas>();
  icon->setup("map_node", icon_variant(type, s));
  // Its centre is 14 + 17 = 31 both ways, which is the node's map point, since the button starts
  // 31 units before it.
  icon->set_rect(Rect2(14, 14, 34, 34));
  InkCanvas* icon_made = made->add_child(std::move(icon));

  // The handlers hold this index rather than a pointer to the entry, because later push_backs may
  // move the vector's storage.
  const size_t index = board.nodes.size();
  board.nodes.push_back({row, col, type, made, icon_made, s.available && !s.visited});
  // An available, unvisited node swaps its icon under the pointer. The handlers read the state the
  // page was last built with, so a board taken back for a later page swaps only its new nodes.
  const Ref<MapBoard> board_ref(&board);
  made->mouse_entered.connect([board_ref, index] {
    MapBoard* b = board_ref.get();
    if (!b || index >= b->nodes.size() || !b->nodes[index].swaps_on_hover) return;
    if (InkCanvas* c = b->nodes[index].icon.get()) c->set_variant(b->nodes[index].type + "|available_hover");
  });
  made->mouse_exited.connect([board_ref, index] {
    MapBoard* b = board_ref.get();
    if (!b || index >= b->nodes.size() || !b->nodes[index].swaps_on_hover) return;
    if (InkCanvas* c = b->nodes[index].icon.get()) c->set_variant(b->nodes[index].type + "|available");
  });
}

// A kept board shown again: what the vote added on top of it goes, then every node takes the state a
// fresh build would give it.
void restate_board(Game& g, MapVoteController* vote, const TowerMapView& view, MapBoard& board) {
  // The parts the board built, looked up once: the board holds hundreds of children.
  std::vector<const Node*> built;
  if (const InkCanvas* picture = board.picture.get()) built.push_back(picture);
  for (const Ref<Control>& m : board.marks)
    if (const Control* mark = m.get()) built.push_back(mark);
  // Collected first and removed afterwards, as removing a child inside the loop would shift the
  // indexes still to be read.
  std::vector<Node*> added;
  for (int i = 0; i < board.get_child_count(); ++i) {
    Node* child = board.get_child(i);
    if (!child->is_control() || std::find(built.begin(), built.end(), child) != built.end()) continue;
    if (std::string_view(static_cast<Control*>(child)->kind_name()) != "MapDiamondButton")
      added.push_back(child);
  }
  for (Node* child : added) board.remove_child(child).reset();
  const FocusMode focus = g.shell.controller_connected ? FocusMode::all : FocusMode::none;
  for (MapBoard::MapNode& n : board.nodes) {
    MapDiamondButton* b = n.button.get();
    InkCanvas* icon = n.icon.get();
    if (!b || !icon) continue;
    // A vote marker beside the icon goes; the controller hover (a plain node) stays.
    for (int i = b->get_child_count() - 1; i >= 0; --i) {
      // Walked from the end, so a removal does not move the children still to visit.
      Node* child = b->get_child(i);
      if (child && child != icon && child->is_control()) b->remove_child(child).reset();
    }
    const NodeState s = node_state(g, vote, view, n.row, n.col);
    // Disabling drops a press still held when the page went.
    b->set_disabled(true);
    // Both fields feed the colours but are plain members, so the redraw has to be asked for here;
    // unchanged nodes skip it.
    if (b->visited != s.visited || b->available != s.available) {
      b->visited = s.visited;
      b->available = s.available;
      b->queue_redraw();
    }
    b->set_focus_mode(focus);
    b->set_disabled(!(s.available && !s.visited));
    if (vote && n.row == g.run.current_row) vote->buttons[n.col] = b;
    // Compared first so that an icon already right is left alone and no string is built for it. An
    // open node left on its hover picture is put back here too.
    if (!is_icon_variant(icon->variant(), n.type, s)) icon->set_variant(icon_variant(n.type, s));
    n.swaps_on_hover = s.available && !s.visited;
  }
}

void add_map_legend_item(Game& g, std::string_view type, Vec2 at) {
  auto icon = std::make_unique<InkCanvas>();
  icon->setup("map_node", std::string(type) + "|legend");
  icon->set_rect(Rect2(at, Vec2(28, 28)));
  g.nodes.root.get()->add_child(std::move(icon));
  add_label(g, map_node_name(type), Rect2(at + Vec2(38, -1), Vec2(130, 30)), 15, Palette::MUTED,
            HAlign::left);
}

}  // namespace

// Offsets measure upward from the bottom margin, so a greater offset gives a smaller y. A row
// without an offset falls back to 72 units per row, 216 for row 3, and a node the map lacks is
// placed at the middle of the width.
Vec2 map_point(const Game& g, const std::vector<double>& offsets, int64_t row, int64_t col,
               const Rect2& rect) {
  const TowerMapView view(g.run.tower_map);
  const double offset = row >= 0 && row < static_cast<int64_t>(offsets.size())
                            ? offsets[static_cast<size_t>(row)]
                            : 72.0 * static_cast<double>(row);
  const double x = view.has_node(row, col) ? view.x(row, col) : 0.5;
  return Vec2(static_cast<float>(rect.position.x + rect.size.x * x),
              static_cast<float>(rect.position.y + rect.size.y - MAP_BOARD_MARGIN - offset));
}

// Finds the scroll position that puts the top row of the current chapter near the top of the view.
// map_point works in map units and the scroll in scaled ones, hence the MAP_ZOOM factor.
int64_t map_scroll_target(const Game& g) {
  const TowerMapView view(g.run.tower_map);
  const int64_t rows = view.row_count();
  if (rows == 0) return 0;
  const std::vector<double> offsets = map_row_offsets(g.run.tower_map);
  const float height = g.screen_refs.map_content_height;
  const Rect2 board(0, 0, static_cast<float>(MAP_CANVAS_WIDTH), height);
  const int64_t focus = std::min(g.run.current_row, rows - 1);
  // The last row of the chapter holding the focus, capped at the map's top. If CHAPTER_FLOORS were
  // 10, focus 12 would give (1 + 1) * 10 - 1 = 19, cut to 14 on a map of 15 rows.
  const int64_t chapter_top =
      std::min((std::max<int64_t>(0, focus) / CHAPTER_FLOORS + 1) * CHAPTER_FLOORS - 1, rows - 1);
  const double y = map_point(g, offsets, chapter_top, 0, board).y * MAP_ZOOM;
  // The furthest the view can scroll: scaled content height less the visible height, or 0 when all
  // of it fits. The 28 must match the one in render_map's content_size.
  const int64_t greatest = std::max<int64_t>(
      0, static_cast<int64_t>((static_cast<double>(height) + 28.0) * MAP_ZOOM - MAP_SCROLL_RECT.size.y));
  return std::clamp<int64_t>(static_cast<int64_t>(y - 25.0), 0, greatest);
}

// Runs deferred from render_map, so things may have changed by then: another screen, a scroll
// already gone or queued for deletion, or an empty map ends it quietly.
void scroll_map_to_current(Game& g) {
  if (g.shell.current_screen != ScreenId::map) return;
  auto* scroll = dynamic_cast<ScrollContainer*>(g.screen_refs.map_scroll.get());
  if (!scroll || scroll->is_queued_for_deletion()) return;
  if (TowerMapView(g.run.tower_map).row_count() == 0) return;
  // Pending layouts are settled first, as the scroll range depends on the content's size.
  flush_container_layouts();
  scroll->set_scroll_vertical(static_cast<float>(map_scroll_target(g)));
}

// The map calls come before anything is drawn, and the tower view is made after them so that it
// reads the map as they leave it. A missing root ends the build with the screen id already set to
// map.
void render_map(Game& g) {
  log_info("screen: {}", screen_id_name(ScreenId::map));
  g.shell.current_screen = ScreenId::map;
  migrate_map_entrances(g);
  MapVoteController* vote = map_vote(g);
  if (vote) vote->begin_render();
  g.multiplayer.multiplayer_local_turn_ready = false;
  g.multiplayer.multiplayer_player_defeated = false;
  sanitize_tower_map_positions(g);
  clear_screen(g);
  Control* root = g.nodes.root.get();
  if (!root) return;

  add_header(g, "澄霁书阁", map_subtitle(g));
  if (is_multiplayer(g) && vote) {
    Label* status = add_label(g, "请选择下一处落笔", Rect2(Vec2(38, 586), Vec2(210, 60)), 14,
                              Palette::BLUE_GRAY, HAlign::center);
    vote->status = status;
  }

  const TowerMapView view(g.run.tower_map);
  const int64_t rows = view.row_count();
  const std::vector<double> offsets = map_row_offsets(g.run.tower_map);
  const double top_offset = offsets.empty() ? 0.0 : offsets.back();
  // Rows are placed from the bottom, so the 112 covers the margin below the first row and the
  // space above the last: a top offset of 144 gives a height of 256.
  const float height = static_cast<float>(112.0 + top_offset);
  // Stored for map_scroll_target, which must use the same height to find the rows.
  g.screen_refs.map_content_height = height;

  add_panel(g, Rect2(Vec2(268, 102), Vec2(766, 536)), with_alpha(Palette::PAPER, 0.54f),
            with_alpha(Palette::INK, 0.3f), 1);
  auto scroll_made = std::make_unique<ScrollContainer>();
  ScrollContainer* scroll = scroll_made.get();
  scroll->set_name("MapScroll");
  scroll->set_rect(MAP_SCROLL_RECT);
  scroll->set_vertical_scroll_mode(ScrollMode::automatic);
  scroll->set_horizontal_scroll_mode(ScrollMode::disabled);
  scroll->set_bar_margin(8);
  root->add_child(std::move(scroll_made));
  g.screen_refs.map_scroll = scroll;

  const Vec2 content_size(MAP_CONTENT_WIDTH, (height + 28.0f) * MAP_ZOOM);
  auto* content = scroll->make_child<Control>("MapContent");
  content->set_mouse_filter(MouseFilter::pass);
  content->set_custom_minimum_size(content_size);
  content->set_size(content_size);

  const Rect2 board_rect(0, 0, static_cast<float>(MAP_CANVAS_WIDTH), height);
  Value path = Value::array();
  for (int64_t c : g.run.path_taken) path.push_back(c);
  // Ownership moves here, so the board is either handed to the new page or freed below.
  std::unique_ptr<Control> kept = take_kept_control(g, MAP_BOARD_KEY);
  auto* kept_board = dynamic_cast<MapBoard*>(kept.get());
  MapBoard* board = nullptr;
  InkCanvas* kept_picture = kept_board ? kept_board->picture.get() : nullptr;
  // Reuse needs an equal map, because the buttons and their positions were made from it, and the
  // same language, because tooltips and marks hold localized text.
  if (kept_picture && kept_picture->map_rows() == g.run.tower_map &&
      kept_board->language == g.settings.language) {
    // From this release until the add_child below, a raw pointer alone holds the board, so nothing
    // in between may return early.
    kept.release();
    restate_board(g, vote, view, *kept_board);
    // The kept picture holds this map already: copying it again is most of a move's cost.
    if (kept_picture->active_row() != static_cast<int>(g.run.current_row) ||
        kept_picture->active_col() != static_cast<int>(g.run.current_col) ||
        kept_picture->reached() != path) {
      kept_picture->set_map_position(static_cast<int>(g.run.current_row), static_cast<int>(g.run.current_col),
                                     std::move(path));
    }
    board = content->add_child(std::unique_ptr<MapBoard>(kept_board));
  } else {
    kept.reset();
    board = content->make_child<MapBoard>();
    board->language = g.settings.language;
    board->set_mouse_filter(MouseFilter::pass);
    board->set_position(
        Vec2((MAP_CONTENT_WIDTH - static_cast<float>(MAP_CANVAS_WIDTH) * MAP_ZOOM) / 2.0f, 0));
    board->set_size(Vec2(static_cast<float>(MAP_CANVAS_WIDTH), height));
    board->set_scale(Vec2(MAP_ZOOM, MAP_ZOOM));

    auto picture = std::make_unique<InkCanvas>();
    picture->setup("map");
    picture->set_rect(Rect2(0, 0, static_cast<float>(MAP_CANVAS_WIDTH), height));
    Value offset_list = Value::array();
    for (double o : offsets) offset_list.push_back(o);
    picture->set_meta("row_offsets", std::move(offset_list));
    picture->set_map_state(g.run.tower_map, static_cast<int>(g.run.current_row),
                           static_cast<int>(g.run.current_col), std::move(path));
    board->picture = board->add_child(std::move(picture));

    // The board shows at 0.6, so its end marks are set at 14 / 0.6 in map units to read as 14 px on
    // the page, in boxes grown about the same centres.
    const int end_mark_size = static_cast<int>(std::lround(14.0f / MAP_ZOOM));
    board->marks.emplace_back(add_label(g, "塔顶", Rect2(Vec2(610, 9), Vec2(100, 44)), end_mark_size,
                                        Palette::MUTED, HAlign::center, board));
    board->marks.emplace_back(add_label(g, "起点", Rect2(Vec2(610, height - 53), Vec2(100, 44)),
                                        end_mark_size, Palette::MUTED, HAlign::center, board));

    for (int64_t row = 0; row < rows; ++row) {
      for (int64_t col = 0; col < view.node_count(row); ++col)
        add_map_node(g, vote, view, offsets, row, col, board_rect, *board);
    }
  }
  // Done on both paths, so the next render can take this board back whether it was new or reused.
  keep_through_teardown(g, MAP_BOARD_KEY, *board);
  Game* game = &g;
  // Captures the game rather than the scroll, which is found again through screen_refs, so a page
  // torn down meanwhile is not touched.
  root->call_deferred([game] { scroll_map_to_current(*game); });

  add_panel(g, Rect2(Vec2(38, 116), Vec2(210, 260)), with_alpha(Palette::PAPER, 0.72f),
            with_alpha(Palette::INK, 0.35f), 1);
  add_label(g, "路线印记", Rect2(Vec2(56, 130), Vec2(175, 32)), 20, Palette::INK);
  for (size_t i = 0; i < MAP_NODE_NAMES.size(); ++i) {
    add_map_legend_item(g, MAP_NODE_NAMES[i].type, Vec2(56, 169 + 32 * static_cast<float>(i)));
  }

  add_panel(g, Rect2(Vec2(38, 394), Vec2(210, 72)), with_alpha(Palette::PAPER, 0.76f),
            with_alpha(Palette::GOLD, 0.58f), 1);
  add_label(g, format_text(localize_text(g, "墨滴  %d"), {g.profile.ink_drops}),
            Rect2(Vec2(54, 404), Vec2(178, 28)), 17, Palette::GOLD, HAlign::center);
  // finish_node sets this before drawing the map when it pays ink, so the amount just earned shows
  // here.
  if (g.run.last_reward_ink_drops > 0) {
    add_label(g, format_text(localize_text(g, "获得 %d 墨滴"), {g.run.last_reward_ink_drops}),
              Rect2(Vec2(54, 433), Vec2(178, 24)), 13, Palette::RED, HAlign::center);
  }

  maybe_show_tutorial(g, "map");
  // Comes last, when the status label and the current row's buttons are already registered.
  if (vote) vote->refresh_visuals();
}

}  // namespace qv
