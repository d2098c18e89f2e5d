// What is done in every frame: the lens, the look input and the tracking of a target.

#include "engine/base/random.h"
#include "engine/camera/pointer_look_input.h"
#include "engine/camera/pov_aim.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_types.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

using enum GameCameraType;

constexpr float MAX_CAMERA_SPEED = 90;  ///< m/s

// Metres.
constexpr float MIN_FAR_CLIP = 20000;
constexpr float MAX_FAR_CLIP = 100000;
constexpr float FAR_CLIP_PER_ALTITUDE = 20;
constexpr float BASE_NEAR_CLIP = 0.1f;

constexpr float SHOP_TURN_SPEED = 3;  ///< degrees a second
constexpr float TRACKING_DEVIATION_MARGIN = 1.6f;

// A target that the chase view frames above the jet. Metres and degrees.
constexpr float JET_TOP = 3;            // of fin above a jet's origin
constexpr float FRAMING_CLEARANCE = 5;  // between the top of the jet and the target above it
constexpr float FRAMING_REACH = 25;     // to either side of the view within which the jet may hide a target
constexpr float FRAMING_MOST = 35;      // of tilt
constexpr float FRAMING_RATE = 1.5f;    // share of the way a second

// How far a pilot can turn the head after a target: degrees up, down and to either side.
constexpr float HEAD_UP = 90, HEAD_DOWN = 10, HEAD_ROUND = 170;

/// A drone's video camera is bolted to its frame, where a pilot would have a head to turn: turned, by hand or after a
/// target, it would film the drone's own arms and leave the crosshair where the drone is not going.
bool ShowsDroneVideo(GameCameraType type, const Ref<IUnit>& unit) {
  return type == UNIT_FPS_POV && unit && IsDrone(*unit);
}

}  // namespace

void CameraManager::Update() {
  _zoomCooldownLeft -= Time::Delta();
  RefreshReplayBombCamPool();
  UpdateBombCamAutoReturn();
  MeasureVelocity();
  UpdateZoom();
  FrameResult();
  if (!_current) return;
  LeaveWreck();
  LevelOverWreck();
  UpdateLens();
  FeedLookInput();
  TurnUnattended();
  FrameShopView();
}

void CameraManager::SetXYAxis(Vec2 input) {
  _lookInput = input;
  if (input != Vec2{}) _lookedAround = true;
}

void CameraManager::MeasureVelocity() {
  if (!mainCamera) return;
  const Vec3 moved = mainCamera->Position() - std::exchange(_cameraLastPosition, mainCamera->Position());
  if (Time::Delta() > 0) cameraVelocity = ClampLength(moved / Time::Delta(), MAX_CAMERA_SPEED);
}

// A drone's video freezes on its last picture when the drone is lost, and a spectating player's view moves on to a
// teammate: neither leaves for the wreck.
bool CameraManager::ShowsWreck() const {
  if (!selectedUnit || selectedUnit->IsAlive() || IsDrone(*selectedUnit)) return false;
  return !Stage::Instance || !Stage::Instance->spectating;
}

// From in or on a wreck the picture is its own broken pieces, close up, for its last seconds and behind the result.
// The camera stands back to the first outside view that the seat has, chase or orbit, and shows it burn. A seek in a
// replay that brings the vehicle back to life brings back the view that was left, unless another has been chosen since.
void CameraManager::LeaveWreck() {
  const bool stillTaken =
      _leftWreck && selectedUnit && _leftWreck->unit == selectedUnit && _leftWreck->taken == currentGameCameraType;
  if (!stillTaken) _leftWreck.reset();
  if (_leftWreck && selectedUnit->IsAlive()) {
    const GameCameraType left = _leftWreck->left;
    _leftWreck.reset();
    return SetCamera(left, selectedSeat);
  }
  if (!SeesFromOnBoard(currentGameCameraType) || !ShowsWreck()) return;

  const auto types = AvailableCameraTypes();
  const auto outside = std::ranges::find_if(types, [this](GameCameraType type) { return CanShow(type); });
  if (outside == types.end()) return;  // a steered missile, a gunship's operator: there is no outside view
  const LeftWreck left{selectedUnit, currentGameCameraType, *outside};
  SetCamera(*outside, selectedSeat);
  _leftWreck = left;
}

// A view that turns with its vehicle would go on turning with the wreck, and show the world on its side or upside down
// behind the result. From the death on it counts in the level heading that the wreck had then, as the chase view's own
// lag rolls it upright. A seek in a replay can bring the vehicle back to life, and its views with it.
void CameraManager::LevelOverWreck() const {
  const auto aim = GetVirtualCameraPOV();
  if (!aim) return;
  if (!selectedUnit || selectedUnit->IsAlive()) {
    aim->fixedAxes.reset();
    return;
  }
  const bool turnsWithIt = aim->frameSource || aim->frame == CameraFrame::Target || aim->frame == CameraFrame::Parent;
  if (turnsWithIt && !aim->fixedAxes) aim->fixedAxes = Quat::LookRotation(selectedUnit->Forward().Horizontal());
}

void CameraManager::UpdateLens() {
  Lens& lens = _current->lens;
  const float baseFov = _current == attachedCamera ? WIDER_FOV : DEFAULT_FOV;
  lens.fieldOfView = baseFov / _zoomLevel;
  if (!mainCamera) return;
  _actualZoomLevel = Max(1, baseFov / mainCamera->fieldOfView);

  const float altitude = FloatingOrigin::AbsoluteY(mainCamera->Position().y);
  lens.farClip = Clamp(FAR_CLIP_PER_ALTITUDE * altitude, MIN_FAR_CLIP, MAX_FAR_CLIP);
  const float nearClip =
      currentGameCameraType == UNIT_FPS_POV ? BASE_NEAR_CLIP : BASE_NEAR_CLIP * lens.farClip / MIN_FAR_CLIP;
  lens.nearClip = Max(nearClip, _baseNearClip * _zoomLevel);
}

void CameraManager::FeedLookInput() const {
  const auto aim = currentGameCameraType == CIWS_TPS_LEFT_FAR_COMPOSER ? composerFallbackPOV : GetVirtualCameraPOV();
  if (!aim) return;
  const bool fixed = ShowsDroneVideo(currentGameCameraType, selectedUnit);
  if (fixed) aim->horizontal.value = aim->vertical.value = 0;
  if (!aim->GetComponent<PointerLookInput>()) {
    aim->horizontal.input = fixed ? 0 : _lookInput.x;
    aim->vertical.input = fixed ? 0 : _lookInput.y;
  }
  aim->horizontal.recenter = !_lookedAround && currentGameCameraType == TPS_AutoYaw;

  const GameState state = Velkor::CurrentState();
  const bool frozen = fixed || state == GameState::Pause || state == GameState::Result;
  const float speed = frozen ? 0 : GameSettings::Instance().optionCamSensitivity.Get() / _actualZoomLevel;
  aim->horizontal.maxSpeed = aim->vertical.maxSpeed = speed;
}

// The shop's view goes slowly round, and the view of a gun that an AI is laying goes with the gun.
void CameraManager::TurnUnattended() const {
  const auto aim = GetVirtualCameraPOV();
  if (!aim) return;
  if (currentGameCameraType == FREE_ORBIT_SHOP && _lookInput == Vec2{})
    aim->horizontal.value -= SHOP_TURN_SPEED * Time::Delta();

  const bool showsGun = _current == turretCamera || currentGameCameraType == CIWS_ATTATCHED;
  const auto turret = FirstReadyTurret(selectedSeat);
  if (showsGun && turret && !_lookedAround && selectedSeat->CurrentUser() == SeatUser::AI) {
    AimAlong(_current, turret->Muzzle().Forward());
  }
}

void CameraManager::LateUpdate() {
  const auto aim = GetVirtualCameraPOV();
  if (!aim || !mainCamera) return;
  FrameLockedTarget(aim);
  if (!trackingTarget || ShowsDroneVideo(currentGameCameraType, selectedUnit)) return;
  if (IsTurretCamera(currentGameCameraType) || currentGameCameraType == FLY_MAN) {
    TrackRigidly(*aim);
  } else if (currentGameCameraType == AC130_OPERATOR) {
    TrackFromGunship(*aim);
  } else {
    TrackLoosely(*aim);
  }
}

// Seen from behind and above, a jet hides what lies a few degrees under its nose, and that is where a pilot running in
// on a ground target has it, with its mark painted on his own fuselage. While he tracks nothing, the chase view tilts
// down until the target that he has locked stands clear above the jet, and back up when he has none. The tilt is kept
// apart from his own look, which it only adds to.
void CameraManager::FrameLockedTarget(Ref<PovAim> aim) {
  if (_framedAim != aim) {
    if (_framedAim) _framedAim->vertical.value -= _framingTilt;
    _framedAim = aim;
    _framingTilt = 0;
  }
  const Ref<IUnit> unit = selectedUnit;
  const bool frames = currentGameCameraType == TPS_Aircraft && !trackingTarget && unit && unit->IsAlive() &&
                      unit->HasLockedTarget() && Velkor::CurrentState() != GameState::Result;
  float wanted = 0;
  if (frames) {
    const Quat toFrame = aim->Axes(*_current).Inverse();
    const Vec3 eye = mainCamera->Position();
    const Vec2 target = LookAngles(toFrame * (unit->LockedTarget()->Position() - eye));
    const Vec2 top = LookAngles(toFrame * (unit->Position() + unit->Up() * JET_TOP - eye));
    const float own = aim->vertical.value - _framingTilt;
    // On the screen the jet's top stands where it does whatever the tilt, and the target rises by all of it.
    const float topOnScreen = top.x - aim->vertical.value;
    const bool behindJet = std::abs(DeltaAngle(aim->horizontal.value, target.y)) < FRAMING_REACH;
    if (behindJet) wanted = Clamp(target.x - own - topOnScreen + FRAMING_CLEARANCE, 0, FRAMING_MOST);
  }
  const float tilt = Lerp(_framingTilt, wanted, Clamp01(FRAMING_RATE * Time::Delta()));
  aim->vertical.value += tilt - std::exchange(_framingTilt, tilt);
}

void CameraManager::TrackRigidly(PovAim& aim) {
  const Vec2 target = LookAngles(trackingTarget->Position() - mainCamera->Position());
  aim.vertical.value = target.x + lastRelativeVerticalAxis;
  aim.horizontal.value = target.y + lastRelativeHorizontalAxis;
  AddLookInputToOffset(aim);
  ApplyTrackingDeviationClamp(aim, target);
}

void CameraManager::TrackFromGunship(PovAim& aim) {
  const Vec3 eye = _current->follow ? _current->follow->Position() : _current->Position();
  const Vec2 target = LookAngles(aim.Axes(*_current).Inverse() * (trackingTarget->Position() - eye));
  lastRelativeVerticalAxis = Clamp(lastRelativeVerticalAxis, aim.vertical.min - target.x, aim.vertical.max - target.x);
  aim.vertical.value = target.x + lastRelativeVerticalAxis;
  aim.horizontal.value = target.y + lastRelativeHorizontalAxis;
  AddLookInputToOffset(aim);
}

// As a head would: now keenly, now lazily.
void CameraManager::TrackLoosely(PovAim& aim) {
  Vec2 target = LookAngles(aim.Axes(*_current).Inverse() * (trackingTarget->Position() - mainCamera->Position()));
  if (currentGameCameraType == UNIT_FPS_POV)
    target = {Clamp(target.x, -HEAD_UP, HEAD_DOWN), Clamp(target.y, -HEAD_ROUND, HEAD_ROUND)};

  _trackingSmoothChangeTimer -= Time::Delta();
  if (_trackingSmoothChangeTimer <= 0) {
    _trackingSmoothSpeed = Random().Range(0.67f, 2);
    _trackingSmoothChangeTimer = Random().Range(0.2f, 1);
  }
  const float share = Clamp01(_trackingSmoothSpeed * Time::Delta());
  aim.vertical.value += share * DeltaAngle(aim.vertical.value - lastRelativeVerticalAxis, target.x);
  aim.horizontal.value += share * DeltaAngle(aim.horizontal.value - lastRelativeHorizontalAxis, target.y);
  AddLookInputToOffset(aim);
  ApplyTrackingDeviationClamp(aim, target);
}

void CameraManager::AddLookInputToOffset(const PovAim& aim) {
  lastRelativeVerticalAxis -= aim.vertical.input * aim.vertical.maxSpeed;
  lastRelativeHorizontalAxis += aim.horizontal.input * aim.horizontal.maxSpeed;
}

void CameraManager::ApplyTrackingDeviationClamp(PovAim& aim, Vec2 target) {
  const Vec2 deviation{DeltaAngle(target.x, aim.vertical.value), DeltaAngle(target.y, aim.horizontal.value)};
  const Vec2 pull =
      ClampLength(deviation, TRACKING_BASE_ANGLE / _actualZoomLevel * TRACKING_DEVIATION_MARGIN) - deviation;
  aim.vertical.value += pull.x;
  aim.horizontal.value += pull.y;
  lastRelativeVerticalAxis += pull.x;
  lastRelativeHorizontalAxis += pull.y;
}

}  // namespace velkor
