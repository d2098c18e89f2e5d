/*
 * Runs two x-ray panels and writes the captions of a hit. The damage panel watches the selected
 * unit's tank and comes up for a while when its damage counters change. The hit camera panel
 * follows whichever hit ArmorHitCam currently shows. Both go through Fade first and stop there
 * when the panel is invisible, so an x-ray is neither made nor drawn until it is needed.
 */
#include "game/hud/stage/armor_panels.h"

#include <ranges>

#include "engine/input/input.h"
#include "engine/render/render_texture.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/core/runtime/unit.h"
#include "game/damage/armor_xray.h"
#include "game/damage/tank_damage_model.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/common/hud_text.h"
#include "game/hud/stage/stage_ui.h"
#include "game/hud/tactical/tactical_display_slots.h"

namespace velkor {
namespace {

const RegisterTypes<ArmorPanels> registered;

constexpr float DAMAGE_PANEL_FADE = 0.4f;  // seconds
constexpr float DAMAGE_PANEL_INTERVAL = 1.0f / 15;
constexpr float DAMAGE_PANEL_GAP = 10;  // below the left tactical display
constexpr int HIT_EFFECT_MAX_LINES = 5;

constexpr Color SOFT{0.62f, 0.62f, 0.62f};
constexpr Color DAMAGED = ArmorXRay::DAMAGED_COLOR.WithAlpha(1);
constexpr Color DESTROYED = ArmorXRay::DESTROYED_COLOR;

struct OutcomeLook {
  std::string_view text;
  Color color;
};

/// In the order of `ArmorHitOutcome`.
constexpr OutcomeLook OUTCOME_LOOKS[] = {
    {"", Color::WHITE},
    {"RICOCHET", SOFT},
    {"NON-PENETRATION", SOFT},
    {"PENETRATION", Color::WHITE},
    {"CREW HIT", DAMAGED},
    {"TRACK DESTROYED", DESTROYED},
    {"ENGINE DESTROYED", DESTROYED},
    {"GUN DAMAGED", DAMAGED},
    {"TURRET DRIVE DAMAGED", DAMAGED},
    {"AMMO RACK HIT", DAMAGED},
    {"AMMO RACK DETONATED", DESTROYED},
    {"TIRES DAMAGED", DAMAGED},
    {"DRIVER KNOCKED OUT", DESTROYED},
    {"GUNNER KNOCKED OUT", DESTROYED},
    {"COMMANDER KNOCKED OUT", DESTROYED},
    {"LOADER KNOCKED OUT", DESTROYED},
    {"TRANSMISSION DESTROYED", DESTROYED},
    {"FUEL TANK HIT", DAMAGED},
    {"KNOCKED OUT", DESTROYED},
    {"AUTOLOADER DAMAGED", DAMAGED},
    {"CREW WOUNDED", DAMAGED},
    {"ENGINE DAMAGED", DAMAGED},
    {"TRANSMISSION DAMAGED", DAMAGED},
    {"BREECH DAMAGED", DAMAGED},
    {"BREECH DESTROYED", DESTROYED},
    {"BARREL DESTROYED", DESTROYED},
    {"TURRET DRIVE DESTROYED", DESTROYED},
    {"AUTOLOADER DESTROYED", DESTROYED},
    {"OPERATOR KNOCKED OUT", DESTROYED},
    {"SYSTEM DAMAGED", DAMAGED},
    {"SYSTEM DESTROYED", DESTROYED},
    {"DISABLED", DESTROYED},
    {"FIRE", DESTROYED},
};
// This catches a missing or extra row, but not two rows in the wrong order. It also relies on Fire
// staying the last outcome.
static_assert(std::size(OUTCOME_LOOKS) == static_cast<int>(ArmorHitOutcome::Fire) + 1);

// Adds nothing for a count below 1, so callers can pass their tallies unchecked. A count of 1
// gives the bare words, and 3 gives "PENETRATION x3".
void AppendLine(std::string& text, ArmorHitOutcome outcome, int count = 1) {
  if (count < 1) return;
  const auto& [words, color] = OUTCOME_LOOKS[static_cast<int>(outcome)];
  if (!text.empty()) text += '\n';
  AppendColored(text, count == 1 ? std::string(words) : fmt::format("{} x{}", words, count), color);
}

/// The x-ray of a panel is made when it is first needed.
ArmorXRay& XRayOf(UiImage& panel, std::unique_ptr<ArmorXRay>& xray, int width, int height) {
  // The size counts only on the first call; later calls reuse the x-ray as it was made.
  if (!xray) xray = std::make_unique<ArmorXRay>(width, height);
  panel.texture = xray->Picture();
  return *xray;
}

/// True if there is anything to see.
bool Fade(const UiImage& panel, float alpha) {
  panel.Node().SetActive(alpha > 0);
  panel.Node().GetOrAddComponent<CanvasGroup>()->alpha = alpha;
  return alpha > 0;
}

}  // namespace

std::string HitVerdictsCaption(const ArmorHitRecord& hit) {
  std::string text;
  AppendLine(text, ArmorHitOutcome::Ricochet, hit.ricochets);
  AppendLine(text, ArmorHitOutcome::NonPenetration, hit.nonPenetrations);
  AppendLine(text, ArmorHitOutcome::Penetration, hit.penetrations);
  return text;
}

std::string HitEffectsCaption(const ArmorHitRecord& hit) {
  std::string text;
  int lines = 0;
  for (const ArmorHitOutcome effect : hit.effects | std::views::reverse) {
    // Crew outcomes are skipped before the counter moves, so they use up none of the lines. Of
    // seven effects with two for the crew, all five others appear, the last recorded first.
    if (!IsCrewOutcome(effect) && lines++ < HIT_EFFECT_MAX_LINES) AppendLine(text, effect);
  }
  return text;
}

std::string HitCrewCaption(const ArmorHitRecord& hit) {
  std::string text;
  for (const auto& module : hit.modules) {
    // Unless the hit hurt the crew, the caption stays empty, even if someone was already wounded.
    if (!hit.crewHurt || !IsCrew(module.kind)) continue;
    if (!text.empty()) text += ' ';
    // Compares with full health, not with health before the hit, so earlier wounds are coloured
    // too. Unhurt members are listed without a colour.
    if (module.healthAfter < ModuleMaxHealth(module.kind)) {
      AppendColored(text, CrewLabel(module.kind), module.healthAfter <= 0 ? DESTROYED : DAMAGED);
    } else {
      text += CrewLabel(module.kind);
    }
  }
  return text;
}

// Both are defaulted here, where ArmorXRay is a complete type, as destroying the unique_ptr
// members requires.
ArmorPanels::ArmorPanels() = default;
ArmorPanels::~ArmorPanels() = default;

void ArmorPanels::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, damagePanel, hitCamPanel, hitFeedbackText, hitEffectsText, hitCrewText);
}

// Kept because PlaceDamagePanel overwrites the panel's position and needs the original to start
// from.
void ArmorPanels::Awake() { _damagePanelOffset = damagePanel->GetRect().AnchoredPosition(); }

void ArmorPanels::OnDestroy() {
  _damageXRay.reset();
  _hitCamXRay.reset();
}

void ArmorPanels::LateUpdate() {
  if (Input::WasPressed(Key::F7)) ArmorHitCam::Get().anyShooter ^= true;
  UpdateDamagePanel();
  UpdateHitCamera();
}

void ArmorPanels::UpdateDamagePanel() {
  const float now = Time::UnscaledNow();
  const auto unit = CameraManager::Instance ? CameraManager::Instance->selectedUnit : nullptr;
  const auto tank = unit ? unit->GetComponent<TankDamageModel>() : nullptr;
  const auto state =
      tank ? std::pair(tank->kineticHitsTaken + tank->explosionsTaken, tank->knockedOut) : std::pair(0, false);
  // A newly selected tank only sets the baseline: the damage it already carries must not bring the
  // panel up. On the same tank, a step from 2 hits to 3, or being knocked out, restarts the timer.
  if (tank != _damagePanelTank) {
    _damagePanelUntil = 0;
  } else if (state != _damagePanelState) {
    _damagePanelUntil = now + DAMAGE_PANEL_SECONDS;
  }
  _damagePanelTank = tank;
  _damagePanelState = state;

  // Alpha stays at 1 until the last 0.4 seconds and then falls evenly, so 0.1 seconds before the
  // end it is 0.25. A null tank gives 0, which is why the code below can dereference it.
  if (!Fade(*damagePanel, tank && tank->HasLayout() ? Clamp01((_damagePanelUntil - now) / DAMAGE_PANEL_FADE) : 0))
    return;
  PlaceDamagePanel();
  // Only the drawing is held to 15 times a second; fading and placing go on in each frame.
  if (now < _damagePanelNextDraw) return;
  _damagePanelNextDraw = now + DAMAGE_PANEL_INTERVAL;
  XRayOf(*damagePanel, _damageXRay, 448, 280).DrawVehicle(*tank);
}

void ArmorPanels::PlaceDamagePanel() const {
  Vec2 offset = _damagePanelOffset;
  const auto displays = StageUI::Instance ? StageUI::Instance->displays : nullptr;
  if (const auto bottom = displays ? displays->LeftTacticalDisplayBottom() : std::nullopt) {
    UiRect& parent = UiRect::Of(Node());
    // Y grows upward, so Min picks the lower place. With the parent's top at 540 and the display's
    // bottom at 200, the limit is 200 - 540 - 10 = -350, and a saved offset of -20 gives way to
    // it. Starting from the saved offset lets the panel move back up later.
    offset.y = Min(offset.y, parent.ScreenToLocal({0, *bottom}).y - parent.LocalRect().Max().y - DAMAGE_PANEL_GAP);
  }
  damagePanel->GetRect().SetAnchoredPosition(offset);
}

void ArmorPanels::UpdateHitCamera() {
  const float now = Time::UnscaledNow(), shownAt = ArmorHitCam::Get().ShownAt();
  const ArmorHitRecord* hit = ArmorHitCam::Get().Shown();
  // Without a hit the alpha is 0 and this returns, so the pointer is never dereferenced while
  // null.
  if (!Fade(*hitCamPanel, hit ? ArmorXRay::HitAlpha(now - shownAt) : 0)) return;
  XRayOf(*hitCamPanel, _hitCamXRay, 640, 400).DrawHit(*hit, now - hit->startTime);
  const auto captioned = std::tuple(hit->target, hit->startTime, shownAt);  // two can be shown in one frame
  // Stores the new key and compares it with the old one, so the texts are rebuilt only when the
  // shown hit changes. With shownAt in the key, the same hit shown again counts as a change.
  if (std::exchange(_captioned, captioned) == captioned) return;
  hitFeedbackText->SetText(HitVerdictsCaption(*hit));
  hitEffectsText->SetText(HitEffectsCaption(*hit));
  hitCrewText->SetText(HitCrewCaption(*hit));
}

}  // namespace velkor
