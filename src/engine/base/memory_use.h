#pragma once

namespace velkor {

/// The memory of this process that is in RAM now, in megabytes (2^20 bytes); 0 where the system does not say.
double ResidentMegabytes();

}  // namespace velkor
