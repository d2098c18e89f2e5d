/*
 * Ranks the registered providers by distance to the camera at intervals and gives the nearest ones
 * a voice. A hand-over swaps the two slots of a pair: the old voice goes on in fadingOut while the
 * new provider starts from silence in active. Each physics step then moves both fades, and
 * LateUpdate puts the slots where their aircraft are.
 */
#include "game/audio/engines/engine_sound_pool.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/audio/engines/engine_sound_provider.h"
#include "game/audio/hearing.h"
#include "game/hud/camera/camera_manager.h"

namespace velkor {
namespace {
const RegisterTypes<JetSoundPool, HeliSoundPool> registered;
}  // namespace

void EngineSoundPool::Describe(Fields& fields) { VELKOR_FIELDS(fields, distanceUpdateInterval, fadeTime); }

void EngineSoundPool::Validate() const {
  // FixedUpdate divides by it to get the share of a fade in one step.
  if (fadeTime <= 0) throw FieldError("fadeTime", "must be above 0");
}

void EngineSoundPool::InitializeSlots(std::string_view name) {
  const auto create = [&](int index) {
    return EngineSoundSlot(SceneObject::Create(fmt::format("{}_{}", name, index), Node()));
  };
  // With two pairs, the first gets slots 0 and 2, the second 1 and 3.
  for (int i = 0; i < PAIR_COUNT; ++i) _pairs[i] = {create(i), create(i + PAIR_COUNT)};
}

void EngineSoundPool::Start() {
  if (const auto cameras = CameraManager::Instance) {
    Listen(cameras->onCameraTargetChanged, &EngineSoundPool::OnCameraTargetChanged);
  }
}

void EngineSoundPool::Register(Ref<EngineSoundProvider> provider) {
  // A slot reads the provider's config as soon as it plays, so one without a config stays out. A
  // duplicate would take two places in the ranking.
  if (!provider->Config() || std::ranges::count(_registeredProviders, provider) > 0) return;
  _registeredProviders.push_back(provider);
}

void EngineSoundPool::Unregister(Ref<EngineSoundProvider> provider) {
  std::erase(_registeredProviders, provider);
  provider->hasSlot = false;
  // Both slots are cut at once, with no fade. A provider can still be fading out in one pair while
  // it plays in another, so the search doesn't stop at the first match.
  for (Pair& pair : _pairs) {
    if (pair.active.Provider() == provider) pair.active.Release();
    if (pair.fadingOut.Provider() == provider) pair.fadingOut.Release();
  }
}

int EngineSoundPool::GetActiveSlotCount() const {
  return static_cast<int>(std::ranges::count_if(_pairs, [](const Pair& pair) { return !!pair.active.Provider(); }));
}

void EngineSoundPool::FixedUpdate() {
  _distanceUpdateTimer += Time::Delta();
  if (_distanceUpdateTimer >= distanceUpdateInterval) {
    _distanceUpdateTimer = 0;
    AssignSlots(RankNearest());
  }
  // With a physics step of 0.02 s and a fade of 0.4 s this is 0.05, so a fade takes twenty steps.
  const float step = Time::Delta() / fadeTime;
  for (Pair& pair : _pairs) {
    pair.active.Step(step);
    pair.fadingOut.Step(-step);
  }
}

void EngineSoundPool::LateUpdate() {
  for (const Pair& pair : _pairs) {
    pair.active.Follow();
    pair.fadingOut.Follow();
  }
}

std::span<const Ref<EngineSoundProvider>> EngineSoundPool::RankNearest() {
  const Vec3 camera = Viewpoint::Current().position;
  // Destroyed providers must go before their positions are read below, and so that no null reaches
  // the ranking, where it would match an empty slot.
  std::erase_if(_registeredProviders, [](auto provider) { return !provider; });
  for (const auto provider : _registeredProviders) provider->distanceToCamera = Distance(camera, provider->Position());
  _sortedProviders = _registeredProviders;
  // Bounded by the list's size, as fewer providers than pairs may be registered. Only the part
  // before this end gets sorted.
  const auto end = _sortedProviders.begin() + std::min<std::ptrdiff_t>(PAIR_COUNT, std::ssize(_sortedProviders));
  std::ranges::partial_sort(_sortedProviders, end, {}, [](auto provider) { return provider->distanceToCamera; });
  return {_sortedProviders.begin(), end};
}

/// A voice keeps its pair while it is among the nearest, and a pair in the middle of a crossfade is left alone.
void EngineSoundPool::AssignSlots(std::span<const Ref<EngineSoundProvider>> nearest) {
  const auto isFree = [&](const Pair& pair) {
    return !pair.IsCrossfading() && std::ranges::count(nearest, pair.active.Provider()) == 0;
  };
  for (const auto provider : nearest) {
    // Searched anew for each provider, because the pair taken by the one before is no longer free.
    // When none is free, the provider waits for the next ranking.
    const auto pair = std::ranges::find_if(_pairs, isFree);
    if (Plays(provider) || pair == _pairs.end()) continue;
    std::swap(pair->active, pair->fadingOut);
    pair->active.Play(provider);
  }
  // Only active slots count. A helicopter that is fading out therefore stops updating its levels
  // and is heard with the last ones.
  for (const auto provider : _registeredProviders) provider->hasSlot = Plays(provider);
}

bool EngineSoundPool::Plays(Ref<EngineSoundProvider> provider) const {
  return std::ranges::any_of(_pairs, [&](const Pair& pair) { return pair.active.Provider() == provider; });
}

void JetSoundPool::Awake() {
  // A second pool destroys its own object before it makes any slots, so Instance stays with the
  // first.
  if (Instance) return Destroy(Node());
  Instance = this;
  InitializeSlots("JetSoundSlot");
}

void HeliSoundPool::Awake() {
  if (Instance) return Destroy(Node());
  Instance = this;
  InitializeSlots("HeliSoundSlot");
}

}  // namespace velkor
