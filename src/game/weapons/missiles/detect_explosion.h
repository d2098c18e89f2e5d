#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class IUnit;

/// Marks its object as something that a missile may aim at. On scenery it can also answer a blast, by switching other
/// objects.
class DetectExplosion final : public Component {
 public:
  Ref<IUnit> parent;  ///< unless set, the nearest on or above its object; none for scenery
  bool isActive = true;
  bool displayConsoleMsg = false;

  // What a blast does.
  std::vector<Ref<SceneObject>> disableObjs;
  std::vector<Ref<SceneObject>> enableObjs;
  std::vector<Ref<SceneObject>> toggleObjs;
  Ref<SceneObject> swapParents;  ///< takes this object's place in the tree, and takes it as a child
  bool sendMsg = false;
  std::string stringMsg;
  std::string argument;  ///< follows the message after a space
  std::vector<Ref<SceneObject>> sendMsgTargets;

  void Describe(Fields& fields);

  void HitExplosion();
  void Run();

 private:
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;

  std::optional<Vec3> _lastBurst;
};

}  // namespace velkor
