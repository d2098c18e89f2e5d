#include "game/backend/economy/battle_pass/battle_pass_tasks.h"

#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "game/backend/economy/battle_pass/battle_pass_window.h"

namespace velkor::backend {
namespace {
const RegisterTypes<BattlePassTaskDrawer> registered;
}  // namespace

void BattlePassTaskDrawer::Describe(Fields& fields) { VELKOR_FIELDS(fields, NotificationLabel, ResetDateLabel); }

void BattlePassTaskDrawer::Awake() {
  BattlePass = &QRVModule::Get<QRVBattlePassModule>();
  PassPrefabs = &QRVScriptable::Get<BattlePassPrefabs>();
}

void BattlePassTaskDrawer::Draw(const BattlePassInstance& instance) { BattlePassID = instance.ID; }

void BattlePassTaskDrawer::OnEnable() {}

}  // namespace velkor::backend
