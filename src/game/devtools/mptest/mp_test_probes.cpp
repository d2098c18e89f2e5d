/*
 * Logs the destruction of the player's object and the contacts of watched units. Driver code
 * attaches a probe and sets its driver reference; from then on the engine's callbacks do the work,
 * and they write nothing when that reference is empty. Contacts of the local unit also leave a
 * count and the name of the last root touched in the driver, which the ramming run reads to decide
 * when to stop. Contacts of bots go to the log alone.
 */
#include "game/devtools/mptest/mp_test_probes.h"

#include <fmt/format.h>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/render/camera.h"
#include "engine/scene/register.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/velkor.h"
#include "game/devtools/mptest/mp_test_support.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<MpTestDriver::PlayerDeathProbe, MpTestDriver::UnitCollisionProbe, MpTestDriver::BotCollisionProbe>
    registered;

/// "collider=... root=... relVel=... impulse=..." of a contact.
std::string ContactText(const Collision& collision) {
  // A contact may come without a collider; both names then print as "?", while the speed and the
  // impulse are still given.
  const Ref<SceneObject> root = collision.collider ? collision.collider->Node().Root() : Ref<SceneObject>();
  return fmt::format("collider={} root={} relVel={:.1f} impulse={:.0f}",
                     collision.collider ? collision.collider->Node().Name() : "?", root ? root->Name() : "?",
                     collision.relativeVelocity.Length(), collision.impulse.Length());
}

}  // namespace

using namespace mptest;

// Inactive objects are searched too, so a player that is switched off still gets its probe. Each
// call adds another probe, and with two of them one destruction would be logged twice.
void MpTestDriver::AttachPlayerProbe() {
  const Ref<Player> player = FindComponent<Player>(Search::IncludeInactive);
  if (!player) {
    Log("PROBE: no Player object to watch");
    return;
  }
  player->Node().AddComponent<PlayerDeathProbe>()->driver = this;
  Log("PROBE attached to " + player->Node().Name());
}

void MpTestDriver::PlayerDeathProbe::OnDestroy() {
  if (!driver) return;
  // The engine keeps no call stack of its own: the line names the place of the destruction instead.
  driver->Log(fmt::format("PLAYER_DESTROYED stack:\n  destroyed with its object, state={}", GameStateName()));
  std::string scenes;
  for (const Ref<Scene>& scene : Scenes::Loaded()) {
    if (scene) scenes += scene->Name() + " ";
  }
  driver->Log("SCENES_AT_DEATH " + scenes);
  // Inactive objects count as well, so a second copy that is merely switched off still shows up in
  // the numbers.
  const int velkors = static_cast<int>(FindComponents<Velkor>(Search::IncludeInactive).size());
  int mainCameras = 0;
  for (const Ref<Camera>& camera : FindComponents<Camera>(Search::IncludeInactive)) {
    if (camera && camera->Node().Name() == "Main Camera") ++mainCameras;
  }
  // The parent tells what the player went down with. parentIsPreview compares the objects
  // themselves, not their names, and holds only when the player hung directly under the preview
  // unit's node.
  const Ref<SceneObject> parent = Node().Parent();
  const Ref<Scene> scene = parent ? parent->GetScene() : Ref<Scene>();
  std::string preview = "n/a";
  if (SpawnManager::Instance) {
    const Ref<IUnit> unit = SpawnManager::Instance->PreviewUnit();
    preview = fmt::format("previewUnit={} parentIsPreview={}", unit ? unit->Node().Name() : "null",
                          TrueFalse(parent && unit && parent.Get() == &unit->Node()));
  }
  driver->Log(
      fmt::format("DEATH_DIAG velkorCount={} mainCameraCount={} myParent={} parentScene={} parentInactive={} {}",
                  velkors, mainCameras, parent ? parent->Name() : "root", scene ? scene->Name() : "n/a",
                  TrueFalse(parent && !parent->IsActive()), preview));
}

// The count rises before the line is written, so the first contact after a reset is #1. Without a
// collider the root's name becomes empty, which cannot match the prefix that ends the ramming run.
void MpTestDriver::UnitCollisionProbe::OnContactEnter(const Collision& collision) {
  if (!driver) return;
  ++driver->collisionCount;
  const Ref<SceneObject> root = collision.collider ? collision.collider->Node().Root() : Ref<SceneObject>();
  driver->lastCollisionRoot = root ? root->Name() : "";
  driver->Log(fmt::format("COLLISION #{} {}", driver->collisionCount, ContactText(collision)));
}

void MpTestDriver::BotCollisionProbe::OnContactEnter(const Collision& collision) {
  if (driver) driver->Log(fmt::format("BOT_COLLISION {} {}", label, ContactText(collision)));
}

}  // namespace velkor
