/*
 * Turns contacts with an exploded charge into a configured sequence of object switches, a parent
 * swap and messages. OnTriggerEnter drops repeats of the last burst, HitExplosion may log and
 * checks isActive, and Run does the work. The last two are public and skip the repeat filter when
 * called directly.
 */
#include "game/weapons/missiles/detect_explosion.h"

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/guns/explosive.h"

namespace velkor {
namespace {
const RegisterTypes<DetectExplosion> registered;
}  // namespace

void DetectExplosion::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, parent, isActive, displayConsoleMsg, disableObjs, enableObjs, toggleObjs, swapParents, sendMsg,
                stringMsg, argument, sendMsgTargets);
}

void DetectExplosion::Awake() {
  if (!parent) parent = Node().GetComponentInParent<IUnit>();
}

/// A blast comes once for each collider that it reaches, and perhaps again from the physics step.
void DetectExplosion::OnTriggerEnter(Collider& other) {
  const auto charge = other.GetComponent<Explosive>();
  // The exchange stores the new position and returns the old one, so a second collider touched by
  // the same burst compares equal and is ignored. The first burst meets an empty optional and
  // passes.
  if (charge && charge->hasExploded && std::exchange(_lastBurst, charge->burstPosition) != charge->burstPosition)
    HitExplosion();
}

void DetectExplosion::HitExplosion() {
  if (displayConsoleMsg) Log::Info("Explosion Hit Object: {}", Name());
  if (isActive) Run();
}

void DetectExplosion::Run() {
  const Ref<SceneObject> self = Node();
  for (const auto object : disableObjs) {
    // The object itself is left to the end of Run, so that the steps between come before it goes
    // off.
    if (object && object != self) object->SetActive(false);
  }
  for (const auto object : enableObjs) {
    if (object) object->SetActive(true);
  }
  for (const auto object : toggleObjs) {
    if (object) object->SetActive(!object->IsActiveSelf());
  }
  // Once swapped, swapParents is already the parent, and a second pass would make it its own
  // parent.
  if (swapParents && swapParents != self->Parent()) {
    swapParents->SetParent(self->Parent());
    self->SetParent(swapParents);
  }
  for (const auto receiver : sendMsgTargets) {
    if (sendMsg && receiver) receiver->SendMessage(argument.empty() ? stringMsg : stringMsg + " " + argument);
  }
  if (std::ranges::count(disableObjs, self)) self->SetActive(false);
}

}  // namespace velkor
