/*
 * Follows a helicopter's engine through its phases and turns flight state into layer levels. Each
 * step first updates the phase and the revolutions, which go on without a slot so that a voice
 * lent later joins at the right point. With a slot it also follows the controls and computes the
 * levels, which the slot then collects through Drive.
 */
#include "game/audio/engines/heli_sound_provider.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/audio/engines/engine_sound_pool.h"
#include "game/audio/hearing.h"
#include "game/core/match_events.h"
#include "game/core/runtime/unit.h"
#include "game/units/rotor/flight_controller.h"
#include "game/units/rotor/helicopter_physics.h"

namespace velkor {
namespace {

const RegisterTypes<HeliSoundProvider> registered;

constexpr float SEQUENCE_SHARE = 0.85f;    ///< of its clip that a start-up or shut-down lasts
constexpr float ROTOR_STOP_SHARE = 0.85f;  ///< of a shut-down after which the rotor is still
constexpr float STARTER_DELAY = 0.3f;      ///< seconds
constexpr float EXTERIOR_FOLLOW_RATE = 3;  ///< per second
constexpr float SHAKING_LOW_PASS = 2000;   ///< Hz
constexpr float KMH_PER_METRE_A_SECOND = 3.6f;

}  // namespace

void HeliSoundProvider::Describe(Fields& fields) { VELKOR_FIELDS(fields, config); }

Ref<EngineSoundPool> HeliSoundProvider::Pool() const { return HeliSoundPool::Instance; }

void HeliSoundProvider::Start() {
  _flightModel = Node().GetComponentInParent<HelicopterPhysics1>();
  if (!config) return;
  // The one-shot sources belong to the aircraft and not to a slot, so a start-up is heard outside
  // even when no voice is lent.
  _oneShotExternal = config->CreateOneShotSource("HeliOneShot_Ext", LayerGroup::Exterior, Node());
  _oneShotCockpit = config->CreateOneShotSource("HeliOneShot_Cpt", LayerGroup::Cockpit, Node());
}

void HeliSoundProvider::Step() {
  if (!_flightModel || !_unit) return;
  CheckEngineStatus();
  CalculateRPM();
  if (!hasSlot) return;
  FollowControls();
  CalculateSoundState();
}

void HeliSoundProvider::CheckEngineStatus() {
  const bool on = _flightModel->engineStatus == EngineStatus::ON;
  const std::optional<bool> wasOn = std::exchange(_engineOn, on);
  // On the first step wasOn is empty, which equals neither true nor false, so the phase gets set
  // below.
  if (wasOn == on) return;
  // One that comes into the match flying, or back to life in a replay, was started long ago.
  if (!wasOn || (on && IsReplaying())) {
    _phase = on ? Phase::Running : Phase::Off;
    return;
  }
  _phase = on ? Phase::Startup : Phase::Shutdown;
  _phaseTime = 0;
  config->PlaySequence(on, LayerGroup::Exterior, *_oneShotExternal);
  // The view flag is refreshed only while there is a slot, so without one it may be out of date.
  if (hasSlot && _isCockpitView) config->PlaySequence(on, LayerGroup::Cockpit, *_oneShotCockpit);
}

void HeliSoundProvider::CalculateRPM() {
  _phaseTime += Time::Delta();
  // With a cockpit clip of 10 s the start-up lasts 8.5 s, and the running loops take over before
  // the clip has ended.
  const float startup = SEQUENCE_SHARE * config->StartupSeconds();
  const float shutdown = SEQUENCE_SHARE * config->ShutdownSeconds();
  if (_phase == Phase::Startup && _phaseTime > startup) _phase = Phase::Running;
  if (_phase == Phase::Shutdown && _phaseTime > shutdown) _phase = Phase::Off;

  const float idle = config->rpmIdle;
  switch (_phase) {
    case Phase::Off: _flight.rpm = _flight.rpmR = 0; break;
    // With a start-up of 8.5 s, at 4.4 s this is (4.4 - 0.3) / (8.5 - 0.3) = 0.5, half of idle.
    case Phase::Startup: _flight.rpm = _flight.rpmR = idle * InverseLerp(STARTER_DELAY, startup, _phaseTime); break;
    case Phase::Running:
      Wander();
      _flight.rpm = Lerp(idle, 1, _engineWander);
      _flight.rpmR = Lerp(idle, 1, _rotorWander);
      break;
    case Phase::Shutdown:
      // The bounds are reversed to count down from idle to 0. For a 10 s clip the engine gets
      // there at 8.5 s and the rotor earlier, at 7.225 s.
      _flight.rpm = idle * InverseLerp(shutdown, 0, _phaseTime);
      _flight.rpmR = idle * InverseLerp(ROTOR_STOP_SHARE * shutdown, 0, _phaseTime);
      break;
  }
}

void HeliSoundProvider::Wander() {
  const float reach = config->randomRpmInterval;
  // The chance grows with the steps since the last change. At a frequency of 1 no new target comes
  // before the count passes 80, and one is certain once it is past 400.
  if (reach > 0 && SoundRandom().Range(80, 400) < config->randomRpmFrequency * _stepsSinceWander++) {
    _wanderTarget = SoundRandom().Range(-reach, reach);
    _stepsSinceWander = 0;
  }
  // Engine and rotor chase the same target at their own rates, so they drift apart a little. A
  // negative target ends at 0 here, which is plain idle.
  _engineWander = Clamp01(config->rpmRatio.Follow(_engineWander, _wanderTarget, Time::Delta()));
  _rotorWander = Clamp01(config->rotorRatio.Follow(_rotorWander, _wanderTarget, Time::Delta()));
}

void HeliSoundProvider::FollowControls() {
  const float dt = Time::Delta();
  // With the engine off the controls count as neutral, and the values below ease back.
  // CheckEngineStatus has set _engineOn earlier in the step, so it can be read here.
  const auto inputs = *_engineOn ? _flightModel->inputs : nullptr;
  // Full yaw alone gives 1.3 * 0.4 = 0.52; with full opposite roll it would be 1.3 and is held at
  // 1.
  const float tailLoad = inputs ? Clamp(1.3f * (0.4f * inputs->yawInput - 0.6f * inputs->rollInput), -1, 1) : 0;
  const Vec3 velocity = _unit->Velocity();
  // This is vertical acceleration, so a steady climb gives 0. Gaining 0.01 m/s in a step of 0.02 s
  // gives 0.5.
  const float climbing = Clamp01((velocity.y - std::exchange(_prevVelocityY, velocity.y)) / dt);
  _flight.yaw = config->yawRatio.Follow(_flight.yaw, tailLoad, dt);
  _flight.lift = config->liftRatio.Follow(_flight.lift, inputs ? inputs->liftInput : 0, dt);
  _flight.thrust = config->thrustRatio.Follow(_flight.thrust, climbing, dt);
  // maxSpeed is in km/h: 50 m/s is 180, which is 0.6 of a maximum of 300.
  _flight.speed = InverseLerp(0, config->maxSpeed, velocity.Length() * KMH_PER_METRE_A_SECOND);
}

void HeliSoundProvider::CalculateSoundState() {
  const Viewpoint view = Viewpoint::Current();
  _isSelected = view.Follows(_unit);
  _isCockpitView = _isSelected && view.type == GameCameraType::UNIT_FPS_POV;
  const float aspect = view.AspectOf(Node());
  _overallGain = _isSelected ? 1 : HeliFlybyGain(distanceToCamera, aspect, _flight.speed, config->volFlybyNorm);

  const float doppler = _isSelected ? 1 : HeliDopplerPitch(aspect, _flight.speed);
  HeliLevels levels = _phase == Phase::Off ? HeliLevels{} : HeliLayerLevels(_flight, doppler);
  for (int layer = 0; layer < HeliLayer::COUNT; ++layer) {
    if (config->Roles()[layer].group != LayerGroup::Exterior) continue;
    // Only exterior volumes are eased; pitches and the other layers change at once. At 0.02 s a
    // step closes 0.06 of the gap to the new level, so _levels must keep the old values until the
    // loop is done.
    levels[layer].volume = Lerp(_levels[layer].volume, levels[layer].volume, EXTERIOR_FOLLOW_RATE * Time::Delta());
  }
  _levels = levels;
}

void HeliSoundProvider::Drive(int layer, AudioSource& source) const {
  source.volume = _levels[layer].volume * config->Gain(layer) * _overallGain;
  source.pitch = _levels[layer].pitch;
  source.dopplerLevel = 0;  // it is in the pitch already
  if (layer == HeliLayer::ShakingCpt) source.lowPass = SHAKING_LOW_PASS;
}

}  // namespace velkor
