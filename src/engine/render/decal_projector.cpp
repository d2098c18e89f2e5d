#include "engine/render/decal_projector.h"

#include "engine/render/material.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<DecalProjector> registered;

}  // namespace

void DecalProjector::Describe(Fields& fields) { VELKOR_FIELDS(fields, size, material); }

}  // namespace velkor
