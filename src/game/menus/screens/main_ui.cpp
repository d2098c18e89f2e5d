/*
 * Drives the main menu: the play button, the labels for the equipped vehicle and the mode it would
 * start, the realistic aircraft toggle and the occasional request for a rating.
 * RefreshEquippedVehicleUI sets all that depends on the vehicle, and runs when the menu is enabled
 * and when the lineup changes. OnEnable also decides on the rating prompt, from the play count,
 * the openings of this menu and the time of the last prompt.
 */
#include "game/menus/screens/main_ui.h"

#include "engine/base/enum_names.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/toggle.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/velkor.h"
#include "game/loadout/vehicle_lineup.h"
#include "game/menus/store/storefront.h"
#include "game/menus/widgets/ui_strings.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

const RegisterTypes<MainUI> registered;

constexpr int REVIEW_MIN_PLAYS = 6;
constexpr int REVIEW_INTERVAL = 4;
constexpr std::chrono::days REVIEW_PAUSE{90};

// Wall clock time, the same kind that ShowRateUs stores, so that the two can be subtracted.
std::chrono::local_seconds LocalNow() {
  return std::chrono::local_seconds(floor<std::chrono::seconds>(Time::UtcNow().time_since_epoch()) +
                                    Time::LocalOffset());
}

Ref<Item> EquippedVehicle() {
  return VehicleLineup::Instance ? VehicleLineup::Instance->GetEquippedVehicle() : Ref<Item>();
}

}  // namespace

bool IsReviewDue(int playCount, int menuVisits, std::optional<std::chrono::seconds> sinceLastPrompt) {
  // With enough menu visits the play counts that qualify are 9, 13, 17 and so on: 6, 7 and 8 reach
  // the minimum but leave no remainder of 1. After a prompt more than 90 days must pass as well.
  return playCount >= REVIEW_MIN_PLAYS && playCount % REVIEW_INTERVAL == 1 && menuVisits >= REVIEW_MIN_PLAYS &&
         (!sinceLastPrompt || *sinceLastPrompt > REVIEW_PAUSE);
}

void MainUI::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, play, vehicleText, quickPlayText, loadoutRoleText, realisticAircraftGroup,
                realisticAircraftToggle, realisticMultiplierText);
}

bool MainUI::IsRateUsAvailable() const {
  const auto last = GameSettings::Instance().LastRateUsShowTime();
  return Velkor::Instance && IsReviewDue(Velkor::PlayCount(), _currentInstancePlayCount,
                                         last ? std::optional(LocalNow() - *last) : std::nullopt);
}

void MainUI::RefreshEquippedVehicleUI() {
  const Ref<Item> vehicle = EquippedVehicle();
  vehicleText->SetText(vehicle ? vehicle->title : "");
  // The toggle is offered for aircraft only.
  RefreshRealisticToggle(SpawnManager::GetUnitTypeByItem(vehicle) == UnitType::Air);
  RefreshQuickPlayLabels(vehicle);
}

void MainUI::Awake() {
  Instance = this;
  Listen(play->clicked, [] { Velkor::Instance->GameQuickStart(); });
  Listen(realisticAircraftToggle->changed, &MainUI::OnRealisticToggleChanged);
  // Without a lineup the labels are refreshed only when the menu is enabled.
  if (VehicleLineup::Instance) Listen(VehicleLineup::Instance->changed, &MainUI::RefreshEquippedVehicleUI);
}

void MainUI::OnEnable() {
  // Checked before the count goes up, so the opening under way is not among the visits.
  if (IsRateUsAvailable()) ShowRateUs();
  ++_currentInstancePlayCount;
  RefreshEquippedVehicleUI();
}

void MainUI::ShowRateUs() {
  RateUsService::ShowReview();
  GameSettings& settings = GameSettings::Instance();
  settings.rateUsShowCount.Set(settings.rateUsShowCount + 1);
  // Stored and saved right after the prompt, so that the pause also holds after a restart.
  settings.SetLastRateUsShowTime(LocalNow());
  Velkor::Instance->Save(false);
}

void MainUI::RefreshRealisticToggle(bool show) {
  const bool realistic = GameSettings::Instance().PlayRealisticAircraft();
  realisticAircraftGroup->SetActive(show);
  // Notify::No keeps this from reaching OnRealisticToggleChanged, which would store the shown
  // value as the player's own choice.
  realisticAircraftToggle->SetOn(realistic, Notify::No);
  realisticMultiplierText->SetText(RealisticMultiplierText(realistic));
}

void MainUI::RefreshQuickPlayLabels(Ref<Item> vehicle) {
  const GamePlayMode mode = Velkor::Instance ? Velkor::Instance->QuickStartMode(vehicle) : GamePlayMode::None;
  // The key is built from the mode's enum name, so a new mode needs a text under "Mode-" and that
  // name.
  quickPlayText->SetText(UIStrings::Get(fmt::format("Mode-{}", EnumName(mode))));

  const LoadoutRole role = Velkor::ExpectedLoadoutRole(mode);
  // Without a role the label is hidden, and the text set below goes unseen.
  loadoutRoleText->Node().SetActive(role != LoadoutRole::None);
  loadoutRoleText->SetText(
      UIStrings::Format("Main-Loadout", {role == LoadoutRole::AirToGround ? "Spec-AirToGround" : "Spec-AirToAir"}));
}

void MainUI::OnRealisticToggleChanged(bool on) {
  GameSettings::Instance().realisticAircraftChoice.Set(on);
  realisticMultiplierText->SetText(RealisticMultiplierText(on));
}

}  // namespace velkor
