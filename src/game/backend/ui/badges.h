#pragma once

// Counter badges: a number on a dot, shown only while it is above zero. A derived badge fetches its own count, once
// when it is enabled or again every interval.

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace velkor {
class Text;
}  // namespace velkor

namespace velkor::backend {

enum class BadgeUpdateType { UPDATE_ONCE = 0, UPDATE_WITH_INTERVAL = 1 };

class BaseBadge : public Component {
 public:
  Ref<Text> Count;
  Ref<SceneObject> Back;  ///< the dot behind the number
  BadgeUpdateType UpdateLogic = BadgeUpdateType::UPDATE_ONCE;
  int IntervalMiliseconds = 1000;
  bool ActiveUpdate = false;

  void Describe(Fields& fields);

  /// Shows the dot exactly when `count` is above 0, with the number on it; a badge without a dot changes nothing.
  void UpdateCount(int count);
  /// With `UPDATE_WITH_INTERVAL`, runs `OnUpdateInterval` every interval, the first one interval from now, until
  /// `StopUpdateInterval` or the object goes.
  void StartUpdateInterval();
  void StopUpdateInterval() { ActiveUpdate = false; }

 protected:
  virtual void OnUpdateInterval() {}

 private:
  Task<> UpdateLoop();
};

/// A badge whose owner counts for it.
class ManualUpdateBadge final : public BaseBadge {
 public:
  void UpdateManual(int count) { UpdateCount(count); }
};

}  // namespace velkor::backend
