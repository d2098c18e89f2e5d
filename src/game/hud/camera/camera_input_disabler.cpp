#include "engine/camera/pointer_look_input.h"
#include "engine/input/input.h"
#include "engine/scene/register.h"
#include "engine/ui/ui.h"

namespace velkor {

/// Keeps the `PointerLookInput` on its object from turning the camera during a press that belongs to a part of the UI
/// tagged "IgnoreInput".
class CameraInputDisabler final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -1;  ///< before the input that it guards

  bool enableOnlyMouseClickedOnPC = true;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, enableOnlyMouseClickedOnPC); }

 private:
  void Update() override {
    const bool allowed = Input::HasMouse() ? MouseMayLook() : FingerMayLook();
    if (const auto input = GetComponent<PointerLookInput>()) input->SetEnabled(allowed);
  }

  bool MouseMayLook() {
    if (Input::WasPressed(MouseButton::Left) && IsOverGuardedUi(Input::MousePosition())) _isInputOverUi = true;
    if (!Input::IsDown(MouseButton::Left)) _isInputOverUi = false;
    return !_isInputOverUi && (!enableOnlyMouseClickedOnPC || Input::IsDown(MouseButton::Left));
  }

  bool FingerMayLook() {
    const auto touches = Input::Touches();
    _isInputOverUi = !touches.empty() && (_isInputOverUi || IsOverGuardedUi(touches.front().position));
    return !_isInputOverUi;
  }

  bool IsOverGuardedUi(Vec2 point) {
    Ui::RaycastAll(point, _hits);
    return std::ranges::any_of(_hits, [](Ref<SceneObject> hit) { return hit->HasTag("IgnoreInput"); });
  }

  bool _isInputOverUi = false;
  std::vector<Ref<SceneObject>> _hits;
};

namespace {
const RegisterTypes<CameraInputDisabler> registered;
}  // namespace

}  // namespace velkor
