#include "game/hud/stage/small_readouts.h"

#include "engine/base/lists.h"
#include "engine/base/text.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/localization.h"
#include "engine/ui/painter.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/core/match_events.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/conquest_match.h"
#include "game/core/stage/missile_wave_stage.h"
#include "game/core/stage/wave_spawner.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_types.h"
#include "game/hud/sights/weapon_impact_indicator_manager.h"
#include "game/hud/stage/stage_ui.h"
#include "game/units/air/aircraft_kel.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<TicketBars, MissileWaveStatus, FrameRateText, WaveStatusText, KeyHint> registered;

bool Launches(const ArgumentedWeaponSystem& weapons) {
  return std::ranges::any_of(weapons.Types(), [](const ArgumentedWeaponSystem::WeaponType& type) {
    const auto category = ArgumentedWeaponSystem::GetWeaponSystemTypeCategory(type.current);
    return category != WeaponSystemTypeCategory::None && category != WeaponSystemTypeCategory::Turret;
  });
}

/// A gunner's keys name Space only where there is something to launch, and Z only where there is another weapon.
std::string_view GunnerHintKeyFor(const VehicleSeat& seat) {
  const auto weapons = seat.argumentedWeaponSystem;
  const bool launches = weapons && Launches(*weapons);
  const bool changes = seat.Unit()->GetAC130() || (weapons && weapons->WeaponSystemTypeCount() > 1);
  if (launches) return changes ? "Hud-KeysGunner" : "Hud-KeysGunnerOneWeapon";
  return changes ? "Hud-KeysGunnerNoLaunch" : "Hud-KeysGunnerGunOnly";
}

/// Whether all that the seat lets go of with Space falls: bombs, or the presents of the gift run, which no pilot would
/// call launching.
bool OnlyDrops(const VehicleSeat& seat) {
  const auto weapons = seat.argumentedWeaponSystem;
  if (!weapons) return false;
  bool drops = false;
  for (const ArgumentedWeaponSystem::WeaponType& type : weapons->Types()) {
    switch (ArgumentedWeaponSystem::GetWeaponSystemTypeCategory(type.current)) {
      case WeaponSystemTypeCategory::SingleDropBombHolder: drops = true; break;
      case WeaponSystemTypeCategory::None:
      case WeaponSystemTypeCategory::Turret: break;
      default: return false;
    }
  }
  return drops;
}

/// On the arcade flight model the arrows turn the jet rather than roll it, and Q and E bank it.
std::string_view JetHintKeyFor(const VehicleSeat& seat) {
  const auto aircraft = seat.Unit().As<AircraftKel>();
  const bool arcade = aircraft && aircraft->FliesArcade();
  if (OnlyDrops(seat)) return arcade ? "Hud-KeysJetArcadeDrop" : "Hud-KeysJetDrop";
  return arcade ? "Hud-KeysJetArcade" : "Hud-KeysJet";
}

/// A tank's shells and guns other than the main gun are fired with the key for the selected weapon.
bool HasWeaponsToSelect(const VehicleSeat& seat) {
  return seat.argumentedWeaponSystem && seat.argumentedWeaponSystem->WeaponSystemTypeCount() > 0;
}

}  // namespace

std::string_view KeyHint::KeyFor(const VehicleSeat& seat) {
  if (!seat.Unit()) return {};
  if (seat.SeatType() == InputSeatType::Gunner) return GunnerHintKeyFor(seat);
  switch (seat.Unit()->GetUnitType()) {
    case UnitType::Air: return JetHintKeyFor(seat);
    case UnitType::Heli: return IsDrone(*seat.Unit()) ? "Hud-KeysDrone" : "Hud-KeysHelicopter";
    case UnitType::Ground: return HasWeaponsToSelect(seat) ? "Hud-KeysTank" : "Hud-KeysDriver";
    case UnitType::Character: return "Hud-KeysSoldier";
    case UnitType::MissileProjectile: return "Hud-KeysMissile";
    default: return {};
  }
}

namespace {

/// As the scripted modes write their waves, in the player's language.
std::string WaveStatus(int wave, int waves, int hostiles) {
  const std::vector<std::string> figures{std::to_string(wave), std::to_string(waves), std::to_string(hostiles)};
  if (waves > 1) return Localization::Format(Localization::Get("Hud-DroneWaves"), figures);
  return Localization::Format(Localization::Get("Hud-Hostiles"), std::span(figures).subspan(2));
}

/// A match without waves or a script is won by destroying every enemy, and nothing else on the screen says so: the
/// line counts them. Zero where the match is won otherwise, or a script writes its own goal.
int HostilesToBeat(const Stage& stage) {
  if (stage.HasMission() || stage.winCondition != WinConditionType::EliminateAllEnemies) return 0;
  return stage.CountLivingEnemies();
}

}  // namespace

void TicketBars::Paint(Painter& painter) {
  const auto match = ConquestMatch::Instance;
  if (!match) return;
  const Rect area = GetRect().LocalRect();
  const auto paintBar = [&](float y, float tickets, Color fill) {
    painter.Box({area.x, y, area.width, BAR_HEIGHT}, Color{0, 0, 0, 0.45f}, 3);
    painter.Box({area.x, y, area.width * InverseLerp(0, match->startTickets, tickets), BAR_HEIGHT}, fill, 3);
  };
  const float top = area.Max().y - BAR_HEIGHT;
  paintBar(top, match->friendly.tickets, ConquestMatch::FRIENDLY_COLOR);
  paintBar(top - BAR_GAP - BAR_HEIGHT, match->enemy.tickets, ConquestMatch::ENEMY_COLOR);
}

void MissileWaveStatus::Describe(Fields& fields) { VELKOR_FIELDS(fields, label, hint); }

void MissileWaveStatus::Update() {
  if (!label) return;
  const auto waves = MissileWaveStage::Instance;
  const bool shown = waves && waves->IsRunning();
  label->Node().SetActive(shown);
  if (hint) hint->Node().SetActive(shown && waves->missilesInterceptedByPlayer == 0);
  if (!shown) return;
  const int wave = Min(waves->currentWave, waves->totalWaves);
  // Two missiles that strike in one frame may take the count past the limit, which reads as nonsense.
  const int through = Min(waves->missilesHitTarget, MissileWaveStage::HITS_TO_LOSE);
  std::vector<std::string> figures{std::to_string(wave), std::to_string(waves->totalWaves),
                                   std::to_string(waves->MissilesInTheAir()), std::to_string(through),
                                   std::to_string(MissileWaveStage::HITS_TO_LOSE)};
  if (figures == _shown && label->Key() == "Hud-MissileWaves") return;
  _shown = figures;
  label->SetKey("Hud-MissileWaves", std::move(figures));
}

void FrameRateText::Update() {
  constexpr float SAMPLE_SECONDS = 0.5f;
  ++_frames;
  _seconds += Time::UnscaledDelta();
  if (_seconds < SAMPLE_SECONDS) return;
  GetComponent<Text>()->SetText(FormatFixed(std::exchange(_frames, 0) / std::exchange(_seconds, 0)) + " FPS");
}

void WaveStatusText::Update() {
  const Ref<Stage> stage = Stage::Instance;
  const Ref<WaveSpawner> waves = stage ? stage->GetComponent<WaveSpawner>() : nullptr;
  const bool fighting = waves && !stage->isGameOver && waves->CurrentWave() > 0;
  if (fighting) {
    GetComponent<Text>()->SetText(WaveStatus(waves->CurrentWave(), waves->totalWave, waves->HostilesLeft()));
  } else if (const int left = stage && !stage->isGameOver ? HostilesToBeat(*stage) : 0; left > 0) {
    GetComponent<Text>()->SetText(WaveStatus(1, 1, left));
  } else {
    GetComponent<Text>()->SetText("");
  }
}

void KeyHint::Describe(Fields& fields) { VELKOR_FIELDS(fields, group, text, seconds); }

float KeyHint::RiseOver(Rect home, std::vector<Rect> marks, float gap) {
  // From the lowest up, so that a panel raised over one mark is raised again over another that it then covers.
  std::ranges::sort(marks, {}, &Rect::y);
  float rise = 0;
  for (const Rect& mark : marks) {
    if (Rect{home.x, home.y + rise, home.width, home.height}.Overlaps(mark)) rise = mark.Max().y + gap - home.y;
  }
  return rise;
}

float KeyHint::GlideOver(Rect home, const std::vector<Rect>& marks, float gap, float rise, float step) {
  const float wanted = RiseOver(home, marks, gap);
  const float glided = MoveTowards(rise, wanted, step);
  const Rect passing{home.x, home.y + glided, home.width, home.height};
  const bool covers = std::ranges::any_of(marks, [&](const Rect& mark) { return passing.Overlaps(mark); });
  return covers ? wanted : glided;
}

void KeyHint::Start() {
  _home = UiRect::Of(group->Node()).AnchoredPosition();
  Listen(Node().GetComponentInParent<StageUI>()->refreshed, &KeyHint::Offer);
  Listen(MatchEvents::Get().stageClosing, [this] { _shownKeys.clear(); });
}

void KeyHint::Offer(Ref<VehicleSeat> seat) {
  _secondsLeft = 0;
  if (Velkor::IsMobile() || !seat || seat->CurrentUser() != SeatUser::Player) return;
  const std::string_view key = KeyFor(*seat);
  if (key.empty() || !AddOnce(_shownKeys, key)) return;
  text->SetKey(key);
  _secondsLeft = seconds;
  _placed = false;
}

void KeyHint::Update() {
  _secondsLeft = Max(_secondsLeft - Time::Delta(), 0);
  group->alpha = Clamp01(_secondsLeft);
  group->Node().SetActive(_secondsLeft > 0);
  if (_secondsLeft > 0) KeepOffTheSight();
}

void KeyHint::KeepOffTheSight() {
  UiRect& panel = UiRect::Of(group->Node());
  const Rect shown = panel.ScreenRect();
  const float pixels = panel.Height() > 0 ? shown.height / panel.Height() : 0;  // a unit's, on the screen
  if (pixels <= 0) return;

  const Rect home{shown.x, shown.y - _rise * pixels, shown.width, shown.height};
  const auto sight = WeaponImpactIndicatorManager::Instance;
  const std::vector<Rect> marks = sight ? sight->AimingAreas() : std::vector<Rect>{};
  const float gap = SIGHT_GAP * pixels;
  // It appears where it is to stay, and then glides after a mark that moves, rather than jumping with it; but never
  // over one.
  const float risen = std::exchange(_placed, true)
                          ? GlideOver(home, marks, gap, _rise * pixels, GLIDE_SPEED * Time::UnscaledDelta() * pixels)
                          : RiseOver(home, marks, gap);
  _rise = risen / pixels;
  panel.SetAnchoredPosition(_home + Vec2{0, _rise});
}

}  // namespace velkor
