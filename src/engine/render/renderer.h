#pragma once

#include "engine/render/render_view.h"
#include "engine/scene/component.h"

namespace velkor {

/// Anything that cameras draw. While it is enabled, each camera that sees its layer asks it for its draws. A subclass
/// that overrides `OnEnable` or `OnDisable` calls these too.
class Renderer : public Component {
 public:
  ShadowMode shadows = ShadowMode::On;
  bool receiveShadows = true;
  Properties properties;  ///< this renderer's own values, laid over its materials'

  void Describe(Fields& fields);

  /// In the world. A renderer that is out of view, and whose shadow is too, is not asked; one with empty bounds always
  /// is.
  virtual Bounds WorldBounds() const { return {}; }

  /// Appends the corners of its triangles in the world that may lie within `region`, three to a triangle, for a decal
  /// to lie on; what draws no solid surface appends nothing. `SurfaceRevision` changes whenever they may have, but for
  /// a move of its object.
  virtual void AppendSurface(const Bounds& /*region*/, std::vector<Vec3>& /*corners*/) const {}
  virtual std::uint64_t SurfaceRevision() const { return 0; }

  /// Adds to `view.draws`. Headless, this is hardly ever called: nothing that the game relies on may happen here.
  virtual void Submit(RenderView& view) = 0;

  /// Those that are enabled.
  static std::span<Renderer* const> All();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int _slot = -1;
};

}  // namespace velkor
