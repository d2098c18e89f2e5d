#pragma once

#include <map>

#include "engine/base/signal.h"
#include "engine/recording/record_operation.h"
#include "game/replay/files/replay_save_data.h"
#include "game/replay/runtime/replay_unit.h"

namespace velkor {

class Component;
class DropBomb;
class MissileORVA;
class TankDamageModel;

/// Records the running match for as long as it lives. It only listens and looks: the simulation does not know of it.
class MatchRecorder {
 public:
  static constexpr float ROLLING_BUFFER_DURATION = 300;  ///< seconds
  static constexpr float ARMOR_SAMPLE_INTERVAL = 0.2f;

  MatchRecorder();
  MatchRecorder(const MatchRecorder&) = delete;

  /// Once a frame, when everything has moved.
  void Update();

  /// Seconds since it began.
  float EventRecordTime() const;
  std::size_t Bytes() const;

  /// The last stretch of the match, with its time counted from 0.
  Replay Finish() &&;

  RecordId IdOf(Ref<MissileORVA> missile) const;  ///< 0 for one that is not recorded

 private:
  struct TrackedUnit : ReplayUnit {
    using ReplayUnit::ReplayUnit;

    std::map<Ref<SceneObject>, RecordId> children;  ///< 0 for a missile whose refill has taken over
    Ref<IUnit> lockedTarget;
    Ref<TankDamageModel> armor;  ///< none for a unit without, which is most
  };

  template <class... Args, class Handler>
  void Listen(Signal<Args...>& signal, Handler handler) {
    if constexpr (std::is_member_function_pointer_v<Handler>) {
      _connections.push_back(signal.Connect([this, handler](Args... args) { (this->*handler)(args...); }));
    } else {
      _connections.push_back(signal.Connect(std::move(handler)));
    }
  }

  void CaptureSetting();
  void CaptureProps();
  void RecordEvent(SavedEvent event);

  // Units.
  void ListenToUnits();
  int IndexOf(Ref<IUnit> unit) const;  ///< -1 for one that is not recorded
  void RegisterUnit(IUnit& unit);
  void CaptureEquipment(int index);
  void CaptureChildren(int index);
  void CaptureSides();
  SavedDeath* DeathOf(IUnit& unit);
  void RecordUnitDeath(IUnit& unit, Ref<IUnit> killer);
  void RecordToggle(std::vector<SavedToggleTrack>& tracks, IUnit& unit, bool state);
  void RecordBurn(IUnit& unit, Ref<SceneObject> point, bool burning);
  void RecordLockChanges();
  void RecordArmorState(int index);
  void RecordHeldWeapon(int index);

  /// The unit that has that part in that list, and its place there.
  template <class Part>
  std::optional<std::pair<int, int>> Locate(std::vector<Ref<Part>> ReplayUnit::* list, Ref<Part> part) const {
    for (int i = 0; i < std::ssize(_units); ++i) {
      const std::vector<Ref<Part>>& parts = _units[i].*list;
      const auto found = std::ranges::find(parts, part);
      if (found != parts.end()) return std::pair(i, static_cast<int>(found - parts.begin()));
    }
    return {};
  }

  // Munitions.
  void ListenToMunitions();
  SavedBomb* RecordOf(const DropBomb& bomb);
  void RegisterLateMissile(MissileORVA& missile);
  void RecordMissileLaunch(MissileORVA& missile);
  void RecordMissileExplosion(MissileORVA& missile);
  void RecordColdLaunchEnd(Component& launcher, Vec3 target);
  void RecordBombDrop(BombHolder& holder, Vec3 velocity, float carrierSpeed);
  void RecordReloads();
  void RegisterDynamicBomb(DropBomb& bomb, Ref<SceneObject> prefab);
  void RecordBombExplosion(DropBomb& bomb);
  void RegisterSmokeTarget(SceneObject& trail, Ref<SceneObject> followed);
  void RegisterBombSmoke(DropBomb& bomb, SceneObject& trail, Ref<SceneObject> followed);
  void RegisterTrail(SceneObject& trail, SavedSmokeTrail saved, float burnSeconds);
  void EndTrails(RecordId SavedSmokeTrail::* source, RecordId id);

  double _startTime;
  float _nextArmorSampleTime = 0;
  float _nextTrimTime = ROLLING_BUFFER_DURATION;
  RecordOperation _frames{ROLLING_BUFFER_DURATION};
  ReplaySaveData _data;
  std::vector<TrackedUnit> _units;  ///< as `_data.units`
  std::map<Ref<DropBomb>, RecordId> _bombs;
  std::vector<Connection> _connections;
};

}  // namespace velkor
