// The room panel of the multiplayer screen: the room's name and settings line, a column per selectable team with its
// members and bots, the chat, the host's settings strip, and leave, start and join-match.

#include <algorithm>

#include "engine/base/text.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/text/markup.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/choice.h"
#include "engine/ui/widgets/scroll_view.h"
#include "engine/ui/widgets/text_field.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/multiplayer/mp_texts.h"
#include "game/multiplayer/screens/multiplayer_screen.h"

namespace velkor {
namespace {

const RegisterTypes<MpTeamColumn, MultiplayerPlayerRow, MultiplayerRoomPanel> registered;

constexpr Color WHITE{1, 1, 1, 1};
// Name colour of members other than the local player, whose name is white.
constexpr Color OTHER_NAME{0.85f, 0.85f, 0.85f, 1};
constexpr Color ADD_BOT_BG{0.22f, 0.22f, 0.22f, 0.6f};
// Bounds of the kill target that the host can reach with the plus and minus buttons.
constexpr int MIN_KILLS = 1;
constexpr int MAX_KILLS = 30;

// A SceneObject is switched directly, while a component is switched through the node it sits on. A
// null part is skipped, so a template may leave out optional parts.
template <class T>
void SetShown(const Ref<T>& part, bool shown) {
  if constexpr (std::is_same_v<T, SceneObject>) {
    if (part) part->SetActive(shown);
  } else {
    if (part) part->Node().SetActive(shown);
  }
}

void SetText(const Ref<Text>& text, std::string_view value) {
  if (text) text->SetText(value);
}

// The cast to unsigned char in the parameter matters: passing a negative char to std::toupper is
// undefined behaviour.
std::string Upper(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Stands in when the room has no local player yet, so the refresh methods can take a reference and
// need no null checks. It is static because the returned reference must outlive the call.
const MpPlayer& NobodyLocal() {
  static const MpPlayer nobody;  // not the host, no team
  return nobody;
}

}  // namespace

void MpTeamColumn::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, icon, label, countText, joinButton, content, team);
}

void MultiplayerPlayerRow::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, bg, flagImage, nameLabel, hostIcon, readyIcon, speakingIcon, muteButton, muteIcon, kickButton,
                rowButton, playerId);
}

// Lists the parts that come from the template. The screen pointer, columns, rows and chat lines
// are left out, since Setup and the lobby's events fill them at run time.
void MultiplayerRoomPanel::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, roomNameText, roomMetaText, lockIcon, teamColumnTemplate, columnsRoot, groundTeamIcon,
                airTeamIcon, colorTeamIcon, playerRowTemplate, chatText, chatScroll, chatInput, readyButton, readyBg,
                readyLabel, startButton, startLabel, leaveButton, settingsStrip, settingsMapPrev, settingsMapNext,
                settingsMapLabel, settingsRespawnButton, settingsRespawnLabel, settingsRespawnBg, settingsKillsLabel,
                settingsKillsMinus, settingsKillsPlus, settingsFlightDropdown);
}

// Call once, after the screen's client is set, as the client is dereferenced below. A second call
// would append a second set of lobby connections, and chat lines would then be added twice.
// Widgets are checked for null one by one, so a missing one costs only its own function.
void MultiplayerRoomPanel::Setup(MultiplayerScreen& screen) {
  _screen = &screen;
  // A language change brings no room event, so the current room is painted again by hand; outside
  // a room there is nothing to paint.
  Listen(Localization::LocaleChanged(), [this] {
    if (const auto* room = _screen->client->CurrentRoom()) OnRoomChanged(*room);
  });
  if (leaveButton) Listen(leaveButton->clicked, &MultiplayerRoomPanel::OnLeaveClicked);
  if (startButton) Listen(startButton->clicked, &MultiplayerRoomPanel::OnStartClicked);
  if (readyButton) Listen(readyButton->clicked, &MultiplayerRoomPanel::OnJoinMatchClicked);
  if (chatInput) Listen(chatInput->submitted, [this](const std::string&) { SendChat(); });
  if (settingsMapPrev) Listen(settingsMapPrev->clicked, [this] { CycleMap(-1); });
  if (settingsMapNext) Listen(settingsMapNext->clicked, [this] { CycleMap(+1); });
  if (settingsRespawnButton) Listen(settingsRespawnButton->clicked, &MultiplayerRoomPanel::ToggleRespawn);
  if (settingsKillsMinus) Listen(settingsKillsMinus->clicked, [this] { ChangeTargetKills(-1); });
  if (settingsKillsPlus) Listen(settingsKillsPlus->clicked, [this] { ChangeTargetKills(+1); });
  if (settingsFlightDropdown) {
    // The order fixes the meaning of the index: OnFlightModeChanged takes 0 as realistic, and
    // RefreshSettingsStrip selects by the same rule.
    settingsFlightDropdown->SetOptions({"Room-Realistic", "Room-Arcade"});
    Listen(settingsFlightDropdown->changed, &MultiplayerRoomPanel::OnFlightModeChanged);
  }
  auto& client = *screen.client;
  _connections.push_back(client.RoomChanged.Connect([this](const MpRoomState& room) { OnRoomChanged(room); }));
  _connections.push_back(client.JoinedRoom.Connect([this] { OnJoinedRoom(); }));
  _connections.push_back(client.ChatReceived.Connect(
      [this](const std::string& sender, const std::string& message) { OnChatReceived(sender, message); }));
  _connections.push_back(
      client.SpeakingChanged.Connect([this](int id, bool speaking) { OnSpeakingChanged(id, speaking); }));
}

// The panel is reused from room to room, so lines from the previous room have to go. Everything
// else is overwritten by OnRoomChanged.
void MultiplayerRoomPanel::OnJoinedRoom() {
  _chatLines.clear();
  SetText(chatText, "");
}

// Repaints the whole panel from the given state and keeps no copy of it. Columns must be rebuilt
// before rows, because rows are parented to columns and matched to them by team.
void MultiplayerRoomPanel::OnRoomChanged(const MpRoomState& room) {
  SetText(roomNameText, room.name);
  SetShown(lockIcon, room.hasPassword);
  ShowMeta(room);
  const auto* found = room.GetLocal();
  const MpPlayer& local = found ? *found : NobodyLocal();
  RefreshSettingsStrip(room, local);
  RebuildColumns(room, local);
  RefreshBottomButtons(room, local);
  RebuildRows(room, local);
}

// Collects the parts in display order and joins them with dots. A free room with respawn, 5 kills
// and a ping of 45 gives map, mode, region, player count, 45ms, deathmatch, kills, flight mode. A
// combat room without respawn says elimination and omits the kills.
void MultiplayerRoomPanel::ShowMeta(const MpRoomState& room) {
  std::vector<std::string> parts{
      MpTexts::Map(room.map), MpTexts::Mode(room.mode), Upper(room.region),
      MpTexts::Say("Room-PlayerCount", {std::to_string(room.players.size()), std::to_string(room.maxPlayers)})};
  // A negative ping means there is no value to show, while 0 is still printed as 0ms.
  if (room.localPingMs >= 0) parts.push_back(fmt::format("{}ms", room.localPingMs));
  if (room.missionName.empty()) {
    if (MpModes::IsCombat(room.mode)) {
      parts.push_back(MpTexts::Say(room.respawn ? "Room-TeamDeathmatch" : "Room-Elimination"));
      if (room.respawn) parts.push_back(MpTexts::Say("Room-Kills", {std::to_string(room.targetKills)}));
    }
    parts.push_back(MpTexts::Say(room.realisticFlight ? "Room-Realistic" : "Room-Arcade"));
  } else {
    // A mission's name goes in front of the map, and the respawn, kills and flight parts are left
    // out.
    parts.insert(parts.begin(), MpTexts::Say("Room-Mission", {room.missionName}));
  }
  SetText(roomMetaText, Join(parts, " · "));
}

void MultiplayerRoomPanel::RefreshSettingsStrip(const MpRoomState& room, const MpPlayer& local) {
  // Settings can be changed only by the host, outside missions and while no round is live. In the
  // other cases the method returns early and leaves old values in the hidden strip; they are
  // refreshed before it is next seen.
  const bool shown = local.isHost && room.missionName.empty() && !room.AnyRoundLive();
  SetShown(settingsStrip, shown);
  if (!shown) return;
  SetText(settingsMapLabel, MpTexts::Map(room.map));
  const bool combat = MpModes::IsCombat(room.mode);
  SetShown(settingsRespawnButton, combat);
  // A kill target has meaning only when players respawn, so elimination and modes without combat
  // hide the target and its buttons.
  for (const auto& part : {settingsKillsMinus, settingsKillsPlus}) SetShown(part, combat && room.respawn);
  SetShown(settingsKillsLabel, combat && room.respawn);
  SetText(settingsKillsLabel, MpTexts::Say("Room-Kills", {std::to_string(room.targetKills)}));
  SetText(settingsRespawnLabel, MpTexts::Say(room.respawn ? "Room-TeamDeathmatch" : "Room-Elimination"));
  if (settingsRespawnLabel) settingsRespawnLabel->color = WHITE;
  if (settingsRespawnBg) settingsRespawnBg->color = BUTTON_BG;
  // Notify::No keeps this repaint from raising the changed event, which would otherwise be handled
  // as if the host had picked a mode.
  if (settingsFlightDropdown) settingsFlightDropdown->SetIndex(room.realisticFlight ? 0 : 1, Notify::No);
}

void MultiplayerRoomPanel::RebuildColumns(const MpRoomState& room, const MpPlayer& local) {
  // Columns are kept while their teams match the room's list in number and order. Columns for 1, 2
  // survive a list of 1, 2 but are replaced for 3, 4 and also for 2, 1. A column that has gone
  // null forces a rebuild too.
  const bool same = std::ssize(_columns) == std::ssize(room.selectableTeams) &&
                    std::ranges::equal(_columns, room.selectableTeams, [](const Ref<MpTeamColumn>& column, int team) {
                      return column && column->team == team;
                    });
  if (!same && teamColumnTemplate && columnsRoot) {
    for (const auto& column : _columns) {
      if (column) Destroy(Ref<Object>(&column->Node()));
    }
    _columns.clear();
    for (const int team : room.selectableTeams) {
      const auto column = Instantiate(teamColumnTemplate, columnsRoot);
      column->Node().SetActive(true);
      column->team = team;
      SetText(column->label, MpTexts::Team(team));
      if (column->icon) {
        column->icon->color = WHITE;
        column->icon->sprite = team == 2 ? airTeamIcon : team == 1 ? groundTeamIcon : colorTeamIcon;
        if (team == 4) column->icon->color = BLUE_TEAM_COLOR;
        if (team == 3) column->icon->color = RED_TEAM_COLOR;
      }
      if (column->joinButton) {
        // The handler outlives this call, so it captures the team by value and asks the client for
        // the current room at the click instead of using the room passed in here.
        Listen(column->joinButton->clicked, [this, team] {
          const auto* room = _screen->client->CurrentRoom();
          if (room && LocalVehicleFits(*room, team)) _screen->client->SetTeam(team);
        });
      }
      _columns.push_back(column);
    }
  }
  // Runs on kept columns as well, since counts and the local player's team change far more often
  // than the set of teams. Bots take up places: 2 players and 1 bot with a capacity of 5 read 3/5.
  for (const auto& column : _columns) {
    if (!column) continue;
    SetText(column->countText,
            fmt::format("{}/{}", room.CountTeam(column->team) + room.BotCount(column->team), room.TeamCapacity()));
    // Joining is offered only for a team other than one's own, and not when a single column leaves
    // no choice.
    SetShown(column->joinButton, local.team != column->team && _columns.size() > 1);
  }
}

// Start and join-match exclude each other: while a running match can be joined, even the host sees
// no start button. Start can be pressed only once everyone is back in the room and has a team.
void MultiplayerRoomPanel::RefreshBottomButtons(const MpRoomState& room, const MpPlayer& local) {
  const bool joinable = room.JoinableMatchRunning();
  SetShown(readyButton, joinable);
  SetShown(startButton, local.isHost && !joinable);
  const bool ready = room.AllInRoom() && room.AllTeamsAssigned();
  if (startButton) startButton->interactable = ready;
  if (startLabel) startLabel->color = ready ? WHITE : DIM_COLOR;
}

// Needs a non-null playerRowTemplate, which RebuildRows checks first. The row is recorded in
// _spawnedRows, and that is how the next rebuild finds it to destroy it; a row made elsewhere
// would stay behind.
Ref<MultiplayerPlayerRow> MultiplayerRoomPanel::MakeRow(const Ref<MpTeamColumn>& column, int counter) {
  const auto parent = column->content ? column->content : Ref<SceneObject>(&column->Node());
  const auto row = Instantiate(playerRowTemplate, parent);
  row->Node().SetActive(true);
  if (row->bg) row->bg->color = counter % 2 == 0 ? ROW_BG_A : ROW_BG_B;
  SetShown(row->readyIcon, false);
  _spawnedRows.push_back(row);
  return row;
}

// Throws away all rows and makes them anew, so no state from an earlier room can linger in a row.
// Members come first and bots after them in each column.
void MultiplayerRoomPanel::RebuildRows(const MpRoomState& room, const MpPlayer& local) {
  for (const auto& row : _spawnedRows) {
    if (row) Destroy(Ref<Object>(&row->Node()));
  }
  _spawnedRows.clear();
  if (!playerRowTemplate || _columns.empty()) return;
  // One count per column, so the stripes start with ROW_BG_A in each. With two members at 0 and 1,
  // the first bot gets 2 and so ROW_BG_A again.
  std::vector<int> counters(_columns.size(), 0);
  for (const auto& member : room.players) {
    // The last column of the member's team, or the first when none is.
    std::size_t at = 0;
    for (std::size_t i = 0; i < _columns.size(); ++i) {
      if (_columns[i]->team == member.team) at = i;
    }
    AddMemberRow(*MakeRow(_columns[at], counters[at]++), member, local);
  }
  for (std::size_t i = 0; i < _columns.size(); ++i) AddBotRows(room, local, _columns[i], counters[i]);
}

// Fills a fresh row for a human member. Click handlers copy the id, name and mute state, because
// the member reference belongs to a room state that may be gone by the time of the click.
void MultiplayerRoomPanel::AddMemberRow(MultiplayerPlayerRow& row, const MpPlayer& member, const MpPlayer& local) {
  auto& client = *_screen->client;
  row.playerId = member.id;
  SetText(row.nameLabel, member.inMatch ? MpTexts::Say("Room-InMatch", {member.name}) : member.name);
  if (row.nameLabel) row.nameLabel->color = member.isLocal ? WHITE : OTHER_NAME;
  const auto flag = member.flagCode.empty() ? Ref<Sprite>() : GameAssetCatalog::GetFlag(member.flagCode);
  if (row.flagImage) row.flagImage->sprite = flag;
  SetShown(row.flagImage, static_cast<bool>(flag));
  SetShown(row.hostIcon, member.isHost);
  SetShown(row.speakingIcon, member.isSpeaking);
  SetShown(row.muteButton, true);
  SetShown(row.rowButton, false);
  if (row.muteIcon) {
    // The icon answers a different question per row: on one's own, whether the microphone is on;
    // on others, whether we muted them, with the dim colour as the normal state.
    row.muteIcon->color = member.isLocal ? (client.MicEnabled() ? WHITE : MUTED_ICON_COLOR)
                                         : (member.isMuted ? MUTED_ICON_COLOR : DIM_COLOR);
  }
  if (row.muteButton) {
    const int id = member.id;
    const bool muted = member.isMuted;
    if (member.isLocal) {
      const auto icon = row.muteIcon;
      row.Listen(row.muteButton->clicked, [this, icon] {
        auto& lobby = *_screen->client;
        lobby.SetMicEnabled(!lobby.MicEnabled());
        // The icon is repainted from the client's answer, not from the value asked for, so it
        // stays right if the microphone could not be switched on.
        if (icon) icon->color = lobby.MicEnabled() ? WHITE : MUTED_ICON_COLOR;
      });
    } else {
      row.Listen(row.muteButton->clicked, [this, id, muted] { _screen->client->SetMuted(id, !muted); });
    }
  }
  // The host can kick anyone but themselves; leaving is done with the leave button.
  const bool kickable = local.isHost && !member.isLocal;
  SetShown(row.kickButton, kickable);
  if (kickable && row.kickButton) {
    const int id = member.id;
    const auto name = member.name;
    row.Listen(row.kickButton->clicked, [this, id, name] {
      _screen->ShowConfirm(MpTexts::Say("Room-KickConfirm", {name}), [this, id] { _screen->client->KickPlayer(id); });
    });
  }
}

// Adds a row per bot and, when there is room, a last row that adds another. Bots are numbered from
// 1 within each team and have no identity here: removal names only the team, so the button on any
// bot row sends the same request.
void MultiplayerRoomPanel::AddBotRows(const MpRoomState& room, const MpPlayer& local, const Ref<MpTeamColumn>& column,
                                      int& counter) {
  const int team = column->team;
  const bool roundLive = room.AnyRoundLive();
  // Hides everything that belongs to a human member, including the kick and row buttons. It has to
  // run before the lines that show those two again, or they would stay hidden.
  const auto plain = [](MultiplayerPlayerRow& row, std::string_view name) {
    SetText(row.nameLabel, name);
    if (row.nameLabel) row.nameLabel->color = DIM_COLOR;
    for (const auto& part : {row.hostIcon, row.readyIcon, row.speakingIcon}) SetShown(part, false);
    SetShown(row.flagImage, false);
    SetShown(row.muteButton, false);
    SetShown(row.rowButton, false);
    SetShown(row.kickButton, false);
  };
  const bool removable = local.isHost && !roundLive;
  for (int bot = 1; bot <= room.BotCount(team); ++bot) {
    auto& row = *MakeRow(column, counter++);
    plain(row, MpTexts::Say("Room-Bot", {std::to_string(bot)}));
    SetShown(row.kickButton, removable);
    if (removable && row.kickButton)
      row.Listen(row.kickButton->clicked, [this, team] { _screen->client->RemoveBot(team); });
  }
  // The add-bot row appears only for the host of a combat room without a mission and with no live
  // round. The team must have a free place, and the total must be at most one below MaxBots, so
  // that the new bot still fits.
  const bool canAdd = local.isHost && room.missionName.empty() && MpModes::IsCombat(room.mode) && !roundLive &&
                      room.CountTeam(team) + room.BotCount(team) < room.TeamCapacity() &&
                      room.TotalBots() <= MpModes::MaxBots - 1;
  if (!canAdd) return;
  auto& row = *MakeRow(column, counter++);
  // Replaces the stripe colour that MakeRow has just set.
  if (row.bg) row.bg->color = ADD_BOT_BG;
  plain(row, MpTexts::Say("Room-AddBot"));
  SetShown(row.rowButton, true);
  if (row.rowButton) row.Listen(row.rowButton->clicked, [this, team] { _screen->client->AddBot(team); });
}

// Voice changes are frequent, so only the icon on the matching row is switched and nothing is
// rebuilt. An id without a row is ignored.
void MultiplayerRoomPanel::OnSpeakingChanged(int id, bool speaking) {
  for (const auto& row : _spawnedRows) {
    if (row && row->playerId == id) SetShown(row->speakingIcon, speaking);
  }
}

void MultiplayerRoomPanel::OnChatReceived(const std::string& sender, const std::string& message) {
  // Names and lines come from other players: they go into the rich text escaped, so that they show as written.
  _chatLines.push_back(sender.empty()
                           ? "<color=#9EA0A3>· " + EscapeMarkup(message) + "</color>"
                           : "<color=#9EA0A3>" + EscapeMarkup(sender) + ":</color> " + EscapeMarkup(message));
  // Each call adds one line, so dropping one is enough to hold the limit: the 41st line pushes out
  // the oldest.
  if (std::ssize(_chatLines) > MAX_CHAT_LINES) _chatLines.erase(_chatLines.begin());
  SetText(chatText, Join(_chatLines, "\n"));
  if (chatScroll) chatScroll->ScrollToBottom();
}

// Text that is blank after trimming is not sent. The method does not add the line to the chat,
// which grows only through OnChatReceived. Clearing the field raises no change event, and the
// focus returns to it for the next line.
void MultiplayerRoomPanel::SendChat() {
  if (!chatInput) return;
  const auto text = std::string(Trim(chatInput->Value()));
  if (text.empty()) return;
  _screen->client->SendChat(text);
  chatInput->SetValue("", Notify::No);
  Ui::SetFocus(chatInput);
}

// Gate in front of choosing a team, starting and joining a match. Missions skip the vehicle rule;
// elsewhere a refusal is explained by a toast, so callers simply do nothing on false.
bool MultiplayerRoomPanel::LocalVehicleFits(const MpRoomState& room, int team) {
  if (!room.missionName.empty()) return true;
  if (MpModes::EnsureLocalVehicleFits(room.mode, team)) return true;
  _screen->ShowToast(MpTexts::Say(MpModes::VehicleRuleKey(room.mode, team)));
  return false;
}

void MultiplayerRoomPanel::SendSettings(const std::string& map, bool respawn, int targetKills, bool realisticFlight) {
  _screen->client->UpdateRoomSettings(map, respawn, targetKills, realisticFlight);
}

void MultiplayerRoomPanel::CycleMap(int delta) {
  const auto* room = _screen->client->CurrentRoom();
  if (!room) return;
  constexpr int COUNT = std::size(MultiplayerCreateRoomPopup::MAPS);
  const auto* found = std::ranges::find(MultiplayerCreateRoomPopup::MAPS, room->map);
  const int index = found == std::end(MultiplayerCreateRoomPopup::MAPS)
                        ? 0
                        : static_cast<int>(found - std::begin(MultiplayerCreateRoomPopup::MAPS));
  // The added COUNT keeps the index positive, as % in C++ keeps the sign. From index 0 with delta
  // -1: -1 % 6 is -1, plus 6 is 5, so Island1 follows Bakhmut backwards. A map missing from the
  // list counts as index 0, and one step forward gives Seoul.
  const auto map = std::string(MultiplayerCreateRoomPopup::MAPS[((index + delta) % COUNT + COUNT) % COUNT]);
  SendSettings(map, room->respawn, room->targetKills, room->realisticFlight);
}

void MultiplayerRoomPanel::ToggleRespawn() {
  if (const auto* room = _screen->client->CurrentRoom()) {
    SendSettings(room->map, !room->respawn, room->targetKills, room->realisticFlight);
  }
}

// Clamped to the bounds, so at 30 a further plus sends 30 again. The label changes when the room's
// new state arrives, not here.
void MultiplayerRoomPanel::ChangeTargetKills(int delta) {
  if (const auto* room = _screen->client->CurrentRoom()) {
    SendSettings(room->map, room->respawn, std::clamp(room->targetKills + delta, MIN_KILLS, MAX_KILLS),
                 room->realisticFlight);
  }
}

void MultiplayerRoomPanel::OnFlightModeChanged(int index) {
  const auto* room = _screen->client->CurrentRoom();
  // Skips a choice that equals the room's present mode, so no needless update is sent.
  if (!room || (index == 0) == room->realisticFlight) return;
  SendSettings(room->map, room->respawn, room->targetKills, index == 0);
}

void MultiplayerRoomPanel::OnLeaveClicked() {
  // The room is left only from the yes callback; until then nothing has changed.
  _screen->ShowConfirm(MpTexts::Say("Room-LeaveConfirm"), [this] { _screen->client->LeaveRoom(); });
}

void MultiplayerRoomPanel::OnStartClicked() {
  const auto* room = _screen->client->CurrentRoom();
  if (!room) return;
  const auto* local = room->GetLocal();
  // Without a local player the check runs for team 0, the value that stands for no team.
  if (LocalVehicleFits(*room, local ? local->team : 0)) _screen->client->StartMatch();
}

void MultiplayerRoomPanel::OnJoinMatchClicked() {
  const auto* room = _screen->client->CurrentRoom();
  if (!room) return;
  const auto* local = room->GetLocal();
  if (LocalVehicleFits(*room, local ? local->team : 0)) _screen->client->JoinRunningMatch();
}

}  // namespace velkor
