#pragma once

#include "engine/base/color.h"
#include "engine/scene/component.h"

namespace velkor {

class Painter;
class UiRect;

/// Something that is drawn: on its canvas or, when there is none above it, in the world for the cameras that see its
/// layer. Subclass it and override `Paint` for a custom instrument. It is painted anew in every frame that is drawn, so
/// its public fields may be set at any time.
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = false;  ///< whether it stops pointers; a `PointerHandler` needs no graphic to be hit
  bool alwaysOnTop = false;    ///< in the world: not hidden by what is in front of it

  void Describe(Fields& fields);

  UiRect& GetRect() const;

  /// In the object's own space.
  virtual void Paint(Painter& painter) = 0;

  // What it would like from a layout.
  virtual float PreferredWidth() { return 0; }
  virtual float PreferredHeight(float /*width*/) { return 0; }

 protected:
  // A subclass that overrides these calls them.
  void OnEnable() override;
  void OnDisable() override;
  void OnReparented() override;

 private:
  void SetInWorld(bool inWorld);

  bool _inWorld = false;
};

}  // namespace velkor
