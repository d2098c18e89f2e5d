/*
 * Spawns every exhibit up front and keeps one active, chosen by the aircraft that the free camera
 * targets. A flat table maps each camera target index to its exhibit. Each frame matches the
 * active exhibit to the camera before it handles R and draws paths, and each physics step moves
 * the active one alone. An exhibit that is no longer intact is neither stepped nor drawn.
 */
#include "game/devtools/flight/aircraft_museum.h"

#include "engine/input/input.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/devtools/flight/flight_overlay.h"
#include "game/devtools/flight/museum_free_camera.h"

namespace velkor {
namespace {

const RegisterTypes<AircraftMuseum> registered;

constexpr float STOPPED_TIME_SCALE = 0.01f;

}  // namespace

void AircraftMuseum::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, aircraftPrefab);
}

void AircraftMuseum::Start() {
  const auto prefab = ChosenOr(aircraftPrefab);
  if (!prefab) return;
  _exhibits = AircraftExhibit::MakeAll();
  _active = _exhibits.back().get();
  for (const auto& exhibit : _exhibits) {
    exhibit->Spawn(prefab, Node());
    exhibit->SetActive(exhibit.get() == _active);
    for (const ExhibitFlight& flight : exhibit->flights) {
      // Filled in the same order as the camera's targets, so that a target's index finds its
      // exhibit here. Adding to one without the other would shift the later lookups.
      _exhibitOfTarget.push_back(exhibit.get());
      if (freeCamera) freeCamera->AddTarget(flight.plane.go, flight.cameraName);
    }
  }
  if (freeCamera) freeCamera->currentTarget = static_cast<int>(_exhibitOfTarget.size()) - 1;
}

void AircraftMuseum::Update() {
  if (Time::Scale() < STOPPED_TIME_SCALE) Time::SetScale(1);
  FollowCamera();
  AircraftExhibit* exhibit = ActiveExhibit();
  if (!exhibit) return;
  if (Input::WasPressed(Key::R)) exhibit->Reset();
  exhibit->DrawPaths();
}

void AircraftMuseum::FollowCamera() {
  // The table is empty when no prefab was found, so this also covers a museum that spawned
  // nothing.
  if (!freeCamera || freeCamera->currentTarget >= std::ssize(_exhibitOfTarget)) return;
  AircraftExhibit* watched = _exhibitOfTarget[freeCamera->currentTarget];
  if (watched == _active) return;
  std::exchange(_active, watched)->SetActive(false);
  watched->SetActive(true);
}

void AircraftMuseum::FixedUpdate() {
  if (AircraftExhibit* exhibit = ActiveExhibit()) exhibit->Step();
}

void AircraftMuseum::DrawOverlay() {
  if (AircraftExhibit* exhibit = ActiveExhibit()) exhibit->DrawOverlay();
  if (_active) FlightOverlay::WriteAtRight(FlightOverlay::MARGIN, fmt::format("Exhibit: {}", _active->name));
}

}  // namespace velkor
