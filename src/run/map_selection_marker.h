#pragma once
// The ring that marks a voted node: it draws itself round the diamond on entering the tree and
// pulses once when the node is chosen.

#include "platform/control.h"

namespace qv {

class MapSelectionMarker : public Control {
 public:
  MapSelectionMarker();
  const char* kind_name() const override { return "MapSelectionMarker"; }

  float progress = 0.0f;  // how much of the ring is drawn
  float pulse = 0.0f;
  bool confirmed = false;
  // Durations at speed 1 are multiplied by this (1 / the animation speed).
  double time_scale = 1.0;

  // The pulse of the chosen node.
  void confirm();
  void enter_tree() override;
  void draw(Canvas& canvas) override;
};

}  // namespace qv
