#include "game/backend/core/modules/game_context.h"

#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "game/backend/core/assets/prefabs.h"

namespace velkor::backend {
namespace {

const RegisterTypes<GameContext> registered;

}  // namespace

void GameContext::Describe(Fields&) {}

void GameContext::Start() {
  Prefabs = Ref<CommonPrefabs>(&QRVScriptable::Get<CommonPrefabs>());
  // TODO(backend-ui): show it through UIView.ShowWindow, which keeps the open windows, once the window manager is in.
  if (Prefabs->GameContext) Instantiate(Prefabs->GameContext);
}

}  // namespace velkor::backend
