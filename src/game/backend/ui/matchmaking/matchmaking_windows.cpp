/*
 * Carries a player from the list of match queues to a preview of the matched players.
 * MatchmakingWindow asks the matchmaking module for the queues and fills its scroller with
 * MatchmakingQueue rows; a row's button sends the search, and a successful reply swaps the list
 * for the waiting window and hands it the queue. WaitOpponent then follows the module's signals: a
 * canceled search brings the list back, while a started match goes to MatchmakingFactory, which
 * picks a preview from the queue's mode. The waiting screen reaches the preview through
 * IMatchmakingPreview, so it need not know which one opened.
 */
#include "game/backend/ui/matchmaking/matchmaking_windows.h"

#include <chrono>

#include "engine/base/random.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/social/matchmaking/qrv_matchmaking_module.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/profile/avatars.h"
#include "game/backend/ui/ui_view.h"

namespace velkor::backend {
namespace {

const RegisterTypes<MatchmakingPrefabs, MatchmakingPreviewPlayer, MatchmakingQueue, MatchmakingScroller,
                    MatchmakingWindow, WaitOpponent, DuelPreview, SinglePreview, MatchmakingTeamLayer, TeamPreview>
    registered;

// Writes only when the value differs from what the label holds; a missing label is skipped.
void SetText(const Ref<Text>& text, std::string_view value) {
  if (text && text->GetText() != value) text->SetText(value);
}

// Ties a button's click to a member function of the owner. An object that is missing, or that has
// no Button component, is passed over, so a template may leave a button out.
template <class Owner>
void OnClick(Owner* owner, const Ref<SceneObject>& object, void (Owner::*handler)()) {
  if (const auto button = object ? object->GetComponent<Button>() : Ref<Button>())
    owner->Listen(button->clicked, handler);
}

/// The spread of the search's difference value: a stream of its own, so that a search leaves the match's draws alone.
RandomStream& SearchRandom() {
  // The clock seeds the stream on the first call only; later calls continue the same sequence.
  static RandomStream stream(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return stream;
}

/// A player of the `SinglePlayer` template under `parent`, drawn.
void SpawnPlayer(const MatchmakingPrefabs* prefabs, const Ref<SceneObject>& parent, const QRVMatchmakingPlayer& who) {
  // Without templates or a parent nothing is drawn, which lets the previews pass their pointers on
  // untested.
  if (!prefabs || !parent) return;
  const auto row = Instantiate(prefabs->SinglePlayer, parent);
  if (const auto drawn = row ? row->GetComponent<MatchmakingPreviewPlayer>() : Ref<MatchmakingPreviewPlayer>()) {
    drawn->DrawUser(who);
  }
}

}  // namespace

void MatchmakingPrefabs::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, MatchmakingWindow, MatchmakingQueue, WaitOpponentWindow, DuelPreview, SinglePreview,
                TeamPreview, SinglePlayer, TeamLayer);
}

// ---- the factory ----

MatchmakingFactory::MatchmakingFactory() : Prefabs(&QRVScriptable::Get<MatchmakingPrefabs>()) {}

// Returns the window without drawing into it: the caller passes the match result to the preview it
// finds there. A mode outside the two cases falls through to the empty reference at the end.
Ref<SceneObject> MatchmakingFactory::SpawnMatchmakingResult(const QRVMatchmakingQueue& queue) {
  if (!Prefabs) return {};
  switch (queue.Mode) {
    case MatchmakingMode::Team: return UIView::ShowWindow(Prefabs->TeamPreview);
    case MatchmakingMode::Single:
      // Only single queues are split further: a duel gets the face to face window, any other
      // single queue the row of players.
      return UIView::ShowWindow(queue.IsDuel() ? Prefabs->DuelPreview : Prefabs->SinglePreview);
  }
  return {};
}

// ---- a matched player ----

void MatchmakingPreviewPlayer::Describe(Fields& fields) { VELKOR_FIELDS(fields, Avatar, DisplayName); }

void MatchmakingPreviewPlayer::Awake() { Profile = &QRVModule::Get<QRVProfileModule>(); }

void MatchmakingPreviewPlayer::DrawUser(const QRVMatchmakingPlayer& player) {
  // DrawUser can be called on a row that was instantiated a moment ago, so the profile module is
  // fetched here if Awake has not set it yet.
  if (!Profile) Awake();
  QRVGetProfileRequest request;
  request.ProfileID = player.ProfileID;
  QRVProfileConstraints constraints;
  constraints.LoadAvatar = true;
  request.Constraints = constraints;
  // The profile arrives by callback, perhaps after the row is gone, hence the test of self. A
  // failed request leaves the row as it was and shows no error popup.
  Profile->GetProfileDetail(request, [self = Ref(this)](const QRVGetProfileResult& result) {
    if (!self || !result.IsSuccess) return;
    if (self->Avatar) self->Avatar->LoadProfileAvatar(result.ProfileID, result.Avatar);
    SetText(self->DisplayName, result.DisplayName);
  });
}

// ---- the queue list ----

void MatchmakingQueue::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, TeamLabel, CountLabel, NameLabel, StartButton);
}

void MatchmakingQueue::Awake() {
  Matchmaking = &QRVModule::Get<QRVMatchmakingModule>();
  Prefabs = &QRVScriptable::Get<MatchmakingPrefabs>();
  OnClick(this, StartButton, &MatchmakingQueue::StartMatchmaking);
}

// Keeps the whole queue, not just its texts, because StartMatchmaking later sends the stored
// QueueName. The scene node takes the queue's name too.
void MatchmakingQueue::Display(const QRVMatchmakingQueue& queue) {
  Queue = queue;
  Node().SetName(queue.QueueName);
  SetText(CountLabel, std::to_string(queue.PlayersCount));
  SetText(TeamLabel,
          Localization::Get(queue.Mode == MatchmakingMode::Team ? "Matchmaking-Team" : "Matchmaking-Single"));
  SetText(NameLabel, queue.QueueName);
}

void MatchmakingQueue::StartMatchmaking() {
  if (!Matchmaking) return;
  QRVFindMatchRequest request;
  request.QueueName = Queue.QueueName;
  request.StringEqualityValue = "val";
  // Drawn anew for each search, from the stream that is separate from the match's own.
  request.DifferenceValue = SearchRandom().RangeInt(0, 5);
  // An error reaches the player even when the row has gone in the meantime; with the row still
  // there, OnFindMatch handles both outcomes.
  Matchmaking->FindMatch(request, [self = Ref(this)](const QRVFindMatchResult& result) {
    if (self) {
      self->OnFindMatch(result);
    } else if (!result.IsSuccess) {
      PopupViewer::ShowSvcError(result.Error);
    }
  });
}

// A failed search leaves the list open, so the player can choose again. On success the list is
// hidden before the waiting window opens, and the queue is taken from the reply rather than from
// the row.
void MatchmakingQueue::OnFindMatch(const QRVFindMatchResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  if (!Prefabs) return;
  UIView::HideWindow(Prefabs->MatchmakingWindow);
  const auto shown = UIView::ShowWindow(Prefabs->WaitOpponentWindow);
  // The waiting screen needs the queue for two later steps: OnCancel sends its name, and
  // OnMatchStart chooses the preview by its mode.
  if (const auto wait = shown ? shown->GetComponent<WaitOpponent>() : Ref<WaitOpponent>()) wait->SetQueue(result.Queue);
}

void MatchmakingWindow::Describe(Fields& fields) { VELKOR_FIELDS(fields, Scroller, CloseButton); }

void MatchmakingWindow::Awake() {
  Matchmaking = &QRVModule::Get<QRVMatchmakingModule>();
  Prefabs = &QRVScriptable::Get<MatchmakingPrefabs>();
  if (const auto close = CloseButton ? CloseButton->GetComponent<Button>() : Ref<Button>()) {
    Listen(close->clicked, [this] { Node().SetActive(false); });
  }
}

// Rows of the previous showing are hidden before the request goes out, so that old queues do not
// stand there while the reply is on its way. Matchmaking is set in Awake, which must have run by
// now.
void MatchmakingWindow::OnEnable() {
  if (Scroller) Scroller->HideAll();
  Matchmaking->GetMatchmakingQueuesList([self = Ref(this)](const QRVGetMatchmakingListResult& result) {
    if (self) self->OnGetQueueList(result);
  });
}

void MatchmakingWindow::OnGetQueueList(const QRVGetMatchmakingListResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  if (Scroller && Prefabs) Scroller->Spawn(Prefabs->MatchmakingQueue, result.Queues);
}

// ---- waiting ----

void WaitOpponent::Describe(Fields& fields) { VELKOR_FIELDS(fields, CancelButton, QueueLabel); }

void WaitOpponent::Awake() {
  Prefabs = &QRVScriptable::Get<MatchmakingPrefabs>();
  Matchmaking = &QRVModule::Get<QRVMatchmakingModule>();
  Factory = std::make_unique<MatchmakingFactory>();
  // Heard while hidden too: a search that the backend gives up on brings the list back at any time.
  Listen(Matchmaking->OnStatusChanged, &WaitOpponent::OnStatusChanged);
  // The match start is also heard from Awake on, independent of whether the screen is visible.
  Listen(Matchmaking->OnMatchStart, &WaitOpponent::OnMatchStart);
  OnClick(this, CancelButton, &WaitOpponent::OnCancel);
}

void WaitOpponent::SetQueue(const QRVMatchmakingQueue& queue) {
  _queue = queue;
  SetText(QueueLabel, queue.QueueName);
}

// Does nothing until SetQueue has stored a named queue. The reply hides the screen whatever its
// result; the list is brought back separately, by OnStatusChanged.
void WaitOpponent::OnCancel() {
  if (_queue.QueueName.empty() || !Matchmaking) return;
  Matchmaking->CancelMatch(_queue.QueueName, [self = Ref(this)](const QRVBaseResult&) {
    if (self) self->Node().SetActive(false);
  });
}

void WaitOpponent::OnStatusChanged(MatchmakingStatus status) {
  // Every other status leaves the waiting screen as it is; a match that starts is handled by
  // OnMatchStart.
  if (status != MatchmakingStatus::Canceled) return;
  if (Prefabs) UIView::ShowWindow(Prefabs->MatchmakingWindow);
  Node().SetActive(false);
}

// Opens the preview, draws the players into it and then hides the waiting screen. If no window
// opens, or it has no IMatchmakingPreview, drawing is skipped but the screen still closes.
void WaitOpponent::OnMatchStart(const QRVStartMatchResult& result) {
  const auto window = Factory ? Factory->SpawnMatchmakingResult(_queue) : Ref<SceneObject>();
  if (auto* preview = window ? window->GetInterface<IMatchmakingPreview>() : nullptr) preview->Draw(result);
  Node().SetActive(false);
}

// ---- previews ----

void DuelPreview::Describe(Fields& fields) { VELKOR_FIELDS(fields, PlayersPreview, StartButton); }

void DuelPreview::Awake() { OnClick(this, StartButton, &DuelPreview::StartMatch); }

void DuelPreview::Draw(const QRVStartMatchResult& result) {
  // Stops at the smallest of three limits: the slots in the template, two, and the matched
  // players. With two slots and three players, the first two players are drawn.
  for (std::size_t i = 0; i < PlayersPreview.size() && i < 2 && i < result.Players.size(); ++i) {
    if (PlayersPreview[i]) PlayersPreview[i]->DrawUser(result.Players[i]);
  }
}

void SinglePreview::Describe(Fields& fields) { VELKOR_FIELDS(fields, Root, StartButton); }

void SinglePreview::Awake() {
  Prefabs = &QRVScriptable::Get<MatchmakingPrefabs>();
  OnClick(this, StartButton, &SinglePreview::StartMatch);
}

void SinglePreview::Draw(const QRVStartMatchResult& result) {
  if (!Root) return;
  // The window can be drawn again for a later match; without this the new players would be added
  // after the old ones.
  Root->DestroyChildren();
  for (const auto& player : result.Players) SpawnPlayer(Prefabs, Root, player);
}

void MatchmakingTeamLayer::Describe(Fields& fields) { VELKOR_FIELDS(fields, TeamLabel, Players); }

void MatchmakingTeamLayer::Awake() { Prefabs = &QRVScriptable::Get<MatchmakingPrefabs>(); }

void MatchmakingTeamLayer::DrawTeam(const std::vector<QRVMatchmakingPlayer>& players, const std::string& teamID) {
  // TeamPreview calls this right after instantiating the layer, so the templates are fetched here
  // if Awake has not done it yet.
  if (!Prefabs) Awake();
  Node().SetName(teamID);
  SetText(TeamLabel, teamID);
  const Ref<SceneObject> parent = Players ? Players : Ref<SceneObject>(Node());
  for (const auto& player : players) SpawnPlayer(Prefabs, parent, player);
}

void TeamPreview::Describe(Fields& fields) { VELKOR_FIELDS(fields, Root, StartButton); }

void TeamPreview::Awake() {
  Prefabs = &QRVScriptable::Get<MatchmakingPrefabs>();
  OnClick(this, StartButton, &TeamPreview::StartMatch);
}

std::vector<std::pair<std::string, std::vector<QRVMatchmakingPlayer>>> TeamPreview::GroupByTeam(
    const std::vector<QRVMatchmakingPlayer>& players) {
  std::vector<std::pair<std::string, std::vector<QRVMatchmakingPlayer>>> teams;
  for (const auto& player : players) {
    auto found =
        std::ranges::find(teams, player.Team, &std::pair<std::string, std::vector<QRVMatchmakingPlayer>>::first);
    // insert returns an iterator to the new entry, which replaces found because growing the vector
    // may invalidate the old one. Players A (red), B (blue), C (red) give red with A and C, then
    // blue with B: C finds the entry that A created.
    if (found == teams.end()) found = teams.insert(teams.end(), {player.Team, {}});
    found->second.push_back(player);
  }
  return teams;
}

void TeamPreview::Draw(const QRVStartMatchResult& result) {
  // Grouped before the test below, so TeamList is current even when there is no Root to draw into.
  TeamList = GroupByTeam(result.Players);
  if (!Root || !Prefabs) return;
  Root->DestroyChildren();
  for (const auto& [team, players] : TeamList) {
    const auto block = Instantiate(Prefabs->TeamLayer, Root);
    if (const auto layer = block ? block->GetComponent<MatchmakingTeamLayer>() : Ref<MatchmakingTeamLayer>()) {
      layer->DrawTeam(players, team);
    }
  }
}

}  // namespace velkor::backend
