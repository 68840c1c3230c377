// Node kinds: as<T>() answers from the kind bits, and must answer exactly as a dynamic_cast would,
// for every engine kind, for game kinds derived from them, and while a node is being destroyed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas_layer.h"
#include "platform/controls/box_container.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/line_edit.h"
#include "platform/controls/option_button.h"
#include "platform/controls/panel.h"
#include "platform/controls/range.h"
#include "platform/controls/rich_text_label.h"
#include "platform/controls/scroll_container.h"
#include "support/headless_driver.h"

namespace qv {
namespace {

// Game kinds below engine kinds: they have no bit of their own, so as<> must not mistake a plain
// engine node for one of them.
class GameButton : public Button {};
class GameGrid : public GridContainer {};
class GameSlider : public HSlider {};

struct Kind {
  const char* name;
  std::function<std::unique_ptr<Node>()> make;
};

template <class T>
Kind kind(const char* name) {
  return {name, [] { return std::unique_ptr<Node>(std::make_unique<T>()); }};
}

std::vector<Kind> all_kinds() {
  return {kind<Node>("Node"),
          kind<CanvasLayer>("CanvasLayer"),
          kind<Control>("Control"),
          kind<Panel>("Panel"),
          kind<Container>("Container"),
          kind<HBoxContainer>("HBoxContainer"),
          kind<GridContainer>("GridContainer"),
          kind<GameGrid>("GameGrid"),
          kind<ScrollContainer>("ScrollContainer"),
          kind<BaseButton>("BaseButton"),
          kind<Button>("Button"),
          kind<CheckButton>("CheckButton"),
          kind<OptionButton>("OptionButton"),
          kind<GameButton>("GameButton"),
          kind<Label>("Label"),
          kind<RichTextLabel>("RichTextLabel"),
          kind<Range>("Range"),
          kind<HSlider>("HSlider"),
          kind<GameSlider>("GameSlider"),
          kind<ProgressBar>("ProgressBar"),
          kind<LineEdit>("LineEdit")};
}

// as<T>() and its const form against dynamic_cast; the message names what differed.
template <class T>
void expect_same_as_cast(Node* n, const char* made, const char* asked, std::vector<std::string>* wrong) {
  const bool fast = n->as<T>() != nullptr;
  const bool fast_const = static_cast<const Node*>(n)->as<T>() != nullptr;
  const bool cast = dynamic_cast<T*>(n) != nullptr;
  if (fast != cast || fast_const != cast) wrong->push_back(std::string(made) + " as " + asked);
  if (fast && static_cast<void*>(n->as<T>()) != static_cast<void*>(dynamic_cast<T*>(n)))
    wrong->push_back(std::string(made) + " as " + asked + " (address)");
}

void ask_every_kind(Node* n, const char* made, std::vector<std::string>* wrong) {
  expect_same_as_cast<Node>(n, made, "Node", wrong);
  expect_same_as_cast<CanvasLayer>(n, made, "CanvasLayer", wrong);
  expect_same_as_cast<Control>(n, made, "Control", wrong);
  expect_same_as_cast<Container>(n, made, "Container", wrong);
  expect_same_as_cast<BoxContainer>(n, made, "BoxContainer", wrong);
  expect_same_as_cast<GridContainer>(n, made, "GridContainer", wrong);
  expect_same_as_cast<GameGrid>(n, made, "GameGrid", wrong);
  expect_same_as_cast<ScrollContainer>(n, made, "ScrollContainer", wrong);
  expect_same_as_cast<BaseButton>(n, made, "BaseButton", wrong);
  expect_same_as_cast<Button>(n, made, "Button", wrong);
  expect_same_as_cast<CheckButton>(n, made, "CheckButton", wrong);
  expect_same_as_cast<OptionButton>(n, made, "OptionButton", wrong);
  expect_same_as_cast<GameButton>(n, made, "GameButton", wrong);
  expect_same_as_cast<Label>(n, made, "Label", wrong);
  expect_same_as_cast<RichTextLabel>(n, made, "RichTextLabel", wrong);
  expect_same_as_cast<Range>(n, made, "Range", wrong);
  expect_same_as_cast<HSlider>(n, made, "HSlider", wrong);
  expect_same_as_cast<GameSlider>(n, made, "GameSlider", wrong);
  expect_same_as_cast<ProgressBar>(n, made, "ProgressBar", wrong);
  expect_same_as_cast<LineEdit>(n, made, "LineEdit", wrong);
}

TEST(NodeKind, AsAnswersLikeDynamicCastForEveryKind) {
  test::HeadlessDriver d;
  std::vector<std::string> wrong;
  for (const Kind& k : all_kinds()) {
    std::unique_ptr<Node> made = k.make();
    ask_every_kind(made.get(), k.name, &wrong);
    // In the tree too (entering sets nothing kind-related, but the hooks run there).
    Node* in_tree = d.root()->add_child(k.make());
    ask_every_kind(in_tree, k.name, &wrong);
    in_tree->queue_free();
  }
  d.step();
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

// A child's destructor runs inside its parent's ~Node, when the parent is only a Node any more:
// as<> must then see a Node, as a dynamic_cast does.
class AsksItsParentWhenDestroyed : public Node {
 public:
  AsksItsParentWhenDestroyed(Node* parent, const char* made, std::vector<std::string>* wrong)
      : parent_(parent), made_(made), wrong_(wrong) {}
  ~AsksItsParentWhenDestroyed() override { ask_every_kind(parent_, made_, wrong_); }

 private:
  Node* parent_;
  const char* made_;
  std::vector<std::string>* wrong_;
};

TEST(NodeKind, AsAnswersLikeDynamicCastWhileDestroyed) {
  std::vector<std::string> wrong;
  for (const Kind& k : all_kinds()) {
    std::unique_ptr<Node> parent = k.make();
    parent->make_child<AsksItsParentWhenDestroyed>(parent.get(), k.name, &wrong);
    parent.reset();
  }
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

TEST(NodeKind, RefCastFollowsTheKind) {
  auto slider = std::make_unique<HSlider>();
  const Ref<Node> ref(slider.get());
  EXPECT_EQ(ref_cast<Range>(ref).get(), slider.get());
  EXPECT_EQ(ref_cast<HSlider>(ref).get(), slider.get());
  EXPECT_FALSE(ref_cast<ProgressBar>(ref).is_valid());
  EXPECT_FALSE(ref_cast<GameSlider>(ref).is_valid());
  slider.reset();
  EXPECT_FALSE(ref_cast<Range>(ref).is_valid());
}

}  // namespace
}  // namespace qv
