/*
 * Loads the board named by the chosen tab, spawns its rows and counts down to the board's next
 * reset. A toggle turned on travels from the tab through the listener to the window, whose LoadTab
 * clears the old board and sends the request that fits the tab. The reply handlers add the own
 * entry if it is absent, write the version and set ResetDate, which LateUpdate turns into the
 * timer text each frame. Opening the window loads the active tab in the same way. Rows compare
 * their ID with the profile module's to mark the player or the player's clan.
 */
#include "game/backend/ui/leaderboard/leaderboard_window.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/social/leaderboard/qrv_leaderboard_module.h"
#include "game/backend/ui/clan/clan_avatars.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/profile/avatars.h"

namespace velkor::backend {
namespace {

const RegisterTypes<LeaderboardPrefabs, PlaceDrawer, LeaderboardTab, LeaderboardTabListener, LeaderboardUser,
                    LeaderboardClan, PlayerLeaderboardScroller, ClanLeaderboardScroller, LeaderboardWindow>
    registered;

void SetText(const Ref<Text>& text, std::string_view value) {
  if (text && text->GetText() != value) text->SetText(value);
}

void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetBold(const Ref<Text>& text, bool bold) {
  // Both weights are written, since a row that showed the player's own entry may later show
  // someone else's.
  if (text) text->style.weight = bold ? FontWeight::Bold : FontWeight::Regular;
}

/// The rows of a board with the own entry last when the board does not hold it already.
template <class Entry, class Key>
std::vector<Entry> WithOwnEntry(const std::vector<Entry>& board, const std::optional<Entry>& own, Key key) {
  // Works on a copy, as the board belongs to the reply. If 100 rows come back and the own entry is
  // not among them, the result has 101 rows with the own one last; if it is among them, or there
  // is no own entry, the board is returned unchanged. The key is a pointer to the ID member, which
  // lets players and clans share this code.
  std::vector<Entry> rows = board;
  if (own && std::ranges::none_of(rows, [&](const Entry& row) { return row.*key == (*own).*key; })) {
    rows.push_back(*own);
  }
  return rows;
}

}  // namespace

void LeaderboardPrefabs::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, LeaderboardsWindow, LeaderboardUser, LeaderboardClan);
}

// ---- texts ----

namespace LeaderboardTXTHandler {

std::string GetVersionText(int version) {
  return fmt::format("{}{}", Localization::Get("Leaderboards-Version"), version);
}

std::string GetNextResetNotification(DateTime resetDate, DateTime now) {
  using namespace std::chrono;
  const auto left = resetDate - now;
  // Covers a reset that is due or already past, so the divisions below never see a negative time.
  if (left < milliseconds(1)) return "00:00:00";
  // Fractions of a second are cut off, then each unit is taken from the rest of the larger one.
  // With 93784 seconds left, days are 1, the remaining 7384 seconds give 2 hours, 93784 % 3600 =
  // 184 gives 3 minutes, and 93784 % 60 gives 4 seconds: "1", the days text, then "02:03:04".
  const auto total = duration_cast<seconds>(left).count();
  const auto days = total / 86400;
  const auto hours = total % 86400 / 3600;
  const auto minutes = total % 3600 / 60;
  const auto secs = total % 60;
  std::string text = Localization::Get("Leaderboards-EndIn");
  // Days appear only from one full day on, so the hours part stays below 24 in either form.
  if (days >= 1) text += fmt::format("{}{}", days, Localization::Get("Leaderboards-Days"));
  return text + fmt::format("{:02}:{:02}:{:02}", hours, minutes, secs);
}

std::string GetNextResetNotification(DateTime resetDate) {
  // Both ends of the subtraction are UTC: the reset date comes from the server in UTC.
  return GetNextResetNotification(resetDate, std::chrono::time_point_cast<std::chrono::milliseconds>(Time::UtcNow()));
}

}  // namespace LeaderboardTXTHandler

// ---- places ----

void PlaceDrawer::Describe(Fields& fields) { VELKOR_FIELDS(fields, Places, PlaceText); }

void PlaceDrawer::Clear() {
  for (const auto& badge : Places) SetShown(badge, false);
  SetText(PlaceText, "");
}

void PlaceDrawer::Draw(int place) {
  // Badge and number exclude each other, so whatever the row drew last is wiped before the new
  // place goes in.
  Clear();
  // Places count from 0 here. With three badges, place 2 turns on the third badge, while place 3
  // is past the end and is written as "4". The lower bound keeps a negative place from being used
  // as an index.
  if (place >= 0 && place < static_cast<int>(Places.size())) {
    SetShown(Places[place], true);
  } else {
    SetText(PlaceText, std::to_string(place + 1));
  }
}

// ---- tabs ----

void LeaderboardTab::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, TabType, TabView, StatisticName, TitleText, MaxCount);
}

Ref<velkor::Toggle> LeaderboardTab::Toggle() {
  // Looked up on first use and kept, so IsActive works even before this tab's Start has run.
  if (!_toggle) _toggle = GetComponent<velkor::Toggle>();
  return _toggle;
}

bool LeaderboardTab::IsActive() {
  const auto toggle = Toggle();
  return toggle && toggle->IsOn();
}

// The label has to be found here because DrawTab, called from Start, writes into it.
void LeaderboardTab::Awake() { TitleLabel = Node().GetComponentInChildren<Text>(); }

void LeaderboardTab::Start() {
  if (const auto toggle = Toggle()) Listen(toggle->changed, &LeaderboardTab::OnToggle);
  DrawTab();
}

void LeaderboardTab::DrawTab() {
  // A tab without a title key leaves the label's text as it is.
  if (!TitleText.empty()) SetText(TitleLabel, Localization::Get(TitleText));
}

void LeaderboardTab::OnToggle(bool on) {
  // Turning a toggle off also raises the signal; passing on only the "on" case keeps the tab being
  // left from loading its board.
  if (on) OnTabSelected(Ref(this));
}

void LeaderboardTabListener::Gather() {
  // The tabs are collected once, and Start subscribes to exactly this list, so a tab added under
  // the node later is not heard.
  AllTabs = Node().GetComponentsInChildren<LeaderboardTab>();
  _gathered = true;
}

void LeaderboardTabListener::Awake() { Gather(); }

void LeaderboardTabListener::Start() {
  for (const auto& tab : AllTabs) {
    if (tab) Listen(tab->OnTabSelected, [this](Ref<LeaderboardTab> chosen) { OnTabSelected(chosen); });
  }
}

Ref<LeaderboardTab> LeaderboardTabListener::ActiveTab() {
  // The window asks for the active tab from its OnEnable, which may come before this component's
  // Awake; gathering on demand makes the order irrelevant.
  if (!_gathered) Gather();
  for (const auto& tab : AllTabs) {
    if (tab && tab->IsActive()) return tab;
  }
  // With no toggle on, the first tab stands in; without any tabs the result is empty, and LoadTab
  // then stops after clearing the board.
  return AllTabs.empty() ? Ref<LeaderboardTab>() : AllTabs.front();
}

// ---- rows ----

void LeaderboardUser::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, Background, DisplayName, Place, Avatar, Value, DefaultColor, ActiveColor);
}

void LeaderboardUser::Display(const ProfileLeaderboardEntry& entry) {
  // A row goes by the player it shows, so that a driven test can find it.
  Node().SetName(entry.DisplayName);
  SetText(DisplayName, entry.DisplayName);
  if (Place) Place->Draw(entry.StatisticPosition);
  SetText(Value, std::to_string(entry.StatisticValue));
  const auto& profile = QRVModule::Get<QRVProfileModule>();
  // The test for an empty ID matters: without it, an entry lacking an ID would be marked as the
  // player's own whenever the profile's ID is empty too.
  const bool own = !entry.ProfileID.empty() && entry.ProfileID == profile.ProfileID();
  SetBold(DisplayName, own);
  SetBold(Value, own);
  // The color is set for own and foreign rows alike, so no highlight is left over when the row
  // shows another entry.
  if (Background) Background->color = own ? ActiveColor : DefaultColor;
  if (Avatar) {
    Avatar->LoadProfileAvatar(entry.ProfileID, entry.Avatar);
    Avatar->DrawOnlineStatus(entry.OnlineStatus);
    Avatar->SetClickable(entry.ProfileID);
  }
}

void LeaderboardClan::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, Background, DisplayName, Place, Avatar, Value, DefaultColor, ActiveColor);
}

void LeaderboardClan::Display(const ClanLeaderboardEntry& entry) {
  Node().SetName(entry.DisplayName);
  ClanID = entry.ClanID;
  SetText(DisplayName, entry.DisplayName);
  if (Place) Place->Draw(entry.StatisticPosition);
  SetText(Value, std::to_string(entry.StatisticValue));
  if (Avatar) Avatar->Load(entry.ClanID, entry.Avatar);
  const auto& profile = QRVModule::Get<QRVProfileModule>();
  // An empty clan ID never counts as a match, otherwise a player without a clan could see a
  // nameless entry highlighted.
  const bool own = !entry.ClanID.empty() && entry.ClanID == profile.ClanID();
  SetBold(DisplayName, own);
  SetBold(Value, own);
  if (Background) Background->color = own ? ActiveColor : DefaultColor;
}

// ---- the window ----

void LeaderboardWindow::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, TabListener, ProfileScroller, ClanScroller, VersionTitle, TimerLabel, TimerContainer,
                CloseButton);
}

void LeaderboardWindow::Awake() {
  Leaderboard = &QRVModule::Get<QRVLeaderboardModule>();
  Profile = &QRVModule::Get<QRVProfileModule>();
  Prefabs = &QRVScriptable::Get<LeaderboardPrefabs>();
  if (TabListener) Listen(TabListener->OnTabSelected, &LeaderboardWindow::OnTabSelected);
  // CloseButton is a plain scene object here, so its Button component is looked up first; without
  // one, no close handler is attached.
  if (const auto close = CloseButton ? CloseButton->GetComponent<Button>() : Ref<Button>()) {
    Listen(close->clicked, [this] { Node().SetActive(false); });
  }
}

void LeaderboardWindow::OnEnable() {
  // The board is requested again each time the window is enabled, so reopening it does not rely on
  // rows from last time.
  if (TabListener) LoadTab(TabListener->ActiveTab());
}

void LeaderboardWindow::ResetTimer() {
  ResetDate.reset();
  SetShown(TimerContainer, false);
}

void LeaderboardWindow::LoadTab(const Ref<LeaderboardTab>& tab) {
  // Timer and rows go before the request is sent, so nothing of the former board stands under the
  // new tab while the reply is on its way. If the request fails, the lists stay empty.
  ResetTimer();
  if (ProfileScroller) ProfileScroller->HideAll();
  if (ClanScroller) ClanScroller->HideAll();
  if (!tab || !Leaderboard || !Profile) return;
  const bool clans = tab->TabType == LeaderboardTabType::CLANS;
  // Players and friends share one scroller and clans have the other; exactly one of the two is
  // turned on.
  if (ProfileScroller) ProfileScroller->Node().SetActive(!clans);
  if (ClanScroller) ClanScroller->Node().SetActive(clans);

  // Each request remembers its own number. If the player picks a second tab while request 4 is
  // pending, _asked becomes 5, and reply 4 no longer matches and is dropped, its error message
  // included.
  const int asked = ++_asked;
  auto onBoard = [self = Ref(this), asked](const QRVGetLeaderboardResult& result) {
    if (self && self->_asked == asked) self->OnGetLeaderboard(result);
  };
  auto onClanBoard = [self = Ref(this), asked](const QRVGetClanLeaderboardResult& result) {
    if (self && self->_asked == asked) self->OnGetClanLeaderboard(result);
  };
  QRVGetLeaderboardRequest request;
  request.StatisticName = tab->StatisticName;
  request.MaxCount = tab->MaxCount;
  QRVGetClanLeaderboardRequest clanRequest;
  clanRequest.StatisticName = tab->StatisticName;
  clanRequest.MaxCount = tab->MaxCount;

  switch (tab->TabType) {
    case LeaderboardTabType::PLAYERS:
      if (tab->TabView == LeaderboardView::TOP) {
        Leaderboard->GetLeadearboard(request, onBoard);
      } else {
        Leaderboard->GetLeadearboardAround(request, onBoard);
      }
      break;
    // Friends have a single request, so TabView makes no difference on this kind of tab.
    case LeaderboardTabType::FRIENDS: Leaderboard->GetFriendsLeadearboard(request, onBoard); break;
    case LeaderboardTabType::CLANS:
      // A board around the clan needs a clan; a player without one gets the board from the top
      // instead.
      if (tab->TabView == LeaderboardView::AROUND && Profile->ExistInClan()) {
        Leaderboard->GetLeaderboardAroundClan(Profile->ClanID(), clanRequest, onClanBoard);
      } else {
        Leaderboard->GetClanLeaderboard(clanRequest, onClanBoard);
      }
      break;
  }
}

void LeaderboardWindow::OnGetLeaderboard(const QRVGetLeaderboardResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  const auto rows = WithOwnEntry(result.Leaderboard, result.ProfileEntry, &ProfileLeaderboardEntry::ProfileID);
  SetText(VersionTitle, LeaderboardTXTHandler::GetVersionText(result.Version));
  // A board may come without a reset date; ResetDate then stays empty, the timer container stays
  // hidden and LateUpdate does nothing.
  ResetDate = result.NextReset;
  SetShown(TimerContainer, ResetDate.has_value());
  if (ProfileScroller && Prefabs) ProfileScroller->Spawn(Prefabs->LeaderboardUser, rows);
}

void LeaderboardWindow::OnGetClanLeaderboard(const QRVGetClanLeaderboardResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  // Same steps as for players, but the own entry is the clan's and is matched by ClanID.
  const auto rows = WithOwnEntry(result.Leaderboard, result.ClanEntry, &ClanLeaderboardEntry::ClanID);
  SetText(VersionTitle, LeaderboardTXTHandler::GetVersionText(result.Version));
  ResetDate = result.NextReset;
  SetShown(TimerContainer, ResetDate.has_value());
  if (ClanScroller && Prefabs) ClanScroller->Spawn(Prefabs->LeaderboardClan, rows);
}

void LeaderboardWindow::LateUpdate() {
  if (!ResetDate || !TimerLabel) return;
  SetText(TimerLabel, LeaderboardTXTHandler::GetNextResetNotification(*ResetDate));
  auto& rect = UiRect::Of(TimerLabel->Node());
  // The label is made as wide as its current text, since the width changes with the digits and the
  // days part. The height is kept.
  rect.SetSize({TimerLabel->PreferredWidth(), rect.Size().y});
}

}  // namespace velkor::backend
