#pragma once

// The battle pass's tasks tab: the pass's task rows with their add-point and collect buttons, the countdown to the
// tasks' reset, and a notice in place of the rows when the player's tickets do not open the tasks.

#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "game/backend/core/format/date_record.h"

namespace velkor {
class Text;
}  // namespace velkor

namespace velkor::backend {

struct BattlePassInstance;
class BattlePassPrefabs;
class IBattlePass;

class BattlePassTaskDrawer final : public Component {
 public:
  Ref<Text> NotificationLabel, ResetDateLabel;
  const BattlePassPrefabs* PassPrefabs = nullptr;
  std::string BattlePassID;
  IBattlePass* BattlePass = nullptr;
  std::optional<DateTime> ResetDate;

  void Describe(Fields& fields);

  void Draw(const BattlePassInstance& instance);

 private:
  void Awake() override;
  void OnEnable() override;
  // TODO(tasks): the task rows, with the task model.
};

}  // namespace velkor::backend
