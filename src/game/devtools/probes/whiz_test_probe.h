#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/signal.h"
#include "engine/scene/component.h"
#include "engine/scene/task.h"
#include "game/devtools/flight/flight_scene.h"

namespace velkor {

class ArgumentedWeaponSystem;
class AudioClip;
class AudioSource;
class Camera;
class GuidedMissileHolder;
class IUnit;
class MissileORVA;

/// One start of a whiz clip, as heard on the sound manager's pooled sources.
struct WhizEvent {
  Ref<AudioSource> src;
  double realTime = 0;      ///< seconds since start-up
  float startClipTime = 0;  ///< seconds into the clip when first seen
  float volume = 0;
  float pan = 0;
  float spatialBlend = 0;
};

/// What was heard and seen while one missile flew past the camera.
struct PassResult {
  int whizCount = 0;
  float minDist = std::numeric_limits<float>::max();
  float clipAtMin = -1;  ///< the whiz clip's time at the closest approach; -1 when it was not playing
  float panAtMin = 0;
  float recTimeAtMin = 0;
  std::optional<WhizEvent> ev;  ///< the first whiz heard during the pass
};

/// Checks the missile fly-by sound. The player's own launches must not whiz; a missile that passes the camera close
/// enough whizzes once, loudest at the closest approach, panned to its side and softer the wider it passes; one that
/// was never far enough away is silent, an explosion before the pass cuts the sound, and the ghost of another player's
/// missile whizzes and burns out by its age as a live one does. It fires the player's own missiles, then takes each
/// over and flies it past the camera on a set line, and listens to the sound manager's pooled sources for the start of
/// a whiz clip. Later, while the match's replay plays, it seeks to the same moments and checks that the replay sounds
/// as the match did. Lines under "[WHIZT]".
class WhizTestProbe final : public Component {
 public:
  static constexpr std::string_view LOG = "[WHIZT]";

  Ref<IUnit> player;
  Ref<IUnit> enemy;  ///< the lock target, kept 3 km ahead
  Ref<ArgumentedWeaponSystem> aws;

  std::vector<WhizEvent> events;  ///< every whiz start heard, in order
  std::vector<Ref<MissileORVA>> missiles;

  /// For an outside runner, which nothing in the game reads.
  static inline bool LiveDone = false;
  static inline bool ReplayDone = false;
  static inline int FailCount = 0;
  static void Reset();

  static void Check(std::string_view name, bool ok, std::string_view detail);

  float RecTime() const;
  Ref<GuidedMissileHolder> CurrentHolder() const;
  void Relevel();
  void ParkTarget();
  void Abort(std::string_view why);
  void BeginReplay();

  static Ref<AudioSource> Loop(const MissileORVA& missile);
  static void Explode(MissileORVA& missile);

 private:
  /// A missile of the live phase, and its record in the match's recording, by which the replay shows it.
  struct Recorded {
    Ref<MissileORVA> missile;
    std::uint32_t recordId = 0;
  };

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  void OnOriginShift(Vec3 delta) { _diagLastCam += delta; }
  void DetectWhiz();
  void UpdateDiag();
  std::string WhizStartLine(const AudioSource& source, float clipTime) const;
  Ref<Camera> MainCamera() const;
  void LockOnEnemy() const;

  // The live phase.
  Task<> LivePhase();
  Task<> FireOwn();
  /// One own launch into `missiles`; the newest, or none (and the phase aborted) when it failed.
  Task<Ref<MissileORVA>> LaunchOwn();
  Task<> Pass(Ref<MissileORVA> m, float lateral, float relSpeed, std::shared_ptr<PassResult> r, bool explodeBeforePass,
              float lead);
  Task<> GhostCase(Ref<MissileORVA> sample);
  void CleanUp(Ref<MissileORVA> missile) const;
  Recorded RecordOf(Ref<MissileORVA> missile) const;
  Task<> Capture(float delay, std::string name);

  // The replay phase.
  Task<> ReplayPhase();
  Task<> SeekTo(float recTime, float speed);
  Task<> WatchReplayPass(Recorded m, float fromRec, float toRec, float speed, std::shared_ptr<PassResult> r);
  static Ref<MissileORVA> ReplayMissile(const Recorded& m);

  std::map<ObjectId, Ref<AudioSource>> _poolSources;  ///< by child of the sound manager; none for one without
  std::map<ObjectId, float> _tracked;                 ///< clip time last seen, of each source playing a whiz
  std::set<ObjectId> _whizClips;
  std::vector<Ref<MissileORVA>> _diagMissiles;
  std::map<ObjectId, Vec3> _diagLastRel;
  double _diagNextScan = 0;
  Vec3 _diagLastCam;
  Recorded _passMissile;  ///< the 40 m reference pass
  float _passRecTime = -1;
  Recorded _hitMissile;  ///< the one that explodes before its pass
  float _hitRecTime = -1;
  float _ownLaunchRecStart = -1;
  float _ownLaunchRecEnd = -1;
  Vec3 _parkDir;
  bool _lastLaunchOk = false;
  float _recordStart = 0;  ///< game time at which the match's recording started, when there is no recorder
  Connection _shifted;
};

/// The scene that runs `WhizTestProbe`: the player's jet and one enemy in an empty sky, the live phase, then the
/// match's replay and the replay phase, and a verdict.
class WhizTestRun final : public FlightScene {
 public:
  std::string jet;
  std::string missionScript;
  float phaseLimit = 300;  ///< seconds of real time for each phase

  void Describe(Fields& fields);

 private:
  void Start() override;
  void DrawOverlay() override;
  Task<> Run();
  Task<bool> StartMatch();

  Ref<WhizTestProbe> _probe;
  std::string _step = "waiting for the match";
};

}  // namespace velkor
