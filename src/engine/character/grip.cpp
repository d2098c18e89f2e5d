/*
 * Registers the grip component and lists the fields that describe it and each of its holds.
 */
#include "engine/character/grip.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<Grip> registered;
}  // namespace

void Grip::Hold::Describe(Fields& fields) { VELKOR_FIELDS(fields, position, rotation); }

void Grip::Describe(Fields& fields) { VELKOR_FIELDS(fields, carry, sights, support, magazine); }

}  // namespace velkor
