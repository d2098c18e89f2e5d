// The clan window and its screens: the hub of a member or of a player outside a clan, the clan's chat and its badge.

#include "game/backend/ui/clan/clan_windows.h"

#include <fmt/format.h>

#include <chrono>
#include "engine/ui/localization.h"

#include "engine/scene/register.h"
#include "game/backend/core/utils/date_utils.h"
#include "game/backend/social/chat/chat_views.h"
#include "game/backend/social/chat/qrv_chat_module.h"
#include "game/backend/ui/clan/clan_economy.h"
#include "game/backend/ui/clan/clan_window_parts.h"
#include "game/backend/ui/profile/profile_windows.h"

namespace velkor::backend {
namespace {

// Opens the clan window on a hub and swaps the hub for one function screen at a time. A hub button
// sends a ClanScreen value through OnLoadScreen; ClanScreenLoader looks it up in its map, hides
// the hub and shows the screen found, and that screen's OnBack leads to InitStartScene, which
// brings the hub back. The profile module decides on each return whether the hub offers a member's
// buttons or those of a player without a clan. The badge works apart from the window and asks the
// clan module for new counts whenever one of its signals fires.
const RegisterTypes<ClanMetaIcon, ClanGeneral, CreateClanForm, ClanInfoForm, ClanSearchForm, ClanMetaScreen,
                    ClanMembersScroller, ClanMemberUI, ClanMembers, ChangeRolePopup, ClanInvationResult,
                    ProfileInvitations, ClanRequestedUser, ClanRequests, ClanChat, ClanBadge, ClanScreenLoader>
    registered;

}  // namespace

using namespace clan_ui;

namespace ClanTXTHandler {

// Gives an empty text when there is no expiry. With an offset of 7200000 ms, a stored 23:30 on 5
// March reads as 1:30 on 03/06: month, day and minutes are padded to two digits, the hour is not.
std::string ExpiryText(const std::optional<DateTime>& expires) {
  if (!expires) return {};
  using namespace std::chrono;
  // The offset is added before the split into day and time, so that a shift past midnight moves
  // the date too.
  const auto local = *expires + milliseconds(DateUtils::GetZoneOffset());
  const auto day = floor<days>(local);
  const year_month_day date{day};
  // Rounding down drops the seconds: 9:05:59 reads 9:05.
  const hh_mm_ss time{floor<minutes>(local - day)};
  return fmt::format("{:02}/{:02}/{:04} {}:{:02}", static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()), static_cast<int>(date.year()), time.hours().count(),
                     time.minutes().count());
}

}  // namespace ClanTXTHandler

// ---- screens ----

void ClanScreenBase::DescribeBase(Fields& fields) { VELKOR_FIELDS(fields, BackButton); }

// An override of Awake has to call this one, as ClanChat does, or the back button gets no handler.
// BackHandler is virtual, so a click runs the screen's own version.
void ClanScreenBase::Awake() {
  OnClick(*this, BackButton, [this] { BackHandler(); });
}

// Load runs on every showing, not just the first, so a screen reopened from the hub fetches its
// data again.
void ClanScreenBase::Show() {
  Node().SetActive(true);
  Load();
}

void ClanScreenBase::Hide() { Node().SetActive(false); }

void ClanScreenBase::BackHandler() {
  // OnBack stays empty until RegisterScreens sets it, and calling an empty std::function throws.
  if (OnBack) OnBack();
}

// ---- the hub ----

void ClanMetaIcon::Describe(Fields& fields) { VELKOR_FIELDS(fields, DisplayName); }

void ClanMetaIcon::Init(const std::optional<ClanEntity>& entity) {
  SetText(DisplayName, entity ? entity->DisplayName : "");
}

void ClanGeneral::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, LeaveIcon, CreateIcon, RequestsIcon, ClanMeta, Members, Disband, Chat, Inventory, Tasks, Search,
                Invitations, NoClanNote);
}

void ClanGeneral::Awake() {
  Clan = &ClanModule();
  Profile = &ProfileModule();
  // Each handler keeps its own copy of the screen value, since `open` and its argument are gone by
  // the time of a click.
  const auto open = [this](ClanScreen screen) { return [this, screen] { OnLoadScreen(screen); }; };
  OnClick(*this, CreateIcon, open(ClanScreen::CREATE_CLAN));
  OnClick(*this, Search, open(ClanScreen::SEARCH_CLAN));
  OnClick(*this, Invitations, open(ClanScreen::INVATIONS));
  OnClick(*this, RequestsIcon, open(ClanScreen::REQUESTS));
  OnClick(*this, ClanMeta, open(ClanScreen::CLAN_META));
  OnClick(*this, Members, open(ClanScreen::MEMBERS));
  OnClick(*this, Chat, open(ClanScreen::CHAT));
  OnClick(*this, Inventory, open(ClanScreen::INVENTORY));
  OnClick(*this, Tasks, open(ClanScreen::TASKS));
  OnClick(*this, LeaveIcon, [this] { LeaveClanHandler(); });
  OnClick(*this, Disband, [this] { DisbandClanHandler(); });
}

// Search and Invitations are in neither group, so their visibility is left as it is for members
// and non-members alike.
void ClanGeneral::Load(bool inClan) {
  for (const auto& button : {LeaveIcon, Members, RequestsIcon, ClanMeta, Disband, Chat, Inventory, Tasks}) {
    SetShown(button, inClan);
  }
  SetShown(CreateIcon, !inClan);
  SetShown(NoClanNote, !inClan);
  InitMetaIcon();
}

void ClanGeneral::InitMetaIcon() {
  // The window's first opening loads the hub before the hub itself has woken.
  Profile = &ProfileModule();
  // Outside a clan the label keeps its old text, which does not show because Load(false) has
  // hidden the button that carries it.
  if (!Profile->ExistInClan() || !ClanMeta) return;
  if (const auto icon = ClanMeta->GetComponent<ClanMetaIcon>()) icon->Init(Profile->ClanEntity());
}

void ClanGeneral::LeaveClanHandler() {
  PopupViewer::ShowYesNoPopup({Localization::Get(ClanTXTHandler::WarningTitle),
                               Localization::Get(ClanTXTHandler::LeaveClanWarning),
                               [this] {
                                 Clan->LeaveClan([this](const QRVBaseResult& result) {
                                   // A refusal leaves the hub as it was; only a confirmed leave
                                   // switches it to the buttons of a player without a clan.
                                   if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
                                   Load(false);
                                 });
                               },
                               nullptr});
}

void ClanGeneral::DisbandClanHandler() {
  PopupViewer::ShowYesNoPopup({Localization::Get(ClanTXTHandler::WarningTitle),
                               Localization::Get(ClanTXTHandler::DisbandClanWarning),
                               [this] {
                                 Clan->DisbandClan([this](const QRVBaseResult& result) {
                                   if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
                                   Load(false);
                                 });
                               },
                               nullptr});
}

// ---- chat ----

void ClanChat::Describe(Fields& fields) {
  // The base's BackButton has to be described along with the screen's own fields.
  DescribeBase(fields);
  VELKOR_FIELDS(fields, View);
}

void ClanChat::Awake() {
  ClanScreenBase::Awake();
  Profile = &ProfileModule();
  Chat = &QRVModule::Get<QRVChatModule>();
}

void ClanChat::LoadChat() {
  // An empty clan id means there is no chat to open, and stopping here keeps an empty id from
  // reaching GetOrCreateGroupChatByID.
  if (!View || !Chat || !Profile || Profile->ClanID().empty()) return;
  // A view keeps the chat it was first given: one of a clan the player has left since goes.
  View->Dispose();
  View->Init(Chat->GetOrCreateGroupChatByID(Profile->ClanID()));
}

void ClanChat::BackHandler() {
  // The view is disposed here because the way back merely deactivates the screen's node.
  if (View) View->Dispose();
  ClanScreenBase::BackHandler();
}

// ---- the badge ----

void ClanBadge::Describe(Fields& fields) {
  BaseBadge::Describe(fields);
  VELKOR_FIELDS(fields, DisplayMode);
}

void ClanBadge::Awake() {
  IntervalMiliseconds = 1000;
  auto& clan = ClanModule();
  QRVClan = &clan;
  QRVProfile = &ProfileModule();
  SetShown(Back, false);
  Listen(clan.OnCreateClan, [this] { CheckState(); });
  Listen(clan.OnLeaveClan, [this] { CheckState(); });
  Listen(clan.OnJoinClan, [this] { CheckState(); });
  Listen(clan.OnDisbandClan, [this] { CheckState(); });
  Listen(clan.OnProfileAccepted, [this] { CheckState(); });
  Listen(clan.OnProfileDeclined, [this] { CheckState(); });
  Listen(clan.OnDeclineInvation, [this] { CheckState(); });
  Listen(clan.OnProfileAcceptInvation, [this] { CheckState(); });
}

void ClanBadge::OnEnable() {
  // The count drops to zero until the answer arrives, so a request that fails after enabling
  // leaves the badge at zero.
  UpdateCount(0);
  CheckState();
}

void ClanBadge::CheckState() {
  // The callback holds a Ref and tests it before use, so an answer that finds the badge gone is
  // dropped.
  QRVClan->GetClanBadge([self = Ref<ClanBadge>(this)](const QRVGetClanBadgeResult& result) {
    if (self) self->OnGetBadge(result);
  });
}

void ClanBadge::OnGetBadge(const QRVGetClanBadgeResult& result) {
  // A failed refresh keeps the count shown before it.
  if (!result.IsSuccess) return;
  // With 2 invitations and 3 requests, ALL shows 5, REQUESTS 3 and INVATIONS 2.
  switch (DisplayMode) {
    case ClanBadgeMode::ALL: return UpdateCount(result.InvationsCount + result.RequestsCount);
    case ClanBadgeMode::REQUESTS: return UpdateCount(result.RequestsCount);
    case ClanBadgeMode::INVATIONS: return UpdateCount(result.InvationsCount);
  }
}

// ---- the window ----

void ClanScreenLoader::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, GeneralScreen, CreateScreen, SearchScreen, InvitationsScreen, RequestsScreen, MetaScreen,
                MembersScreen, ChatScreen, InventoryScreen, TasksScreen);
}

void ClanScreenLoader::Awake() {
  Profile = &ProfileModule();
  RegisterScreens();
}

void ClanScreenLoader::RegisterScreens() {
  // The map holds plain pointers that own nothing; the screens belong to the Ref fields they are
  // taken from.
  const std::pair<ClanScreen, IClanScreen*> screens[] = {{ClanScreen::CREATE_CLAN, CreateScreen.Get()},
                                                         {ClanScreen::SEARCH_CLAN, SearchScreen.Get()},
                                                         {ClanScreen::INVATIONS, InvitationsScreen.Get()},
                                                         {ClanScreen::REQUESTS, RequestsScreen.Get()},
                                                         {ClanScreen::CLAN_META, MetaScreen.Get()},
                                                         {ClanScreen::MEMBERS, MembersScreen.Get()},
                                                         {ClanScreen::CHAT, ChatScreen.Get()},
                                                         {ClanScreen::INVENTORY, InventoryScreen.Get()},
                                                         {ClanScreen::TASKS, TasksScreen.Get()}};
  Screens.clear();
  for (const auto& [kind, screen] : screens) {
    // A screen that is not set gets no entry, which lets the loops and lookups over the map use
    // its pointers unchecked.
    if (!screen) continue;
    screen->OnBack = [this] { InitStartScene(); };
    Screens[kind] = screen;
  }
}

void ClanScreenLoader::OnEnable() {
  if (GeneralScreen)
    _listening = GeneralScreen->OnLoadScreen.Connect([this](ClanScreen screen) { OnLoadScreen(screen); });
  // Every enabling starts at the hub, whichever screen was open when the window was disabled.
  InitStartScene();
}

void ClanScreenLoader::OnDisable() { _listening = Connection(); }

void ClanScreenLoader::InitStartScene() {
  for (const auto& [kind, screen] : Screens) screen->Hide();
  if (!GeneralScreen) return;
  GeneralScreen->Node().SetActive(true);
  // A missing profile counts as being outside a clan.
  GeneralScreen->Load(Profile && Profile->ExistInClan());
}

void ClanScreenLoader::OnLoadScreen(ClanScreen screen) {
  const auto found = Screens.find(screen);
  // Returning before the hub is hidden keeps it in view when the requested screen has no entry.
  if (found == Screens.end()) return;
  // Only the hub is hidden here: the request comes from the hub, and InitStartScene hid the other
  // screens before showing it.
  if (GeneralScreen) GeneralScreen->Node().SetActive(false);
  found->second->Show();
}

}  // namespace velkor::backend
