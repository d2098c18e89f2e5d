/*
 * Stages three situations in a running match and turns what follows into logged verdicts: a hit
 * whose effects must be listed line by line, three wrecks whose looks must fit the cause of death,
 * and a knockout that must bring up the player's damage panel. Each is a coroutine that picks or
 * places vehicles, makes the event happen, waits for the game to react, then reads the damage
 * model and the HUD back and passes the result to Check. The vehicles stay moved or dead
 * afterwards, so the scorch check depends on enough enemies having survived whatever ran before
 * it.
 */
#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/clock.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/ai/ai.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/damage/armor_hit_record.h"
#include "game/damage/tank_damage_model.h"
#include "game/devtools/probes/probe_output.h"
#include "game/devtools/probes/tank_armor_probe.h"
#include "game/devtools/probes/tank_armor_probe_support.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/stage/armor_panels.h"
#include "game/units/ground/ground_unit.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

using ProbeOutput::BoolText;

// Metres over the terrain at which a vehicle is set down; the waits after placing give it time to
// drop and settle.
constexpr float ABOVE_GROUND = 1.5f;
constexpr float VICTIM_DISTANCE = 120;  // metres to the player's right
constexpr float FIRING_DISTANCE = 40;   // metres to the victim's side
constexpr float HIT_CAM_BUSY = 1.3f;    // seconds for which a new picture is left alone
// Upper limit on waiting for the hit camera, so that a steady stream of new pictures cannot hold
// the check up forever.
constexpr float HIT_CAM_WAIT_MOST = 5;  // seconds
constexpr int MOST_EFFECT_LINES = 5;
constexpr float WRECK_DISTANCE = 30, WRECK_SPACING = 14;  // metres
constexpr int MOST_KNOCKOUT_SHOTS = 10;

// Keeps a HUD text of several lines on one log line: "A\nB" becomes "A | B".
std::string OneLine(std::string_view text) { return ReplaceAll(text, "\n", " | "); }

std::string TextOf(const Ref<Text>& text) { return text ? text->GetText() : std::string(); }

// The first renderer's material stands for the whole vehicle in the paint comparisons. Null when
// the list is empty or its first entry is null.
Ref<Material> FirstMaterial(const std::vector<Ref<MeshRenderer>>& renderers) {
  return renderers.empty() || !renderers.front() ? nullptr : renderers.front()->GetMaterial();
}

std::string NameOf(const Ref<Material>& material) { return material ? material->Name() : "none"; }

// Recognises a scorched copy by the ending of its name alone, so renaming those copies breaks the
// checks here. A null material counts as not scorched.
bool Scorched(const Ref<Material>& material) { return material && material->Name().ends_with("(scorched)"); }

}  // namespace

namespace ArmourProbe {

// Gives an empty list when there is no stage, so callers can loop without testing for one. Entries
// may still be null, and the loops here skip those.
std::vector<Ref<IUnit>> Units() { return Stage::Instance ? Stage::Instance->AllUnits() : std::vector<Ref<IUnit>>{}; }

// Ignores the point's own y: over terrain 12 m high, a height of 1.5 gives y = 13.5.
Vec3 OnGround(Vec3 point, float height) { return point.WithY(TerrainSurface::HeightAt(point.x, point.z) + height); }

// Moves the unit at once, upright and facing `forward`. Body and node get the same pose so that
// they agree straight away, and clearing both velocities stops a unit that was driving from
// carrying its motion to the new spot.
void Place(IUnit& unit, Vec3 at, Vec3 forward) {
  const Quat facing = Quat::LookRotation(forward, Vec3::UP);
  if (const auto body = unit.rigidbody) {
    body->SetPosition(at);
    body->SetRotation(facing);
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
  unit.Node().SetPosition(at);
  unit.Node().SetRotation(facing);
}

// Switches the AI of the first gunner's seat off or on for every unit of a team; other seats are
// left as they are. Releasing the hold enables each such AI, even one that was already off before
// the hold.
void HoldFire(int team, bool hold) {
  for (const auto unit : Units()) {
    if (!unit || static_cast<int>(unit->team) != team || !unit->seatSystem) continue;
    const auto seat = unit->seatSystem->GetFirstGunnerSeat();
    if (seat && seat->ai) seat->ai->SetEnabled(!hold);
  }
}

}  // namespace ArmourProbe

// Fires one round into another vehicle's side and compares the hit camera's record with the HUD
// texts. The Refs come by value because the coroutine uses them again after it has been suspended.
Task<> TankArmorProbe::EffectLinesCheck(Ref<GroundUnit> player, Ref<IUnit> testTarget, Ref<AmmoConfig> ammo,
                                        Ref<ArgumentedWeaponSystem> aws, Ref<Turret> gun) {
  Ref<IUnit> victim;
  for (const auto unit : ArmourProbe::Units()) {
    if (!unit || unit == testTarget || unit == player || !unit->IsAlive()) continue;
    const auto model = unit->GetComponent<TankDamageModel>();
    if (!model || !model->HasLayout()) continue;
    // The first suitable unit is taken, then swapped at most once, for the first one on the
    // player's team. Preferring a teammate spares the enemies, the only vehicles ScorchCheck
    // accepts.
    if (!victim || (victim->team != player->team && unit->team == player->team)) victim = unit;
  }
  if (!victim) co_return Check(false, "each hit effect on its own line (no other live vehicle)");

  co_await Seconds(ArmorHitCam::HIT_SECONDS);
  const Vec3 place = player->Position() + player->Right().Horizontal() * VICTIM_DISTANCE;
  ArmourProbe::Place(*victim, ArmourProbe::OnGround(place, ABOVE_GROUND), player->Forward());
  co_await Seconds(1);

  const auto model = victim->GetComponent<TankDamageModel>();
  const float freeBy = Time::UnscaledNow() + HIT_CAM_WAIT_MOST;
  // Holds the shot while the picture on show is younger than HIT_CAM_BUSY, since a new picture is
  // left alone for that long and the test hit would not get its own. Unscaled time keeps the limit
  // independent of the game's speed.
  while (ArmorHitCam::Get().Shown() && Time::UnscaledNow() - ArmorHitCam::Get().ShownAt() < HIT_CAM_BUSY &&
         Time::UnscaledNow() < freeBy) {
    co_await NextFrame();
  }
  const Vec3 aim = victim->AimPoint();
  // The round starts 40 m to the victim's left and flies level with its right axis, so it meets
  // the flank.
  FireTestShell(ammo, aws, gun, aim - victim->Right() * FIRING_DISTANCE, aim);
  co_await Seconds(0.6f);

  // This plain pointer is used only up to the Check below, with no co_await in between, so no
  // other hit can replace the record while it is being read.
  const ArmorHitRecord* shown = ArmorHitCam::Get().Shown();
  std::string effects = "none";
  bool sorted = true;
  int notCrew = 0;
  if (shown) {
    effects.clear();
    for (std::size_t index = 0; index < shown->effects.size(); ++index) {
      const ArmorHitOutcome effect = shown->effects[index];
      effects += fmt::format("{}{}", index ? "," : "", EnumName(effect));
      // Severity may stay equal or rise along the list but never drop: 1, 2, 2 counts as sorted,
      // 2, 1 does not.
      if (index && Severity(effect) < Severity(shown->effects[index - 1])) sorted = false;
      if (!IsCrewOutcome(effect)) ++notCrew;
    }
  }
  const auto panels = Panels();
  const std::string verdicts = panels ? TextOf(panels->hitFeedbackText) : "";
  const std::string effectsText = panels ? TextOf(panels->hitEffectsText) : "";
  const std::string crewText = panels ? TextOf(panels->hitCrewText) : "";
  // An empty text is counted as zero lines here rather than left to Split, which could return one
  // empty piece.
  const int effectLines = effectsText.empty() ? 0 : static_cast<int>(Split(effectsText, '\n').size());
  const bool multi = shown && shown->target == model && shown->effects.size() > 1;
  const bool verdictShown = panels && panels->hitFeedbackText && panels->hitFeedbackText->IsActiveAndEnabled() &&
                            verdicts.find("PENETRATION") != std::string::npos;
  // Crew effects have a text of their own, so only the others are counted, up to the cap: seven of
  // them must give five lines, three must give three. `multi` comes first because it guards the
  // later read of `shown`.
  const bool passed = multi && sorted && verdictShown && effectLines == Min(notCrew, MOST_EFFECT_LINES) &&
                      shown->crewHurt == !crewText.empty();
  Check(passed, fmt::format("each hit effect on its own line (victim={} outcome={} effects={} effectLines={} "
                            "sorted={} verdicts='{}' effectsText='{}' crew='{}')",
                            victim->Name(), EnumName(model->lastOutcome), effects, effectLines, BoolText(sorted),
                            OneLine(verdicts), OneLine(effectsText), crewText));
  ProbeOutput::Screenshot("tank_effect_lines.png");
  co_await Seconds(ArmorHitCam::HIT_SECONDS);
}

// Kills three enemies in different ways, by fire, by crew loss and by exploding ammunition, then
// checks their death effects, their paint and how a replay restores it. The order in `victims`
// fixes the role of each.
Task<> TankArmorProbe::ScorchCheck(Ref<GroundUnit> player) {
  std::vector<Ref<IUnit>> victims;
  int rack = -1;
  for (const auto unit : ArmourProbe::Units()) {
    if (victims.size() == 3) break;
    if (!unit || !unit->IsAlive() || unit->team == player->team) continue;
    const auto model = unit->GetComponent<TankDamageModel>();
    if (!model || !model->HasLayout()) continue;
    if (victims.size() < 2) {
      victims.push_back(unit);
      continue;
    }
    // The third victim must carry an ammunition rack that does not vent its blast; `rack` keeps
    // that module's index for the hit below. The break leaves only this inner loop, and the size
    // test above ends the outer one.
    for (int index = 0; index < model->ModuleCount(); ++index) {
      if (model->Module(index).kind == ModuleKind::AmmoRack && !model->Module(index).ventsBlast) {
        rack = index;
        victims.push_back(unit);
        break;
      }
    }
  }
  if (victims.size() < 3) {
    co_return Check(false,
                    fmt::format("burnt wreck goes dark (only {} suitable live enemy vehicles left)", victims.size()));
  }

  // In a row in front of the camera.
  const auto camera = Camera::Main();
  const Vec3 look = camera ? camera->Forward() : player->Forward();
  const Vec3 ahead = look.Horizontal().Normalized();
  const Vec3 side = Cross(Vec3::UP, ahead);
  // The sideways offsets are -14, 0 and 14 m, which centres the row. Facing along `side` turns the
  // vehicles broadside to the camera.
  for (int index = 0; index < 3; ++index) {
    const Vec3 at = player->Position() + ahead * WRECK_DISTANCE +
                    side * (WRECK_SPACING * static_cast<float>(index) - WRECK_SPACING);
    ArmourProbe::Place(*victims[index], ArmourProbe::OnGround(at, ABOVE_GROUND), side);
  }
  co_await Seconds(1.5f);

  const auto burnt = victims[0]->GetComponent<TankDamageModel>();
  const auto crewOnly = victims[1]->GetComponent<TankDamageModel>();
  const auto exploded = victims[2]->GetComponent<TankDamageModel>();
  const auto burntRenderers = burnt->bodyRenderers;
  const auto crewRenderers = crewOnly->bodyRenderers;
  // The paint has to be noted before the fire and the deaths, as it is the reference for "dark",
  // "kept" and "restored" further down.
  const Ref<Material> burntPaint = FirstMaterial(burntRenderers), crewPaint = FirstMaterial(crewRenderers);
  burnt->StartFire(nullptr, 0);
  exploded->AmmoModuleHit(rack, true, nullptr, true);
  // Counted after the fire and the rack hit but before the deaths, so only nodes that Dead itself
  // adds count as fire on the wreck.
  std::vector<int> children;
  for (const auto& victim : victims) children.push_back(victim->Node().ChildCount());

  for (const auto& victim : victims) {
    victim->currentHp = 0;
    victim->Dead(nullptr, false, {});
  }

  // In the order of `victims`: on fire, crew only, ammunition. Only the last may show a blast, and
  // the crew-only wreck may not burn.
  constexpr bool EXPECTED_BURNING[] = {true, false, true}, EXPECTED_BLAST[] = {false, false, true};
  bool deathsMatch = true;
  std::string deaths[3];
  for (int index = 0; index < 3; ++index) {
    const IUnit::DeathLook look = victims[index]->DeathEffects();
    const bool fire = victims[index]->Node().ChildCount() > children[index];
    deaths[index] = fmt::format("{} burning={} blast={} fireOnWreck={}", victims[index]->Name(), BoolText(look.burning),
                                BoolText(look.blast), BoolText(fire));
    deathsMatch &=
        look.burning == EXPECTED_BURNING[index] && look.blast == EXPECTED_BLAST[index] && fire == look.burning;
  }
  Check(deathsMatch, fmt::format("death effects by cause (on fire: {} | crew only: {} | ammunition: {})", deaths[0],
                                 deaths[1], deaths[2]));

  // Read before any wait, so death itself must have set these flags; the materials get two frames
  // to follow.
  const bool litBurnt = burnt->burnt, explodedBurnt = exploded->burnt;
  co_await Frames(2);
  const Ref<Material> nowBurnt = FirstMaterial(burnt->bodyRenderers);
  const bool dark = nowBurnt != burntPaint && Scorched(nowBurnt);
  const bool crewKept = FirstMaterial(crewOnly->bodyRenderers) == crewPaint;

  // Every slot that had one paint shows one scorched copy of it.
  bool shared = true;
  int sharedSlots = 0;
  // Maps each saved paint to what replaced it. If three slots had the same paint, the first is
  // recorded and the other two are compared with it, giving sharedSlots = 2; one differing
  // material clears `shared`.
  std::vector<std::pair<Ref<Material>, Ref<Material>>> seen;  // the saved paint, and what shows in its place
  for (const auto& renderer : burnt->bodyRenderers) {
    if (!renderer) continue;
    const auto paint = std::ranges::find(burnt->_scorch._paint, renderer, &WreckScorch::Paint::renderer);
    for (std::size_t slot = 0; slot < renderer->materials.size(); ++slot) {
      const bool saved =
          paint != burnt->_scorch._paint.end() && slot < paint->materials.size() && paint->materials[slot];
      if (!saved) continue;
      const Ref<Material> original = paint->materials[slot], showing = renderer->materials[slot];
      auto known = std::ranges::find(seen, original, &std::pair<Ref<Material>, Ref<Material>>::first);
      if (known != seen.end()) {
        ++sharedSlots;
        if (known->second != showing) shared = false;
        known->second = showing;
      } else {
        seen.emplace_back(original, showing);
      }
    }
  }
  const int copies = WreckScorch::CopyCount();
  co_await Seconds(4);
  ProbeOutput::Screenshot("tank_scorch.png");
  co_await Seconds(1);

  // A replay seeks back to the intact vehicle, and on to the wreck.
  const int flags = burnt->NetFlags();
  burnt->ReplayState({}, 0, -1);
  co_await NextFrame();
  const bool restored = FirstMaterial(burnt->bodyRenderers) == burntPaint;
  const int copiesLeft = WreckScorch::CopyCount();
  burnt->ReplayState({}, flags, -1);
  co_await NextFrame();
  const bool replayDark = Scorched(FirstMaterial(burnt->bodyRenderers));

  Check(restored && litBurnt && explodedBurnt && dark && crewKept && shared && replayDark,
        fmt::format("burnt wreck goes dark, crew-only wreck keeps its paint (burnt={} lit={} dark={} '{}' exploded={} "
                    "burnt={} crewOnly={} kept={} shared={}({} slots) copies={} replayIntact restored={} "
                    "copiesLeft={} replayBurnt dark={})",
                    victims[0]->Name(), BoolText(litBurnt), BoolText(dark), NameOf(nowBurnt), victims[2]->Name(),
                    BoolText(explodedBurnt), victims[1]->Name(), BoolText(crewKept), BoolText(shared), sharedSlots,
                    copies, BoolText(restored), copiesLeft, BoolText(replayDark)));
}

// Shoots the player's vehicle with an enemy gun until it is dead, then expects the damage panel to
// be up. If the player is already dead or the round is over, there is nothing to provoke and the
// check is skipped, not failed.
Task<> TankArmorProbe::PlayerKnockoutCheck(Ref<GroundUnit> player, Ref<Turret> enemyGun) {
  const auto model = player->GetComponent<TankDamageModel>();
  co_await Seconds(5.5f);
  const bool gameOver = Stage::Instance && Stage::Instance->isGameOver;
  if (!player->IsAlive() || gameOver) {
    Skip(fmt::format("player knocked out: damage panel up (round already over: alive={} gameOver={})",
                     BoolText(player->IsAlive()), BoolText(gameOver)));
    co_return;
  }
  int shots = 0;
  while (player->IsAlive() && shots < MOST_KNOCKOUT_SHOTS) {
    // Tested again before every shot, since the gun may have gone during the wait. Stopping early
    // leaves the player alive, and the check then fails with the number of shots in its line.
    if (!enemyGun || !enemyGun->ammoConfig || !enemyGun->parent) break;
    const Vec3 aim = player->AimPoint();
    FireTestShell(enemyGun->ammoConfig, enemyGun->parent, enemyGun, aim - player->Right() * FIRING_DISTANCE, aim);
    ++shots;
    co_await Seconds(0.5f);
  }
  co_await Seconds(0.5f);
  // Goes into the log line only; the verdict does not depend on where the camera is.
  const bool cameraOnWreck = CameraManager::Instance && CameraManager::Instance->selectedUnit == player;
  const auto panels = Panels();
  const bool panel = panels && panels->damagePanel && panels->damagePanel->IsActiveAndEnabled();
  Check(!player->IsAlive() && model && model->knockedOut && panel,
        fmt::format("player knocked out: damage panel up (alive={} knockedOut={} shots={} damagePanel={} "
                    "cameraOnWreck={} outcome={})",
                    BoolText(player->IsAlive()), BoolText(model && model->knockedOut), shots, BoolText(panel),
                    BoolText(cameraOnWreck), model ? EnumName(model->lastOutcome) : "none"));
  ProbeOutput::Screenshot("tank_player_knockout.png");
  co_await Seconds(1.5f);
}

}  // namespace velkor
