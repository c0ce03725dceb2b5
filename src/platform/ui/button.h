#pragma once
// A screen button bound to named operations of the scene's components.

#include <vector>

#include "platform/engine.h"

namespace platform {

// A press calls every bound operation, in order, but only while the button
// is interactable and live (enabled on an object active in the hierarchy).
// A press by pointer is a pointer going down and coming up over the button.
class Button : public Component {
 public:
  bool interactable = true;
  std::vector<OperationBinding> onClick;

  // Returns whether the press was taken. A binding that cannot be called
  // (target gone, no such operation, an argument that does not fit) logs one
  // warning and the others still run.
  bool Press();
  int presses() const { return presses_; }
  static void Describe(Fields<Button>& f);

 private:
  int presses_ = 0;
};

}  // namespace platform
