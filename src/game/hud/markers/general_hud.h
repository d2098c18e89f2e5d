#pragma once

#include <optional>
#include <unordered_map>

#include "engine/scene/ref_set.h"
#include "engine/ui/graphic.h"
#include "game/core/game_types.h"
#include "game/hud/markers/marker_style.h"

namespace velkor {

class IUnit;
class MissileORVA;
class TacticalUIInterfaceInterface;
class UiImage;
class UiRect;
class VehicleSeat;

/// The markers that lie over things in the world: on every unit that the player's unit or its team knows of, on the
/// missiles that are after it, on the tracked target, and where its gun and its laser meet the ground. It lists them
/// ten times a second and places them as the frame is drawn.
class GeneralHUD final : public Graphic {
 public:
  static constexpr float MISSILE_MARKER_LINGER = 0.5f;  ///< seconds

  struct Marker {
    Ref<SceneObject> target;
    Ref<IUnit> unit;  ///< none for a missile that is no unit
    const MarkerStyle* style = nullptr;
    float distance = 0;
    float speed = 0;  ///< m/s
    bool locked = false;
    bool radarLock = false;
    bool enemy = false;
  };

  float refreshRate = 0.1f;  ///< seconds
  float maxRange = 50000;    ///< metres beyond which nothing gets a new marker
  float indicatorScale = 1;
  MarkerSet enemy;
  MarkerSet friendly;
  MarkerSet locked;  ///< what it lacks comes from `enemy`
  Ref<MarkerStyle> trackingTarget;
  Ref<MarkerStyle> groundImpact;  ///< for helicopters
  Ref<MarkerStyle> laserSpot;

  void Describe(Fields& fields);

  Ref<VehicleSeat> parentSeat;

  /// The locked target first, then the nearest.
  std::span<const Marker> Markers() const { return _markers; }
  void UpdateGroundImpactIndicator(Vec3 position, bool show);
  bool IsGroundImpactIndicatorVisible() const { return _groundImpactPosition.has_value(); }
  /// Makes an object a child, over that point of the scene, or hides it if that is behind the camera. It lags the
  /// camera by a frame: what is painted with `HudPaint::Project` does not.
  void PositionIndicator(SceneObject& marker, Vec3 position) const;

  void Paint(Painter& painter) override;

  /// The displays and the kill feed's lines, in its own space, as last painted: no mark is shown under them.
  std::span<const Rect> Panels() const { return _panels; }
  /// The strip of key hints along the bottom, as last listed, while it shows: words keep off it, yet a mark under it
  /// still shows through.
  std::optional<Rect> HintStrip() const { return _hintStrip; }
  /// The status lines across the top, the waves', the missiles' and a mission script's, as much of them as their words
  /// take and as last listed: words keep off them, and a mark whose frame would lie across them counts as out of view.
  std::span<const Rect> StatusLines() const { return _statusLines; }
  /// The band of the status strip along the top, as last listed, while it shows.
  std::optional<Rect> StatusStrip() const { return _statusStrip; }
  /// The room along the top kept for the status strip and its words, as last listed: the strip, however tall the
  /// interface size makes it, and at the least what its words take. No words lie in it, and a mark whose frame would
  /// reach into it counts as out of view.
  Rect TopRoom() const;
  /// Where the crosshair shows that the guns are laid, or the middle without it, as last listed: the range under a
  /// mark keeps off it, where the rounds stream to.
  Vec2 Sight() const { return _sight; }
  /// The square that the crosshair's arms fill about the sight, as last listed: no mark's words lie over it, and a
  /// callout's line breaks off across it.
  Rect SightRoom() const { return _sightRoom; }
  /// The band of the heading tape shown on the head-up display, its figures and the heading over it, as last listed:
  /// the arrowheads, and their ranges, keep off it.
  std::optional<Rect> HeadingBand() const { return _headingBand; }
  /// The words of the FPV drone's display over its video, as last listed: the arrowhead's range keeps off them too.
  std::span<const Rect> DisplayWords() const { return _displayWords; }
  void ListPanels();
  /// Where the arrowhead's range, `width` wide, is written for an arrowhead at `base` pointing `way` to the mark of
  /// `pointed`: toward the middle of the screen from it, and out of the heading band, the display's words, the words
  /// and callouts' lines placed this frame and the frames of other marks, each the shortest way that does not lead away
  /// from the middle.
  Vec2 PointerWordsAt(Vec2 base, Vec2 way, float width, const SceneObject* pointed = nullptr) const;
  /// Where words that reach `above` and `below` a point at `at` lie clear of the panels, moved sideways if need be.
  Vec2 ClearOfPanels(Vec2 at, float above, float below) const;

  /// Where a marker's words go, and the room they take, name and range lines whole.
  struct Words {
    Vec2 at;
    Rect area;
    bool rangeAbove =
        false;  ///< over the name, for the line under the mark would run under the hint strip or the sight
  };
  /// Frees the room for this frame's words, all but the status strip's and the status lines', and forgets the frames.
  void BeginLabels();
  /// Notes where a mark's frame is painted this frame, marks in order of importance: the words of a mark keep off the
  /// frames of those more important, and a callout off every other frame.
  void MarkFrame(const Marker& marker, Vec2 at);
  /// Notes the arrowhead at `base` pointing `way` to a mark out of view as that mark's frame, in its place in the
  /// order: so the words of less important marks keep off it, and a callout's off it always.
  void MarkPointerFrame(const Marker& marker, Vec2 base, Vec2 way);
  /// Claims room for a marker's words about its mark at `at`, or none if they would run into words already placed.
  std::optional<Words> PlaceWords(const Marker& marker, Vec2 at);
  /// Claims room for the one line, name and range, of an enemy whose words found no room beside its mark: over the
  /// crowd, on the lowest free step, and joined to the mark by a rising line that crosses no other words. Marks are
  /// given theirs from the right, so that the lines rise clear of the steps further left. None if there is no step.
  std::optional<Words> PlaceCallout(const Marker& marker, Vec2 at);
  /// The frames of the marks, and the arrowheads that stand for those out of view, as last painted or noted: what else
  /// is drawn over the view, the FPV drone's arrow home among it, keeps off them.
  std::span<const std::pair<const SceneObject*, Rect>> Frames() const { return _frames; }
  /// The pieces of the lines that join this frame's callouts, as placed so far, to their marks.
  std::span<const Rect> Leaders() const { return _leaders; }
  /// Which way, on the screen, the arrowhead to a mark out of view points, from where the mark lies in the camera's
  /// space. `side` is the side the arrowhead last took, +1 or -1 (0 at first): a mark about dead astern is turned
  /// toward on that side until it lies clearly off the other, so that the arrowhead does not swap edges as it wanders.
  /// From an aircraft (`flying`) it points where the mark lies about the nose, the way to roll before pulling.
  static Vec2 PointerWay(Vec3 local, float& side, bool flying);
  /// Where `target` lies for the arrowhead, seen from `eye` looking along `forward` with `right` to its right. A view
  /// held upright (its right level, its top up) turns about the vertical and tilts, so for it the mark is placed in the
  /// frame of the view's heading, and its height is how far the view must tilt to meet it: from a view tilted steeply
  /// up, a mark on the horizon behind is pointed to down and round, not up over the top, where such a view cannot go.
  /// The view from an aircraft (`flying`) is never held so: the aircraft turns in its own frame, over the top too.
  /// A view on a slope leans with it: across the first degrees of roll the upright frame gives way to the camera's.
  static Vec3 PointerLocal(Vec3 eye, Vec3 forward, Vec3 right, Vec3 target, bool flying);
  /// Whether the view is an aircraft's: the player's own unit's, or the unit that the camera follows, as a spectator
  /// may with no unit of his own.
  static bool IsFlyingView(std::optional<UnitType> own, std::optional<UnitType> followed);
  /// Where a row of arrowheads stands out from the middle along the way they point: its innermost's distance, and the
  /// step outward to each of the next.
  struct RowPlace {
    float start = 0;
    float step = 0;
  };
  /// Places a row of `rows` arrowheads beyond the first along a way on which they may stand within `reach` of the
  /// middle, and would lie across words between each pair of distances of `blocked`: at the usual distance, closing up
  /// to end within `reach`, unless that would lie across words; then just outside or just inside them, as near the
  /// usual distance as the row fits, closed up if need be.
  static RowPlace PlaceRow(std::span<const Vec2> blocked, float reach, std::size_t rows);
  /// An arrowhead to a mark out of view, as last painted.
  struct Arrowhead {
    Ref<SceneObject> target;
    Vec2 base;               ///< in this object's space
    Vec2 way;                ///< that its tip points
    bool range = true;       ///< written beside it: not for one that stands outside another pointing about the same way
    std::size_t inside = 0;  ///< of the arrowheads that point about the same way, how many stand inside it
  };
  /// The arrowheads as last painted, one for each enemy out of view, the most important first.
  std::span<const Arrowhead> Arrowheads() const { return _arrowheads; }
  /// How wide a line of marker words is painted.
  float WordsWidth(std::string_view words);

 private:
  struct NoticedMissile {
    Ref<MissileORVA> missile;
    std::optional<float> removalTime;
  };

  void Awake() override;
  void LateUpdate() override;

  Ref<IUnit> OwnUnit() const;
  /// Whose the marks are, their distances and its lock: the player's own unit, or the living teammate that the camera
  /// follows in its place, as a dead player watches one, so that they agree with the status strip above them.
  Ref<IUnit> ViewingUnit() const;
  void RefreshMarkers(IUnit& own);
  void GatherDetectedUnits(IUnit& own);
  void RefreshMissiles(const IUnit& own);

  float ScaleOf(const Marker& marker) const { return marker.style->ScaleAt(marker.distance) * indicatorScale; }
  /// The square that a marker's frame takes about its mark at `at`, its stroke included.
  Rect FrameOf(const Marker& marker, Vec2 at) const;
  /// False if there was no room for them.
  bool PaintLabels(Painter& painter, const Marker& marker, Vec2 at);
  void PaintCallout(Painter& painter, const Marker& marker, Vec2 at);
  /// Where the top edge of a marker's frame lies above its point.
  float GapOf(const Marker& marker) const { return marker.style->radius * ScaleOf(marker) + 2; }
  void PaintPoint(Painter& painter, Ref<MarkerStyle> style, Vec3 position) const;
  /// Aims an arrowhead for this frame at each enemy out of view, and notes which marker each stands for.
  void AimArrowheads();
  /// How far from `middle` an arrowhead pointing `way` may stand, whole on the screen and out of the status strip.
  float PointerReach(Vec2 middle, Vec2 way) const;
  /// Draws in the outer arrowheads of a row that would not fit, so that every one of them does, and moves a row that
  /// would lie across the heading tape or a line of words aside, between them.
  void CloseUpArrowheads(Vec2 middle);
  void PaintArrowhead(Painter& painter, const Arrowhead& arrowhead, const Marker& marker);
  bool ClaimLabelRoom(const Rect& room);
  /// Whether `area` runs over the frame of a mark other than `target`: of all of them, or only of those noted before
  /// it.
  bool CoversFrame(const Rect& area, const SceneObject* target, bool onlyBefore) const;
  static std::string_view NameOf(const Marker& marker);
  /// Writes the range and speed line into `_text`.
  void ComposeLine(const Marker& marker);
  /// Writes the name and range into `_text`.
  void ComposeCallout(const Marker& marker);

  float _refreshTimer = INF;
  std::vector<Marker> _markers;
  RefSet<IUnit> _detected;
  RefSet<IUnit> _marked;  ///< the units of the markers listed last
  std::vector<NoticedMissile> _missiles;
  std::optional<Vec3> _groundImpactPosition;
  std::vector<Rect> _labelRooms;
  std::vector<Rect> _words;    ///< the lines of words placed this frame, as they are painted
  std::vector<Rect> _leaders;  ///< the lines that join this frame's callouts to their marks
  std::vector<std::pair<const SceneObject*, Rect>> _frames;  ///< of this frame's marks, the most important first
  /// The faces of the keys under a display's slot, looked for again only when another display is shown there.
  struct KeyFaces {
    Ref<UiRect> slot;
    Ref<TacticalUIInterfaceInterface> shown;
    std::size_t children = 0;  ///< of the slot
    std::vector<Ref<UiImage>> faces;
  };
  /// Brings the list of faces up to date with what the slot shows.
  static void FindKeyFaces(KeyFaces& keys, UiRect& slot, Ref<TacticalUIInterfaceInterface> shown);

  std::vector<Rect> _panels;
  std::optional<Rect> _hintStrip;
  std::optional<Rect> _headingBand;
  std::vector<Rect> _displayWords;
  std::vector<Rect> _statusLines;
  std::vector<Rect> _warningLines;  ///< the missile warning and the line on the missile coming, while they show
  std::vector<Vec2> _blocked;       ///< the distances along an arrowhead's way at which it would lie across words
  std::optional<Rect> _statusStrip;
  Vec2 _sight;
  Rect _sightRoom;
  KeyFaces _leftKeys, _rightKeys;
  std::vector<std::optional<Vec2>> _places;            ///< of this frame's markers on the screen, if they are shown
  std::vector<std::pair<std::size_t, Vec2>> _crowded;  ///< markers whose words found no room beside them
  std::vector<Arrowhead> _arrowheads;                  ///< of this frame
  std::vector<std::size_t> _arrowheadMarkers;          ///< the index of each one's marker
  /// The side that each arrowhead last took toward a mark about dead astern, and the same for this frame.
  std::vector<std::pair<Ref<SceneObject>, float>> _arrowheadSides, _nextSides;
  std::string _text;
  std::unordered_map<std::string, float> _measured;  ///< words' widths
};

}  // namespace velkor
