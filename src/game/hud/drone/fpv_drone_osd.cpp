#include "game/hud/drone/fpv_drone_osd.h"

#include <algorithm>

#include "engine/base/scope_exit.h"
#include "engine/base/text.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/painter.h"
#include "engine/ui/ui_rect.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/velkor.h"
#include "game/hud/markers/general_hud.h"
#include "game/hud/stage/stage_ui.h"

namespace velkor {
namespace {

const RegisterTypes<FPVDroneOSD> registered;
Ref<FPVDroneOSD> current;  ///< the last to be shown

constexpr float HUD_INTERVAL = 0.1f;   // seconds
constexpr float BLINK_PERIOD = 0.15f;  // seconds
constexpr float AT_HOME_RADIUS = 2;    // metres

// Under the match's HUD; but over it once its markers belong to another picture.
constexpr int LIVE_ORDER = -5, FROZEN_ORDER = 5;

// Units of the canvas, from its centre.
constexpr Vec2 GRID_CORNER{-OsdGrid::CELL.x * OsdGrid::COLUMNS / 2, OsdGrid::CELL.y* OsdGrid::ROWS / 2};
constexpr Vec2 HOME_ARROW_PLACE{0, -140};
constexpr Vec2 SHADOW_OFFSET{2, -2};
constexpr float AHI_COLUMN_SPACING = 60;
constexpr float AHI_STEP = 8;
constexpr float AHI_BOTTOM = -300;
constexpr float AHI_TOP = GRID_CORNER.y - OsdGrid::CELL.y * (OsdGrid::TOP_ROW + 2) - AHI_STEP;
constexpr Vec2 AHI_DASH_SIZE{24, 5};
constexpr float AHI_MAX_SLOPE = 4;
constexpr float HORIZON_DISTANCE = 2000;  // metres
constexpr float HORIZON_SPREAD = 25;      // degrees

// The arrow home, and the distance under it, which takes up to six cells: "9999 M". They may step aside along their
// rows, leftward only as far as keeps the distance a word apart from the current's figure.
constexpr float HOME_ARROW_REACH = 16;  // from its middle, its stroke included
constexpr int HOME_CELLS = 6;
constexpr int HOME_LEAST_SHIFT = -3, HOME_MOST_SHIFT = OsdGrid::COLUMNS - HOME_CELLS - OsdGrid::HOME_COLUMN;
constexpr float MARK_MARGIN = 4;           // kept between them and a mark
constexpr float NEAR_CLIP_MARGIN = 0.5f;   // of the way to what the near plane would cut
constexpr float LEAST_NEAR_CLIP = 0.002f;  // metres: an eye that is in the ground sees it from this close

struct Mark {
  Vec2 center, size;
};
constexpr Mark CROSSHAIR[] = {{{0, 0}, {8, 8}},       {{-64, 0}, {44, 4}},  {{64, 0}, {44, 4}},   {{-250, 30}, {4, 44}},
                              {{-250, -30}, {4, 44}}, {{250, 30}, {4, 44}}, {{250, -30}, {4, 44}}};

constexpr TextStyle Lettering(float size, Align align) {
  return {.size = size, .font = Font::Mono, .weight = FontWeight::Bold, .align = align, .rich = false, .outline = 3};
}

void PaintMark(Painter& painter, Mark mark) {
  const auto box = [&](Vec2 center, Color color) {
    painter.Box({center.x - mark.size.x / 2, center.y - mark.size.y / 2, mark.size.x, mark.size.y}, color);
  };
  box(mark.center + SHADOW_OFFSET, Color::BLACK);
  box(mark.center, Color::WHITE);
}

/// Where the video is seen from: the mount of the drone's camera, at which the camera stands by the end of a frame.
std::optional<Pose> EyeOf(const DroneFlightAssist& drone) {
  const auto unit = drone.GetComponent<IUnit>();
  const auto seat = unit && unit->seatSystem ? unit->seatSystem->GetFirstDriverSeat() : nullptr;
  if (!seat || !seat->povCam) return {};
  return seat->povCam->GetPose();
}

/// At the blast the drone's camera can be nearer to the ground, or to whatever else it struck, than the near plane
/// is, which would then cut through the land and show what lies under it. A near plane that clears whatever stands
/// still between the eye and its corners. Linecasts pass the drone's own body by.
float NearClipClearOfScenery(const Camera& camera) {
  const Vec3 eye = camera.Position();
  const QueryFilter scenery{.layers = LayerMask::All(), .triggers = Triggers::Ignore, .bodies = Bodies::Ignore};
  float share = 1;
  for (const Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
    const Vec3 onPlane = camera.ViewportToWorldPoint({corner.x, corner.y, camera.nearClip});
    if (const auto hit = Physics::Linecast(eye, onPlane, scenery)) {
      share = Min(share, NEAR_CLIP_MARGIN * hit->distance / Distance(eye, onPlane));
    }
  }
  return Max(camera.nearClip * share, Min(LEAST_NEAR_CLIP, camera.nearClip));
}

}  // namespace

void FPVDroneOSD::Awake() {
  DroneFeed& feed = DroneFeed::Get();
  Listen(feed.shown, &FPVDroneOSD::Show);
  Listen(feed.hidden, &FPVDroneOSD::Hide);
  Listen(feed.impactPredicted, &FPVDroneOSD::NotifyImpactPredicted);
  Listen(feed.signalLost, &FPVDroneOSD::NotifySignalLost);
  Listen(feed.detonating, &FPVDroneOSD::KeepLastFrame);
  Listen(MatchEvents::Get().stageClosing, &FPVDroneOSD::Unbind);
  Listen(MatchEvents::Get().matchEnded, &FPVDroneOSD::Unbind);
  Listen(MatchEvents::Get().panelMessage, &FPVDroneOSD::ShowMessage);
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) { _homePosition += delta; });
}

void FPVDroneOSD::OnDestroy() { Unbind(); }

/// Only in play: the result is read over a quiet scene, whatever the crew that took over from the player then flies.
void FPVDroneOSD::Show(DroneFlightAssist& drone) {
  const GameState state = Velkor::CurrentState();
  if (_drone == &drone || (state != GameState::Stage && state != GameState::Pause)) return;
  Unbind();
  _drone = drone;
  current = this;
  _homePosition = drone.Position();
  ScheduleManager::Register(ScheduleGroup::HudText, *this, HUD_INTERVAL, 1);
  OnScheduledUpdate(ScheduleGroup::HudText);
}

/// Without a time it stays until the next one.
void FPVDroneOSD::ShowMessage(std::string_view message, float seconds) {
  _message = ToUpper(message);
  _messageUntil = seconds > 0 ? Time::Now() + seconds : INF;
  if (_drone && !IsFrozen()) OnScheduledUpdate(ScheduleGroup::HudText);
}

void FPVDroneOSD::Hide(DroneFlightAssist& drone) {
  if (_drone == &drone && !IsSignalLost()) Unbind();
}

void FPVDroneOSD::Unbind() {
  ScheduleManager::Unregister(ScheduleGroup::HudText, *this);
  _drone = {};
  _message.clear();
  _wordAreas.clear();
  _marks.clear();
  _homeShift = 0;
  _signalLostUntil.reset();
  _predictedFrameTime = -INF;
  _still = Still::Missing;
  if (_frozenFrame) Destroy(std::exchange(_frozenFrame, {}));
}

Ref<FPVDroneOSD> FPVDroneOSD::Current() { return current && current->IsShown() ? current : nullptr; }

bool FPVDroneOSD::PredictedFrameFresh() const {
  return Time::UnscaledNow() - _predictedFrameTime <= PREDICTED_FRAME_MAX_AGE;
}

void FPVDroneOSD::NotifyImpactPredicted(DroneFlightAssist& drone) {
  if (_drone != &drone || IsFrozen()) return;
  Freeze();
  _predictedFrameTime = Time::UnscaledNow();
}

void FPVDroneOSD::NotifySignalLost(DroneFlightAssist& drone) {
  if (_drone != &drone || IsSignalLost()) return;
  if (!PredictedFrameFresh()) Freeze();
  _signalLostUntil = Time::UnscaledNow() + SIGNAL_LOST_DURATION;
}

/// A warhead that went off where no impact was foreseen, in leaves that hide nothing from the drone's look ahead or on
/// the edge of what it grazed, would leave only its own blast in the video by the end of the frame. What the drone's
/// camera sees is kept at once, before the blast is drawn, as a frame caught at a foreseen impact is.
void FPVDroneOSD::KeepLastFrame(DroneFlightAssist& drone) {
  if (_drone != &drone || IsFrozen()) return;
  _predictedFrameTime = Time::UnscaledNow();
  _still = TakeStill(EyeOf(drone)) ? Still::Kept : Still::Missing;
}

/// Each freeze takes a still of its own; an earlier one is not this one's.
void FPVDroneOSD::Freeze() {
  _still = Still::Capturing;
  StartTask(CaptureFrame());
}

Task<> FPVDroneOSD::CaptureFrame() {
  co_await EndOfFrame();  // by when the camera has caught up with the drone
  _still = IsFrozen() && TakeStill() ? Still::Kept : Still::Missing;
}

/// Only the video is kept: the characters over it just stop changing. Before the end of a frame the camera still
/// stands where the drone was in the last one, a few metres behind it on a slow machine, and is put at `eye` meanwhile.
bool FPVDroneOSD::TakeStill(std::optional<Pose> eye) {
  const auto camera = Camera::Main();
  if (!camera || Graphics::LastFrame().draws == 0) return false;  // nobody is watching
  if (!_frozenFrame) _frozenFrame = RenderTexture::Create(Screen::Width(), Screen::Height());
  const Pose stood = camera->Node().GetPose();
  if (eye) camera->Node().SetPose(*eye);
  const float nearClip = std::exchange(camera->nearClip, NearClipClearOfScenery(*camera));
  const auto screen = std::exchange(camera->targetTexture, _frozenFrame);
  // Put back on every way out: a render that throws must not leave the player's camera drawing into the still.
  const ScopeExit restore([&] {
    if (!camera) return;
    camera->targetTexture = screen;
    camera->nearClip = nearClip;
    camera->Node().SetPose(stood);
  });
  camera->Render();
  return true;
}

void FPVDroneOSD::Update() {
  if (IsSignalLost() && Time::UnscaledNow() >= *_signalLostUntil) Unbind();
  Canvas::RootOf(Node())->order = IsSignalLost() ? FROZEN_ORDER : LIVE_ORDER;
}

void FPVDroneOSD::OnScheduledUpdate(ScheduleGroup) {
  if (!_drone || IsFrozen()) return;
  if (_drone->operatorSoldier) _homePosition = _drone->operatorSoldier->Position();
  const Vec3 fromHome = _drone->Position() - _homePosition;
  const float now = Time::Now(), heading = _drone->Rotation().EulerAngles().y;
  _homeShift = HomeShiftClearOfMarks();
  _grid.Write({.time = now,
               .signalNoise = PerlinNoise(now * 0.9f, 3.7f) * 4 - 2,
               .satellites = 15 + FloorToInt(PerlinNoise(now * 0.1f, 7.3f) * 3.99f),
               .flyTime = _drone->flyTime,
               .heading = heading,
               .velocity = _drone->droneRigidbody->Velocity(),
               .fromHome = fromHome,
               .battery = _drone->battery,
               .throttle01 = _drone->throttle01,
               .mode = _drone->AcroMode()       ? "ACRO"
                       : _drone->AltitudeHold() ? "HOLD"
                                                : "ANGL",
               .message = now < _messageUntil ? std::string_view(_message) : "",
               .homeShift = _homeShift});
  ListWordAreas();
  _homeArrowAngle = fromHome.Horizontal().Length() < AT_HOME_RADIUS ? 0 : heading - Atan2Deg(-fromHome.x, -fromHome.z);
  UpdateHorizon();
}

void FPVDroneOSD::UpdateHorizon() {
  _ahiDashes = {};
  const auto camera = Camera::Main();
  if (!camera || camera->Forward().Horizontal().LengthSquared() <= 1e-4f) return;
  const Vec3 ahead = camera->Forward().Horizontal().Normalized() * HORIZON_DISTANCE;
  const auto project = [&](float turn) {
    return camera->WorldToScreenPoint(camera->Position() + Quat::Euler(0, turn, 0) * ahead);
  };
  const Vec3 left = project(-HORIZON_SPREAD), right = project(HORIZON_SPREAD);
  const Vec2 from = GetRect().ScreenToLocal(left.XY()), run = GetRect().ScreenToLocal(right.XY()) - from;
  if (left.z <= 0 || right.z <= 0 || std::abs(run.x) <= 1 || std::abs(run.y / run.x) >= AHI_MAX_SLOPE) return;

  float x = -AHI_COLUMN_SPACING * (AHI_COLUMNS - 1) / 2;
  for (auto& dash : _ahiDashes) {
    const float y = Round((from.y + run.y / run.x * (x - from.x)) / AHI_STEP) * AHI_STEP;
    if (y >= AHI_BOTTOM && y <= AHI_TOP) dash = Vec2{x, y};
    x += AHI_COLUMN_SPACING;
  }
}

void FPVDroneOSD::ListWordAreas() {
  _wordAreas.clear();
  for (int row = 0; row < OsdGrid::ROWS; ++row) {
    const std::string_view line = _grid.Row(row);
    // A readout's words run on over one space, as "THR 50" does.
    for (auto start = line.find_first_not_of(' '); start != line.npos;) {
      const auto end = std::min(line.find("  ", start), line.size());
      const Vec2 cell{static_cast<float>(start), -static_cast<float>(row + 1)};
      const Vec2 corner = GRID_CORNER + Scale(cell, OsdGrid::CELL);
      _wordAreas.push_back({corner.x, corner.y, static_cast<float>(end - start) * OsdGrid::CELL.x, OsdGrid::CELL.y});
      start = line.find_first_not_of(' ', end);
    }
  }
}

Rect FPVDroneOSD::HomeAreaAt(int shift) {
  const Vec2 arrow = HOME_ARROW_PLACE + Vec2{shift * OsdGrid::CELL.x, 0};
  const Vec2 cell{static_cast<float>(OsdGrid::HOME_COLUMN + shift), -static_cast<float>(OsdGrid::HOME_ROW + 1)};
  const Vec2 distance = GRID_CORNER + Scale(cell, OsdGrid::CELL);
  const Vec2 reach{HOME_ARROW_REACH, HOME_ARROW_REACH};
  return Rect::FromCorners(Min(arrow - reach, distance),
                           Max(arrow + reach, distance + Vec2{HOME_CELLS * OsdGrid::CELL.x, OsdGrid::CELL.y}));
}

int FPVDroneOSD::HomeShiftClearOfMarks() {
  ListMarks();
  const auto clear = [&](int shift) {
    const Rect area = HomeAreaAt(shift);
    return std::ranges::none_of(_marks, [&](const Rect& mark) { return mark.Overlaps(area); });
  };
  const int side = _homeShift < 0 ? -1 : 1;
  for (int step = 0; step <= HOME_MOST_SHIFT; ++step) {
    for (const int shift : {side * step, -side * step}) {
      if (shift >= HOME_LEAST_SHIFT && shift <= HOME_MOST_SHIFT && clear(shift)) return shift;
    }
  }
  return _homeShift;
}

/// Those of the markers over the player's own view, as they were last painted: the display lies under them.
void FPVDroneOSD::ListMarks() {
  _marks.clear();
  const auto seat = StageUI::PlayerSeat();
  const auto markers = seat && seat->generalHUD ? seat->generalHUD->GetComponent<GeneralHUD>() : nullptr;
  if (!markers) return;
  UiRect& drawn = UiRect::Of(markers->Node());
  const Vec2 margin{MARK_MARGIN, MARK_MARGIN};
  for (const auto& [marked, frame] : markers->Frames()) {
    const Vec2 low = GetRect().ScreenToLocal(drawn.LocalToScreen(frame.Min()));
    const Vec2 high = GetRect().ScreenToLocal(drawn.LocalToScreen(frame.Max()));
    _marks.push_back(Rect::FromCorners(Min(low, high) - margin, Max(low, high) + margin));
  }
}

void FPVDroneOSD::Paint(Painter& painter) {
  if (!IsShown()) return;
  if (IsFrozen() && _still != Still::Capturing) {
    const Rect& screen = GetRect().LocalRect();
    _still == Still::Kept ? painter.Picture(_frozenFrame, screen) : painter.Box(screen, Color::BLACK);
  }
  PaintSymbols(painter);
  if (IsFrozen() && FloorToInt(Time::UnscaledNow() / BLINK_PERIOD) % 2 == 0) {
    painter.Label("NO SIGNAL", {}, Lettering(72, Align::Center));
  }
}

void FPVDroneOSD::PaintSymbols(Painter& painter) const {
  for (int row = 0; row < OsdGrid::ROWS; ++row) {
    const std::string_view line = _grid.Row(row);
    // Word by word, so that the cells hold whatever the font's advance.
    for (auto start = line.find_first_not_of(' '); start != line.npos;) {
      const auto end = line.find(' ', start);
      const Vec2 cell{static_cast<float>(start), -(static_cast<float>(row) + 0.5f)};
      painter.Label(line.substr(start, end - start), GRID_CORNER + Scale(cell, OsdGrid::CELL),
                    Lettering(OsdGrid::FONT_SIZE, Align::Left));
      start = line.find_first_not_of(' ', end);
    }
  }
  painter.PushTransform(HOME_ARROW_PLACE + Vec2{_homeShift * OsdGrid::CELL.x, 0}, _homeArrowAngle);
  const Vec2 chevron[] = {{-12, -10}, {0, 12}, {12, -10}};
  painter.Polyline(chevron, {Color::BLACK, 8});
  painter.Polyline(chevron, {Color::WHITE, 4});
  painter.Pop();

  if (IsFrozen()) return;
  for (const Mark mark : CROSSHAIR) PaintMark(painter, mark);
  for (const auto& dash : _ahiDashes) {
    if (dash) PaintMark(painter, {*dash, AHI_DASH_SIZE});
  }
}

}  // namespace velkor
