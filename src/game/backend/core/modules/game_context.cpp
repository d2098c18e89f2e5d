/*
 * Registers the component that opens the backend's common window on start.
 */
#include "game/backend/core/modules/game_context.h"

#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/ui/ui_view.h"

namespace velkor::backend {
namespace {

const RegisterTypes<GameContext> registered;

}  // namespace

void GameContext::Describe(Fields&) {}

void GameContext::Start() {
  // Must come first: the next line reads the window from `Prefabs`, which nothing here sets
  // earlier.
  Prefabs = Ref<CommonPrefabs>(&QRVScriptable::Get<CommonPrefabs>());
  UIView::ShowWindow(Prefabs->GameContext);
}

}  // namespace velkor::backend
