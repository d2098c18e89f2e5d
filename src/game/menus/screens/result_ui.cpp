#include "game/menus/screens/result_ui.h"

#include "engine/base/enum_names.h"
#include "engine/base/text.h"
#include "engine/camera/camera_brain.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "game/core/play_modes.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/missile_wave_stage.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/shop_framing.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "game/menus/screens/main_ui.h"
#include "game/menus/store/ad_manager2.h"
#include "game/menus/widgets/ui_strings.h"
#include "game/progress/inventory_wrapper.h"
#include "game/replay/runtime/game_replay_manager.h"
#include "game/units/ground/ground_unit.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<ResultUI> registered;

constexpr int REWARD_ITEM_MIN_PLAYS = 6;

void HandOverToAI(IUnit& unit) {
  if (!unit.seatSystem) return;
  unit.seatSystem->EnterFirstDriVehicleSeat(SeatUser::AI);
  unit.seatSystem->EnterFirstGunnerVehicleSeat(SeatUser::AI);
}

std::string DurationText(int seconds) {
  return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

/// Never on the same return as the review prompt.
bool IsRewardItemDue() {
  const int plays = Velkor::PlayCount();
  if (plays < REWARD_ITEM_MIN_PLAYS || (MainUI::Instance && MainUI::Instance->IsRateUsAvailable())) return false;
  return AdManager2::Instance && IsDueAt(plays, AdManager2::Instance->popupRewardAdInterval);
}

bool HasRecording() { return GameReplayManager::Instance && GameReplayManager::Instance->HasRecordedData(); }

/// Intercepts are of munitions fired at the player: on foot or at a drone's controls nothing comes that a gun of his
/// could shoot down, nor at the gift event's wing, which nobody fires at; unless the stage itself scores them.
bool HasIntercepts(const Stage& stage) {
  const PlayModeRules rules = RulesOf(Velkor::CurrentMode());
  const bool underFire = rules.playerUnitType != UnitType::Character && rules.stageList != StageList::Christmas;
  return underFire || !stage.missileDefenceResultText.empty();
}

/// The label over a figure of the sheet.
Ref<LocalizedText> NameOf(const Text& figure) {
  const auto tile = figure.Node().Parent();
  const auto name = tile ? tile->FindDescendant("Name") : nullptr;
  return name ? name->GetComponent<LocalizedText>() : nullptr;
}

/// What the player fought with: what he was at the controls of as the match ended, a drone that he flew among them, not
/// the soldier who sent it up; but of a missile that he steered, the vehicle that launched it.
Ref<IUnit> PlayersEquipment() {
  const auto controlled = Player::CurrentUnit();
  return controlled && !controlled->LaunchingUnit() ? controlled : Stage::RewardUnit();
}

/// What destroyed the player's unit, as its kill is credited (a drone's to the soldier who flew it, where the kill feed
/// names the drone): none if it lives, or died of no one's doing.
Ref<IUnit> DestroyerOfPlayer() {
  const auto unit = Player::CurrentUnit();
  return unit && !unit->IsAlive() ? IUnit::KillCreditUnit(unit->killedBy) : nullptr;
}

/// What the defeat screen says of why the match was lost: the mode's own reason where the mode decided it, which may be
/// while the player, his own vehicle lost, watches his side fight on; else who destroyed him; that his own blast did,
/// such as his drone's flown into the ground beside him, which is credited to him and would name him as if an enemy;
/// or, of a death of no one's doing, that his aircraft crashed into the ground, the sea or a building, or that his
/// ground vehicle rolled over. Empty when none is so.
std::string CauseOfDefeat(const Stage& stage) {
  if (!stage.defeatReasonKey.empty()) return UIStrings::Get(stage.defeatReasonKey);
  const auto unit = Player::CurrentUnit();
  if (const auto destroyer = DestroyerOfPlayer()) {
    if (destroyer == unit) return UIStrings::Get("Result-OwnBlast");
    return UIStrings::FormatValues("Result-DestroyedBy", {destroyer->unitName});
  }
  if (!unit || unit->IsAlive() || unit->killedBy) return "";
  if (IsAircraft(unit->GetUnitType())) return UIStrings::Get("Result-Crashed");
  const auto vehicle = unit.As<GroundUnit>();
  return vehicle && vehicle->RolledOver() ? UIStrings::Get("Result-RolledOver") : "";
}

/// Where the middle of what is drawn of a unit, or its place if nothing is, stands in the view's own axes.
Vec3 SeenFrom(const CameraBrain& brain, const IUnit& unit) {
  const Bounds body = DrawnBounds(unit.Node());
  return brain.Node().InverseTransformPoint(body.IsEmpty() ? unit.Position() : body.Center());
}

/// A soldier's view from over his shoulder looks on past him once he has fallen, and would leave him lying at the foot
/// of the picture, half out of it: it tilts down to him. None for anything else, which the view was aimed at.
float TiltToFallenSoldier(const CameraBrain& brain) {
  const auto unit = Player::CurrentUnit();
  if (!unit || unit->IsAlive() || unit->GetUnitType() != UnitType::Character) return 0;
  return ResultUI::FramingTilt(SeenFrom(brain, *unit));
}

/// Where the player's vehicle, or its wreck, stands across the view, in degrees to the right of its middle. A ground
/// vehicle's view may hold it low and to one side; a view that does not hold it at all was aimed at something else.
float BearingOfPlayersUnit(const CameraBrain& brain, float halfWidthTangent) {
  const auto unit = Player::CurrentUnit();
  if (!unit) return 0;
  const Vec3 seen = SeenFrom(brain, *unit);
  if (seen.z <= 0 || std::abs(seen.x) > seen.z * halfWidthTangent) return 0;
  return Atan2Deg(seen.x, seen.z);
}

}  // namespace

void ResultUI::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, sheet, victory, defeat, modeText, causeText, killText, missileOrBombKillText, equipmentText,
                timeText, longestKillRangeText, hitRateText);
  VELKOR_FIELDS(fields, rewardText, expRewardText, realisticBonusText, multiplyApplied, closeButton, replayButton);
}

void ResultUI::Awake() {
  Listen(closeButton->clicked, &ResultUI::BackClicked);
  Listen(replayButton->clicked, &ResultUI::ReplayClicked);
  Listen(CameraBrain::Updated(), &ResultUI::FrameBesideSheet);
}

void ResultUI::OnEnable() {
  _framed = 0;
  closeButton->interactable = true;
  replayButton->interactable = HasRecording();
  const Ref<Stage> stage = Stage::Instance;
  if (!stage || std::exchange(_shownMatch, stage) == stage) return;
  if (const auto unit = Player::CurrentUnit()) HandOverToAI(*unit);
  ShowOutcome(*stage);
  if (const auto unit = Stage::RewardUnit()) ShowFigures(*stage, *unit);
  ApplyMultiply(*stage);
}

void ResultUI::ShowOutcome(const Stage& stage) {
  // Free roam has nothing to win or lose: leaving it is neither.
  const bool decided = RulesOf(Velkor::CurrentMode()).stageList != StageList::Freeroam;
  victory->SetActive(decided && stage.PlayerWon());
  defeat->SetActive(decided && !stage.PlayerWon());
  modeText->SetText(UIStrings::Get(fmt::format("Mode-{}", EnumName(Velkor::CurrentMode()))));
  // The kill feed's line is gone by the time the result opens, and may have been lost in the blast.
  const std::string cause = decided && !stage.PlayerWon() ? CauseOfDefeat(stage) : "";
  causeText->Node().SetActive(!cause.empty());
  if (!cause.empty()) causeText->SetText(cause);
  timeText->SetText(DurationText(static_cast<int>(stage.StageDuration())));
  for (const auto figure : {killText, missileOrBombKillText, equipmentText, longestKillRangeText, hitRateText})
    figure->SetText("–");
  if (const auto tile = missileOrBombKillText->Node().Parent()) tile->SetActive(HasIntercepts(stage));
  LabelKills();
  realisticBonusText->SetText("");
  ShowRealisticBonus(false);
}

/// The gift event's wing is armed with presents alone, and what it counts as kills are the trucks that one landed on:
/// they are deliveries, and the farthest of them was no kill. Where the missiles are the only enemy, nothing is there
/// to kill, and the stage's own tally of them stands beside.
void ResultUI::LabelKills() {
  const bool deliveries = Velkor::CurrentMode() == GamePlayMode::ChristmasGiftDelivery;
  const bool anyToKill = !MissileWaveStage::Instance;
  if (const auto name = NameOf(*killText)) name->SetKey(deliveries ? "Result-Delivered" : "Result-Kills");
  if (const auto tile = killText->Node().Parent()) tile->SetActive(anyToKill);
  if (const auto tile = longestKillRangeText->Node().Parent()) tile->SetActive(anyToKill && !deliveries);
}

/// The factor alone says nothing, so it comes with the setting's name, and only when it was paid.
void ResultUI::ShowRealisticBonus(bool shown) {
  realisticBonusText->SetText(shown ? "x1.2" : "");
  if (const auto parent = realisticBonusText->Node().Parent()) parent->SetActive(shown);
}

void ResultUI::ShowFigures(const Stage& stage, IUnit& unit) {
  killText->SetText(std::to_string(unit.killCount));
  missileOrBombKillText->SetText(stage.missileDefenceResultText.empty() ? std::to_string(unit.missileOrBombKillCount)
                                                                        : stage.missileDefenceResultText);
  if (const auto equipment = PlayersEquipment()) equipmentText->SetText(equipment->unitName);  // not the seat in it
  longestKillRangeText->SetText(fmt::format("{} m", static_cast<int>(unit.longestKillRange)));
  hitRateText->SetText(FormatFixed(unit.HitRate() * 100, 1) + " %");  // of no round fired, 0
  const bool flownRealistically =
      unit.GetUnitType() == UnitType::Air && GameSettings::Instance().PlayRealisticAircraft();
  // Where the prize is an item, as in the event modes, there is no gold or experience for the factor to have raised.
  const bool paid = stage.reward > 0 || stage.expReward > 0;
  ShowRealisticBonus(flownRealistically && stage.PlayerWon() && paid);
}

void ResultUI::ApplyMultiply(const Stage& stage) {
  rewardText->SetText(std::to_string(stage.reward * MULTIPLY));
  expRewardText->SetText(std::to_string(stage.expReward * EXP_MULTIPLY));
  multiplyApplied->SetActive(stage.reward > 0 || stage.expReward > 0);
  if (const auto note = multiplyApplied->GetComponent<LocalizedText>()) {
    note->SetKey("Result-Bonus",
                 {std::to_string(stage.reward * (MULTIPLY - 1)), std::to_string(stage.expReward * (EXP_MULTIPLY - 1))});
  }
  // The stage has paid each of them once.
  InventoryWrapper::AddCurrency(stage.reward * (MULTIPLY - 1));
  StatsWrapper::AddExp(static_cast<float>(stage.expReward * (EXP_MULTIPLY - 1)));
  if (Velkor::Instance) Velkor::Instance->Save(true);
}

void ResultUI::BackClicked() {
  closeButton->interactable = false;
  if (IsRewardItemDue()) Velkor::Instance->PopupRewardItem();
  Velkor::Instance->ToMain();
}

float ResultUI::FramingTurn(float sheetLeft, float sheetRight, float screenWidth, float halfWidthTangent) {
  const float left = Max(sheetLeft, 0), right = Max(screenWidth - sheetRight, 0);
  if (screenWidth <= 0 || left + right <= 0) return 0;
  const float middle = left > right ? left / 2 : screenWidth - right / 2;
  const float across = 2 * middle / screenWidth - 1;  // -1 at the left edge, 1 at the right
  return Atan2Deg(across * halfWidthTangent, 1);
}

// The view was aimed at the player's vehicle, or its wreck, most often in the middle of the screen, where the sheet
// would half hide it: it turns so that they stand in the middle of the open part beside the sheet.
void ResultUI::FrameBesideSheet(CameraBrain& brain) {
  if (!IsActiveAndEnabled() || !sheet || Velkor::CurrentState() != GameState::Result) return;
  const auto camera = brain.GetComponent<Camera>();
  if (!camera || camera != Camera::Main() || camera->orthographic) return;
  const Rect panel = UiRect::Of(*sheet).ScreenRect();
  const float halfWidth = TanDeg(camera->fieldOfView / 2) * camera->Aspect();
  const float turn =
      FramingTurn(panel.x, panel.Max().x, camera->PixelSize().x, halfWidth) - BearingOfPlayersUnit(brain, halfWidth);
  const float tilt = TiltToFallenSoldier(brain);
  _framed = Min(1, _framed + Time::UnscaledDelta() / FRAMING_SECONDS);
  const float eased = SmoothStep(_framed);
  // Turning the view right moves what it shows to the left. Turned once tilted, it would lean: it is levelled.
  const Quat framed =
      brain.Rotation() * Quat::AngleAxis(tilt * eased, Vec3::RIGHT) * Quat::AngleAxis(-turn * eased, Vec3::UP);
  brain.Node().SetRotation(tilt == 0 ? framed : Quat::LookRotation(framed.Forward()));
}

float ResultUI::FramingTilt(Vec3 seen) { return seen.z > 0 ? Atan2Deg(-seen.y, seen.z) : 0; }

void ResultUI::ReplayClicked() {
  if (HasRecording()) UIStateManager::Instance->OpenPanel("Replay");
}

}  // namespace velkor
