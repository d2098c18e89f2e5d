#pragma once

#include <span>
#include <vector>

#include "engine/scene/ref.h"

namespace velkor {

class Material;
class MeshRenderer;

/// Swaps one wreck's materials for darkened copies. Wrecks share the copies, and the last to let go destroys them.
class WreckScorch {
 public:
  static int CopyCount();

  bool IsApplied() const { return !_paint.empty(); }
  void Apply(std::span<const Ref<MeshRenderer>> renderers);
  void Restore();

 private:
  friend class TankArmorProbe;  // compares the copies with the paint that they stand in for

  struct Paint {
    Ref<MeshRenderer> renderer;
    std::vector<Ref<Material>> materials;
  };

  std::vector<Paint> _paint;
};

}  // namespace velkor
