#include "game/multiplayer/match/mp_match_hud.h"

#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"

namespace velkor {
namespace {

const RegisterTypes<MpMatchHud> registered;

}  // namespace

void MpMatchHud::Describe(Fields& fields) { VELKOR_FIELDS(fields, localTeam, targetKills); }

Ref<MpMatchHud> MpMatchHud::Create(NetworkLobbyClient& /*client*/, int localTeam, int targetKills) {
  const auto holder = SceneObject::Create("MpMatchHud");
  holder->KeepAcrossScenes();
  auto hud = holder->AddComponent<MpMatchHud>();
  hud->localTeam = localTeam;
  hud->targetKills = targetKills;
  Instance = hud;
  return hud;
}

void MpMatchHud::OnDestroy() {
  if (Instance.Get() == this) Instance = {};
}

}  // namespace velkor
