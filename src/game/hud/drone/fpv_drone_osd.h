#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/ui/graphic.h"
#include "game/core/runtime/schedule_manager.h"
#include "game/hud/drone/osd_grid.h"

namespace velkor {

class RenderTexture;

/// What an FPV pilot sees over the video: the character grid, a crosshair, the horizon and the way home. When the drone
/// is lost, or just about to be, the picture freezes. It fills its canvas, and follows the `DroneFeed`.
class FPVDroneOSD final : public Graphic, public ISchedulable {
 public:
  static constexpr float SIGNAL_LOST_DURATION = 2;        ///< unscaled seconds
  static constexpr float PREDICTED_FRAME_MAX_AGE = 0.3f;  ///< unscaled seconds

  bool IsShown() const { return _drone || IsSignalLost(); }
  bool IsSignalLost() const { return _signalLostUntil.has_value(); }
  bool IsFrozen() const { return IsSignalLost() || PredictedFrameFresh(); }
  const OsdGrid& Grid() const { return _grid; }
  /// The cells that the grid's words fill, a rectangle a word in this object's space, as last written: what else is
  /// written over the video keeps off them.
  std::span<const Rect> WordAreas() const { return _wordAreas; }
  /// Where the arrow home and the distance under it stand, in this object's space, as last written: a whole number of
  /// cells aside from their place when that lies over a mark, so that a target close ahead is not hidden behind them.
  Rect HomeArea() const { return HomeAreaAt(_homeShift); }
  /// The display over the player's own video, if one is shown.
  static Ref<FPVDroneOSD> Current();

  void Paint(Painter& painter) override;
  void OnScheduledUpdate(ScheduleGroup group) override;

 private:
  static constexpr int AHI_COLUMNS = 9;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void Show(DroneFlightAssist& drone);
  void ShowMessage(std::string_view message, float seconds);
  void Hide(DroneFlightAssist& drone);
  void Unbind();
  void NotifyImpactPredicted(DroneFlightAssist& drone);
  void NotifySignalLost(DroneFlightAssist& drone);
  void KeepLastFrame(DroneFlightAssist& drone);
  bool PredictedFrameFresh() const;
  void Freeze();
  Task<> CaptureFrame();
  bool TakeStill(std::optional<Pose> eye = {});

  void UpdateHorizon();
  void ListWordAreas();
  static Rect HomeAreaAt(int shift);
  /// The fewest cells aside, to the side that it last took first, that keep the arrow home and its distance off every
  /// mark over the video; where it was if no place is clear.
  int HomeShiftClearOfMarks();
  void ListMarks();
  void PaintSymbols(Painter& painter) const;

  Ref<DroneFlightAssist> _drone;
  Vec3 _homePosition;
  OsdGrid _grid;
  std::vector<Rect> _wordAreas;
  std::vector<Rect> _marks;  ///< the frames of the marks over the video, in this object's space, as last listed
  float _homeArrowAngle = 0;
  int _homeShift = 0;  ///< cells to the right of their place that the arrow home and its distance stand
  std::array<std::optional<Vec2>, AHI_COLUMNS> _ahiDashes;
  std::string _message;  ///< in the display's capitals
  float _messageUntil = -INF;

  /// The still that a freeze shows: until the end of the frame that froze it, the live picture is that still.
  enum class Still { Missing, Capturing, Kept };
  Ref<RenderTexture> _frozenFrame;
  Still _still = Still::Missing;
  float _predictedFrameTime = -INF;
  std::optional<float> _signalLostUntil;
};

}  // namespace velkor
