#pragma once
// The node tree. A parent owns its children in order; a node inside a SceneTree gets enter/exit
// notifications, per-frame processing and the game-wide pause. Subclasses (controls, services,
// the game's root object) override the virtual hooks.
//
// Notification order, for a subtree added under a node in the tree:
//   enter_tree()  parent before children (pre-order), each followed by the tree's node_added;
//   ready()       children before parent, once in a node's life (the first time it enters).
// When a subtree leaves the tree, exit_tree() runs children before parent.
//
// Freeing: queue_free() frees the node at the end of the frame (see SceneTree for the order).
// Weak handles (Ref<T>) turn invalid the moment a node is destroyed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/value.h"
#include "platform/geometry.h"
#include "platform/ref.h"
#include "platform/signal.h"

namespace qv {

class SceneTree;
class Tween;

// How a node behaves under the game-wide pause.
enum class ProcessMode {
  inherit,      // as the parent; at the tree's root: pausable
  pausable,     // runs only while the game is not paused
  when_paused,  // runs only while the game is paused
  always,       // runs paused or not
  disabled,     // never runs
};

// Engine kinds a node can be, one bit each. `Node::as<T>()` answers from these bits for the kinds
// that have one (NodeKindBits below) instead of a dynamic_cast: every control a page builds is asked
// what it is, several times over. A kind sets its bit when built; a base kind's destructor drops
// the bits of the kinds below it, as a dynamic_cast would stop seeing them.
namespace node_kind {
inline constexpr uint32_t control = 1u << 0;
inline constexpr uint32_t container = 1u << 1;
inline constexpr uint32_t scroll_container = 1u << 2;
inline constexpr uint32_t grid_container = 1u << 3;
inline constexpr uint32_t base_button = 1u << 4;
inline constexpr uint32_t button = 1u << 5;
inline constexpr uint32_t option_button = 1u << 6;
inline constexpr uint32_t label = 1u << 7;
inline constexpr uint32_t rich_text_label = 1u << 8;
inline constexpr uint32_t range = 1u << 9;
inline constexpr uint32_t hslider = 1u << 10;
inline constexpr uint32_t progress_bar = 1u << 11;
inline constexpr uint32_t line_edit = 1u << 12;
inline constexpr uint32_t canvas_layer = 1u << 13;
}  // namespace node_kind

// The kind bit of exactly the class T (never of a class derived from it), 0 for a class without
// one. Specialised next to each kind's definition.
template <class T>
struct NodeKindBits {
  static constexpr uint32_t value = 0;
};

// Values a node can carry as key/value tags.
using MetaValue = std::variant<bool, int64_t, double, std::string, Color, Value>;

class Node {
 public:
  explicit Node(std::string name = {});
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- Hooks for subclasses -------------------------------------------------------------------
  virtual void enter_tree() {}
  virtual void exit_tree() {}
  virtual void ready() {}
  // Once per frame while processing is on and the pause allows it; `delta` in seconds.
  virtual void process(double /*delta*/) {}
  // The list of children changed (containers lay out again, drawing order follows). Called in
  // and out of the tree; a removed child is still alive during child_removed.
  virtual void child_added(Node* /*child*/) {}
  virtual void child_removed(Node* /*child*/) {}
  virtual void children_reordered() {}

  // --- Identity --------------------------------------------------------------------------------
  const std::string& get_name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  NodeHandle handle() const { return handle_; }
  // Process-wide unique id, never reused.
  uint64_t instance_id() const { return instance_id_; }
  template <class T>
  T* as() {
    if constexpr (std::is_same_v<T, Node>) {
      return this;
    } else if constexpr (NodeKindBits<T>::value != 0) {
      return (node_kinds_ & NodeKindBits<T>::value) ? static_cast<T*>(this) : nullptr;
    } else {
      return dynamic_cast<T*>(this);
    }
  }
  template <class T>
  const T* as() const {
    return const_cast<Node*>(this)->as<T>();
  }
  // The engine kinds this node is (node_kind bits).
  uint32_t node_kinds() const { return node_kinds_; }

  // --- Children --------------------------------------------------------------------------------
  // Takes ownership and appends. Refused (returns nullptr, the child is destroyed) for a null
  // child, one that would become its own ancestor, or one that already has a parent.
  Node* add_child(std::unique_ptr<Node> child);
  template <class T>
  requires std::is_base_of_v<Node, T> T* add_child(std::unique_ptr<T> child) {
    return static_cast<T*>(add_child(std::unique_ptr<Node>(std::move(child))));
  }
  // Builds a T and adds it: `auto* label = parent->make_child<Label>(args...)`.
  template <class T, class... A>
  T* make_child(A&&... args) {
    return add_child(std::make_unique<T>(std::forward<A>(args)...));
  }
  // Detaches `child` (exit notifications run if in the tree) and hands back ownership;
  // nullptr when it is not a child of this node.
  std::unique_ptr<Node> remove_child(Node* child);
  // Moves a child to `index` among its siblings (negative counts from the end; clamped).
  void move_child(Node* child, int index);
  // The child at `index` (negative counts from the end), or nullptr when out of range.
  Node* get_child(int index) const;
  int get_child_count() const { return static_cast<int>(children_.size()); }
  // Index among the parent's children, -1 without a parent.
  int get_index() const;
  Node* get_parent() const { return parent_; }
  bool is_ancestor_of(const Node* other) const;
  // Children in order (a snapshot: safe to change the tree while walking it).
  std::vector<Node*> get_children() const;

  // First descendant (pre-order) named `name`; only direct children when not recursive.
  Node* find_child(std::string_view name, bool recursive = true) const;
  // Relative path of names split by '/', with "." and ".."; nullptr when it leads nowhere.
  Node* get_node(std::string_view path) const;

  // Depth-first walks over this node and its descendants. `fn` must not add or remove nodes of
  // the walked subtree (collect first, then change).
  void walk_pre_order(const std::function<void(Node*)>& fn);   // node before its children
  void walk_post_order(const std::function<void(Node*)>& fn);  // children before the node

  // --- Tree ------------------------------------------------------------------------------------
  bool is_inside_tree() const { return tree_ != nullptr; }
  SceneTree* get_tree() const { return tree_; }
  bool is_ready() const { return ready_done_; }

  // Frees the node (and its subtree) at the end of the frame. A node without a parent cannot be
  // freed that way (its owner holds it) and is only marked.
  void queue_free();
  bool is_queued_for_deletion() const { return queued_for_deletion_; }
  // Runs `fn` at the end of the frame, unless this node has been freed by then.
  void call_deferred(std::function<void()> fn);
  // A tween bound to this node: it processes under this node's pause mode and dies with it.
  std::shared_ptr<Tween> create_tween();

  // --- Processing and pause --------------------------------------------------------------------
  void set_process(bool enabled) { processing_ = enabled; }
  bool is_processing() const { return processing_; }
  // A per-frame callback beside process(); setting one turns processing on.
  void set_process_callback(std::function<void(double)> fn);
  void set_process_mode(ProcessMode mode) { process_mode_ = mode; }
  ProcessMode get_process_mode() const { return process_mode_; }
  // The mode after inheritance: never `inherit`.
  ProcessMode resolved_process_mode() const;
  // Whether the node would run now, given the game-wide pause (false outside a tree).
  bool can_process() const;

  // --- Key/value tags --------------------------------------------------------------------------
  void set_meta(std::string_view key, MetaValue value);
  void set_meta(std::string_view key, const char* text) { set_meta(key, MetaValue(std::string(text))); }
  template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) void set_meta(std::string_view key, I value) {
    set_meta(key, MetaValue(static_cast<int64_t>(value)));
  }
  // A record is stored as one Value (never converted to one of the scalar kinds).
  template <class V>
  requires std::is_same_v<std::decay_t<V>, Value>
  void set_meta(std::string_view key, V&& record) {
    set_meta(key, MetaValue(std::in_place_type<Value>, std::forward<V>(record)));
  }
  MetaValue get_meta(std::string_view key, MetaValue def = MetaValue(false)) const;
  bool has_meta(std::string_view key) const;
  void remove_meta(std::string_view key);
  // Typed reads: a missing tag or one of another type reads as `def` (ints and floats convert).
  int64_t get_meta_int(std::string_view key, int64_t def = 0) const;
  double get_meta_float(std::string_view key, double def = 0.0) const;
  bool get_meta_bool(std::string_view key, bool def = false) const;
  std::string get_meta_string(std::string_view key, std::string_view def = {}) const;
  std::vector<std::string> get_meta_keys() const;

  // --- Signals ---------------------------------------------------------------------------------
  Signal<> tree_entered;  // after enter_tree()
  Signal<> tree_exiting;  // before exit_tree()

  // Whether the node is a Control, known without a cast (the tree's hot paths ask it per node).
  bool is_control() const { return is_control_; }

 protected:
  bool is_control_ = false;  // set by Control
  // A kind's constructor adds its bit; a base kind's destructor keeps only its own and its bases'.
  void add_node_kind(uint32_t bit) { node_kinds_ |= bit; }
  void keep_node_kinds(uint32_t bits) { node_kinds_ &= bits; }

 private:
  friend class SceneTree;

  void propagate_enter(SceneTree* tree);
  void propagate_ready();
  void propagate_exit();
  void run_process(double delta);
  const MetaValue* find_meta(std::string_view key) const;

  std::string name_;
  uint32_t node_kinds_ = 0;
  NodeHandle handle_;
  uint64_t instance_id_ = 0;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  SceneTree* tree_ = nullptr;
  ProcessMode process_mode_ = ProcessMode::inherit;
  bool processing_ = false;
  bool ready_done_ = false;
  bool queued_for_deletion_ = false;
  std::function<void(double)> process_callback_;
  std::vector<std::pair<std::string, MetaValue>> meta_;
};

}  // namespace qv
