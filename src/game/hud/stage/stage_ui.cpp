/*
 * Follows one value from frame to frame, the seat that the player holds or watches. Update looks
 * it up first and stores it; a change of seat, or the end of the short wait after the panel opens,
 * leads to RefreshUI, which sets up the displays and markers and then emits `refreshed`. The
 * crosshair and the small readouts come after that in each frame, and the boss bar and missile
 * warning are skipped while the player has no unit. The throttle and zoom texts share one string
 * buffer, so each clears it before use.
 */
#include "game/hud/stage/stage_ui.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/ai/ac130.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/stage.h"
#include "game/damage/tank_damage_model.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/common/hud_text.h"
#include "game/hud/markers/general_hud.h"
#include "game/hud/stage/crosshair.h"
#include "game/hud/stage/kill_feed.h"
#include "game/hud/stage/status_blocks.h"
#include "game/hud/tactical/tactical_display_slots.h"
#include "game/hud/touch/touch_layout.h"
#include "game/mission/cinematic_manager.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/ground/tower_module.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/sensor_hit.h"

namespace velkor {
namespace {

const RegisterTypes<StageUI> registered;

// The seat's own template comes first; failing that, the one of the tower module found for the
// first always-ready turret. Null where neither has one, and ShowMarkers then tries the other
// seats of the unit.
Ref<SceneObject> MarkerTemplateOf(const VehicleSeat& seat) {
  if (seat.generalHUDPrefab) return seat.generalHUDPrefab;
  const auto weapons = seat.argumentedWeaponSystem;
  if (!weapons || weapons->alwaysReadyTurrets.empty()) return {};
  const auto module = TowerModule::Of(weapons->alwaysReadyTurrets.front());
  return module ? module->generalHUDPrefab : nullptr;
}

/// Its hit points; for armour that loses none until it is knocked out, no more than what is left of its fight.
float HealthShare(const IUnit& unit) {
  const float hitPoints = InverseLerp(0, unit.playerMaxHp, unit.currentHp);
  const auto armor = unit.GetComponent<TankDamageModel>();
  return armor && armor->HasLayout() ? Min(hitPoints, armor->FightLeft()) : hitPoints;
}

}  // namespace

void StageUI::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, canvas, worldLayer, crossHair, displays, killFeed, missileWarningUI, debugModeOnly,
                throttleIndicatorText, zoomLevelText, waveStatusText, bossUI, sliderBossHP, sliderPlayerHP);
}

Ref<VehicleSeat> StageUI::PlayerSeat() {
  const auto unit = Player::CurrentUnit();
  if (!unit || !unit->seatSystem) return {};
  if (const auto seat = unit->seatSystem->GetPlayerSeat()) return seat;
  const auto cameras = CameraManager::Instance;
  return cameras && cameras->selectedUnit == unit ? cameras->selectedSeat : nullptr;
}

void StageUI::Awake() {
  Instance = this;
  Listen(CinematicManager::PlayingChanged(), [this](bool playing) { canvas->SetEnabled(!playing); });
}

void StageUI::OnEnable() {
  // Reopened within the same stage, the panel keeps the zoom and the kill feed; a new stage, or
  // none at all, starts with an empty feed. The comparison must come before `_openedForStage` is
  // overwritten.
  _keepZoomOnRefresh = Stage::Instance && Stage::Instance == _openedForStage;
  _openedForStage = Stage::Instance;
  if (!_keepZoomOnRefresh) killFeed->ClearKillFeed();
  _refreshIn = FIRST_REFRESH_DELAY;
  missileWarningUI->SetActive(false);
  canvas->SetEnabled(!CinematicManager::IsPlaying());
}

void StageUI::OnDisable() {
  if (const auto aircraft = Player::CurrentUnit().As<AircraftKel>()) aircraft->SetCobraMode(false);
}

void StageUI::Update() {
  const auto seat = PlayerSeat();
  const bool seatChanged = std::exchange(_playerSeat, seat) != seat;
  // While the wait runs, a change of seat needs no refresh of its own: the one at the end of the
  // wait uses the `_playerSeat` stored just above.
  if (_refreshIn) {
    *_refreshIn -= Time::Delta();
    if (*_refreshIn < 0) RefreshUI();
  } else if (seatChanged) {
    RefreshUI();
  }

  crossHair->Follow(seat);
  UpdateZoomText();
  const auto unit = Player::CurrentUnit();
  UpdateThrottleText(unit);
  if (!unit) return;
  UpdateBossBar(*unit);
  UpdateMissileWarning(*unit);
}

void StageUI::RefreshUI() {
  _refreshIn.reset();
  // The flag is taken on the left of the `||` so that this refresh spends it in either case;
  // behind the AC130 test it could outlive the refresh and keep the zoom at a later change of
  // seat.
  const bool keepZoom = std::exchange(_keepZoomOnRefresh, false) || AC130::GetActivePlayerAC130();
  if (CameraManager::Instance && !keepZoom) CameraManager::Instance->ZoomOff();
  debugModeOnly->SetActive(GameSettings::Instance().showFPS);
  displays->SetSeat(_playerSeat);
  if (_playerSeat && _playerSeat->Unit()) {
    _playerSeat->Unit()->Refresh();
    ShowMarkers();
  }
  refreshed(_playerSeat);
}

/// A unit's seats share one set. A steered missile has none, and so keeps its launcher's.
void StageUI::ShowMarkers() {
  // A reference: whatever set is found or made below is also stored in the seat, which has it at
  // hand next time.
  auto& markers = _playerSeat->generalHUD;
  auto prefab = MarkerTemplateOf(*_playerSeat);
  for (const auto seat : _playerSeat->parent->vehicleSeats) {
    if (seat && !markers) markers = seat->generalHUD;
    if (seat && !prefab) prefab = seat->generalHUDPrefab;
  }
  if (!markers) markers = Instantiate(prefab, worldLayer);
  if (!markers) return;

  if (_shownMarkers && _shownMarkers != markers) _shownMarkers->SetActive(false);
  _shownMarkers = markers;
  markers->GetComponent<GeneralHUD>()->parentSeat = _playerSeat;
  markers->SetActive(true);
}

void StageUI::UpdateBossBar(const IUnit& unit) const {
  const auto boss = Stage::Instance ? Stage::Instance->boss : nullptr;
  bossUI->SetActive(static_cast<bool>(boss));
  if (!boss) return;
  sliderBossHP->fillAmount = InverseLerp(0, boss->maxHp, boss->currentHp);
  sliderPlayerHP->fillAmount = HealthShare(unit);
}

void StageUI::UpdateThrottleText(Ref<IUnit> unit) {
  _text.clear();
  const bool hasLever =
      _playerSeat.As<VehicleSeatDriver>() && TouchLayout::Instance && TouchLayout::Instance->IsShown();
  if (const auto aircraft = unit.As<AircraftKel>(); aircraft && hasLever) {
    // A lever at zero and still being pulled back reads " BRK"; at zero and left alone it reads "
    // 0%".
    const bool braking = aircraft->Throttle() < 0.0001f && aircraft->throttleDelta < 0;
    AppendThrottle(_text, aircraft->Throttle(), aircraft->throttleDelta, braking);
  }
  throttleIndicatorText->SetText(_text);
}

void StageUI::UpdateZoomText() {
  _text.clear();
  if (const auto cameras = CameraManager::Instance; cameras && (cameras->isZoomOn || AC130::GetActivePlayerAC130())) {
    _text = "x";
    AppendPaddedF1(_text, cameras->targetZoomLevel);
  }
  zoomLevelText->SetText(_text);
}

void StageUI::UpdateMissileWarning(const IUnit& unit) {
  _missileWarningTimer += Time::Delta();
  if (_missileWarningTimer < MISSILE_WARNING_STEP) return;
  // Each full step flips the warning while a missile approaches, so it is lit for about 0.3 s and
  // dark for as long; once none does, the next step puts it out.
  _missileWarningTimer = 0;
  const bool incoming = unit.sensorHit && unit.sensorHit->hasAnyMissleApproachingTowardsThis;
  missileWarningUI->SetActive(incoming && !missileWarningUI->IsActiveSelf());
}

}  // namespace velkor
