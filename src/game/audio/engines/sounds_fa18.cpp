/*
 * Plays a jet on loops of its own, one for each layer, with two more sources for the start-up and
 * shut-down sequences. Each `FixedUpdate` settles the cockpit mix and the levels before it drives
 * the loops, because driving reads both. Start-up and shut-down run as tasks alongside, which play
 * or stop the loops and switch the stand's `engineRunning`. Flight data come from the aircraft,
 * failing that from the stand, and failing both from a default `JetFlight`.
 */
#include "game/audio/engines/sounds_fa18.h"

#include "engine/audio/audio_group.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/audio/engines/engine_sound_provider.h"
#include "game/audio/hearing.h"
#include "game/hud/camera/camera_manager.h"
#include "game/units/air/aircraft_kel.h"

namespace velkor {
namespace {

const RegisterTypes<SoundsFA18, JetSoundStand> registered;

constexpr float EXTERIOR_FOLLOW_RATE = 3;  ///< per second

// Seconds.
constexpr float STARTUP_OVERLAP = 0.65f;
constexpr float SHUTDOWN_OVERLAP = 0.1f;
constexpr float SNAPSHOT_TIME = 0.01f;

}  // namespace

void JetSoundStand::Describe(Fields& fields) { VELKOR_FIELDS(fields, flight, engineRunning, freeCamera); }

void SoundsFA18::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, config, stand, snapshotCockpit, snapshotExternal, musicSource);
}

// The other methods use `config` unchecked. The stand, the snapshots and the music source may be
// left unset and are tested where they are used.
void SoundsFA18::Validate() const {
  if (!config) throw FieldError("config", "must be set");
}

void SoundsFA18::Awake() {
  _aircraft = Node().GetComponentInParent<AircraftKel>();
  // Loops are added in layer order, so that a layer's number is also its index in `_loops`.
  for (int layer = 0; layer < JetLayer::COUNT; ++layer) _loops.push_back(config->CreateLoop(layer, Node()));
  _oneShotExternal = config->CreateOneShotSource("OneShot", LayerGroup::Exterior, Node());
  _oneShotCockpit = config->CreateOneShotSource("OneShotCockpit", LayerGroup::Cockpit, Node());
}

void SoundsFA18::Start() {
  // Only a stand whose engine is already running starts by itself; with an aircraft, the loops
  // wait for a call.
  if (!_aircraft && stand && stand->engineRunning) StartIdleSounds();
}

// Goes back to the external mix, which would otherwise stay on the cockpit's after this component
// stops updating.
void SoundsFA18::OnDisable() { SetCockpitSnd(false); }

void SoundsFA18::StartIdleSounds() {
  _avionicsOn = true;
  // A timer at INF counts as a start-up long finished, so the avionics are at full volume at once.
  _avionicsTimer = INF;
  PlayLoopedSounds();
}

void SoundsFA18::Startup() {
  BeginSequence(true);
  StartTask(RunStartup());
}

void SoundsFA18::Shutdown() {
  BeginSequence(false);
  StartTask(RunShutdown());
}

void SoundsFA18::BeginSequence(bool startup) {
  // Ends a sequence still waiting, or an interrupted start-up could set `engineRunning` in the
  // middle of a shut-down. It has to come before the new task is started.
  StopTasks();
  config->PlaySequence(startup, LayerGroup::Exterior, *_oneShotExternal);
  config->PlaySequence(startup, LayerGroup::Cockpit, *_oneShotCockpit);
  _avionicsOn = startup;
  _avionicsTimer = 0;
}

Task<> SoundsFA18::RunStartup() {
  // On a stand the loops play silently at first, since `UpdateLevels` gives no engine levels until
  // `engineRunning` is set. With a start-up of 20 seconds that is at 19.35, so the loops rise
  // under the sequence's end.
  PlayLoopedSounds();
  co_await Seconds(config->StartupSeconds() - STARTUP_OVERLAP);
  if (stand) stand->engineRunning = true;
}

Task<> SoundsFA18::RunShutdown() {
  co_await Seconds(SHUTDOWN_OVERLAP);
  StopLoopedSounds();
  co_await Seconds(config->ShutdownSeconds() - SHUTDOWN_OVERLAP);
  if (stand) stand->engineRunning = false;
}

void SoundsFA18::PlayLoopedSounds() const {
  for (const auto loop : _loops) loop->Play();
}

void SoundsFA18::StopLoopedSounds() const {
  for (int layer = 0; layer < JetLayer::COUNT; ++layer) {
    // The avionics loop plays on, because `AvionicsLevel` fades it out by itself.
    if (layer != JetLayer::AvionicsCockpit) _loops[layer]->Stop();
  }
}

void SoundsFA18::PlayMusic() const {
  if (musicSource) musicSource->Play();
}

void SoundsFA18::SetCockpitSnd(bool inCockpit) {
  // Nothing happens unless the state changes, so calling this at every fixed update does not
  // restart the transition.
  if (std::exchange(_isCockpitSnd, inCockpit) == inCockpit) return;
  if (const auto snapshot = inCockpit ? snapshotCockpit : snapshotExternal) snapshot->TransitionTo(SNAPSHOT_TIME);
}

void SoundsFA18::FixedUpdate() {
  const Viewpoint view = Viewpoint::Current();
  // The test for an aircraft matters: without it, no aircraft and no selected unit would compare
  // as equal.
  const bool followed = _aircraft && view.selectedUnit == _aircraft;
  // With no camera manager, the state last given to `SetCockpitSnd` stands.
  if (CameraManager::Instance) SetCockpitSnd(followed && view.isInterior);
  UpdateLevels();
  DriveSources(view, followed);
}

void SoundsFA18::UpdateLevels() {
  const JetFlight flight = _aircraft ? JetFlight::Of(*_aircraft) : stand ? stand->flight : JetFlight{};
  _spool.Step(flight.throttle, config->rpmLerpSpeed, Time::Delta());
  JetLevels levels;
  if (_aircraft || (stand && stand->engineRunning)) {
    levels = JetLayerLevels(JetCalculationMode::Default, _spool, flight);
    for (int layer = 0; layer < JetLayer::COUNT; ++layer) {
      if (config->Roles()[layer].group != LayerGroup::Exterior) continue;
      // `_levels` still holds the previous update's values here, so exterior layers ease towards
      // their new level; it is replaced only at the end.
      levels[layer].volume = Lerp(_levels[layer].volume, levels[layer].volume, EXTERIOR_FOLLOW_RATE * Time::Delta());
    }
    // Copied after the loop so that the distant burner, which is not an exterior layer, follows
    // the same eased level as the near one.
    levels[JetLayer::DistantAfterburnerBack] = levels[JetLayer::AfterburnerBack];
  }
  _avionicsTimer += Time::Delta();
  levels[JetLayer::AvionicsCockpit].volume = AvionicsLevel();
  _levels = levels;
}

/// They come up over the last tenth of a start-up, and are gone early in a shut-down.
float SoundsFA18::AvionicsLevel() const {
  // For sequences of 20 seconds, the avionics rise from 18 to 20 after a start, and fall from 0.7
  // to nothing in the first 1.4 of a shut-down. A length of 0 switches them at once.
  const float length = _avionicsOn ? config->StartupSeconds() : config->ShutdownSeconds();
  const float tenths = length > 0 ? 10 * _avionicsTimer / length : INF;
  return Clamp01(_avionicsOn ? tenths - 9 : 0.7f - tenths);
}

void SoundsFA18::DriveSources(const Viewpoint& view, bool followed) const {
  const bool passesBy = _aircraft ? !followed : !stand || stand->freeCamera;
  const float aspect = view.AspectOf(Node());
  float overall = passesBy && !view.isInterior ? JetFlybyGain(Distance(view.position, Position()), aspect) : 1;
  // Muffling replaces the flyby gain and does not multiply it.
  if (_isCockpitSnd) overall = EngineSoundProvider::COCKPIT_MUFFLING;

  for (int layer = 0; layer < JetLayer::COUNT; ++layer) {
    const LayerRole& role = config->Roles()[layer];
    AudioSource& source = *_loops[layer];
    // The floor is needed: `Idle` comes out at 0.7 - 0.7225 at full rpm, just below zero.
    source.volume = Max(_levels[layer].volume * config->Gain(layer), 0);
    source.pitch = _levels[layer].pitch;
    // Reported before direction and distance are applied, since a close flyby alone can multiply
    // the volume by about 4.5.
    ReportTooLoud(layer, source);
    if (role.group != LayerGroup::Cockpit) {
      source.volume *= JetDirectionGain(role.facing, aspect) * overall;
      source.dopplerLevel = JetDopplerLevel(layer, !passesBy);
    }
    IsPaused(layer, followed) ? source.Pause() : source.UnPause();
  }
}

/// A level above full is a slip of the design, which the source cannot play: the designer is told once.
void SoundsFA18::ReportTooLoud(int layer, const AudioSource& source) const {
  if (source.volume <= 1 || !source.clip || _reportedTooLoud.test(layer)) return;
  _reportedTooLoud.set(layer);
  Log::Info("{} volume is {}", source.clip->Name(), source.volume);
}

/// Another's jet makes do with fewer loops.
bool SoundsFA18::IsPaused(int layer, bool followed) const {
  const LayerRole& role = config->Roles()[layer];
  if (role.group == LayerGroup::Cockpit) return !followed || !_isCockpitSnd;
  if (role.group == LayerGroup::Distant && _isCockpitSnd) return true;
  return !followed && (role.facing == LayerFacing::Back || layer == JetLayer::Idle);
}

}  // namespace velkor
