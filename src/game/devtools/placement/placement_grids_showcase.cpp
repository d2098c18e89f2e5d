#include "game/devtools/placement/placement_grids_showcase.h"

#include <array>

#include "engine/input/input.h"
#include "engine/scene/register.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"

namespace velkor {
namespace {

const RegisterTypes<PlacementGridsShowcase> registered;

constexpr std::array MODE_KEYS{Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5};

}  // namespace

void PlacementGridsShowcase::CellTint::Describe(Fields& fields) {
  fields.Add("x", cell.x);
  fields.Add("y", cell.y);
  fields.Add("color", color);
}

void PlacementGridsShowcase::Describe(Fields& fields) { VELKOR_FIELDS(fields, grids, tints, tintAtStart, startMode); }

void PlacementGridsShowcase::Start() {
  // The grids build their visuals when they start, in this same frame or the next.
  StartTask([](PlacementGridsShowcase* self) -> Task<> {
    co_await NextFrame();
    if (self->startMode != GridMode::None && GridManager::Instance) {
      GridManager::Instance->SetActiveGridModeInAllGrids(self->startMode, false);
    }
    if (self->tintAtStart) self->Tint();
  }(this));
}

void PlacementGridsShowcase::Update() {
  const Ref<GridManager> hub = GridManager::Instance;
  for (std::size_t i = 0; i < MODE_KEYS.size(); ++i) {
    if (hub && Input::WasPressed(MODE_KEYS[i])) hub->SetActiveGridModeInAllGrids(static_cast<GridMode>(i), false);
  }
  const Ref<Tessarel> active = hub ? hub->GetActiveTessarel() : Ref<Tessarel>();
  if (active && Input::WasPressed(Key::PageUp)) active->SetInputMoveUpVerticalGrid();
  if (active && Input::WasPressed(Key::PageDown)) active->SetInputMoveDownVerticalGrid();
  if (Input::WasPressed(Key::H)) {
    for (const Ref<Tessarel>& grid : grids) {
      if (grid) grid->SetInputToggleHeatMapMode();
    }
  }
  if (Input::WasPressed(Key::C)) Tint();
  if (Input::WasPressed(Key::Backspace)) ClearTints();
}

void PlacementGridsShowcase::Tint() {
  for (const Ref<Tessarel>& grid : grids) {
    if (!grid) continue;
    for (const CellTint& tint : tints)
      grid->SetRuntimeObjectGridGeneratedTextureCellColor(tint.cell, tint.color, true, 0);
  }
}

void PlacementGridsShowcase::ClearTints() {
  for (const Ref<Tessarel>& grid : grids) {
    if (grid) grid->SetAllRuntimeObjectGridGeneratedTextureToDefault();
  }
}

}  // namespace velkor
