/*
 * Keeps the list of enabled lights: each adds itself in OnEnable and removes itself in OnDisable,
 * and All gives that list out by reference.
 */
#include "engine/render/light.h"

#include "engine/scene/register.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {
const RegisterTypes<Light> registered;
WorldLocal<std::vector<Ref<Light>>> enabled;
}  // namespace

void Light::Describe(Fields& fields) { VELKOR_FIELDS(fields, type, color, intensity, range); }
const std::vector<Ref<Light>>& Light::All() { return *enabled; }
void Light::OnEnable() { enabled->push_back(this); }
void Light::OnDisable() { std::erase(*enabled, Ref(this)); }

}  // namespace velkor
