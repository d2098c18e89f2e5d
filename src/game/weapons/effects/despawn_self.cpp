/*
 * Times a pooled effect from the moment it is enabled: first its particles and trail stop
 * emitting, then the object goes back to its pool. Awake gathers the particle systems once,
 * OnEnable resets the clock and replays them for every reuse, and Update compares the clock with
 * both times. OnEnable and OnDisable also keep a shared list of the enabled instances.
 */
#include "game/weapons/effects/despawn_self.h"

#include "engine/render/effects/particle_system.h"
#include "engine/render/effects/trail_renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/core/runtime/my_pool_manager.h"

namespace velkor {
namespace {

const RegisterTypes<DespawnSelf> registered;

WorldLocal<std::vector<Ref<DespawnSelf>>> activeInstances;

}  // namespace

void DespawnSelf::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, time, timeStopParticle, particleSystem, trailRenderer);
}

const std::vector<Ref<DespawnSelf>>& DespawnSelf::ActiveInstances() { return *activeInstances; }

void DespawnSelf::Awake() {
  _particles = (particleSystem ? particleSystem->Node() : Node()).GetComponentsInChildren<ParticleSystem>();
}

void DespawnSelf::OnEnable() {
  // A pooled object keeps its state between uses, so a trail that StopEmitting switched off has to
  // be switched on again. This must come before the flag is reset below.
  if (_hasStoppedParticle && trailRenderer) trailRenderer->emitting = true;
  _elapsedTime = 0;
  _hasStoppedParticle = false;
  activeInstances->push_back(this);
  for (const auto particles : _particles) {
    if (!particles || particles->playOnEnable) continue;  // those restart by themselves
    particles->Stop(StopMode::Clear, Reach::SelfOnly);
    particles->Play(Reach::SelfOnly);
  }
}

void DespawnSelf::OnDisable() { std::erase(*activeInstances, Ref(this)); }

void DespawnSelf::Update() {
  _elapsedTime += Time::Delta();
  if (!_hasStoppedParticle && timeStopParticle != 0 && _elapsedTime >= timeStopParticle) StopEmitting();
  if (_elapsedTime >= time) MyPoolManager::Despawn(Node());
}

void DespawnSelf::StopEmitting() {
  _hasStoppedParticle = true;
  for (const auto particles : _particles) {
    if (particles) particles->Stop(StopMode::LetFade, Reach::SelfOnly);
  }
  if (trailRenderer) trailRenderer->emitting = false;
}

}  // namespace velkor
