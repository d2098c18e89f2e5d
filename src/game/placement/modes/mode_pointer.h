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

/// The single-object hover: the object under the pointer hears enter on every frame, and exit when it is left. A quiet
/// object is kept out of it: it hears no enter, and exit at once if it turns quiet while hovered.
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
/// box, anchored so that its position is in screen pixels, and the press, hold and release that drag it. The objects
/// it marks are kept in the mode's own list.
class ScreenRectangle {
 public:
  /// What a mode makes of its rectangle.
  struct Rules {
    float margin = 0;  ///< screen pixels added to every side of the box
    /// Whether the rectangle may take an object at all.
    std::function<bool(const Ref<BuildableObject>&)> takes;
    /// Whether a takeable object is left unmarked while the box is dragged, and kept as it is (may be empty).
    std::function<bool(const Ref<BuildableObject>&)> quiet;
    ObjectHover::Notice enter;  ///< an object came into the box
    ObjectHover::Notice exit;   ///< it left the box, or the rectangle was reset
  };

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

  /// Whether the input held since the press drags the box: the pointer has left the dead zone about its start, and
  /// nothing reset the rectangle meanwhile.
  bool IsDragged(Vec3 pointer) const;
  /// Marks what the box holds among the hub's built objects, and unmarks what it has left.
  void Mark(const Ref<GridManager>& hub, const Rules& rules, std::vector<Ref<BuildableObject>>& marked) const;
  /// The release. Nothing after a reset; within the dead zone `click`; else every takeable object inside joins the
  /// marks, and `act` has each of them, the last first, as it leaves the list.
  void Release(Vec3 pointer, const Ref<GridManager>& hub, const Rules& rules, std::vector<Ref<BuildableObject>>& marked,
               const std::function<void()>& click, const ObjectHover::Notice& act);
  /// Hides the box, lets the next release do nothing, and unmarks everything, the last first.
  void Reset(std::vector<Ref<BuildableObject>>& marked, const ObjectHover::Notice& exit);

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
