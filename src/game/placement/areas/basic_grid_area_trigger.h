#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace velkor {

/// The kind of object whose preview carries a trigger.
enum class BasicGridAreaTriggerInvokerType : std::int32_t {
  GridObject = 0,
  EdgeObject = 1,
  CornerObject = 2,
  FreeObject = 3
};

/// On a placement preview: lets the preview's colliders notice the basic area volumes that block or allow placement,
/// through a kinematic body that physics never moves. TODO(placement/areas): the volumes' overlap events.
class BasicGridAreaTrigger final : public Component {
 public:
  BasicGridAreaTriggerInvokerType triggerInvokerType = BasicGridAreaTriggerInvokerType::GridObject;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, triggerInvokerType); }

  /// Arms it for a kind of object.
  void InvokeBasicGridAreaTrigger(BasicGridAreaTriggerInvokerType invokerType);
};

}  // namespace velkor
