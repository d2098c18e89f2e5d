#pragma once

namespace velkor::gpu {

/// What the device can do beyond OpenGL ES 3.0.
struct Capabilities {
  bool clipControl = false;  ///< depth from 0 to 1, without which a reversed float depth gains nothing
  bool floatTargets = false;
  bool anisotropy = false;
  bool software = false;
  int maxSamples = 1;

  /// Makes a context if there is none. Throws `DisplayError`.
  static Capabilities Query();
};

}  // namespace velkor::gpu
