#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

// Behaviours with which a scene can move and switch its objects without code of its own.

namespace velkor {

/// What is done to other objects when something has happened.
struct ObjectActions {
  std::vector<Ref<SceneObject>> disableObjs;
  std::vector<Ref<SceneObject>> enableObjs;
  std::vector<Ref<SceneObject>> toggleObjs;
  std::vector<Ref<SceneObject>> triggerTargets;  ///< get the message "Trigger"
  std::vector<Ref<SceneObject>> sendMsgTargets;  ///< get `stringMsg`
  std::string stringMsg;

  void Describe(Fields& fields);

  /// `spared` is not disabled.
  void Run(const SceneObject& spared) const;
};

class DisableEvent final : public Component {
 public:
  bool isActive = true;
  ObjectActions actions;

  void Describe(Fields& fields);

 private:
  void OnDisable() override;
};

class LookAt final : public Component {
 public:
  Ref<SceneObject> target;

  void Describe(Fields& fields);

 private:
  void LateUpdate() override;
};

/// Brings one object to another, at once or smoothly, and may act when it has arrived.
class MoveObject : public Component {
 public:
  static constexpr float AT_ONCE = -1;  ///< as a factor

  Ref<SceneObject> moveObj;
  Ref<SceneObject> toObj;  ///< its own object unless set
  Vec3 positionOffSet;
  bool translate = true;
  bool rotate = true;
  bool isMoving = true;
  bool smoothLook = false;
  float translateFactor = 2;  ///< a second
  float rotateFactor = 10;
  bool clampRotateFactor = false;
  float translateGap = 0.025f;  ///< metres within which it has arrived; negative: any
  float rotateAngle = 0.05f;    ///< degrees
  bool snapGap = false;
  bool disableOnComplete = false;
  bool runActionOnComplete = false;
  ObjectActions actions;

  void Describe(Fields& fields);

  bool HasFinished() const { return _hasFinished; }
  void Run();

 protected:
  void Step();

 private:
  void OnEnable() override { _hasFinished = false; }
  void Update() override { Step(); }
  void Approach(float translateShare, float rotateShare);
  bool HasArrived() const;

  bool _hasFinished = false;
};

/// The same in the physics step.
class MoveFuObject final : public MoveObject {
 private:
  void Update() override {}
  void FixedUpdate() override { Step(); }
};

/// Under one master, the members of the same index are shown and hidden together.
class SynchStatus final : public Component {
 public:
  bool isMaster = false;
  int index = 0;
  bool status = false;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void OnEnable() override { UpdateStatusAll(); }
  void OnDisable() override { UpdateStatusAll(); }
  void UpdateStatusAll();

  Ref<SynchStatus> _masterParent;
};

}  // namespace velkor
