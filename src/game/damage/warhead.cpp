#include "game/damage/warhead.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<WarheadData> registered;
}  // namespace

void WarheadData::Describe(Fields& fields) { VELKOR_FIELDS(fields, kind, penetrationMm, explosiveKg); }

}  // namespace velkor
