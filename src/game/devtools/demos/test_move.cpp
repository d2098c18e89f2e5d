/*
 * Passes a character its forward direction scaled by its own linearSpeed every frame, after
 * logging that number.
 */
#include "game/devtools/demos/test_move.h"

#include "engine/base/log.h"
#include "engine/character/character.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<TestMove> registered;

}  // namespace

void TestMove::Describe(Fields& fields) { VELKOR_FIELDS(fields, character); }

void TestMove::Awake() {
  if (!character) character = GetComponent<Character>();
}

void TestMove::Update() {
  // With none assigned and none on the object, nothing moves or is logged.
  if (!character) return;
  Log::Info("{}", character->linearSpeed);
  character->MoveToDirection(character->Forward() * character->linearSpeed);
}

}  // namespace velkor
