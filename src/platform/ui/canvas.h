#pragma once
// Marks the root of a UI tree drawn over the scene. Trees draw in increasing sorting order
// (then in creation order); a later tree is on top, also for taps.
#include "platform/ui/ui_component.h"

namespace eng {

class Canvas : public ComponentOf<Canvas, UiComponent> {
 public:
  explicit Canvas(int sortingOrder = 0) : sortingOrder_(sortingOrder) { role_ = Role::Canvas; }
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { sortingOrder_ = order; }

 private:
  int sortingOrder_;
};

}  // namespace eng
