#pragma once

#include <functional>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/scene/layers.h"
#include "engine/scene/ref.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BuildableObject;
class BuildableObjectSO;
class GridManager;
class SceneObject;
class Tessarel;
class UiRect;

// What the destroy, move and select modes share: how they find the object under the pointer, which kinds they take,
// the hover that tells an object it would be acted on, and the rectangle dragged on the screen.
namespace mode_pointer {

/// Of the pointer ray that looks for placed objects.
inline constexpr float PROBE_RAY_LENGTH = 99999;  // metres
/// Within this of its start the pointer is still clicking, not dragging a rectangle.
inline constexpr float RECTANGLE_DEAD_ZONE = 1;  // pixels

/// The placed object under the pointer; none over the user interface.
Ref<BuildableObject> Probe(LayerMask layers);

/// Whether a kind filter (`All` = 4, or one kind by its number) refuses an object. No object, or a value outside 0 to
/// 4, is refused. The three modes' filters share their numbers.
bool KindRefuses(int kindFilter, const Ref<BuildableObject>& object);

/// Whether a mode works on a grid system in its grid mode: its activation input is off or the grid is in the mode, and
/// the mode's block flag for that grid mode is clear.
bool PassesModeGate(const Ref<Tessarel>& tessarel, GridMode ownMode, bool useActivationInput,
                    const std::function<bool(GridMode)>& isBlocked);

/// Writes a detached object back into the cells of its record where they are free (a cell that something else has
/// taken meanwhile keeps it) and announces it as placed, which lists it among the built objects again.
void Reattach(const Ref<BuildableObject>& object, const Ref<GridManager>& hub);

/// The single-object hover: the object under the pointer hears enter on every frame, and exit when it is left.
class ObjectHover {
 public:
  using Notice = std::function<void(Ref<BuildableObject>)>;

  /// `accept` is asked of each object found and may change the mode's grid system; a refused one changes nothing.
  void Update(const Ref<BuildableObject>& underPointer, const std::function<bool(const Ref<BuildableObject>&)>& accept,
              const Notice& enter, const Notice& exit, const std::function<bool(const Ref<BuildableObject>&)>& quiet);
  /// Exit for the remembered object, which is forgotten.
  void Reset(const Notice& exit);
  Ref<BuildableObject> Remembered() const { return _previous; }
  void Forget() { _previous = {}; }

 private:
  Ref<BuildableObject> _previous;
};

/// The screen rectangle of the destroy and select modes: an overlay copied from a template whose first child is the
/// box, anchored so that its position is in screen pixels, and the list of objects marked inside it.
class ScreenRectangle {
 public:
  /// The overlay is made on first need, under `parent`; without a template there is none, and the rectangle works
  /// unseen.
  void Create(Ref<SceneObject> overlayTemplate, Ref<SceneObject> parent, Color color);
  void Show(bool shown);

  void Press(Vec3 pointer) { start = pointer; }
  /// Sizes the box between the start and the pointer.
  void Stretch(Vec3 pointer);
  /// The box read back, widened by `margin` on every side: left, right, bottom, top.
  Rect Widened(float margin) const;
  /// Its pivot's screen point lies strictly inside.
  static bool Contains(const Rect& rect, const Ref<BuildableObject>& object);

  Vec3 start;
  Vec3 end;
  bool resetSinceStart = false;

 private:
  Ref<SceneObject> _overlay;
  Ref<UiRect> _box;
  Vec2 _centre;  ///< what the box holds when there is no overlay
  Vec2 _size;
};

}  // namespace mode_pointer
}  // namespace velkor
