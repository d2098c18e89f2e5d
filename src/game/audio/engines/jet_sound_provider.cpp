/*
 * Turns a jet's flight and the camera's place into a volume and pitch for the sound layers. While
 * a slot is held, `Step` refreshes the shared `_state`: the view, the smoothed engine, then the
 * levels. `Drive` only reads that state and writes it to the source it is given, so what is played
 * is as fresh as the last `Step`.
 */
#include "game/audio/engines/jet_sound_provider.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/audio/engines/engine_sound_pool.h"
#include "game/audio/hearing.h"
#include "game/units/air/aircraft_kel.h"

namespace velkor {
namespace {

const RegisterTypes<JetSoundProvider> registered;

constexpr float AVIONICS_WARM_UP = 9;  ///< seconds

}  // namespace

void JetSoundProvider::Describe(Fields& fields) { VELKOR_FIELDS(fields, config); }

Ref<EngineSoundPool> JetSoundProvider::Pool() const { return JetSoundPool::Instance; }

void JetSoundProvider::Step() {
  if (!hasSlot) return;
  UpdateView();
  const auto aircraft = _unit.As<AircraftKel>();
  const JetFlight flight = aircraft ? JetFlight::Of(*aircraft) : JetFlight{};
  // One that is first heard in flight has been running all along; one that is heard again picks up where it was left.
  if (!std::exchange(_everHeard, true)) _state.spool.Settle(flight.throttle);
  _state.spool.Step(flight.throttle, config->rpmLerpSpeed, Time::Delta());
  _state.levels = JetLayerLevels(config->calculationMode, _state.spool, flight);
  _avionicsTimer += Time::Delta();
  // `JetLayerLevels` has just replaced the whole array and leaves this layer silent, so it has to
  // be filled in afterwards.
  _state.levels[JetLayer::AvionicsCockpit].volume = AvionicsLevel();
}

void JetSoundProvider::UpdateView() {
  const Viewpoint view = Viewpoint::Current();
  _isSelected = view.Follows(_unit);
  _isCockpitView = _isSelected && view.isInterior;
  _state.aspect = view.AspectOf(Node());
  _state.flybyVolumeMultiplier =
      _isSelected || view.isInterior ? 1 : JetFlybyGain(Distance(view.position, Position()), _state.aspect);
  _state.dirOverallMultiplier = _isCockpitView ? COCKPIT_MUFFLING : _state.flybyVolumeMultiplier;
}

void JetSoundProvider::SwitchAvionics(bool on) {
  _avionicsOn = on;
  _avionicsTimer = 0;
}

// Switched on, they stay silent for 9 seconds and reach full at 10. Switched off, they fade from 1
// within a second for A10, else from 0.7 within 0.7 seconds. The timer's initial INF gives full
// volume at once.
float JetSoundProvider::AvionicsLevel() const {
  const float fadeOut = config->calculationMode == JetCalculationMode::A10 ? 1 : 0.7f;
  return Clamp01(_avionicsOn ? _avionicsTimer - AVIONICS_WARM_UP : fadeOut - _avionicsTimer);
}

void JetSoundProvider::Drive(int layer, AudioSource& source) const {
  const LayerRole& role = config->Roles()[layer];
  source.volume = _state.levels[layer].volume * config->Gain(layer) * MASTER_VOLUME;
  source.pitch = _state.levels[layer].pitch;
  // Cockpit layers skip the direction and overall factors, and their source's Doppler setting is
  // left as it was.
  if (role.group == LayerGroup::Cockpit) return;
  source.volume *= JetDirectionGain(role.facing, _state.aspect) * _state.dirOverallMultiplier;
  source.dopplerLevel = JetDopplerLevel(layer, _isSelected);
}

}  // namespace velkor
