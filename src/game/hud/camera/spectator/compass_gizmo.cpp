#include "engine/render/camera.h"
#include "engine/scene/register.h"

namespace velkor {

/// Turns a small compass rose with the main camera's heading.
class CompassGizmo final : public Component {
 public:
  Ref<SceneObject> compassRoot;
  Ref<SceneObject> northLabel;  ///< kept upright

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, compassRoot, northLabel); }

 private:
  void Update() override {
    const auto camera = Camera::Main();
    if (!camera) return;
    compassRoot->SetLocalRotation(Quat::Euler(0, 0, camera->Rotation().EulerAngles().y));
    northLabel->SetRotation({});
  }
};

namespace {
const RegisterTypes<CompassGizmo> registered;
}  // namespace

}  // namespace velkor
