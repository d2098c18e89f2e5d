#pragma once

#include <chrono>

#include "engine/base/quat.h"

// Where sun, moon and stars stand. Hours are solar time; +z is north and +x east.

namespace velkor {

Vec3 SunDirectionAt(float latitude, std::chrono::year_month_day date, float hours);

/// The moon is always near full and well up at midnight, so that no night is too dark to fight in.
Vec3 MoonDirectionAt(float latitude, float hours);

/// Turns a direction in the scene into one among the fixed stars.
Quat StarRotationAt(float latitude, float hours);

}  // namespace velkor
