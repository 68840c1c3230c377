/*
 * Implements the owning node tree, its enter, ready and exit notifications, and the per-node tags.
 * add_child() links the child first and then, inside a tree, runs propagate_enter() over the whole
 * subtree before propagate_ready(); remove_child() runs propagate_exit() before it unlinks. Hooks
 * and signals may change the tree while these walks run, so the walks go over a ChildSnapshot and
 * recheck parent, tree and handle before going on. Deferred work, frees and tweens are handed to
 * the node's own tree, or to SceneTree::current() when it is in none.
 */
#include "platform/node.h"

#include <algorithm>

#include "core/log.h"
#include "platform/scene_tree.h"

namespace qv {

namespace node_registry {
NodeHandle acquire(Node* node);
void release(NodeHandle h);
}  // namespace node_registry

namespace {
// The children as handles, for walks whose hooks may add, move or free children: the walk goes
// over the list as it was and skips what left meanwhile. Most nodes have a few children, so those
// stay on the stack.
class ChildSnapshot {
 public:
  // Up to 16 handles go into local_; with 17 all of them go into more_. begin() repeats the size_
  // test, so both places must choose the same storage.
  explicit ChildSnapshot(const std::vector<std::unique_ptr<Node>>& children) : size_(children.size()) {
    Ref<Node>* out = local_;
    if (size_ > kLocal) {
      more_.reserve(size_);
      for (const auto& c : children) more_.emplace_back(c.get());
      return;
    }
    for (const auto& c : children) *out++ = Ref<Node>(c.get());
  }
  const Ref<Node>* begin() const { return size_ > kLocal ? more_.data() : local_; }
  const Ref<Node>* end() const { return begin() + size_; }

 private:
  static constexpr size_t kLocal = 16;
  size_t size_;
  Ref<Node> local_[kLocal];
  std::vector<Ref<Node>> more_;
};

uint64_t next_instance_id() {
  // The first id handed out is 1, so 0 stays distinct as the field's initial value.
  static uint64_t counter = 0;
  return ++counter;
}
}  // namespace

Node::Node(std::string name) : name_(std::move(name)) {
  handle_ = node_registry::acquire(this);
  instance_id_ = next_instance_id();
}

Node::~Node() {
  // With all bits cleared, as<T>() no longer casts this half-destroyed node to a kind that has a
  // bit.
  keep_node_kinds(0);
  // Handles turn invalid first, so nothing reached from the children's destructors finds us.
  node_registry::release(handle_);
  // Children go last to first, the reverse of how they were added.
  while (!children_.empty()) children_.pop_back();
}

// --- Children ----------------------------------------------------------------------------------

Node* Node::add_child(std::unique_ptr<Node> child) {
  if (!child) return nullptr;
  Node* c = child.get();
  // is_ancestor_of() starts at the parent and never counts the node itself, hence the separate
  // test for c == this.
  if (c == this || c->is_ancestor_of(this)) {
    log_error("add_child: a node cannot become its own descendant");
    return nullptr;
  }
  if (c->parent_) {
    log_error("add_child: the node already has a parent");
    child.release();  // it belongs to its parent; do not destroy it
    return nullptr;
  }
  // Parent and list are set before any hook runs, so enter_tree() can already ask for its parent
  // and index.
  c->parent_ = this;
  children_.push_back(std::move(child));
  // The hooks below may free the child or move it elsewhere, so the handle is checked before c is
  // used again.
  Ref<Node> ref(c);
  if (tree_) {
    c->propagate_enter(tree_);
    if (ref.is_valid() && c->tree_) c->propagate_ready();
  }
  // Reached outside a tree too; skipped when a hook has already taken the child away.
  if (ref.is_valid() && c->parent_ == this) child_added(c);
  return c;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
  if (!child || child->parent_ != this) return nullptr;
  // The exit hooks run while the child is still linked, so they can still reach its parent and
  // siblings.
  if (child->tree_) child->propagate_exit();
  // The exit hooks may have moved it; look it up again.
  if (child->parent_ != this) return nullptr;
  // The position is looked up only now because the hooks may have shifted the siblings.
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& p) { return p.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  // The child is already off the list and without a parent here, but `owned` keeps it alive during
  // the hook.
  child_removed(owned.get());
  return owned;
}

void Node::move_child(Node* child, int index) {
  if (!child || child->parent_ != this) return;
  const int count = get_child_count();
  // With 4 children, -1 becomes 3, and -9 becomes -5 and is clamped to 0. The child itself is in
  // the list, so count is at least 1 and the clamp range is valid.
  if (index < 0) index += count;
  index = std::clamp(index, 0, count - 1);
  const int from = child->get_index();
  if (from == index) return;
  std::unique_ptr<Node> owned = std::move(children_[from]);
  children_.erase(children_.begin() + from);
  // `index` is the final position, counted after the erase: moving A to 2 in A B C D leaves B C D,
  // then gives B C A D.
  children_.insert(children_.begin() + index, std::move(owned));
  children_reordered();
}

Node* Node::get_child(int index) const {
  const int count = get_child_count();
  // Unlike move_child() this does not clamp: with 3 children -1 gives the last one, while -4
  // becomes -1 and returns nullptr.
  if (index < 0) index += count;
  if (index < 0 || index >= count) return nullptr;
  return children_[index].get();
}

int Node::get_index() const {
  if (!parent_) return -1;
  const auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

bool Node::is_ancestor_of(const Node* other) const {
  for (const Node* p = other ? other->parent_ : nullptr; p; p = p->parent_) {
    if (p == this) return true;
  }
  return false;
}

std::vector<Node*> Node::get_children() const {
  std::vector<Node*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) out.push_back(c.get());
  return out;
}

Node* Node::find_child(std::string_view name, bool recursive) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (recursive) {
      // A child's whole subtree is searched before its next sibling, so a deep match under the
      // first child wins over a direct second child.
      if (Node* found = c->find_child(name, true)) return found;
    }
  }
  return nullptr;
}

Node* Node::get_node(std::string_view path) const {
  const Node* at = this;
  while (at && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so a leading or doubled slash changes nothing: "a//../b" goes to a,
    // back up, then to b. An empty path returns this node.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Going above the root makes `at` null, which ends the loop with nullptr.
      at = at->parent_;
      continue;
    }
    at = at->find_child(part, false);
  }
  return const_cast<Node*>(at);
}

void Node::walk_pre_order(const std::function<void(Node*)>& fn) {
  fn(this);
  for (const auto& c : children_) c->walk_pre_order(fn);
}

void Node::walk_post_order(const std::function<void(Node*)>& fn) {
  for (const auto& c : children_) c->walk_post_order(fn);
  fn(this);
}

// --- Tree notifications ------------------------------------------------------------------------

void Node::propagate_enter(SceneTree* tree) {
  // Set before the hook, so enter_tree() already sees the node inside the tree, and children it
  // adds enter at once through add_child().
  tree_ = tree;
  Ref<Node> self(this);
  enter_tree();
  // The hook may have freed this node or taken it out of the tree. The handle is tested first
  // because tree_ can't be read once the node is gone; the same check follows each signal.
  if (!self.is_valid() || tree_ != tree) return;
  tree_entered.emit();
  if (!self.is_valid() || tree_ != tree) return;
  tree->node_added.emit(this);
  if (!self.is_valid() || tree_ != tree) return;
  // Hooks may add or remove children: walk a snapshot, skipping what left meanwhile.
  if (children_.empty()) return;
  const ChildSnapshot kids(children_);
  for (const Ref<Node>& k : kids) {
    Node* c = k.get();
    // A child that a hook added has already entered through add_child(); the tree_ test keeps it
    // from entering twice.
    if (c && c->parent_ == this && !c->tree_) c->propagate_enter(tree);
  }
}

void Node::propagate_ready() {
  if (!children_.empty()) {
    const ChildSnapshot kids(children_);
    for (const Ref<Node>& k : kids) {
      Node* c = k.get();
      // Children are visited even when this node was ready long ago, so ones added while it was
      // outside the tree still get their ready().
      if (c && c->parent_ == this && c->tree_) c->propagate_ready();
    }
  }
  if (!ready_done_ && tree_) {
    // Marked before the call, so a ready() that makes the node leave and enter again does not run
    // a second time.
    ready_done_ = true;
    ready();
  }
}

void Node::propagate_exit() {
  if (!children_.empty()) {
    const ChildSnapshot kids(children_);
    for (const Ref<Node>& k : kids) {
      Node* c = k.get();
      if (c && c->parent_ == this && c->tree_) c->propagate_exit();
    }
  }
  Ref<Node> self(this);
  tree_exiting.emit();
  if (!self.is_valid()) return;
  exit_tree();
  if (!self.is_valid()) return;
  // Cleared last: tree_exiting listeners and exit_tree() can still use get_tree().
  tree_ = nullptr;
}

// --- Freeing and deferred work -----------------------------------------------------------------

void Node::queue_free() {
  // The mark is not reset here, so repeated calls queue the node once.
  if (queued_for_deletion_) return;
  queued_for_deletion_ = true;
  SceneTree* tree = tree_ ? tree_ : SceneTree::current();
  if (tree) tree->queue_free(this);
}

void Node::call_deferred(std::function<void()> fn) {
  SceneTree* tree = tree_ ? tree_ : SceneTree::current();
  if (!tree) {
    log_error("call_deferred: no scene tree; the call is dropped");
    return;
  }
  tree->call_deferred(this, std::move(fn));
}

std::shared_ptr<Tween> Node::create_tween() {
  SceneTree* tree = tree_ ? tree_ : SceneTree::current();
  if (!tree) return std::make_shared<Tween>(this);  // never steps; awaiting it completes it
  return tree->create_tween(this);
}

// --- Processing --------------------------------------------------------------------------------

void Node::set_process_callback(std::function<void(double)> fn) {
  process_callback_ = std::move(fn);
  // An empty function removes the callback but leaves processing as it was, since process() may
  // still need it.
  if (process_callback_) processing_ = true;
}

ProcessMode Node::resolved_process_mode() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (n->process_mode_ != ProcessMode::inherit) return n->process_mode_;
  }
  // Reached when the node and all its ancestors say `inherit`.
  return ProcessMode::pausable;
}

bool Node::can_process() const {
  if (!tree_) return false;
  switch (resolved_process_mode()) {
    case ProcessMode::always:
      return true;
    case ProcessMode::pausable:
    // resolved_process_mode() never returns `inherit`; it is listed so the switch names each mode.
    case ProcessMode::inherit:
      return !tree_->is_paused();
    case ProcessMode::when_paused:
      return tree_->is_paused();
    case ProcessMode::disabled:
      return false;
  }
  return false;
}

void Node::run_process(double delta) {
  // process() may free this node, so its members are read afterwards only while the handle is
  // valid.
  Ref<Node> self(this);
  process(delta);
  if (self.is_valid() && process_callback_) {
    auto fn = process_callback_;  // the callback may replace itself
    fn(delta);
  }
}

// --- Tags --------------------------------------------------------------------------------------

const MetaValue* Node::find_meta(std::string_view key) const {
  // The result points into meta_, so it holds only until a tag is added or removed.
  for (const auto& [k, v] : meta_) {
    if (k == key) return &v;
  }
  return nullptr;
}

void Node::set_meta(std::string_view key, MetaValue value) {
  for (auto& [k, v] : meta_) {
    if (k == key) {
      // Overwriting keeps the tag's place, so get_meta_keys() lists keys in the order they were
      // first set; a removed key that is set again goes to the end.
      v = std::move(value);
      return;
    }
  }
  meta_.emplace_back(std::string(key), std::move(value));
}

MetaValue Node::get_meta(std::string_view key, MetaValue def) const {
  const MetaValue* v = find_meta(key);
  return v ? *v : def;
}

bool Node::has_meta(std::string_view key) const {
  return find_meta(key) != nullptr;
}

void Node::remove_meta(std::string_view key) {
  std::erase_if(meta_, [&](const auto& kv) { return kv.first == key; });
}

int64_t Node::get_meta_int(std::string_view key, int64_t def) const {
  const MetaValue* v = find_meta(key);
  if (!v) return def;
  if (auto* i = std::get_if<int64_t>(v)) return *i;
  // The cast drops the fraction: 2.9 reads as 2 and -2.9 as -2. A bool tag is not converted and
  // reads as `def`.
  if (auto* d = std::get_if<double>(v)) return static_cast<int64_t>(*d);
  return def;
}

double Node::get_meta_float(std::string_view key, double def) const {
  const MetaValue* v = find_meta(key);
  if (!v) return def;
  if (auto* d = std::get_if<double>(v)) return *d;
  if (auto* i = std::get_if<int64_t>(v)) return static_cast<double>(*i);
  return def;
}

bool Node::get_meta_bool(std::string_view key, bool def) const {
  const MetaValue* v = find_meta(key);
  if (!v) return def;
  // Numbers don't count as bools: an integer tag of 1 reads as `def`.
  if (auto* b = std::get_if<bool>(v)) return *b;
  return def;
}

std::string Node::get_meta_string(std::string_view key, std::string_view def) const {
  const MetaValue* v = find_meta(key);
  if (!v) return std::string(def);
  // Only text is returned; numbers are not formatted and read as `def`.
  if (auto* s = std::get_if<std::string>(v)) return *s;
  return std::string(def);
}

std::vector<std::string> Node::get_meta_keys() const {
  std::vector<std::string> keys;
  for (const auto& kv : meta_) keys.push_back(kv.first);
  return keys;
}

}  // namespace qv
