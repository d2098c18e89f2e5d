/*
 * Runs the multiplayer menu: a room browser, a popup that creates rooms, a room panel and the
 * overlays for passwords, confirmations, connecting and toasts. `MultiplayerScreen::Setup` stores
 * the lobby client and hands the screen to its panels, so it must run before `Open` or any click
 * handler that uses the client. Clicks go out as calls on that client; its signals come back to
 * switch panels, show messages and refill the list. The browser keeps the last session list, so
 * searching, filtering and a change of language redraw it without asking the lobby.
 */
#include "game/multiplayer/screens/multiplayer_screen.h"

#include <algorithm>

#include "engine/base/text.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/game_types.h"
#include "game/core/settings/game_settings.h"
#include "game/multiplayer/mp_texts.h"

namespace velkor {
namespace {

const RegisterTypes<MpChip, MultiplayerRoomRow, MultiplayerCreateRoomPopup, MultiplayerBrowserPanel, MultiplayerScreen,
                    MultiplayerEntryButton>
    registered;

// A missing object is skipped, so a layout may leave parts out.
void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// Given a component, this shows or hides the whole object it sits on, not just the component.
template <class T>
void SetShown(const Ref<T>& component, bool shown) {
  if (component) component->Node().SetActive(shown);
}

void SetText(const Ref<Text>& text, std::string_view value) {
  if (text) text->SetText(value);
}

// A player who has set no name gets the translated generic one, which also goes into the default
// room name.
std::string ProfileName() {
  const auto& name = GameSettings::Instance().profilePlayerName.Get();
  return name.empty() ? MpTexts::Say("Room-Player") : name;
}

std::string Upper(std::string text) {
  // `toupper` is undefined for negative values, hence the unsigned parameter. It works byte by
  // byte, so it suits plain ASCII codes.
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

// Chips and rows.

void MpChip::Describe(Fields& fields) { VELKOR_FIELDS(fields, bg, label, button); }

// Only paints the chip. Which chip is selected is kept by the panel that owns it, and a click does
// not change the colours until that panel repaints.
void MpChip::SetActiveState(bool on) {
  if (bg) bg->color = on ? ACTIVE_BG : INACTIVE_BG;
  if (label) label->color = on ? ACTIVE_TEXT : INACTIVE_TEXT;
}

void MultiplayerRoomRow::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, bg, lockIcon, nameLabel, metaLabel, playersLabel, pingLabel, joinButton, joinLabel);
}

// The create-room popup.

void MultiplayerCreateRoomPopup::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, nameInput, mapPrevButton, mapNextButton, mapLabel, modeChips, modeDescLabel, minusButton,
                plusButton, maxPlayersLabel, privateChip, passwordInput, respawnChip, killsMinusButton, killsPlusButton,
                killsValueLabel, killsLabel, cancelButton, createButton);
}

void MultiplayerCreateRoomPopup::Setup(MultiplayerScreen& screen) {
  _screen = &screen;
  // The labels are filled from code, so a change of language has to write them again. The room
  // name already typed is left as it is.
  Listen(Localization::LocaleChanged(), &MultiplayerCreateRoomPopup::RefreshAll);
  if (cancelButton) Listen(cancelButton->clicked, &MultiplayerCreateRoomPopup::Hide);
  if (createButton) Listen(createButton->clicked, &MultiplayerCreateRoomPopup::OnCreateClicked);
  if (mapPrevButton) Listen(mapPrevButton->clicked, [this] { CycleMap(-1); });
  if (mapNextButton) Listen(mapNextButton->clicked, [this] { CycleMap(+1); });
  if (minusButton) Listen(minusButton->clicked, [this] { ChangeMaxPlayers(-2); });
  if (plusButton) Listen(plusButton->clicked, [this] { ChangeMaxPlayers(+2); });
  if (privateChip && privateChip->button)
    Listen(privateChip->button->clicked, &MultiplayerCreateRoomPopup::TogglePrivate);
  // A chip's position is its mode's index in `MpModes::All`, so the chips must be laid out in that
  // order. The index is captured by value because the handler outlives the loop.
  for (int i = 0; i < std::ssize(modeChips); ++i) {
    if (modeChips[i] && modeChips[i]->button) Listen(modeChips[i]->button->clicked, [this, i] { SelectMode(i); });
  }
  // Respawn and the kill target are set in the room panel.
  SetShown(respawnChip, false);
  SetShown(killsMinusButton, false);
  SetShown(killsPlusButton, false);
  SetShown(killsValueLabel, false);
  SetShown(killsLabel, false);
}

// Starts each visit with a fresh name, no password and a public room, while the map, the mode and
// the player limit stay as they were last chosen. The fields are filled with `Notify::No`, so that
// this does not pass for typing.
void MultiplayerCreateRoomPopup::Show() {
  if (nameInput) nameInput->SetValue(MpTexts::Say("Room-DefaultName", {ProfileName()}), Notify::No);
  if (passwordInput) passwordInput->SetValue("", Notify::No);
  _isPrivate = false;
  RefreshAll();
  Node().SetActive(true);
  if (createButton) Ui::SetFocus(createButton);
}

void MultiplayerCreateRoomPopup::Hide() { Node().SetActive(false); }

// Repaints the popup from its stored choices; the handlers that change one of them end here. The
// indices must already be in range, as they are used unchecked.
void MultiplayerCreateRoomPopup::RefreshAll() {
  SetText(mapLabel, MpTexts::Map(MAPS[_mapIndex]));
  SetText(maxPlayersLabel, std::to_string(_maxPlayers));
  for (int i = 0; i < std::ssize(modeChips); ++i) {
    if (modeChips[i]) modeChips[i]->SetActiveState(i == _modeIndex);
  }
  // Pairs descriptions with modes by position, so `MODE_DESCRIPTIONS` needs one entry for each
  // mode, in the same order as `MpModes::All`.
  SetText(modeDescLabel, MpTexts::Say(MODE_DESCRIPTIONS[_modeIndex]));
  if (privateChip) privateChip->SetActiveState(_isPrivate);
  if (passwordInput) passwordInput->Node().SetActive(_isPrivate);
}

void MultiplayerCreateRoomPopup::CycleMap(int delta) {
  // Kept as a signed int, because with an unsigned count a negative step would turn into a huge
  // number.
  constexpr int COUNT = std::size(MAPS);
  // The second addition brings a negative remainder back into range. With four maps, stepping back
  // from 0 gives (-1 % 4 + 4) % 4 = 3, the last one.
  _mapIndex = ((_mapIndex + delta) % COUNT + COUNT) % COUNT;
  RefreshAll();
}

void MultiplayerCreateRoomPopup::TogglePrivate() {
  _isPrivate = !_isPrivate;
  RefreshAll();
}

void MultiplayerCreateRoomPopup::ChangeMaxPlayers(int delta) {
  // A step past either end stops at the limit instead of being refused: with a limit of 8, going
  // up by 2 from 7 gives 8.
  _maxPlayers = std::clamp(_maxPlayers + delta, MIN_PLAYERS, MAX_PLAYERS);
  RefreshAll();
}

void MultiplayerCreateRoomPopup::SelectMode(int index) {
  // Also turns away chips beyond the known modes, so a layout with too many chips cannot push the
  // index out of range.
  if (index == _modeIndex || index < 0 || index >= static_cast<int>(std::size(MpModes::All))) return;
  _modeIndex = index;
  RefreshAll();
}

// Checks the input, builds the room's configuration and sends it. A failed check shows a toast and
// leaves the popup open with what was typed.
void MultiplayerCreateRoomPopup::OnCreateClicked() {
  const auto name = std::string(Trim(nameInput ? nameInput->Value() : std::string()));
  if (name.empty()) return _screen->ShowToast(MpTexts::Say("Room-EnterName"));
  // Unlike the name, the password is not trimmed: spaces are part of it, and spaces alone pass the
  // check below.
  const auto password = passwordInput ? passwordInput->Value() : std::string();
  if (_isPrivate && password.empty()) return _screen->ShowToast(MpTexts::Say("Room-EnterPassword"));
  MpRoomConfig config;
  config.name = name;
  config.map = std::string(MAPS[_mapIndex]);
  config.mode = std::string(MpModes::All[_modeIndex]);
  config.maxPlayers = _maxPlayers;
  // Turning the private chip off hides the password field but does not clear it, so text left
  // there must not lock a public room.
  config.password = _isPrivate ? password : std::string();
  // None of the popup's handlers change these two, so the room starts with the stored values.
  config.respawn = _respawn;
  config.targetKills = _targetKills;
  // The flight model follows the creating player's own setting at the moment of the click.
  config.realisticFlight = GameSettings::Instance().PlayRealisticAircraft();
  Hide();
  _screen->client->CreateRoom(config);
}

// The room browser.

void MultiplayerBrowserPanel::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, onlineMetaText, profileNameText, profileFlagImage, closeButton, refreshButton, createRoomButton,
                quickJoinButton, searchInput, listContent, rowTemplate, emptyListText, regionChips, filterChips,
                createRoomPopup);
}

void MultiplayerBrowserPanel::Setup(MultiplayerScreen& screen) {
  _screen = &screen;
  // Sends the last list through the usual handler again, so that the counts line and the rows are
  // written in the new language. It passes a copy because the handler assigns to `_sessions`.
  Listen(Localization::LocaleChanged(), [this] { OnSessionListUpdated(std::vector(_sessions)); });
  if (closeButton) Listen(closeButton->clicked, [this] { _screen->CloseScreen(); });
  if (refreshButton) Listen(refreshButton->clicked, [this] { _screen->client->RefreshSessionList(); });
  if (quickJoinButton) Listen(quickJoinButton->clicked, [this] { _screen->client->QuickJoin(); });
  if (createRoomButton) {
    Listen(createRoomButton->clicked, [this] {
      if (createRoomPopup) createRoomPopup->Show();
    });
  }
  // Each change of the search text filters the stored list again; the lobby is not asked.
  if (searchInput) Listen(searchInput->changed, [this](const std::string&) { RebuildList(); });
  for (int i = 0; i < std::ssize(regionChips); ++i) {
    if (regionChips[i] && regionChips[i]->button)
      Listen(regionChips[i]->button->clicked, [this, i] { OnRegionClicked(i); });
  }
  for (int i = 0; i < std::ssize(filterChips); ++i) {
    if (filterChips[i] && filterChips[i]->button)
      Listen(filterChips[i]->button->clicked, [this, i] { OnFilterClicked(i); });
  }
  // Reads the client straight away, so the screen must have stored it before setting up this
  // panel.
  _listConnection = screen.client->SessionListUpdated.Connect(
      [this](const std::vector<MpSessionInfo>& sessions) { OnSessionListUpdated(sessions); });
  PaintChips();
}

void MultiplayerBrowserPanel::RefreshProfile() {
  SetText(profileNameText, ProfileName());
  const auto& code = GameSettings::Instance().profileFlagString.Get();
  const auto flag = code.empty() ? Ref<Sprite>() : GameAssetCatalog::GetFlag(code);
  if (profileFlagImage) {
    profileFlagImage->sprite = flag;
    // Without a flag code, or when the catalog gives no sprite for it, the image is hidden rather
    // than shown blank.
    profileFlagImage->Node().SetActive(static_cast<bool>(flag));
  }
}

void MultiplayerBrowserPanel::PaintChips() {
  for (int i = 0; i < std::ssize(regionChips); ++i) {
    if (regionChips[i]) regionChips[i]->SetActiveState(i == _regionIndex);
  }
  for (int i = 0; i < std::ssize(filterChips); ++i) {
    if (filterChips[i]) filterChips[i]->SetActiveState(i == _filterIndex);
  }
}

// Takes the selected chip from the client's region. A region that is not in `REGION_CODES` leaves
// the selection as it was, and nothing is sent back to the client.
void MultiplayerBrowserPanel::RefreshRegion() {
  if (!_screen || !_screen->client) return;
  const auto found = std::ranges::find(REGION_CODES, _screen->client->Region());
  if (found != std::end(REGION_CODES)) _regionIndex = static_cast<int>(found - std::begin(REGION_CODES));
  PaintChips();
}

void MultiplayerBrowserPanel::OnRegionClicked(int index) {
  // A click on the region already selected stops here, so the client is not told to set it again.
  if (index == _regionIndex || index < 0 || index >= static_cast<int>(std::size(REGION_CODES))) return;
  _regionIndex = index;
  PaintChips();
  _screen->client->SetRegion(std::string(REGION_CODES[index]));
}

// Unlike a region, a mode filter concerns only the display, so the stored list is drawn again and
// no request goes out.
void MultiplayerBrowserPanel::OnFilterClicked(int index) {
  if (index == _filterIndex || index < 0 || index >= static_cast<int>(std::size(FILTER_MODES))) return;
  _filterIndex = index;
  PaintChips();
  RebuildList();
}

void MultiplayerBrowserPanel::OnSessionListUpdated(const std::vector<MpSessionInfo>& sessions) {
  // Kept because the search and the filters rebuild the rows from it long after the signal has
  // passed.
  _sessions = sessions;
  SetText(onlineMetaText,
          MpTexts::Say("Room-OnlineMeta", {std::to_string(_screen->client->OnlinePlayerCount()),
                                           std::to_string(_screen->client->RoomCount()), std::string(GAME_VERSION)}));
  RebuildList();
}

void MultiplayerBrowserPanel::RebuildList() {
  // Rows are not reused: the former ones are destroyed and new ones are made on each rebuild. One
  // that is already gone is skipped.
  for (const auto& row : _spawnedRows) {
    if (row) Destroy(Ref<Object>(&row->Node()));
  }
  _spawnedRows.clear();
  auto term = std::string(Trim(searchInput ? searchInput->Value() : std::string()));
  // The search term and the names are both lowered, so the search ignores case for ASCII letters:
  // " Red " becomes "red" and finds "Redwood Duel".
  std::ranges::transform(term, term.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string_view filter = FILTER_MODES[_filterIndex];
  int shown = 0;
  for (const auto& session : _sessions) {
    auto name = session.name;
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // An empty filter entry lets every mode through.
    if (!filter.empty() && session.mode != filter) continue;
    if (!term.empty() && name.find(term) == std::string::npos) continue;
    // The index counts shown rows, not sessions, so the stripes keep alternating. If only the
    // first and third sessions pass, they get 0 and 1.
    BuildRow(session, shown++);
  }
  // The notice also appears when rooms exist but the search or the filter hides them all.
  SetShown(emptyListText, shown == 0);
}

void MultiplayerBrowserPanel::BuildRow(const MpSessionInfo& session, int index) {
  if (!rowTemplate || !listContent) return;
  const auto row = Instantiate(rowTemplate, listContent);
  // Recorded so that the next rebuild can destroy it.
  _spawnedRows.push_back(row);
  if (row->bg) row->bg->color = index % 2 == 0 ? ROW_BG_A : ROW_BG_B;
  SetShown(row->lockIcon, session.hasPassword);
  SetText(row->nameLabel, session.name);
  auto meta =
      fmt::format("{} · {} · {}", MpTexts::Map(session.map), MpTexts::Mode(session.mode), Upper(session.region));
  if (!session.missionName.empty()) meta = MpTexts::Say("Room-Mission", {session.missionName}) + " · " + meta;
  SetText(row->metaLabel, meta);
  SetText(row->playersLabel, fmt::format("{}/{}", session.playerCount, session.maxPlayers));
  // A negative ping leaves the label blank, while 45 reads "45ms".
  SetText(row->pingLabel, session.ping < 0 ? std::string() : fmt::format("{}ms", session.ping));
  const Color textColor = session.isOpen ? Color{1, 1, 1, 1} : META_COLOR;
  // A closed room stays in the list, greyed and labelled as full, but its button does not respond.
  if (row->joinButton) row->joinButton->interactable = session.isOpen;
  SetText(row->joinLabel, MpTexts::Say(session.isOpen ? "Room-JoinRow" : "Room-Full"));
  if (row->joinLabel) row->joinLabel->color = textColor;
  if (row->playersLabel) row->playersLabel->color = textColor;
  if (row->joinButton) {
    // The handler needs copies: `session` refers to an element of a list that the next update
    // replaces.
    const auto name = session.name;
    const bool locked = session.hasPassword;
    // Registered on the row rather than on the panel, so the subscription belongs to the object
    // that is destroyed with it.
    row->Listen(row->joinButton->clicked, [this, name, locked] { OnJoinClicked(name, locked); });
  }
}

// An open room is joined at once with an empty password. For a locked one the join is wrapped in
// an action that the prompt runs when a password is submitted.
void MultiplayerBrowserPanel::OnJoinClicked(const std::string& name, bool hasPassword) {
  if (!hasPassword) return _screen->client->JoinRoom(name, "");
  _screen->ShowPasswordPrompt(name,
                              [this, name](const std::string& password) { _screen->client->JoinRoom(name, password); });
}

// The screen.

void MultiplayerScreen::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, browserPanel, roomPanel, createRoomPopup, passwordOverlay, passwordMessage, passwordInput,
                passwordCancelButton, passwordJoinButton, confirmOverlay, confirmMessage, confirmNoButton,
                confirmYesButton, connectingOverlay, connectingText, toastText);
}

void MultiplayerScreen::Awake() {
  if (passwordCancelButton) Listen(passwordCancelButton->clicked, &MultiplayerScreen::HidePasswordPrompt);
  if (passwordJoinButton) Listen(passwordJoinButton->clicked, &MultiplayerScreen::SubmitPassword);
  // Submitting from the text field does the same as pressing the join button.
  if (passwordInput) Listen(passwordInput->submitted, [this](const std::string&) { SubmitPassword(); });
  if (confirmNoButton) Listen(confirmNoButton->clicked, &MultiplayerScreen::HideConfirm);
  if (confirmYesButton) Listen(confirmYesButton->clicked, &MultiplayerScreen::SubmitConfirm);
}

// The lobby handlers capture this screen, so their connections are dropped before it goes away.
void MultiplayerScreen::OnDestroy() { _connections.clear(); }

void MultiplayerScreen::Setup(IMpLobbyClient& lobby) {
  // Must come first, as the browser panel connects to the client during its own setup.
  client = &lobby;
  if (browserPanel) browserPanel->Setup(*this);
  if (roomPanel) roomPanel->Setup(*this);
  if (createRoomPopup) createRoomPopup->Setup(*this);
  _connections.push_back(lobby.JoinedRoom.Connect([this] { OnJoinedRoom(); }));
  _connections.push_back(lobby.LeftRoom.Connect([this](const std::string& reason) { OnLeftRoom(reason); }));
  _connections.push_back(lobby.ConnectingChanged.Connect([this](bool connecting) { OnConnectingChanged(connecting); }));
  _connections.push_back(lobby.ErrorReceived.Connect([this](const std::string& message) { ShowToast(message); }));
  HideAllOverlays();
}

bool MultiplayerScreen::IsShown() const { return Node().IsActive(); }

// The object is activated before the lobby is entered because toasts and connection changes are
// ignored while the screen is hidden; in the other order, an event raised during `EnterLobby`
// would be lost.
void MultiplayerScreen::Open() {
  Node().SetActive(true);
  ShowBrowser();
  client->EnterLobby();
}

// Leaves the lobby first and clears the overlays afterwards, so that anything shown on the way out
// is hidden too.
void MultiplayerScreen::CloseScreen() {
  client->ExitLobby();
  HideAllOverlays();
  Node().SetActive(false);
}

// Unlike `CloseScreen`, this does not leave the lobby, so `ReopenInRoom` can bring the room back
// without entering it again.
void MultiplayerScreen::HideForMatch() {
  HideAllOverlays();
  Node().SetActive(false);
}

void MultiplayerScreen::ReopenInRoom() {
  Node().SetActive(true);
  ShowRoom();
}

void MultiplayerScreen::ShowBrowser() {
  SetShown(roomPanel, false);
  SetShown(browserPanel, true);
  // The profile and the region are read again on each showing, since either may have changed
  // meanwhile.
  if (browserPanel) {
    browserPanel->RefreshProfile();
    browserPanel->RefreshRegion();
  }
}

void MultiplayerScreen::ShowRoom() {
  SetShown(browserPanel, false);
  SetShown(roomPanel, true);
}

void MultiplayerScreen::HideAllOverlays() {
  SetShown(passwordOverlay, false);
  SetShown(confirmOverlay, false);
  SetShown(connectingOverlay, false);
  SetShown(createRoomPopup, false);
  SetShown(toastText, false);
}

void MultiplayerScreen::OnJoinedRoom() { ShowRoom(); }

// The browser comes back first and the reason is shown over it. An empty reason brings no message.
void MultiplayerScreen::OnLeftRoom(const std::string& reason) {
  ShowBrowser();
  if (!reason.empty()) ShowToast(reason);
}

void MultiplayerScreen::OnConnectingChanged(bool connecting) {
  if (!IsShown()) return;
  SetShown(connectingOverlay, connecting);
  // The running animation is cancelled whatever the new state is, so that two of them never write
  // the same label.
  _connectingRoutine.Cancel();
  if (connecting) _connectingRoutine = StartTask(ConnectingDots());
}

Task<> MultiplayerScreen::ConnectingDots() {
  // The count runs 1, 2, 3 and back to 1, since 3 % 3 + 1 = 1. The loop has no end of its own and
  // stops when its routine is cancelled.
  for (int dots = 1;; dots = dots % 3 + 1) {
    SetText(connectingText, MpTexts::Say("Room-Connecting") + std::string(dots, '.'));
    co_await RealSeconds(DOTS_SECONDS);
  }
}

void MultiplayerScreen::ShowToast(const std::string& message) {
  if (!IsShown() || !toastText) return;
  toastText->SetText(message);
  toastText->Node().SetActive(true);
  // The former toast's timer is cancelled, or it would hide the new message before its full time.
  _toastRoutine.Cancel();
  _toastRoutine = StartTask(ToastTimer());
}

Task<> MultiplayerScreen::ToastTimer() {
  co_await RealSeconds(TOAST_SECONDS);
  SetShown(toastText, false);
}

// Does not wait for an answer: it stores the action, shows the overlay and returns. A second
// prompt replaces the action of the first.
void MultiplayerScreen::ShowPasswordPrompt(const std::string& roomName,
                                           std::function<void(const std::string&)> onSubmit) {
  _pendingPasswordSubmit = std::move(onSubmit);
  SetText(passwordMessage, MpTexts::Say("Room-Locked", {roomName}));
  if (passwordInput) passwordInput->SetValue("", Notify::No);
  SetShown(passwordOverlay, true);
  if (passwordInput) Ui::SetFocus(passwordInput);
}

void MultiplayerScreen::SubmitPassword() {
  // The action is taken out and the member cleared before the call, so an action that opens
  // another prompt does not have its new one wiped, and a second submit finds nothing to run. The
  // explicit null is needed because a moved-from `std::function` has an unspecified state.
  auto action = std::move(_pendingPasswordSubmit);
  _pendingPasswordSubmit = nullptr;
  SetShown(passwordOverlay, false);
  if (action) action(passwordInput ? passwordInput->Value() : std::string());
}

void MultiplayerScreen::HidePasswordPrompt() {
  // Cancelling drops the stored action, so a later submit cannot run it.
  _pendingPasswordSubmit = nullptr;
  SetShown(passwordOverlay, false);
}

void MultiplayerScreen::ShowConfirm(const std::string& message, std::function<void()> onYes) {
  _pendingConfirm = std::move(onYes);
  SetText(confirmMessage, message);
  SetShown(confirmOverlay, true);
  // Focus starts on the refusing button, so a hasty key press does not confirm.
  if (confirmNoButton) Ui::SetFocus(confirmNoButton);
}

void MultiplayerScreen::SubmitConfirm() {
  // Cleared before the call for the same reason as in `SubmitPassword`: the action may ask for
  // another confirmation.
  auto action = std::move(_pendingConfirm);
  _pendingConfirm = nullptr;
  SetShown(confirmOverlay, false);
  if (action) action();
}

void MultiplayerScreen::HideConfirm() {
  _pendingConfirm = nullptr;
  SetShown(confirmOverlay, false);
}

}  // namespace velkor
