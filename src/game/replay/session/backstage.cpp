#include "game/replay/session/backstage.h"

#include <ranges>

#include "engine/physics/rigidbody.h"
#include "game/core/match_events.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/stage.h"
#include "game/hud/camera/camera_manager.h"
#include "game/replay/session/replay_cast.h"
#include "game/units/air/ejection.h"
#include "game/units/infantry/soldier_weapon.h"
#include "game/units/parts/detatchable_part.h"
#include "game/weapons/effects/missile_trail_effect_follower.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

void Watch(Ref<VehicleSeat> seat) {
  const auto cameras = CameraManager::Instance;
  if (!cameras) return;
  cameras->ExitPassingCamera();
  cameras->SetCamera(seat);
  cameras->ZoomOff();
}

}  // namespace

Backstage::Backstage() : _stage(Stage::Instance), _playerUnit(Player::CurrentUnit()) {
  if (CameraManager::Instance) _watchedSeat = CameraManager::Instance->selectedSeat;
  MyPoolManager::DespawnAllNonPoolParented();
  ClearLooseEffects();
  // A node may turn up several times through different components, but Hide skips it once it is
  // inactive, so it is noted once.
  for (const auto component : FindComponents<Component>()) {
    if (component.Is<IUnit>() || component.Is<Ejectable>() || component.Is<SimpleDetatchablePart>() ||
        component.Is<DetatchablePart>() || component.Is<DroppedWeaponModel>() ||
        component.Is<MissileTrailEffectFollower>()) {
      Hide(component->Node());
    }
  }
  if (Player::Instance) Player::Instance->currentUnit = {};
  if (!_stage) return;
  // The members start empty, so the swap clears the stage's list and keeps the original. The same
  // swap in the destructor puts it back.
  _airUnits.swap(_stage->airUnits);
  _groundUnits.swap(_stage->groundUnits);
  _bombs.swap(_stage->bombs);
}

Backstage::~Backstage() {
  ClearLooseEffects();
  if (_stage) {
    _airUnits.swap(_stage->airUnits);
    _groundUnits.swap(_stage->groundUnits);
    _bombs.swap(_stage->bombs);
  }
  if (Player::Instance) Player::Instance->currentUnit = _playerUnit;
  // The object is activated before its velocities are restored. Objects destroyed meanwhile are
  // skipped, and kinematic bodies get no velocity.
  for (const auto& [object, velocity, angularVelocity] : _hidden | std::views::reverse) {
    if (object) object->SetActive(true);
    const auto body = object ? object->GetComponent<Rigidbody>() : nullptr;
    if (!body || body->IsKinematic()) continue;
    body->SetVelocity(velocity);
    body->SetAngularVelocity(angularVelocity);
  }
  Watch(_watchedSeat);
}

void Backstage::HandOverTo(const ReplayCast& cast) {
  for (const ReplayUnit& standIn : cast.Units()) {
    if (_stage) _stage->AddUnit(standIn.unit);
  }
  Watch(cast.LeadSeat());
  // The handler holds the cast by reference, so the cast must outlive this connection. A unit of
  // the match that starts during the replay is hidden like the rest and comes back with them.
  _unitStarted = MatchEvents::Get().unitStarted.Connect([this, &cast](IUnit& unit) {
    if (!cast.Includes(unit)) Hide(unit.Node());
  });
}

void Backstage::ClearLooseEffects() {
  if (!MyPoolManager::Instance) return;
  // Loops over a copy, since despawning may change the list of children.
  for (const auto child : std::vector(MyPoolManager::Instance->Node().Children())) {
    if (child && child->SourceTemplate()) MyPoolManager::DespawnImmediate(child);
  }
}

void Backstage::Hide(SceneObject& object) {
  // What was inactive already is not noted, so the destructor does not switch it on.
  if (!object.IsActive()) return;
  const auto body = object.GetComponent<Rigidbody>();
  // Velocities are read before the object is deactivated, while the body still has them.
  _hidden.push_back(body ? Hidden{object, body->Velocity(), body->AngularVelocity()} : Hidden{object});
  object.SetActive(false);
}

}  // namespace velkor
