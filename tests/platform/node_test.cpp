// Node tree: ownership, order, notifications, lookups, weak handles, tags, pause modes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/headless_driver.h"

namespace qv {
namespace {

// Records its notifications into a shared log as "<event>:<name>".
class Probe : public Node {
 public:
  // The log is borrowed and may be null only for a probe that never enters a tree, as in
  // CastsAndComparisons: each of the four hooks below writes through it unchecked.
  Probe(std::string name, std::vector<std::string>* log) : Node(std::move(name)), log_(log) {}
  void enter_tree() override { log_->push_back("enter:" + get_name()); }
  void ready() override { log_->push_back("ready:" + get_name()); }
  void exit_tree() override { log_->push_back("exit:" + get_name()); }
  void process(double) override { log_->push_back("process:" + get_name()); }

 private:
  std::vector<std::string>* log_;
};

// Four probes on one log, not yet in any tree. Each parent owns its children, so the returned
// pointer to a holds them all, and the letters are given in pre-order.
std::unique_ptr<Probe> subtree(std::vector<std::string>* log) {
  // a(b(c), d)
  auto a = std::make_unique<Probe>("a", log);
  auto* b = a->make_child<Probe>("b", log);
  b->make_child<Probe>("c", log);
  a->make_child<Probe>("d", log);
  return a;
}

TEST(NodeTree, NotificationOrderOnEnterAndExit) {
  std::vector<std::string> log;  // outlives the tree, which logs exits when it goes
  test::HeadlessDriver d;
  // Writes to the same log as the probes, so the signal's place among the hooks shows: after a
  // node's own enter hook and before its children enter.
  d.tree().node_added.connect([&](Node* n) { log.push_back("added:" + n->get_name()); });
  Node* a = d.root()->add_child(subtree(&log));
  // Enter goes top down and ready bottom up, once the whole subtree has entered. So b finds c
  // ready in its own ready hook, and a, the first to enter, is the last to be ready.
  EXPECT_EQ(log,
            (std::vector<std::string>{"enter:a", "added:a", "enter:b", "added:b", "enter:c", "added:c",
                                      "enter:d", "added:d", "ready:c", "ready:b", "ready:d", "ready:a"}));
  log.clear();
  // The exit hooks run before remove_child returns, children before their parent. Holding the
  // result keeps the four nodes alive so that the same ones can enter again below.
  std::unique_ptr<Node> owned = d.root()->remove_child(a);
  ASSERT_TRUE(owned);
  EXPECT_FALSE(owned->is_inside_tree());
  EXPECT_EQ(log, (std::vector<std::string>{"exit:c", "exit:b", "exit:d", "exit:a"}));
  // Ready runs once in a node's life; enter runs again.
  log.clear();
  d.root()->add_child(std::move(owned));
  EXPECT_EQ(log.front(), "enter:a");
  // rfind with position 0 matches at the start of the string or not at all, so this counts the
  // lines that begin with "ready".
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("ready", 0) == 0; }),
      0);
}

TEST(NodeTree, NoNotificationsOutsideTheTree) {
  std::vector<std::string> log;
  auto a = subtree(&log);
  // Giving a node a parent runs no hook by itself: enter and ready wait until the top of the
  // subtree is put into a tree.
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(a->is_inside_tree());
  EXPECT_EQ(a->get_child(0)->get_child(0)->get_name(), "c");
}

TEST(NodeTree, ChildOrderAndMoves) {
  Node parent("p");
  std::vector<Node*> kids;
  for (const char* n : {"n0", "n1", "n2", "n3"}) kids.push_back(parent.make_child<Node>(n));
  auto names = [&] {
    std::string s;
    for (Node* c : parent.get_children()) s += c->get_name() + " ";
    return s;
  };
  EXPECT_EQ(parent.get_child_count(), 4);
  EXPECT_EQ(kids[2]->get_index(), 2);
  // Negative indices count from the end: with four children -1 is the last and -4 would be the
  // first, so -5 is out of range just as 4 is, and both give null.
  EXPECT_EQ(parent.get_child(-1), kids[3]);
  EXPECT_EQ(parent.get_child(4), nullptr);
  EXPECT_EQ(parent.get_child(-5), nullptr);

  parent.move_child(kids[3], 0);
  EXPECT_EQ(names(), "n3 n0 n1 n2 ");
  // The index is the child's place after the move, and -1 means last. From n3 n0 n1 n2, taking n3
  // out and putting it at the end restores the first order.
  parent.move_child(kids[3], -1);
  EXPECT_EQ(names(), "n0 n1 n2 n3 ");
  parent.move_child(kids[0], 99);  // clamped
  EXPECT_EQ(names(), "n1 n2 n3 n0 ");
  EXPECT_EQ(kids[0]->get_index(), 3);

  // Ownership passes to the local n2, so kids[2] still points at a live node, now without a parent
  // and with index -1.
  std::unique_ptr<Node> n2 = parent.remove_child(kids[2]);
  EXPECT_EQ(n2.get(), kids[2]);
  EXPECT_EQ(n2->get_parent(), nullptr);
  EXPECT_EQ(n2->get_index(), -1);
  EXPECT_EQ(names(), "n1 n3 n0 ");
  EXPECT_EQ(parent.remove_child(n2.get()), nullptr);  // not a child any more
}

TEST(NodeTree, ParentHearsOfChildChanges) {
  // These hooks need no tree: box stands alone and still hears of its children, unlike enter_tree
  // and ready, which wait for one.
  struct Container : Node {
    std::vector<std::string> log;
    void child_added(Node* c) override { log.push_back("+" + c->get_name()); }
    void child_removed(Node* c) override { log.push_back("-" + c->get_name()); }
    void children_reordered() override { log.push_back("order"); }
  };
  Container box;
  Node* a = box.make_child<Node>("a");
  box.make_child<Node>("b");
  box.move_child(a, 1);
  box.move_child(a, 1);  // no change, no call
  // The removal hook reads the child's name, so it has to run while the child is alive; here a is
  // destroyed only afterwards, by reset().
  box.remove_child(a).reset();
  EXPECT_EQ(box.log, (std::vector<std::string>{"+a", "+b", "order", "-a"}));
}

TEST(NodeTree, RefusesCyclesAndSecondParents) {
  Node a("a");
  Node* b = a.make_child<Node>("b");
  Node* c = b->make_child<Node>("c");
  // c is b's child already: adding it elsewhere would give it two owners.
  Node other("other");
  std::unique_ptr<Node> alias(c);
  // A refusal must not destroy the node it was handed: b still owns c, and the next line reads it.
  EXPECT_EQ(other.add_child(std::move(alias)), nullptr);
  EXPECT_EQ(c->get_parent(), b);
  EXPECT_EQ(other.get_child_count(), 0);
  EXPECT_EQ(a.add_child(nullptr), nullptr);
  EXPECT_TRUE(a.is_ancestor_of(c));
  EXPECT_FALSE(c->is_ancestor_of(&a));
}

TEST(NodeTree, FindAndPaths) {
  Node root("root");
  Node* hud = root.make_child<Node>("hud");
  Node* bar = hud->make_child<Node>("bar");
  Node* label = bar->make_child<Node>("label");
  root.make_child<Node>("label");  // a second "label", shallower but later in pre-order

  struct Case {
    const char* path;
    Node* from;
    Node* expected;
  };
  // Paths are relative to the node asked. From bar, "../../hud" climbs to root and comes down
  // again; the empty path is the node itself; from hud, "../.." steps above root, which has no
  // parent, and gives null.
  const Case cases[] = {
      {"hud/bar/label", &root, label},
      {"hud/./bar", &root, bar},
      {"..", bar, hud},
      {"../../hud", bar, hud},
      {"", hud, hud},
      {"hud/missing", &root, nullptr},
      {"../..", hud, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.from->get_node(c.path), c.expected) << c.path;

  EXPECT_EQ(root.find_child("label"), label);  // pre-order: the deep one comes first
  // With false only direct children are looked at, so the label inside bar is passed over and
  // root's second child is found.
  EXPECT_EQ(root.find_child("label", false), root.get_child(1));
  EXPECT_EQ(root.find_child("nothing"), nullptr);
}

TEST(NodeTree, Walks) {
  std::vector<std::string> log;
  auto a = subtree(&log);
  std::string pre, post;
  a->walk_pre_order([&](Node* n) { pre += n->get_name(); });
  a->walk_post_order([&](Node* n) { post += n->get_name(); });
  // For a(b(c), d), pre-order visits a node before its children and post-order after them. Neither
  // walk needs the nodes to be in a tree.
  EXPECT_EQ(pre, "abcd");
  EXPECT_EQ(post, "cbda");
}

// A child whose enter hook, when `acts` is set, frees its next sibling and gives its parent a new
// child: the walk of the parent's children must skip the freed one and enter the new one only once.
class Meddler : public Node {
 public:
  Meddler(std::string name, std::vector<std::string>* log, bool acts)
      : Node(std::move(name)), log_(log), acts_(acts) {}
  void enter_tree() override {
    log_->push_back("enter:" + get_name());
    if (acts_) meddle("new_on_enter");
  }
  void ready() override { log_->push_back("ready:" + get_name()); }
  void exit_tree() override { log_->push_back("exit:" + get_name()); }

 private:
  void meddle(const char* added) {
    Node* parent = get_parent();
    // For the last child this index is one past the end and gives null, so there is nothing to
    // free and the parent just gains a child.
    Node* next = parent->get_child(get_index() + 1);
    if (next) parent->remove_child(next).reset();
    // The parent is already in the tree, so the new node enters and becomes ready inside this
    // call. It is made with acts false; otherwise each new node would add another without end.
    parent->add_child(std::make_unique<Meddler>(added, log_, false));
  }
  std::vector<std::string>* log_;
  bool acts_;
};

TEST(NodeTree, WalksOverChildrenThatChangeUnderTheirHooks) {
  // Few children and many (past what a walk keeps without allocating), the meddler first, in the
  // middle and last.
  struct Case {
    int children;
    int meddler;
  };
  // In the cases {1, 0}, {16, 15} and {40, 39} the meddler is the last child, so no sibling is
  // freed and the list grows by one. In the others one goes and one comes, and the count stays the
  // same.
  for (const Case& c :
       {Case{1, 0}, Case{3, 1}, Case{16, 0}, Case{16, 15}, Case{17, 8}, Case{40, 39}, Case{40, 2}}) {
    std::vector<std::string> log;
    test::HeadlessDriver d;
    auto parent = std::make_unique<Node>("parent");
    for (int i = 0; i < c.children; ++i)
      parent->make_child<Meddler>("c" + std::to_string(i), &log, i == c.meddler);
    // The children were made under a parent outside the tree, so their hooks first run in this one
    // call, with the full list in place.
    Node* p = d.root()->add_child(std::move(parent));
    // Entered: every child up to the meddler, its new child at once, then the rest but the freed one.
    std::vector<std::string> entered, readied;
    // For Case{3, 1}: c0 enters, c1 enters, new_on_enter enters and is ready, and c2 is gone
    // before its turn. Ready then runs for c0 and c1.
    for (int i = 0; i < c.children; ++i) {
      if (i == c.meddler + 1) continue;
      entered.push_back("enter:c" + std::to_string(i));
      if (i == c.meddler) {
        entered.push_back("enter:new_on_enter");
        entered.push_back("ready:new_on_enter");
      }
    }
    std::vector<std::string> enter_log;
    // Takes out just the ready lines of the first children. A second enter or ready of the new
    // node, or an exit of the freed one, would stay in and fail the comparison.
    for (const std::string& line : log)
      if (line.rfind("ready:c", 0) != 0) enter_log.push_back(line);
    EXPECT_EQ(enter_log, entered) << c.children << " children, meddler " << c.meddler;
    for (int i = 0; i < c.children; ++i)
      if (i != c.meddler + 1) readied.push_back("ready:c" + std::to_string(i));
    std::vector<std::string> ready_log;
    for (const std::string& line : log)
      if (line.rfind("ready:c", 0) == 0) ready_log.push_back(line);
    EXPECT_EQ(ready_log, readied) << c.children << " children, meddler " << c.meddler;

    // Leaving: the children as they are now, each once, and none left in the tree.
    std::vector<std::string> exited;
    // Taken from the list as it stands before the removal, so it holds the new node, which was put
    // at the end, and not the freed one.
    for (Node* n : p->get_children()) exited.push_back("exit:" + n->get_name());
    log.clear();
    std::unique_ptr<Node> owned = d.root()->remove_child(p);
    EXPECT_EQ(log, exited) << c.children << " children, meddler " << c.meddler;
    for (Node* n : owned->get_children()) EXPECT_FALSE(n->is_inside_tree()) << n->get_name();
  }
}

TEST(NodeRef, InvalidAfterFreeAndNeverRevived) {
  test::HeadlessDriver d;
  Node* n = d.root()->make_child<Node>("n");
  Node* kid = n->make_child<Node>("kid");
  // A Ref does not keep its node alive; it only tells whether the node still exists.
  Ref<Node> ref(n);
  Ref<Node> kid_ref(kid);
  EXPECT_TRUE(is_instance_valid(ref));
  EXPECT_EQ(ref.get(), n);

  n->queue_free();
  EXPECT_TRUE(n->is_queued_for_deletion());
  EXPECT_TRUE(ref.is_valid());  // still there until the end of the frame
  d.step();
  EXPECT_FALSE(ref.is_valid());
  EXPECT_FALSE(kid_ref.is_valid());  // gone with its parent
  EXPECT_EQ(ref.get(), nullptr);

  // New nodes reuse registry slots with new generations: the old handles stay dead.
  std::vector<Node*> fresh;
  // Two nodes went, n and kid, so eight new ones leave room for both their slots to be taken
  // again.
  for (int i = 0; i < 8; ++i) fresh.push_back(d.root()->make_child<Node>());
  EXPECT_FALSE(ref.is_valid());
  EXPECT_FALSE(kid_ref.is_valid());
  EXPECT_EQ(Ref<Node>().get(), nullptr);
}

TEST(NodeRef, CastsAndComparisons) {
  Node root;
  Probe* p = root.make_child<Probe>("p", nullptr);
  Ref<Probe> typed(p);
  Ref<Node> base = typed;  // upcast
  EXPECT_EQ(base, typed);
  EXPECT_EQ(ref_cast<Probe>(base).get(), p);
  EXPECT_EQ(ref_cast<Probe>(Ref<Node>(&root)).get(), nullptr);  // not a Probe
}

TEST(NodeMeta, TypedTags) {
  Node n;
  n.set_meta("flag", true);
  n.set_meta("count", 3);
  n.set_meta("big", int64_t{1} << 60);
  n.set_meta("ratio", 0.25);
  // A string literal converts to bool by a built-in conversion, which C++ prefers to building a
  // std::string. Reading this tag back as a string shows that it was not stored as true.
  n.set_meta("tag", "persistent");
  n.set_meta("tint", Color::hex("#a3342f"));
  n.set_meta("record", Value{{"id", "strike"}});

  EXPECT_TRUE(n.get_meta_bool("flag"));
  EXPECT_EQ(n.get_meta_int("count"), 3);
  EXPECT_EQ(n.get_meta_int("big"), int64_t{1} << 60);
  EXPECT_DOUBLE_EQ(n.get_meta_float("ratio"), 0.25);
  EXPECT_DOUBLE_EQ(n.get_meta_float("count"), 3.0);  // ints read as floats
  EXPECT_EQ(n.get_meta_string("tag"), "persistent");
  EXPECT_EQ(std::get<Color>(n.get_meta("tint")), Color::hex("#a3342f"));
  EXPECT_EQ(std::get<Value>(n.get_meta("record"))["id"], "strike");
  // Wrong type or missing: the default.
  EXPECT_EQ(n.get_meta_int("tag", -1), -1);
  EXPECT_EQ(n.get_meta_string("count", "x"), "x");
  // get_meta hands back the whole variant, so the default must hold the type that std::get asks
  // for, or std::get throws.
  EXPECT_EQ(std::get<int64_t>(n.get_meta("missing", MetaValue(int64_t{7}))), 7);

  n.set_meta("count", 4);  // overwrite keeps one entry
  EXPECT_EQ(n.get_meta_int("count"), 4);
  // flag, count, big, ratio, tag, tint and record: the second write to count added no key.
  EXPECT_EQ(n.get_meta_keys().size(), 7u);
  n.remove_meta("count");
  EXPECT_FALSE(n.has_meta("count"));
  EXPECT_TRUE(n.has_meta("flag"));
}

// Pause modes: which nodes process, for each combination of the node's and its parent's mode.
TEST(NodePause, ModesTable) {
  struct Case {
    ProcessMode parent;
    ProcessMode child;
    bool paused;
    bool runs;
  };
  using M = ProcessMode;
  // A child set to inherit takes its parent's mode; with a mode of its own the parent's no longer
  // matters. So under a disabled parent an inherit child stands still, while an always child runs.
  // when_paused runs during a pause and at no other time.
  const Case cases[] = {
      {M::inherit, M::inherit, false, true},    {M::inherit, M::inherit, true, false},
      {M::always, M::inherit, true, true},      {M::always, M::pausable, true, false},
      {M::always, M::disabled, false, false},   {M::inherit, M::always, true, true},
      {M::inherit, M::when_paused, true, true}, {M::inherit, M::when_paused, false, false},
      {M::when_paused, M::inherit, true, true}, {M::pausable, M::always, true, true},
      {M::disabled, M::inherit, false, false},  {M::disabled, M::always, false, true},
  };
  for (const Case& c : cases) {
    test::HeadlessDriver d;
    Node* parent = d.root()->make_child<Node>("parent");
    parent->set_process_mode(c.parent);
    Node* child = parent->make_child<Node>("child");
    child->set_process_mode(c.child);
    int calls = 0;
    // Setting a callback is enough to have the node processed; set_process is not called here.
    child->set_process_callback([&](double) { ++calls; });
    d.tree().set_paused(c.paused);
    d.step();
    EXPECT_EQ(calls == 1, c.runs) << static_cast<int>(c.parent) << "/" << static_cast<int>(c.child)
                                  << " paused " << c.paused;
    EXPECT_EQ(child->can_process(), c.runs);
  }
}

TEST(NodeProcess, OrderDeltaAndSwitching) {
  std::vector<std::string> log;
  test::HeadlessDriver d(false, 0.025);
  Node* a = d.root()->add_child(subtree(&log));
  a->walk_pre_order([](Node* n) { n->set_process(true); });
  // Drops the enter and ready lines, so what follows comes from the step alone.
  log.clear();
  d.step();
  EXPECT_EQ(log, (std::vector<std::string>{"process:a", "process:b", "process:c", "process:d"}));

  double seen = 0;
  a->set_process_callback([&](double delta) { seen = delta; });
  // Switching b off leaves its child c running: this switch, unlike the process mode, is not
  // handed down. And a callback on a does not replace its process hook, since "process:a" is still
  // logged.
  a->get_child(0)->set_process(false);
  log.clear();
  d.step();
  EXPECT_DOUBLE_EQ(seen, 0.025);
  EXPECT_EQ(log, (std::vector<std::string>{"process:a", "process:c", "process:d"}));
}

TEST(NodeProcess, NodeFreedByEarlierCallbackIsNotProcessed) {
  test::HeadlessDriver d;
  Node* first = d.root()->make_child<Node>("first");
  Node* second = d.root()->make_child<Node>("second");
  int second_calls = 0;
  second->set_process_callback([&](double) { ++second_calls; });
  first->set_process_callback([&](double) {
    // first comes before second in tree order, so second is destroyed in the middle of the frame
    // in which its own turn was still to come. The pointer is dead from here on; the test reads
    // only the counter.
    std::unique_ptr<Node> gone = d.root()->remove_child(second);  // destroyed right here
  });
  d.step();
  EXPECT_EQ(second_calls, 0);
}

}  // namespace
}  // namespace qv
