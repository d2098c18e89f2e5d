/*
 * Draws a scaled overlay window with live readings of one aircraft and lets six of its floats be
 * edited in flight. Start hooks Draw to the overlay's drawing event, and Draw's guard lets the
 * code under it dereference the aircraft unchecked. One table drives the editable rows: an entry
 * pairs a label with a pointer to member and a floor. A value goes out as text through FieldText
 * and comes back through FloatField.
 */
#include "game/devtools/probes/aircraft_debug_gui.h"

#include <charconv>

#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "game/units/air/aircraft.h"

namespace velkor {
namespace {

const RegisterTypes<AircraftDebugGUI> registered;

// Pixels before scaling. The overlay's font is wider than the labels were measured in: 100 would cut them.
constexpr float LABEL_WIDTH = 130, FIELD_WIDTH = 80, GAP = 10;

}  // namespace

// Rows are drawn in this order. The label is also part of the text field's id, so two entries must
// not share one.
const std::array<AircraftDebugGUI::Tunable, 6> AircraftDebugGUI::TUNABLES{{
    {"Max Speed:", &Aircraft::maxSpeed, 0},
    {"Max AOA:", &Aircraft::maxAOA, 0},
    {"Pitch AOA Factor:", &Aircraft::pitchAOAFactor, 0},
    {"Min Drag:", &Aircraft::minDrag, 0.0001f},
    {"Stall Speed:", &Aircraft::stallSpeed, 0},
    {"Drag Factor AOA:", &Aircraft::dragFactorAOA, 0},
}};

void AircraftDebugGUI::Describe(Fields& fields) { VELKOR_FIELDS(fields, aircraft, showGUI, windowRect, guiScale); }

void AircraftDebugGUI::Reset() { aircraft = GetComponent<Aircraft>(); }

float AircraftDebugGUI::FloatField(std::string_view text, float value, float lowest) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // from_chars takes a leading minus but no plus, so "+5" would otherwise be refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The whole text must be used up: "12x" parses as 12 but stops early, so the old value stays.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return value;
  // Written this way round, a typed "nan" fails the comparison and falls to the floor.
  return parsed > lowest ? parsed : lowest;
}

std::string AircraftDebugGUI::FieldText(float value) { return fmt::format("{:.4f}", value); }

void AircraftDebugGUI::Start() {
  if (!aircraft) Reset();
  Listen(DevOverlay::Drawing(), &AircraftDebugGUI::Draw);
}

std::optional<float> AircraftDebugGUI::Alpha() const {
  if (!aircraft) return std::nullopt;
  return aircraft->Alpha();
}

void AircraftDebugGUI::Draw() {
  if (!showGUI || !aircraft) return;
  DevOverlay::Window("Aircraft Debug", windowRect, [this] { DrawWindow(); }, guiScale, &windowRect);
}

void AircraftDebugGUI::DrawWindow() {
  DevOverlay::Label("=== Display Only ===");
  if (const auto body = aircraft->rigidBody) {
    DevOverlay::Label(fmt::format("Linear Damping: {:.10f}", body->LinearDamping()));
    DevOverlay::Label(fmt::format("Speed: {:.1f} m/s", body->Velocity().Length()));
  }
  if (const auto alpha = Alpha()) DevOverlay::Label(fmt::format("AOA: {:.2f}\u00b0", *alpha));
  DevOverlay::Gap(GAP * guiScale);
  DevOverlay::Label("=== Modify ===");
  for (const Tunable& tunable : TUNABLES) DrawField(tunable);
}

/// The field shows the value as it stands, and writes only what is typed into it, at once.
void AircraftDebugGUI::DrawField(const Tunable& tunable) {
  float& value = (*aircraft).*tunable.field;
  DevOverlay::Label(tunable.label);
  DevOverlay::SameLine(LABEL_WIDTH * guiScale);
  // The text is rounded to four decimals, so writing it back without an edit would turn 0.00012
  // into 0.0001.
  std::string text = FieldText(value);
  if (DevOverlay::TextField(fmt::format("##{}", tunable.label), text, FIELD_WIDTH * guiScale))
    value = FloatField(text, value, tunable.lowest);
}

}  // namespace velkor
