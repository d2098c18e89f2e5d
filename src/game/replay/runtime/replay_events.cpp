/*
 * Plays brief events by spawning effects, sounds and thrown bodies, and turns them into saved
 * records and back. ToSaved replaces assets by their names and scene positions by rounded absolute
 * ones. Execute for a SavedEvent looks the names up again, moves the position into the present
 * scene and hands over to the same overloads that take the live events. What assetA and assetB
 * hold depends on the event's type, so ToSaved and that switch must agree.
 */
#include "game/replay/runtime/replay_events.h"

#include "engine/physics/rigidbody.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/weapons/effects/sound_set.h"

namespace velkor {
namespace {

constexpr float BURST_SHAKE = 0.15f;
constexpr float BLAST_SHAKE = 0.4f;

std::string NameOf(auto asset) { return asset ? asset->Name() : std::string(); }

/// There are thousands of events in a file, and digits beyond these show nothing.
Vec3 Rounded(Vec3 value, float steps) {
  // The second argument is the number of steps in one unit: with 100, 12.3456 becomes 1235 / 100,
  // which is 12.35.
  return Vec3{Round(value.x * steps), Round(value.y * steps), Round(value.z * steps)} / steps;
}

SavedEvent EventAt(SavedEventType type, const Pose& pose, std::string assetA) {
  const Vec3 angles = Rounded(pose.rotation.EulerAngles(), 1);
  // Angles are rounded to whole degrees before fmod, so 359.7 becomes 360 and then 0 instead of
  // staying at 360.
  return {.type = type,
          .position = Rounded(FloatingOrigin::ToAbsolute(pose.position), 100),
          .rotation = {std::fmod(angles.x, 360.0f), std::fmod(angles.y, 360.0f), std::fmod(angles.z, 360.0f)},
          .assetA = std::move(assetA)};
}

Ref<SoundSet> FindSoundSet(std::string_view name) {
  // The folders are tried in this order, so a set in the first hides one of the same name in the
  // second.
  for (const std::string_view folder : {"sounds", "weapons"}) {
    if (const auto sounds = GameAssetCatalog::FindAsset<SoundSet>(folder, name)) return sounds;
  }
  return {};
}

Ref<SceneObject> FindTemplate(std::initializer_list<std::string_view> folders, std::string_view name) {
  for (const std::string_view folder : folders) {
    const std::string_view path = GameAssetCatalog::FindPath(folder, ".template.json", name);
    // A folder without the name is passed over, and the result is null only when none of them has
    // it.
    if (!path.empty()) return Assets::LoadTemplate(path);
  }
  return {};
}

Ref<SceneObject> FindEffect(std::string_view name) { return FindTemplate({"effects", "weapons"}, name); }

/// The body that was thrown, not the effect whose look it borrows and whose name it shares.
Ref<SceneObject> FindDecoy(std::string_view name) {
  const auto prefab = FindTemplate({"weapons"}, name);
  return prefab && prefab->GetComponent<Rigidbody>() ? prefab : nullptr;
}

}  // namespace

void Execute(const ImpactEvent& hit) {
  MyPoolManager::Spawn(hit.effect, hit.pose.position, hit.pose.rotation);
  PlaySoundSet(hit.sounds, hit.pose.position, {});
  if (hit.isExplosion) MatchEvents::Get().explosionFelt(hit.pose.position, BURST_SHAKE);
}

void Execute(const FlareEvent& flare) {
  const auto prefab = flare.flare ? flare.flare->GetComponent<Rigidbody>() : nullptr;
  const auto body = MyPoolManager::SpawnRigidbody(prefab, flare.pose.position, flare.pose.rotation);
  // Velocity is set on the spawned body, and nothing is thrown if no body came of it.
  if (body) body->SetVelocity(flare.velocity);
}

void Execute(const BlastEvent& blast) {
  MyPoolManager::Spawn(blast.explosionEffect, blast.position);
  MyPoolManager::Spawn(blast.lightningEffect, blast.position);
  MatchEvents::Get().explosionFelt(blast.position, BLAST_SHAKE);
}

SavedEvent ToSaved(const ImpactEvent& hit) {
  SavedEvent event = EventAt(SavedEventType::ProjectileHit, hit.pose, NameOf(hit.effect));
  event.assetB = NameOf(hit.sounds);
  event.isExplosion = hit.isExplosion;
  return event;
}

SavedEvent ToSaved(const FlareEvent& flare) {
  SavedEvent event = EventAt(SavedEventType::Flare, flare.pose, NameOf(flare.flare));
  // Velocity is kept to tenths. Unlike a position it needs no conversion to absolute coordinates,
  // because moving the origin does not change it.
  event.velocity = Rounded(flare.velocity, 10);
  return event;
}

SavedEvent ToSaved(const BlastEvent& blast) {
  // A blast has no rotation, so an empty one is saved and Execute leaves it unused.
  SavedEvent event = EventAt(SavedEventType::BombExplode, {blast.position, {}}, NameOf(blast.explosionEffect));
  event.assetB = NameOf(blast.lightningEffect);
  return event;
}

// A flare is nothing but its body, so it cannot be shown without one. Hits and blasts do not
// depend on their assets in this way: a blast is still felt when no effect is found.
bool CanExecute(const SavedEvent& event) { return event.type != SavedEventType::Flare || FindDecoy(event.assetA); }

void Execute(const SavedEvent& event) {
  // Converted when the event is played, since the origin may stand elsewhere than when it was
  // saved.
  const Pose pose{FloatingOrigin::ToScene(event.position), Quat::Euler(event.rotation)};
  switch (event.type) {
    case SavedEventType::ProjectileHit:
      return Execute(ImpactEvent{pose, FindEffect(event.assetA), FindSoundSet(event.assetB), event.isExplosion});
    case SavedEventType::Flare: return Execute(FlareEvent{FindDecoy(event.assetA), pose, event.velocity});
    case SavedEventType::BombExplode:
      return Execute(BlastEvent{pose.position, FindEffect(event.assetA), FindEffect(event.assetB)});
  }
}

Ref<SceneObject> FindReplayTemplate(std::string_view name) { return FindTemplate({"units", "weapons"}, name); }
Ref<SceneObject> FindPropTemplate(std::string_view name) { return FindTemplate({"scenery"}, name); }

std::string TemplateNameOf(const SceneObject& copy) {
  // The template's name is preferred because a copy can carry a name of its own, which would not
  // lead back to the template.
  return copy.SourceTemplate() ? copy.SourceTemplate()->Name() : copy.Name();
}

}  // namespace velkor
