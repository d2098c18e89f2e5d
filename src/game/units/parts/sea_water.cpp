#include "game/units/parts/sea_water.h"

#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/weapons/bombs/drop_bomb.h"

namespace velkor {
namespace {

const RegisterTypes<SeaWater> registered;

constexpr float SPLASH_DELAY = 0.1f;  // seconds

}  // namespace

void SeaWater::Describe(Fields& fields) { VELKOR_FIELDS(fields, fxPrefabs); }

void SeaWater::OnTriggerEnter(Collider& other) {
  const Ref<IUnit> unit = other.Body() ? other.Body()->GetComponent<IUnit>() : nullptr;
  if (!unit) return;
  if (const auto munition = unit.As<DropBomb>(); munition && munition->IsAlive() && !munition->isExploded)
    munition->Explode();
  const bool flies = unit->GetUnitType() == UnitType::Air || unit->GetUnitType() == UnitType::Heli;
  if (!flies || other.IsTrigger() || std::ranges::count(_enteredUnits, unit) > 0) return;
  _enteredUnits.push_back(unit);
  StartTask(Splash(unit));
}

Task<> SeaWater::Splash(Ref<IUnit> unit) {
  co_await Seconds(SPLASH_DELAY);
  if (!unit || !Stage::Instance) co_return;
  Instantiate(Random().Pick(fxPrefabs), unit->Position().WithY(Position().y), {}, Stage::Instance->Node());
}

}  // namespace velkor
