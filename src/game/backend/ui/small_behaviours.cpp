/*
 * Handles small per-object behaviours driven by the engine's callbacks. A press is timed from
 * pointer down and checked late in each frame, a lobby island turns a click into a window looked
 * up by its id, and a bobbing island eases between two borders fixed at its start.
 */
#include "game/backend/ui/small_behaviours.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/economy/store/store_window.h"
#include "game/backend/economy/ui/economy_prefabs.h"
#include "game/backend/social/friends/friends_windows.h"
#include "game/backend/ui/clan/clan_avatars.h"
#include "game/backend/ui/matchmaking/matchmaking_windows.h"
#include "game/backend/ui/ui_view.h"

namespace velkor::backend {
namespace {

const RegisterTypes<LongClickTrigger, LobbyIsland, IslandAnimation, QRVInputField> registered;

/// How near its end a bobbing island turns.
constexpr float TURN_DISTANCE = 0.05f;

}  // namespace

// ---- press and hold ----

void LongClickTrigger::Describe(Fields& fields) { VELKOR_FIELDS(fields, LongClickSeconds); }

void LongClickTrigger::OnPointerDown(const PointerEvent&) {
  LastDownTime = Time::Now();
  IsDown = true;
}

// A press at 10.0 with the default 0.6 seconds still waits at 10.5 and is raised at 10.7. The flag
// drops before the signal, so later frames of the same hold stay silent.
void LongClickTrigger::LateUpdate() {
  if (!IsDown || Time::Now() <= LastDownTime + LongClickSeconds) return;
  IsDown = false;
  OnLongClick();
}

// ---- lobby islands ----

void LobbyIsland::Describe(Fields& fields) { VELKOR_FIELDS(fields, Window); }

void LobbyIsland::Awake() {
  if (const auto button = GetComponent<Button>()) Listen(button->clicked, &LobbyIsland::ClickHandler);
}

// The template set is looked up at the click, and only for the chosen window; NONE opens nothing.
void LobbyIsland::ClickHandler() {
  switch (Window) {
    case WindowID::EVENTS: UIView::ShowWindow(QRVScriptable::Get<EventsPrefabs>().EventWindow); break;
    case WindowID::SHOP: UIView::ShowWindow(QRVScriptable::Get<StorePrefabs>().StoreWindows); break;
    case WindowID::FORGE: UIView::ShowWindow(QRVScriptable::Get<CraftPrefabs>().CraftWindow); break;
    case WindowID::FRIENDS: UIView::ShowWindow(QRVScriptable::Get<FriendsPrefabs>().FriendsWindow); break;
    case WindowID::MATCHMAKING: UIView::ShowWindow(QRVScriptable::Get<MatchmakingPrefabs>().MatchmakingWindow); break;
    case WindowID::CLAN: UIView::ShowWindow(QRVScriptable::Get<ClanPrefabs>().WindowLoader); break;
    case WindowID::NONE: break;
  }
}

void IslandAnimation::Describe(Fields& fields) { VELKOR_FIELDS(fields, Speed, Amount, Up); }

// An object at y 2 with Amount 0.5 moves between 1.75 and 2.25. The borders are computed once, so
// a later change of Amount does not move them.
void IslandAnimation::Start() {
  const Vec3 at = Node().Position();
  StartPosition = {at.x, at.y};
  UpBorder = {at.x, at.y + Amount * 0.5f};
  BottomBorder = {at.x, at.y - Amount * 0.5f};
}

void IslandAnimation::Update() {
  const Vec2 target = Up ? UpBorder : BottomBorder;
  const Vec3 at = Node().Position();
  const Vec2 current{at.x, at.y};
  // The clamp keeps a long frame from overshooting the border. At Speed 1 a frame of 0.1 seconds
  // covers a tenth of what is left: from 2 toward 2.25 it reaches 2.025.
  const float t = Clamp(Time::Delta() * Speed, 0.0f, 1.0f);
  const Vec2 next = current + (target - current) * t;
  // Steps shrink as the border nears and may never land on it, so the turn comes within
  // TURN_DISTANCE instead.
  if ((target - next).Length() < TURN_DISTANCE) Up = !Up;
  Node().SetPosition({next.x, next.y, 0});
}

// ---- text fields ----

void QRVInputField::Start() {
  InputField = GetComponent<TextField>();
  if (InputField) Listen(InputField->endedEdit, [] {});
}

}  // namespace velkor::backend
