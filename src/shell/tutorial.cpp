/*
 * Shows guided tours on top of a page and records which ones are done. A static table gives the
 * steps for each context, while the context and step index in g.shell hold the current position.
 * maybe_show_tutorial sets that position, and render_tutorial_step rebuilds the whole overlay from
 * it for every step. The next button moves the index on; skipping, or going past the last step,
 * ends in complete_tutorial, which marks the context, saves the settings, frees the overlay and
 * clears the position.
 */
#include "shell/tutorial.h"

#include <map>

#include "core/text_format.h"
#include "game/game.h"
#include "game/palette.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "shell/localize_text.h"
#include "shell/widget_kit.h"

namespace qv {

namespace {

// The table's rectangles are in these page units, and the dims reach to these edges.
constexpr float kPageW = 1280;
constexpr float kPageH = 720;

using Steps = std::vector<TutorialStep>;

// Built on the first call and kept for the life of the program. Each step lists title, body, focus
// and panel, in that order. The key is also the name under which completion is stored, so a
// renamed key makes a finished tour appear again. std::less<> allows a lookup by string_view
// without building a string.
const std::map<std::string, Steps, std::less<>>& all_steps() {
  static const std::map<std::string, Steps, std::less<>> steps = {
      {"game_hub",
       {
           {"认识墨城",
            "墨城是每次冒险的起点。街巷从中央广场通往图书馆、铁匠铺与高塔。",
            {390, 390, 500, 290},
            {370, 152, 540, 158}},
           {"查阅图书馆",
            "图书馆记录已经发现的卡牌、印记、角色与事件，适合回顾收集进度。",
            {34, 125, 294, 270},
            {540, 178, 540, 158}},
           {"前往铁匠铺",
            "在铁匠铺消耗墨滴升级永久天赋，让之后的每次攀登都更加强大。",
            {96, 380, 280, 270},
            {520, 170, 540, 158}},
           {"进入高塔",
            "高塔是单人攀登入口，可以继续未完成的记录，或选择角色开启一局新游戏。",
            {674, 112, 302, 356},
            {82, 500, 540, 158}},
       }},
      {"character_select",
       {
           {"认识执笔者",
            "中央展示当前角色的立绘，左右两侧可以查看角色故事与专属特性。",
            {318, 100, 644, 436},
            {370, 540, 540, 150}},
           {"切换角色",
            "使用左右箭头循环查看角色；未解锁角色会显示解锁条件。",
            {270, 538, 740, 86},
            {370, 148, 540, 150}},
           {"确认出战", "选定角色后点击“出战”，进入难度选择。", {500, 632, 280, 70}, {370, 452, 540, 150}},
       }},
      {"difficulty_select",
       {
           {"难度规则",
            "难度越高，负面规则会逐层叠加；首次游玩建议从难度0开始。",
            {132, 96, 1016, 94},
            {370, 224, 540, 158}},
           {"查看累计效果",
            "悬停难度条目可以查看该难度包含的全部规则，点击已解锁难度继续。",
            {132, 96, 1016, 548},
            {370, 482, 540, 158}},
       }},
      {"buff_select",
       {
           {"本局天赋",
            "从三个候选中选择一个本局专属天赋，它会改变角色在本次攀登中的玩法。",
            {82, 116, 1116, 300},
            {370, 454, 540, 158}},
           {"刷新候选",
            "每局可以免费刷新2次；选定天赋后将播放入塔动画并开始本局。",
            {410, 512, 460, 116},
            {370, 290, 540, 158}},
       }},
      {"talent_tree",
       {
           {"永久成长",
            "天赋墨树分为攻击、生存、特性和增益四条路线，升级效果会在之后的每一局生效。",
            {24, 106, 1232, 86},
            {370, 226, 540, 158}},
           {"沿线解锁",
            "投入分支点数可以解锁更深层节点；末层天赋还需要全树累计投入。",
            {24, 190, 1232, 394},
            {370, 18, 540, 158}},
           {"升级与撤销",
            "悬停节点查看效果，左键直接升级，右键撤销该节点的一阶；重置会返还已投入的全部墨滴。",
            {24, 106, 1232, 478},
            {370, 398, 540, 158}},
       }},
      {"map",
       {
           {"查看状态",
            "顶部显示角色、生命、墨币、当前层数，以及牌组和设置入口。",
            {18, 8, 1244, 84},
            {370, 126, 540, 158}},
           {"辨认节点",
            "左侧图例说明战斗、事件、商店、休息点和首领等不同节点。",
            {28, 106, 230, 372},
            {390, 176, 540, 158}},
           {"选择路线",
            "只能选择墨线连接且当前可到达的节点；路线一旦落笔便无法撤回。",
            {258, 94, 790, 554},
            {370, 470, 540, 158}},
       }},
      {"first_combat",
       {
           {"精力与手牌",
            "每回合消耗精力打出手牌，卡牌左上角显示所需精力。",
            {20, 470, 930, 240},
            {360, 142, 560, 158}},
           {"观察敌人意图",
            "敌人头顶会预告下一次行动：红色代表攻击，方框代表格挡。",
            {830, 118, 380, 250},
            {340, 478, 560, 158}},
           {"打出卡牌",
            "攻击牌拖向敌人；防御和技能牌可以拖到战场任意位置，也可以直接点击卡牌。",
            {36, 112, 1175, 445},
            {360, 544, 560, 150}},
           {"结束回合",
            "精力用完或准备完成后点击结束回合，敌人随后执行当前意图。",
            {1070, 610, 180, 82},
            {360, 420, 560, 158}},
       }},
  };
  return steps;
}

// An overlay already queued for deletion counts as closed, so a new tour can open in the same
// frame in which the old one was freed.
bool overlay_open(const Game& g) {
  const Control* overlay = g.screen_refs.tutorial_overlay.get();
  return overlay && !overlay->is_queued_for_deletion();
}

// The stored reference is cleared at once, although the node itself goes later. Calling this
// without an overlay does no harm.
void free_overlay(Game& g) {
  if (Control* overlay = g.screen_refs.tutorial_overlay.get(); overlay && !overlay->is_queued_for_deletion())
    overlay->queue_free();
  g.screen_refs.tutorial_overlay = {};
}

bool is_completed(const Game& g, std::string_view context) {
  return get_bool(g.shell.tutorial_completed, context);
}

}  // namespace

// The result refers to static storage, also for an unknown context, so callers may keep the
// reference while the tour's state changes.
const std::vector<TutorialStep>& tutorial_steps(std::string_view context) {
  static const Steps none;
  const auto& steps = all_steps();
  const auto it = steps.find(context);
  return it == steps.end() ? none : it->second;
}

bool tutorial_overlay_open(const Game& g) {
  return overlay_open(g);
}

void maybe_show_tutorial(Game& g, std::string_view context) {
  if (is_completed(g, context) || overlay_open(g)) return;
  // This has to come before the state is written: with no steps, render_tutorial_step would go
  // straight to complete_tutorial and save the context as completed.
  if (tutorial_steps(context).empty()) return;
  g.shell.tutorial_context = std::string(context);
  g.shell.tutorial_step_index = 0;
  render_tutorial_step(g);
}

Control* add_tutorial_dim(const Rect2& rect, Control& parent) {
  // Written as a negated test so that a NaN size is refused as well.
  if (!(rect.size.x > 0 && rect.size.y > 0)) return nullptr;
  auto* dim = parent.make_child<ColorRect>(with_alpha(Palette::INK, 0.62f));
  dim->set_name("TutorialDim");
  dim->set_rect(rect);
  dim->set_mouse_filter(MouseFilter::stop);
  return dim;
}

// The upper and lower dims span the page width, while the side ones are only as high as the focus,
// so no two overlap and darken a part twice. Example: focus {390, 390, 500, 290} gives 390 units
// above, 40 below (from y 680), 390 on the left and 390 on the right (from x 890). A focus
// touching a page edge gives a zero-size rectangle there, which add_tutorial_dim drops.
void add_tutorial_focus_dims(const Rect2& f, Control& parent) {
  const float f_bottom = f.position.y + f.size.y;
  const float f_right = f.position.x + f.size.x;
  add_tutorial_dim(Rect2(0, 0, kPageW, f.position.y), parent);
  add_tutorial_dim(Rect2(0, f_bottom, kPageW, kPageH - f_bottom), parent);
  add_tutorial_dim(Rect2(0, f.position.y, f.position.x, f.size.y), parent);
  add_tutorial_dim(Rect2(f_right, f.position.y, kPageW - f_right, f.size.y), parent);
}

void render_tutorial_step(Game& g) {
  // A copy, because completing the tour clears the field in g.shell, and the skip button's
  // callback needs the name later.
  const std::string context = g.shell.tutorial_context;
  const Steps& steps = tutorial_steps(context);
  const int64_t index = g.shell.tutorial_step_index;
  if (index < 0 || index >= static_cast<int64_t>(steps.size())) {
    complete_tutorial(g, context);
    return;
  }
  const TutorialStep& step = steps[static_cast<size_t>(index)];

  // The overlay of the previous step goes first, so the reference is free for the new one. Without
  // a root control nothing is built, and the context and index stay as they are.
  free_overlay(g);
  Control* root = g.nodes.root.get();
  if (!root) return;
  auto* overlay = root->make_child<Control>("TutorialOverlay");
  overlay->set_rect(Rect2(0, 0, kPageW, kPageH));
  // The overlay stops the pointer over the whole page, including the undimmed focus: the framed
  // part can be seen but not clicked during the tour.
  overlay->set_mouse_filter(MouseFilter::stop);
  overlay->set_z_index(TUTORIAL_OVERLAY_DRAW_ORDER);
  g.screen_refs.tutorial_overlay = overlay;

  add_tutorial_focus_dims(step.focus, *overlay);

  const Rect2& f = step.focus;
  auto* frame = overlay->make_child<Panel>();
  frame->set_name("TutorialFocusFrame");
  frame->set_rect(f);
  // The frame lies over the focus but ignores the pointer, which leaves the overlay beneath it to
  // catch the press.
  frame->set_mouse_filter(MouseFilter::ignore);
  frame->add_theme_style_override("panel", make_style(Color(0, 0, 0, 0), Palette::GOLD, 3, 5));

  const Rect2& p = step.panel;
  Panel* panel = add_panel(g, p, with_alpha(Palette::PAPER, 0.985f), Palette::GOLD, 2, overlay);
  // Leaves 20 units free on both sides: a panel 540 wide gets labels 500 wide.
  const float label_w = p.size.x - 40;
  // The index counts from 0 and the display from 1, so index 0 of four steps reads 1 / 4.
  const std::string counter =
      format_text(localize_text(g, "新手引导 %d / %d"), {index + 1, static_cast<int64_t>(steps.size())});
  add_label(g, counter, Rect2(20, 10, label_w, 22), 12, Palette::GOLD, HAlign::left, panel);
  add_label(g, step.title, Rect2(20, 31, label_w, 32), 22, Palette::INK, HAlign::left, panel);
  add_label(g, step.body, Rect2(20, 64, label_w, 48), 14, Palette::MUTED, HAlign::left, panel);

  const float p_right = p.position.x + p.size.x;
  const float p_bottom = p.position.y + p.size.y;
  // The callbacks keep this pointer, so the Game must outlive the overlay's buttons.
  Game* game = &g;
  // The buttons are children of the overlay, which starts at (0, 0), so they take page
  // coordinates, unlike the labels inside the panel. Example: panel {370, 152, 540, 158} ends at
  // (910, 310), which puts skip at (660, 262) and next at (784, 262), 8 units apart.
  add_button(
      g, "跳过引导", Rect2(p_right - 250, p_bottom - 48, 116, 40),
      [game, context] { complete_tutorial(*game, context); }, Palette::MUTED, overlay, 12);
  const bool last = index + 1 == static_cast<int64_t>(steps.size());
  // The last step gets a closing text, with its own wording for first_combat.
  const char* next = !last ? "下一步" : (context == "first_combat" ? "开始战斗" : "完成");
  add_button(
      g, next, Rect2(p_right - 126, p_bottom - 48, 108, 40), [game] { advance_tutorial(*game); },
      Palette::GOLD, overlay, 12);
}

void advance_tutorial(Game& g) {
  g.shell.tutorial_step_index += 1;
  // On the last of four steps the index goes from 3 to 4, which equals the size, so the tour
  // completes instead of drawing a step.
  if (g.shell.tutorial_step_index >= static_cast<int64_t>(tutorial_steps(g.shell.tutorial_context).size())) {
    complete_tutorial(g, g.shell.tutorial_context);
  } else {
    render_tutorial_step(g);
  }
}

void complete_tutorial(Game& g, std::string_view context) {
  if (context.empty()) return;
  // The context may be the caller's copy of `tutorial_context`, which is reset below.
  const std::string id(context);
  g.shell.tutorial_completed[id] = true;
  // Saving comes after the mark is set, so that the settings written include it.
  g.hooks.save_settings(g);
  // This can run from a button inside the overlay. Deletion is only queued, so that button still
  // exists while its callback finishes.
  free_overlay(g);
  g.shell.tutorial_context = "";
  g.shell.tutorial_step_index = 0;
}

}  // namespace qv
