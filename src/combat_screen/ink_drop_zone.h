#pragma once
// A panel that accepts a dragged card where its validator says yes, and hands the drop on.

#include <functional>

#include "core/value.h"
#include "platform/controls/panel.h"

namespace qv {

class InkDropZone : public Panel {
 public:
  const char* kind_name() const override { return "InkDropZone"; }
  // Both take the drop point in page coordinates.
  std::function<bool(Vec2, const Value&)> validator;
  std::function<void(Vec2, const Value&)> drop_handler;

  bool can_drop_data(Vec2 local, const Value& data) override;
  void drop_data(Vec2 local, const Value& data) override;
};

}  // namespace qv
