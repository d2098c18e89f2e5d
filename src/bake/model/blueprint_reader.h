#pragma once

#include "bake/bake_job.h"
#include "bake/model/blueprint.h"

namespace velkor::bake {

/// Builds what the "parts" and the "paint" of a model recipe describe. Shared assemblies are read through the job.
Blueprint ReadBlueprint(BakeJob& job, const Recipe& recipe);

}  // namespace velkor::bake
