/*
 * Runs scene behaviours that are set up through fields: switching lists of objects and sending
 * them messages, turning towards a target, moving one object to another, and keeping groups of
 * objects shown or hidden together. DisableEvent and MoveObject share ObjectActions for the
 * switching. MoveObject and MoveFuObject share Step, which may end in Run once the move is
 * complete.
 */
#include "game/hud/scenery/object_actions.h"

#include "engine/base/log.h"
#include "engine/scene/clock.h"
#include "engine/scene/object_lists.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<DisableEvent, LookAt, MoveObject, MoveFuObject, SynchStatus> registered;

void Send(const std::vector<Ref<SceneObject>>& targets, std::string_view message) {
  for (const auto target : targets) {
    if (target) target->SendMessage(message);
  }
}

}  // namespace

void ObjectActions::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, disableObjs, enableObjs, toggleObjs, triggerTargets, sendMsgTargets, stringMsg);
}

// The order decides what happens to an object in several lists: one in both disableObjs and
// enableObjs ends up active, and a toggle flips the state that those two lists left.
void ObjectActions::Run(const SceneObject& spared) const {
  for (const auto object : disableObjs) {
    if (object && object != &spared) object->SetActive(false);
  }
  SetAllActive(enableObjs, true);
  for (const auto object : toggleObjs) {
    if (object) object->SetActive(!object->IsActiveSelf());
  }
  Send(triggerTargets, "Trigger");
  Send(sendMsgTargets, stringMsg);
}

void DisableEvent::Describe(Fields& fields) { VELKOR_FIELDS(fields, isActive, actions); }

void DisableEvent::OnDisable() {
  if (isActive) actions.Run(Node());
}

void LookAt::Describe(Fields& fields) { VELKOR_FIELDS(fields, target); }

void LookAt::LateUpdate() {
  if (target) Node().LookAt(target->Position());
}

void MoveObject::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, moveObj, toObj, positionOffSet, translate, rotate, isMoving, smoothLook, translateFactor,
                rotateFactor, clampRotateFactor, translateGap, rotateAngle, snapGap, disableOnComplete,
                runActionOnComplete, actions);
}

void MoveObject::Run() {
  if (!toObj) toObj = Node();
  // Run spares toObj, so if it is listed in disableObjs that wish is kept in the flag and carried
  // out last, after the messages have been sent.
  disableOnComplete |= std::ranges::count(actions.disableObjs, toObj) > 0;
  actions.Run(*toObj);
  if (disableOnComplete) toObj->SetActive(false);
}

void MoveObject::Step() {
  if (!moveObj) {
    isMoving = _hasFinished = false;
    return Node().SetActive(false);
  }
  if (!toObj) toObj = Node();
  if (!isMoving) return;
  // Without smoothLook the object is put in place on each step, and the arrival test and the
  // actions below are not reached.
  if (!smoothLook) return Approach(1, 1);

  const float turn = rotateFactor * Time::Delta();
  // With the clamp, a rotateFactor of 0.5 and a step of 0.02 s give 50 * 0.01 = 0.5 of the
  // remaining turn. A factor of 0 is kept out of the clamp, whose lower bound of 0.2 would make it
  // turn.
  Approach(translateFactor == AT_ONCE ? 1 : translateFactor * Time::Delta(), rotateFactor == AT_ONCE ? 1
                                                                             : clampRotateFactor && rotateFactor != 0
                                                                                 ? Clamp(50 * turn, 0.2f, 0.8f)
                                                                                 : turn);
  if (_hasFinished || !(disableOnComplete || runActionOnComplete) || !HasArrived()) return;
  // A factor of 0 means no movement of that kind, so it gets no snap either; AT_ONCE has already
  // covered the whole way above.
  if (snapGap) Approach(translateFactor > 0 ? 1 : 0, rotateFactor > 0 ? 1 : 0);
  _hasFinished = true;
  runActionOnComplete ? Run() : Node().SetActive(false);
}

// The shares are of what remains, so a smooth move slows as it nears: a factor of 2 covers 4% of
// the gap in a step of 0.02 s. The offset is turned by this component's own rotation, not by that
// of toObj.
void MoveObject::Approach(float translateShare, float rotateShare) {
  if (translate)
    moveObj->SetPosition(Lerp(moveObj->Position(), toObj->Position() + Rotation() * positionOffSet, translateShare));
  if (rotate) moveObj->SetRotation(Slerp(moveObj->Rotation(), toObj->Rotation(), rotateShare));
}

bool MoveObject::HasArrived() const {
  return (translateGap < 0 || Distance(moveObj->Position(), Position()) <= translateGap) &&
         (rotateAngle < 0 || Angle(moveObj->Forward(), Forward()) <= rotateAngle);
}

void SynchStatus::Describe(Fields& fields) { VELKOR_FIELDS(fields, isMaster, index, status); }

void SynchStatus::Awake() {
  // The nearest master above wins, and a master looks for none itself.
  for (auto above = Node().Parent(); above && !isMaster && !_masterParent; above = above->Parent()) {
    const auto other = above->GetComponent<SynchStatus>();
    if (other && other->isMaster) _masterParent = other;
  }
  if (!isMaster && !_masterParent) Log::Warning("SceneObject {} missing SynchStatus MasterParent!", Name());
}

void SynchStatus::UpdateStatusAll() {
  if (!_masterParent || status == Node().IsActiveSelf()) return;
  status = !status;
  // Inactive members must be included, or hidden ones could not be shown again.
  for (const auto member : _masterParent->Node().GetComponentsInChildren<SynchStatus>(Search::IncludeInactive)) {
    if (member->isMaster || member->index != index) continue;
    // Set before SetActive, so that when the switch calls UpdateStatusAll on the member, its
    // status already matches and the call returns at once.
    member->status = status;
    member->Node().SetActive(status);
  }
}

}  // namespace velkor
