/*
 * Declares the components behind online play, tied together by one screen object. The screen holds
 * the lobby client, and the panels get the screen through their Setup and reach the client, toasts
 * and confirmations through it. In the room panel a click only sends a request to the client; what
 * is drawn comes back through the client's events, chiefly RoomChanged, which repaints from the
 * room state passed in. The screen's client therefore has to be set before the room panel's Setup
 * runs.
 */
#pragma once

// The player's door to online play: the room browser and the room panel, one shown at a time, and over them the
// create-room popup, the password prompt, a yes-or-no question, the "CONNECTING" overlay and a toast. The screen
// speaks to the lobby only through `IMpLobbyClient`, so it works alike with the network client and the offline one.
// It is a backend window (UIView), made once from its template and kept for the run.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "engine/scene/task.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"

namespace velkor {

// Forward declarations are enough here because the widgets are only held through Ref. A source
// file that touches one, as room_panel.cpp does, has to include that widget's own header.
class Button;
class Dropdown;
class ScrollView;
class Sprite;
class Text;
class TextField;
class UiImage;
class MultiplayerScreen;

/// A selectable chip: a background, a label and a button.
class MpChip final : public Component {
 public:
  // The colours work as two pairs, near-black text on white and light text on dark grey. Changing
  // a background without its text colour can make the label unreadable.
  static constexpr Color ACTIVE_BG{1, 1, 1, 1};
  static constexpr Color ACTIVE_TEXT{0.08f, 0.08f, 0.08f, 1};
  static constexpr Color INACTIVE_BG{0.18f, 0.18f, 0.18f, 1};
  static constexpr Color INACTIVE_TEXT{0.85f, 0.85f, 0.85f, 1};

  Ref<UiImage> bg;
  Ref<Text> label;
  Ref<Button> button;

  void Describe(Fields& fields);
  void SetActiveState(bool on);
};

/// One session of the browser's list.
class MultiplayerRoomRow final : public Component {
 public:
  Ref<UiImage> bg;
  Ref<SceneObject> lockIcon;
  Ref<Text> nameLabel;
  Ref<Text> metaLabel;
  Ref<Text> playersLabel;
  Ref<Text> pingLabel;
  Ref<Button> joinButton;
  Ref<Text> joinLabel;

  void Describe(Fields& fields);
};

class MultiplayerCreateRoomPopup final : public Component {
 public:
  // The order here is the order in which the room panel's map arrows step, wrapping at both ends.
  // The entries are also the identifiers compared with the room's map and sent in its settings, so
  // they are not free display text.
  static constexpr std::string_view MAPS[] = {"Bakhmut", "Seoul", "Kuwait", "Mostar", "OpenSea", "Island1"};
  static constexpr int MIN_PLAYERS = 2;
  static constexpr int MAX_PLAYERS = 10;
  // Keys of the same "Room-" kind that the room panel passes to MpTexts::Say, not text to show as
  // it stands.
  static constexpr std::string_view MODE_DESCRIPTIONS[] = {"Room-About-Dogfight", "Room-About-AirVsGround",
                                                           "Room-About-FreeFlight"};

  Ref<TextField> nameInput;
  Ref<Button> mapPrevButton;
  Ref<Button> mapNextButton;
  Ref<Text> mapLabel;
  std::vector<Ref<MpChip>> modeChips;
  Ref<Text> modeDescLabel;
  Ref<Button> minusButton;
  Ref<Button> plusButton;
  Ref<Text> maxPlayersLabel;
  Ref<MpChip> privateChip;
  Ref<TextField> passwordInput;
  Ref<MpChip> respawnChip;
  Ref<Button> killsMinusButton;
  Ref<Button> killsPlusButton;
  Ref<Text> killsValueLabel;
  Ref<Text> killsLabel;
  Ref<Button> cancelButton;
  Ref<Button> createButton;

  void Describe(Fields& fields);

  void Setup(MultiplayerScreen& screen);
  void Show();
  void Hide();
  void RefreshAll();
  void CycleMap(int delta);
  void TogglePrivate();
  void ChangeMaxPlayers(int delta);
  void SelectMode(int index);
  void OnCreateClicked();

  int MaxPlayers() const { return _maxPlayers; }
  bool IsPrivate() const { return _isPrivate; }

 private:
  MultiplayerScreen* _screen = nullptr;
  int _mapIndex = 0;
  int _modeIndex = 0;
  // Starts inside the range of MIN_PLAYERS to MAX_PLAYERS, 2 to 10; keep it there if either bound
  // moves.
  int _maxPlayers = 8;
  bool _isPrivate = false;
  bool _respawn = true;
  // Lies within the 1 to 30 that the room panel's kill buttons allow, so a room made with it can
  // be stepped both ways.
  int _targetKills = 5;
};

class MultiplayerBrowserPanel final : public Component {
 public:
  static constexpr std::string_view REGION_CODES[] = {"", "asia", "eu", "jp", "kr", "us"};
  static constexpr std::string_view FILTER_MODES[] = {"", "Dogfight", "Air vs Ground", "Free Flight"};
  // The same two greys as the room panel's rows; the two lists look alike only while both pairs
  // are kept equal.
  static constexpr Color ROW_BG_A{0.3f, 0.3f, 0.3f, 1};
  static constexpr Color ROW_BG_B{0.26f, 0.26f, 0.26f, 1};
  static constexpr Color META_COLOR{0.62f, 0.62f, 0.62f, 1};

  Ref<Text> onlineMetaText;
  Ref<Text> profileNameText;
  Ref<UiImage> profileFlagImage;
  Ref<Button> closeButton;
  Ref<Button> refreshButton;
  Ref<Button> createRoomButton;
  Ref<Button> quickJoinButton;
  Ref<TextField> searchInput;
  Ref<SceneObject> listContent;
  Ref<MultiplayerRoomRow> rowTemplate;
  Ref<SceneObject> emptyListText;
  std::vector<Ref<MpChip>> regionChips;
  std::vector<Ref<MpChip>> filterChips;
  Ref<MultiplayerCreateRoomPopup> createRoomPopup;

  void Describe(Fields& fields);

  void Setup(MultiplayerScreen& screen);
  void RefreshProfile();
  /// Marks the client's region, which a found match may have changed beneath the browser.
  void RefreshRegion();
  void RebuildList();
  void OnRegionClicked(int index);
  void OnFilterClicked(int index);
  void OnSessionListUpdated(const std::vector<MpSessionInfo>& sessions);

  const std::vector<Ref<MultiplayerRoomRow>>& Rows() const { return _spawnedRows; }

 private:
  void PaintChips();
  void BuildRow(const MpSessionInfo& session, int index);
  void OnJoinClicked(const std::string& name, bool hasPassword);

  MultiplayerScreen* _screen = nullptr;
  std::vector<MpSessionInfo> _sessions;
  std::vector<Ref<MultiplayerRoomRow>> _spawnedRows;
  int _regionIndex = 0;
  int _filterIndex = 0;
  Connection _listConnection;
};

/// One column of the room panel: a selectable team.
class MpTeamColumn final : public Component {
 public:
  Ref<UiImage> icon;
  Ref<Text> label;
  Ref<Text> countText;
  Ref<Button> joinButton;
  // Parent of the rows in this column. It may be null, and then the rows go directly under the
  // column's own node.
  Ref<SceneObject> content;
  // Stamped by RebuildColumns and compared with the room's selectable teams to decide whether the
  // columns can stay. The icons treat 1 as ground, 2 as air, 3 as red and 4 as blue.
  int team = 0;

  void Describe(Fields& fields);
};

/// A member, a bot or the add-bot row.
class MultiplayerPlayerRow final : public Component {
 public:
  Ref<UiImage> bg;
  Ref<UiImage> flagImage;
  Ref<Text> nameLabel;
  Ref<SceneObject> hostIcon;
  Ref<SceneObject> readyIcon;
  Ref<SceneObject> speakingIcon;
  // Does two jobs: on the local player's row it switches the microphone, on another member's row
  // it mutes that member for us. Bot rows hide it.
  Ref<Button> muteButton;
  Ref<UiImage> muteIcon;
  // On a member's row it asks first and then kicks; on a bot's row it removes a bot of that team
  // at once.
  Ref<Button> kickButton;
  Ref<Button> rowButton;  ///< the add-bot row's
  // Written for member rows, so that OnSpeakingChanged can find the row without a rebuild.
  int playerId = 0;

  void Describe(Fields& fields);
};

class MultiplayerRoomPanel final : public Component {
 public:
  static constexpr int MAX_CHAT_LINES = 40;
  static constexpr Color ROW_BG_A{0.3f, 0.3f, 0.3f, 1};
  static constexpr Color ROW_BG_B{0.26f, 0.26f, 0.26f, 1};
  static constexpr Color DIM_COLOR{0.55f, 0.55f, 0.55f, 1};
  static constexpr Color BUTTON_BG{0.22f, 0.22f, 0.22f, 1};
  static constexpr Color MUTED_ICON_COLOR{0.85f, 0.35f, 0.32f, 1};
  static constexpr Color RED_TEAM_COLOR{0.9f, 0.35f, 0.32f, 1};
  static constexpr Color BLUE_TEAM_COLOR{0.35f, 0.55f, 0.95f, 1};

  Ref<Text> roomNameText;
  Ref<Text> roomMetaText;
  Ref<SceneObject> lockIcon;
  // Cloned under columnsRoot once per selectable team. If either of the two is null no column is
  // made, and without columns no rows are made either.
  Ref<MpTeamColumn> teamColumnTemplate;
  Ref<SceneObject> columnsRoot;
  Ref<Sprite> groundTeamIcon;
  Ref<Sprite> airTeamIcon;
  // Shared by the teams that are neither ground nor air, and told apart by tint: red for team 3,
  // blue for team 4.
  Ref<Sprite> colorTeamIcon;
  // One template serves members, bots and the add-bot row, so each kind has to hide the parts it
  // does not use.
  Ref<MultiplayerPlayerRow> playerRowTemplate;
  Ref<Text> chatText;
  Ref<ScrollView> chatScroll;
  Ref<TextField> chatInput;
  // Despite its name, a click on it joins a match that is already running, and it is shown only
  // while such a match can be joined.
  Ref<Button> readyButton;
  Ref<UiImage> readyBg;
  Ref<Text> readyLabel;
  Ref<Button> startButton;
  Ref<Text> startLabel;
  Ref<Button> leaveButton;
  Ref<SceneObject> settingsStrip;
  Ref<Button> settingsMapPrev;
  Ref<Button> settingsMapNext;
  Ref<Text> settingsMapLabel;
  Ref<Button> settingsRespawnButton;
  Ref<Text> settingsRespawnLabel;
  Ref<UiImage> settingsRespawnBg;
  Ref<Text> settingsKillsLabel;
  Ref<Button> settingsKillsMinus;
  Ref<Button> settingsKillsPlus;
  // Index 0 is realistic flight and 1 is arcade; filling, painting and reading the dropdown all
  // rely on that order.
  Ref<Dropdown> settingsFlightDropdown;

  void Describe(Fields& fields);

  void Setup(MultiplayerScreen& screen);
  void OnRoomChanged(const MpRoomState& room);
  void OnJoinedRoom();
  void OnChatReceived(const std::string& sender, const std::string& message);
  void OnSpeakingChanged(int id, bool speaking);
  void SendChat();

  const std::vector<std::string>& ChatLines() const { return _chatLines; }
  const std::vector<Ref<MpTeamColumn>>& Columns() const { return _columns; }
  // Hands out the panel's own list. The next room change destroys these rows and makes new ones,
  // so a caller should not hold on to them.
  const std::vector<Ref<MultiplayerPlayerRow>>& RowsShown() const { return _spawnedRows; }

 private:
  void ShowMeta(const MpRoomState& room);
  void RefreshSettingsStrip(const MpRoomState& room, const MpPlayer& local);
  void RebuildColumns(const MpRoomState& room, const MpPlayer& local);
  void RefreshBottomButtons(const MpRoomState& room, const MpPlayer& local);
  void RebuildRows(const MpRoomState& room, const MpPlayer& local);
  void AddMemberRow(MultiplayerPlayerRow& row, const MpPlayer& member, const MpPlayer& local);
  // The counter comes in as the number of member rows already in the column and is advanced for
  // each row added, which keeps the stripes alternating.
  void AddBotRows(const MpRoomState& room, const MpPlayer& local, const Ref<MpTeamColumn>& column, int& counter);
  Ref<MultiplayerPlayerRow> MakeRow(const Ref<MpTeamColumn>& column, int counter);
  // More than a test: on refusal it also shows a toast with the reason, so call it only in answer
  // to a player's action.
  bool LocalVehicleFits(const MpRoomState& room, int team);
  // The four settings travel together, so a caller that changes one must pass the room's current
  // values for the other three.
  void SendSettings(const std::string& map, bool respawn, int targetKills, bool realisticFlight);
  void CycleMap(int delta);
  void ToggleRespawn();
  void ChangeTargetKills(int delta);
  void OnFlightModeChanged(int index);
  void OnLeaveClicked();
  void OnStartClicked();
  void OnJoinMatchClicked();

  // Null until Setup. The handlers use it unchecked, so Setup must come before any event, and the
  // screen must outlive the panel's use of it.
  MultiplayerScreen* _screen = nullptr;
  std::vector<Ref<MpTeamColumn>> _columns;
  std::vector<Ref<MultiplayerPlayerRow>> _spawnedRows;
  // Lines ready for the rich text, with colour tags added and the players' words already escaped;
  // escaping them again would show the escapes.
  std::vector<std::string> _chatLines;
  std::vector<Connection> _connections;
};

class MultiplayerScreen final : public Component {
 public:
  static constexpr float TOAST_SECONDS = 2.5f;
  static constexpr float DOTS_SECONDS = 0.35f;

  Ref<MultiplayerBrowserPanel> browserPanel;
  Ref<MultiplayerRoomPanel> roomPanel;
  Ref<MultiplayerCreateRoomPopup> createRoomPopup;
  Ref<SceneObject> passwordOverlay;
  Ref<Text> passwordMessage;
  Ref<TextField> passwordInput;
  Ref<Button> passwordCancelButton;
  Ref<Button> passwordJoinButton;
  Ref<SceneObject> confirmOverlay;
  Ref<Text> confirmMessage;
  Ref<Button> confirmNoButton;
  Ref<Button> confirmYesButton;
  Ref<SceneObject> connectingOverlay;
  Ref<Text> connectingText;
  Ref<Text> toastText;
  // Null until assigned and not owned here. The room panel reads it afresh at each use, so it must
  // stay valid as long as the panel can be clicked.
  IMpLobbyClient* client = nullptr;

  void Describe(Fields& fields);

  void Setup(IMpLobbyClient& lobby);
  void Open();
  void CloseScreen();
  void HideForMatch();
  void ReopenInRoom();
  void ShowBrowser();
  void ShowRoom();
  void HideAllOverlays();
  void ShowToast(const std::string& message);
  void ShowPasswordPrompt(const std::string& roomName, std::function<void(const std::string&)> onSubmit);
  // The answer comes later, when the room may have changed. Callbacks should capture plain values
  // such as a player id, as the kick button does, and not references into the room state.
  void ShowConfirm(const std::string& message, std::function<void()> onYes);
  void HidePasswordPrompt();
  void SubmitPassword();
  void HideConfirm();
  void SubmitConfirm();

  bool IsShown() const;

 private:
  void Awake() override;
  void OnDestroy() override;
  void OnJoinedRoom();
  void OnLeftRoom(const std::string& reason);
  void OnConnectingChanged(bool connecting);
  Task<> ToastTimer();
  Task<> ConnectingDots();

  std::function<void(const std::string&)> _pendingPasswordSubmit;
  std::function<void()> _pendingConfirm;
  TaskHandle _toastRoutine;
  TaskHandle _connectingRoutine;
  std::vector<Connection> _connections;
};

/// The main menu's way in: its button opens the multiplayer screen.
class MultiplayerEntryButton final : public Component {
 public:
  Ref<Button> panelButton;

  void Describe(Fields& fields);

 private:
  void Awake() override;
};

}  // namespace velkor
