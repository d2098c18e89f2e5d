/*
 * Keeps a list, for each team, of the units that report each target. Register adds a report and
 * Withdraw removes one or all of a unit's; when a target's last report goes, it leaves the picture
 * and the team's locks on it are dropped. A target is in allDetectedUnits exactly while it has an
 * entry in contributors, so the two must change together. The static queries go through Instance,
 * which Awake sets.
 */
#include "game/weapons/sensors/bms_manager.h"

#include "engine/input/input.h"
#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/sensor_notch_debug_overlay.h"

namespace velkor {
namespace {
const RegisterTypes<BMSManager> registered;
}  // namespace

std::span<const Ref<IUnit>> BMSManager::Picture(Team team) {
  if (!Instance) return {};
  // The span views the live vector, so it must not be kept across a later registration or
  // withdrawal.
  return Instance->_pictures[team].allDetectedUnits;
}

bool BMSManager::TeamDetects(Team team, Ref<IUnit> unit) {
  return Instance && Instance->_pictures[team].contributors.contains(unit);
}

void BMSManager::DropLocksOnTarget(Team team, Ref<IUnit> target) {
  if (!Stage::Instance) return;
  for (const auto* units : {&Stage::Instance->airUnits, &Stage::Instance->groundUnits}) {
    for (const auto unit : *units) {
      if (unit && unit->team == team && unit->LockedTarget() == target) unit->SetLockedTarget({});
    }
  }
}

void BMSManager::RegisterDetectedUnit(const IUnit& sensorUnit, Ref<IUnit> unit) {
  BMS& picture = _pictures[sensorUnit.team];
  const auto [entry, isNew] = picture.contributors.try_emplace(unit);
  if (isNew) picture.allDetectedUnits.push_back(unit);
  // Duplicates are kept on purpose: a unit that reports a target twice has to withdraw twice
  // before its part is gone.
  entry->second.emplace_back(sensorUnit.Id());
}

void BMSManager::UnregisterDetectedUnit(const IUnit& sensorUnit, Ref<IUnit> unit) {
  Withdraw(sensorUnit.team, Ref<IUnit>(sensorUnit.Id()), unit, Reports::One);
}

void BMSManager::UnregisterByAll(Ref<IUnit> removedUnit) {
  for (auto& [team, picture] : _pictures) {
    picture.Forget(removedUnit);
    // The loop runs over a copy because Withdraw may erase targets from the original vector.
    for (const auto target : std::vector(picture.allDetectedUnits)) Withdraw(team, removedUnit, target, Reports::All);
  }
}

void BMSManager::BMS::Forget(Ref<IUnit> target) {
  contributors.erase(target);
  std::erase(allDetectedUnits, target);
}

void BMSManager::Awake() { Instance = this; }

void BMSManager::Update() {
  if (Input::WasPressed(Key::F9)) SensorKel::SetConesVisible(!SensorKel::ConesVisible());
  if (SensorKel::ConesVisible() && !_notchOverlay) _notchOverlay = SensorNotchDebugOverlay::Create(Node());
}

void BMSManager::Withdraw(Team team, Ref<IUnit> contributor, Ref<IUnit> target, Reports reports) {
  BMS& picture = _pictures[team];
  const auto entry = picture.contributors.find(target);
  if (entry == picture.contributors.end()) return;
  std::vector<Ref<IUnit>>& contributors = entry->second;
  if (reports == Reports::All) {
    std::erase(contributors, contributor);
  } else if (const auto report = std::ranges::find(contributors, contributor); report != contributors.end()) {
    contributors.erase(report);
  }
  if (!contributors.empty()) return;
  // Forget erases the entry that contributors refers to, so the reference must not be used after
  // this.
  picture.Forget(target);
  DropLocksOnTarget(team, target);
}

}  // namespace velkor
