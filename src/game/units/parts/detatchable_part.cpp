/*
 * Breaks pieces off an aircraft and can put them back for a replay. `Awake` records where each
 * piece of a `SimpleDetatchablePart` sits, `Detatch` throws them off once with smoke and a payload
 * left on the airframe, and `ResetForReplay` uses the records to undo that. `DetatchablePart` is
 * the plainer kind: it comes loose under an impulse and keeps no record.
 */
#include "game/units/parts/detatchable_part.h"

#include "engine/base/random.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/weapons/effects/despawn_self.h"

namespace velkor {
namespace {

const RegisterTypes<SimpleDetatchablePart, DetatchablePart> registered;

constexpr float PAYLOAD_MASS = 100;  // kg
constexpr float PAYLOAD_DAMPING = 1;
constexpr float AILERON_PULL_MIN = 5000;  // N
constexpr float AILERON_PULL_MAX = 20000;
constexpr float DEBRIS_DAMPING = 0.1f;
constexpr float SMOKE_LINGER = 10;  // seconds after its last puff

// Without a stage the piece ends up with no parent at all, which still frees it from the airframe.
void MoveToStage(SceneObject& piece) { piece.SetParent(Stage::Instance ? &Stage::Instance->Node() : nullptr); }

Rigidbody& Loosen(SceneObject& piece, Vec3 velocity) {
  MoveToStage(piece);
  Rigidbody& body = *piece.GetOrAddComponent<Rigidbody>();
  body.SetVelocity(velocity);
  return body;
}

void SendTumbling(SceneObject& piece, Vec3 velocity) {
  Rigidbody& body = Loosen(piece, velocity);
  body.SetInterpolate(true);
  body.SetLinearDamping(DEBRIS_DAMPING);
  const Vec3 axis = Random().OnUnitSphere();
  // A velocity change disregards mass, so light and heavy pieces are set spinning alike.
  body.AddTorque(axis * static_cast<float>(Random().RangeInt(10, 15)), ForceMode::VelocityChange);
}

}  // namespace

void SimpleDetatchablePart::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, parent, attatchedPartsButSeperated, bigFire, smokePoint, partType);
}

Ref<SimpleDetatchablePart> SimpleDetatchablePart::Nearest(std::span<const Ref<SimpleDetatchablePart>> parts,
                                                          Vec3 point) {
  const auto nearest = std::ranges::min_element(parts, {}, [&](Ref<SimpleDetatchablePart> part) {
    // A null entry counts as infinitely far, so it is chosen only if the list holds nothing else,
    // and the result is then null.
    return part ? DistanceSquared(part->Position(), point) : INF;
  });
  return nearest == parts.end() ? nullptr : *nearest;
}

void SimpleDetatchablePart::Awake() {
  if (!parent) parent = Node().GetComponentInParent<IUnit>();
  if (!smokePoint) smokePoint = Node();
  // Parent and local pose must be taken before the first `Detatch`, which moves the pieces to the
  // stage.
  const auto remember = [this](Ref<SceneObject> piece) {
    if (piece) _places.push_back({piece, piece->Parent(), {piece->LocalPosition(), piece->LocalRotation()}});
  };
  remember(Node());
  std::ranges::for_each(attatchedPartsButSeperated, remember);
}

void SimpleDetatchablePart::Detatch(Vec3 velocity) {
  // Further calls do nothing until `ResetForReplay` clears the flag.
  if (std::exchange(_detached, true)) return;
  // Comes first, while the part still sits on the airframe, whose pose and speed at that place the
  // payload takes over.
  LeavePayload();
  SendTumbling(Node(), velocity);
  _smoke = SpawnSmoke(bigFire);
  if (const Ref<DespawnSelf> timer = _smoke ? _smoke->GetComponent<DespawnSelf>() : nullptr) {
    timer->timeStopParticle = Random().Range(3, 5);
    // Leaves the last puffs time to fade: if the particles stop after 4 s, the time is set to 14
    // s.
    timer->time = timer->timeStopParticle + SMOKE_LINGER;
  }
  MatchEvents::Get().partDetached(*this, velocity);

  for (const auto piece : attatchedPartsButSeperated) {
    if (!piece) continue;
    // A piece that already has a body keeps its own motion and only changes parent.
    if (piece->GetComponent<Rigidbody>()) {
      MoveToStage(*piece);
    } else {
      SendTumbling(*piece, velocity);
      SpawnSmoke(/*fire=*/false);
    }
  }
}

void SimpleDetatchablePart::LeavePayload() {
  // With no airframe body to hang on there is no payload, but the part still breaks off.
  if (!parent || !parent->rigidbody) return;
  _payloadObject = SceneObject::Create(Name() + "_Payload", parent->Node());
  _payloadObject->SetPose(Node().GetPose());
  Rigidbody& body = *_payloadObject->AddComponent<Rigidbody>();
  body.SetMass(PAYLOAD_MASS);
  body.SetLinearDamping(PAYLOAD_DAMPING);
  // Without gravity it loads the airframe through its inertia and damping, not its weight.
  body.SetUseGravity(false);
  // Matching the airframe's speed at this point spares the joint a jerk when it connects.
  body.SetVelocity(parent->GetPointVelocity(Position()));
  _payloadObject->AddComponent<FixedJoint>()->SetConnectedBody(parent->rigidbody);
  if (partType == DetachablePartType::Aileron) {
    // The force is in the payload's own axes, so it turns with the airframe. At 5000 N, 4 m out
    // from the roll axis, it gives a moment of 20000 Nm.
    _payloadObject->AddComponent<ConstantForce>()->localForce =
        Vec3::DOWN * Random().Range(AILERON_PULL_MIN, AILERON_PULL_MAX);
  }
}

Ref<SceneObject> SimpleDetatchablePart::SpawnSmoke(bool fire) const {
  const auto pools = MyPoolManager::Instance;
  if (!pools || !smokePoint) return {};
  const Pools& effects = fire ? pools->aircraftOnFireEffects : pools->aircraftDebrisEffects;
  return MyPoolManager::Spawn(effects.GetRandom(), smokePoint->Position(), {}, smokePoint);
}

void SimpleDetatchablePart::ResetForReplay() {
  // A smoke that has run out may be somebody else's by now.
  if (const auto smoke = std::exchange(_smoke, {}); smoke && smoke->Parent() == smokePoint)
    MyPoolManager::Despawn(smoke);
  DestroyImmediate(std::exchange(_payloadObject, {}));
  for (const auto& [piece, home, local] : _places) {
    if (!piece || !home) continue;
    // The body goes before the pose is written, so that physics no longer moves the piece.
    DestroyImmediate(piece->GetComponent<Rigidbody>());
    // The stored pose is relative to this parent, so the parent has to be set first.
    piece->SetParent(home);
    piece->SetLocalPosition(local.position);
    piece->SetLocalRotation(local.rotation);
  }
  _detached = false;
}

void DetatchablePart::Describe(Fields& fields) { VELKOR_FIELDS(fields, attatchedPartButSeperated); }

void DetatchablePart::Detatch(Vec3 velocity, Vec3 hitPoint, Vec3 impulse) {
  // The velocity is set before the impulse is added, as setting it afterwards would wipe the
  // impulse out. The default impulse of zero adds nothing.
  Loosen(Node(), velocity).AddForceAtPoint(impulse, hitPoint, ForceMode::Impulse);
  if (attatchedPartButSeperated) Loosen(*attatchedPartButSeperated, velocity);
}

}  // namespace velkor
