#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BasicGridAreaDisabler;
class BasicGridAreaEnabler;
class BoxCollider;

/// The kind of object whose preview carries a trigger.
enum class BasicGridAreaTriggerInvokerType : std::int32_t {
  GridObject = 0,
  EdgeObject = 1,
  CornerObject = 2,
  FreeObject = 3
};

/// A box-shaped volume in which the previews of the chosen kinds are refused as a whole, whatever cells they cover.
class BasicGridAreaDisabler final : public Component {
 public:
  bool blockGridObjects = false;
  bool blockEdgeObjects = false;
  bool blockCornerObjects = false;
  bool blockFreeObjects = false;
  Ref<BoxCollider> boxCollider;  ///< the volume, taken or added when it starts

  void Describe(Fields& fields);

  bool GetIsBlockGridObjects() const { return blockGridObjects; }
  bool GetIsBlockEdgeObjects() const { return blockEdgeObjects; }
  bool GetIsBlockCornerObjects() const { return blockCornerObjects; }
  bool GetIsBlockFreeObjects() const { return blockFreeObjects; }

 private:
  void Start() override;
};

/// A box-shaped volume in which the previews of the chosen kinds are allowed as a whole, whatever blocks their cells.
class BasicGridAreaEnabler final : public Component {
 public:
  bool enableAllGridObjects = false;
  bool enableAllEdgeObjects = false;
  bool enableAllCornerObjects = false;
  bool enableAllFreeObjects = false;
  Ref<BoxCollider> boxCollider;  ///< the volume, taken or added when it starts

  void Describe(Fields& fields);

  bool GetIsEnableGridObjects() const { return enableAllGridObjects; }
  bool GetIsEnableEdgeObjects() const { return enableAllEdgeObjects; }
  bool GetIsEnableCornerObjects() const { return enableAllCornerObjects; }
  bool GetIsEnableFreeObjects() const { return enableAllFreeObjects; }

 private:
  void Start() override;
};

/// On a placement preview: notices the basic area volumes that block or allow its kind, through a kinematic body
/// that physics never moves, and tells everyone when it comes into or leaves one. The area managers keep one flag
/// each from these events. It leaves every volume when the preview goes.
class BasicGridAreaTrigger final : public Component {
 public:
  using OnGhostObjectBasicGridAreaDelegate = void();
  static GridEvent<OnGhostObjectBasicGridAreaDelegate>& OnGhostObjectEnterBasicGridAreaDisabler();
  static GridEvent<OnGhostObjectBasicGridAreaDelegate>& OnGhostObjectExitBasicGridAreaDisabler();
  static GridEvent<OnGhostObjectBasicGridAreaDelegate>& OnGhostObjectEnterBasicGridAreaEnabler();
  static GridEvent<OnGhostObjectBasicGridAreaDelegate>& OnGhostObjectExitBasicGridAreaEnabler();

  BasicGridAreaTriggerInvokerType triggerInvokerType = BasicGridAreaTriggerInvokerType::GridObject;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, triggerInvokerType); }

  /// Arms it for a kind of object.
  void InvokeBasicGridAreaTrigger(BasicGridAreaTriggerInvokerType invokerType);

  /// Whether the volume blocks this trigger's kind; true for a kind it does not know.
  bool IsPossibleToDisabledByBasicGridAreaDisabler(const BasicGridAreaDisabler& disabler) const;
  bool IsPossibleToEnabledByBasicGridAreaDisabler(const BasicGridAreaEnabler& enabler) const;

 private:
  void OnTriggerEnter(Collider& other) override { Report(other, true); }
  void OnTriggerStay(Collider& other) override { Report(other, true); }
  void OnTriggerExit(Collider& other) override { Report(other, false); }
  void OnDestroy() override;

  /// What a volume that the preview came into (or left) says, to the managers.
  void Report(const Collider& other, bool entered) const;
};

}  // namespace velkor
