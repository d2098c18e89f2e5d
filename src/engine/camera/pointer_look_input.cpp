/*
 * Each frame writes the pointer's movement, scaled by gain, into the look axes, with a touch
 * taking precedence over the mouse.
 */
#include "engine/camera/pointer_look_input.h"

#include "engine/camera/pov_aim.h"
#include "engine/input/input.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<PointerLookInput> registered;

}  // namespace

void PointerLookInput::Describe(Fields& fields) { VELKOR_FIELDS(fields, gain, frozen); }

void PointerLookInput::Update() {
  const auto touches = Input::Touches();
  const Vec2 moved = touches.empty() ? Input::MouseDelta() : touches.front().delta;
  Feed(frozen ? Vec2{} : moved * gain);
}

// LookAxis keeps its input until it is overwritten, so without this zero the view would go on
// turning.
void PointerLookInput::OnDisable() { Feed({}); }

void PointerLookInput::Feed(Vec2 input) {
  if (const auto aim = GetComponent<PovAim>()) {
    aim->horizontal.input = input.x;
    aim->vertical.input = input.y;
  }
}

}  // namespace velkor
