/*
 * Takes a test peer through the real menu widgets as coroutines, from login to a running round and
 * back to its room. Each step clicks or sends something, then polls the game's state until the
 * effect shows or a time limit passes. Failure travels through the shared `failed` flag rather
 * than through return values, so callers test it after a wait before they touch what the wait was
 * for. OpenMultiplayer fills in `screen` and `client`, which the room, voice and return steps
 * dereference, so it has to run before them. Host and joiner then part into HostCreateFlow and
 * VpJoinFlow, and meet again in the steps that rejoin or leave a round.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/base/enum_names.h"
#include "engine/scene/asset.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "engine/ui/widgets/toggle.h"
#include "engine/voice/voice.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/devtools/mptest/mp_test_probes.h"
#include "game/devtools/mptest/mp_test_support.h"
#include "game/editor/files/mission_files.h"
#include "game/loadout/vehicle_lineup.h"
#include "game/menus/hangar/hangar_widgets.h"
#include "game/menus/hangar/item_select_panel.h"
#include "game/menus/hangar/item_ui.h"
#include "game/menus/hangar/item_ui_collection.h"
#include "game/menus/hangar/vehicle_lineup_view.h"
#include "game/menus/modes/mode_select_ui.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/screens/multiplayer_screen.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"
#include "game/weapons/player.h"

// The driver in the menus: the test account, the mission, the vehicle, the multiplayer screen, the room, and the way
// back to it after a round.

namespace velkor {

using namespace mptest;

namespace {

// A null reference gives false, so callers can pass a widget's button unchecked. Both conditions
// matter: a button can be on screen and still be greyed out, for instance a start button that
// waits for the room to be ready.
bool ActiveButton(const Ref<Button>& button) { return button && button->Node().IsActive() && button->IsInteractable(); }

/// Types into the field as a player does: the whole old text selected, then replaced.
void TypeInto(TextField& field, std::string_view text) {
  field.BeginEditing();
  field.Insert(text);
  field.EndEditing();
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes above 0x7F are where char is signed. Folding goes byte by byte, so only
  // single-byte letters are matched without regard to case.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

/// The length of UTF-8 text in UTF-16 code units: a character beyond the basic plane takes two.
std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Continuation bytes have the form 10xxxxxx and add nothing; only the lead byte of a character
    // counts. A lead byte from 0xF0 up starts a four-byte character, which is a surrogate pair in
    // UTF-16. So "a" gives 1, the three bytes E2 82 AC give 1, and the four bytes F0 9F 98 80 give
    // 2.
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace

// Picks by falling back through ever weaker wishes, and tells in `grant` whether the caller must
// first add the item to the inventory. It changes nothing itself. Within one step the order of the
// candidates decides. The result has no item only if the candidates hold no item at all.
MpTestDriver::VehicleChoice MpTestDriver::ChooseVehicle(std::span<const Ref<Item>> candidates, std::string_view filter,
                                                        const std::function<bool(const Ref<Item>&)>& owned) {
  const std::string wanted = Lower(filter);
  const auto matches = [&](const Ref<Item>& item) {
    return wanted.empty() || Lower(item->ItemId()).find(wanted) != std::string::npos ||
           Lower(item->title).find(wanted) != std::string::npos;
  };
  // Null candidates are dropped here, before the predicate runs, so `matches` and `owned` may
  // dereference their argument without a test.
  const auto first = [&](auto&& accepts) -> Ref<Item> {
    const auto found = std::ranges::find_if(candidates, [&](const Ref<Item>& item) { return item && accepts(item); });
    return found != candidates.end() ? *found : Ref<Item>();
  };
  if (Ref<Item> item = first([&](const Ref<Item>& i) { return owned(i) && matches(i); })) return {item};
  // Without a filter everything matches, so the step above has already looked for any owned
  // vehicle and these two would find nothing new. With a filter, the named vehicle comes before an
  // owned one: filter "t-72", an owned BMP and an unowned T-72 give the T-72 with Grant::Named.
  if (!wanted.empty()) {
    if (Ref<Item> item = first(matches)) return {item, VehicleChoice::Grant::Named};
    if (Ref<Item> item = first(owned)) return {item};
  }
  if (Ref<Item> item = first([](const Ref<Item>&) { return true; })) return {item, VehicleChoice::Grant::OfType};
  return {};
}

/// A throw-away profile has no account yet: it makes one of its own, named by the role and the test folder's run.
Task<> MpTestDriver::LogIn() {
  auto& backend = backend::BackendService::Instance();
  if (!backend.IsLoggedIn()) {
    // The id depends only on the role and the folder path, so peers with different roles get
    // different accounts even when they share a folder.
    const std::string id = fmt::format("mpt-{}-{}", role, std::hash<std::string>()(_folder.string()));
    // The answer may come after the wait gave up and this routine ended: it is kept where it outlives the routine.
    const auto answered = std::make_shared<bool>(false);
    backend::QRVModule::Get<backend::QRVAuthModule>().LoginWithCustomID(
        id, [answered](const backend::QRVLoginResult&) { *answered = true; });
    // The callback fires for a refused login too and ignores its result, so the answer alone
    // proves nothing. IsLoggedIn has to agree; a refusal therefore ends in the 30 second timeout.
    co_await WaitFor([&] { return *answered && backend.IsLoggedIn(); }, 30, "login of the test account");
    if (failed) co_return;
  }
  Log("LOGGED_IN");
}

/// The mission that the room is to play, stored as the player's saved mission of that name. It goes into the test's own
/// profile, as every other setting that the driver makes.
void MpTestDriver::InstallCoopMission() {
  const std::string file = cfg.missionFile.empty() ? std::string(DEFAULT_MISSION_FILE) : cfg.missionFile;
  const std::optional<std::string> script = Assets::ReadFile(fmt::format("{}{}", MISSION_FOLDER, file));
  if (!script) {
    Fail(fmt::format("mission file {} cannot be read", file));
    return;
  }
  // The slot name is the link to the room: HostCreateFlow passes the same cfg.missionSlot as the
  // room's missionName, so the mission has to be saved before the room is created.
  MissionFiles::Save(cfg.missionSlot, *script);
  Log(fmt::format("MISSION_INSTALLED slot='{}' chars={}", cfg.missionSlot, Utf16Length(*script)));
}

/// Equips a vehicle of the type through the hangar, as a player picks one: the first owned one whose name holds the
/// filter; else one of that name, granted; else any owned one of the type; else the type's first, granted.
Task<> MpTestDriver::EquipVehicle(std::string type, std::string filter) {
  // Only the exact text "Air" selects aircraft; an empty or any other type means a ground vehicle.
  // `typeText` serves the messages alone and plays no part in the choice.
  const UnitType wanted = type == "Air" ? UnitType::Air : UnitType::Ground;
  const std::string_view typeText = type.empty() ? std::string_view("Ground") : std::string_view(type);
  const std::string_view category = wanted == UnitType::Air ? "Aviation" : "Ground Forces";
  VehicleLineup& lineup = *VehicleLineup::Instance;
  if (VehicleLineupView::Instance) {
    VehicleLineupView::Instance->OpenVehicleSelect(lineup.EquippedSlotIndex());
  } else {
    UIStateManager::Instance->OpenPanel("Vehicle Select");
  }
  co_await Seconds(1);
  // The panel opens over several frames, and the spawn manager and the inventory load on their own
  // schedule. All three are needed below: the panel for its cards, the spawn manager to sort items
  // by type, the inventory to tell which are owned.
  co_await WaitFor(
      [] { return VehicleSelectPanel::Instance && SpawnManager::Instance && InventoryWrapper::PlayerReady(); }, 15,
      "vehicle select panel");
  if (failed) co_return;
  VehicleSelectPanel& panel = *VehicleSelectPanel::Instance;
  if (panel.categoryPanelManager) OpenPage(*panel.categoryPanelManager, category);
  co_await Seconds(0.5f);
  // Collected in the order the panel holds them, since ChooseVehicle takes the first that fits.
  // Items of the other unit type are left out here, so that no fallback can end on an aircraft
  // when a ground vehicle was asked for.
  std::vector<Ref<Item>> candidates;
  for (const Ref<ItemUICollection>& collection : panel.itemUICollections) {
    if (!collection) continue;
    for (const Ref<Item>& item : collection->Items()) {
      if (item && SpawnManager::GetUnitTypeByItem(item) == wanted) candidates.push_back(item);
    }
  }
  const VehicleChoice choice = ChooseVehicle(candidates, filter, InventoryWrapper::HasItem);
  if (!choice.item) {
    Fail(fmt::format("no owned {} vehicle found", typeText));
    co_return;
  }
  // The grant comes before the click and the slot change, so that the vehicle is already in the
  // inventory when the hangar is told to use it.
  if (choice.grant != VehicleChoice::Grant::None) {
    InventoryWrapper::AddItem(choice.item);
    Log(choice.grant == VehicleChoice::Grant::OfType
            ? fmt::format("GRANTED {} (test account owned no {})", choice.item->ItemId(), typeText)
            : fmt::format("GRANTED {} (named vehicle was not owned)", choice.item->ItemId()));
  }
  for (const Ref<ItemUICollection>& collection : panel.itemUICollections) {
    if (!collection) continue;
    for (const Ref<ItemUI>& card : collection->GetAllItemUIs()) {
      if (card && card->GetItem() == choice.item) panel.OnItemUIClicked(choice.item);
    }
  }
  // The slot is also set directly, so equipping does not hang on the loop above having found a
  // card for the item. Set first, then equip: the slot must hold the new vehicle when it is made
  // the active one.
  lineup.SetSlotItem(lineup.EquippedSlotIndex(), choice.item);
  lineup.EquipSlot(lineup.EquippedSlotIndex());
  Log(fmt::format("EQUIPPED {}", choice.item->ItemId()));
  UIStateManager::Instance->OpenPanel("Main");
  co_await Seconds(1);
}

Task<> MpTestDriver::OpenMultiplayer() {
  UIStateManager::Instance->OpenPanel("Extra Modes");
  co_await Seconds(1);
  // The player's way in is the modes panel's multiplayer tile; a menu may also carry an entry button of its own.
  Ref<Button> entry;
  // Inactive objects are searched as well, because the panel may not be showing yet; the wait
  // below then holds the click back until the button is active.
  if (const Ref<ModeSelectUI> modes = FindComponent<ModeSelectUI>(Search::IncludeInactive))
    entry = modes->multiplayerItem;
  if (!entry) {
    if (const Ref<MultiplayerEntryButton> button = FindComponent<MultiplayerEntryButton>(Search::IncludeInactive))
      entry = button->panelButton;
  }
  if (!entry) {
    Fail("MultiplayerEntryButton not found");
    co_return;
  }
  co_await WaitFor([&] { return entry && entry->Node().IsActive(); }, 10, "multiplayer entry button visible");
  if (failed) co_return;
  entry->Click();
  Log("CLICKED multiplayer entry button");
  co_await WaitFor(
      [this] {
        // The condition stores what it finds in the member `screen`, so the later steps can use it
        // once the wait succeeds. A screen without its client does not count, as the client is
        // read straight afterwards.
        screen = FindComponent<MultiplayerScreen>(Search::IncludeInactive);
        return screen && screen->client;
      },
      15, "multiplayer screen");
  if (failed) co_return;
  client = screen->client;
  _connections.push_back(client->ChatReceived.Connect([this](const std::string& sender, const std::string& message) {
    Log(fmt::format("CHAT <{}> {}", sender, message));
  }));
  _connections.push_back(
      client->ErrorReceived.Connect([this](const std::string& message) { Log("CLIENT_ERROR " + message); }));
  // The first session list is taken as the sign that the lobby connection works. The flag only
  // ever turns on here, so the wait below sees it even if the list arrives between two polls.
  _connections.push_back(
      client->SessionListUpdated.Connect([this](const std::vector<MpSessionInfo>&) { lobbyListSeen = true; }));
  co_await WaitFor([this] { return lobbyListSeen; }, 60, "lobby connect (first session list)");
  if (failed) co_return;
  Log(fmt::format("IN_LOBBY online={} rooms={}", client->OnlinePlayerCount(), client->RoomCount()));
}

/// The room as a player makes it: the browser's create button, the popup's name, mode chip and create button.
Task<> MpTestDriver::CreateRoomThroughPopup() {
  if (!screen->browserPanel || !ActiveButton(screen->browserPanel->createRoomButton)) {
    Fail("create room button is not there");
    co_return;
  }
  screen->browserPanel->createRoomButton->Click();
  co_await Seconds(0.5f);
  const Ref<MultiplayerCreateRoomPopup> popup = screen->createRoomPopup;
  if (!popup || !popup->Node().IsActive()) {
    Fail("create room popup did not open");
    co_return;
  }
  Log("CREATE_ROOM popup open");
  if (popup->nameInput) TypeInto(*popup->nameInput, cfg.roomName);
  // Only the upper bound is tested, since HostCreateFlow has already refused a negative index. A
  // mode without a chip is not an error: the popup then keeps the mode it had selected.
  if (cfg.modeIndex < static_cast<int>(popup->modeChips.size()) && popup->modeChips[cfg.modeIndex] &&
      popup->modeChips[cfg.modeIndex]->button) {
    popup->modeChips[cfg.modeIndex]->button->Click();
  }
  co_await Seconds(0.2f);
  if (!ActiveButton(popup->createButton)) {
    Fail("create button is not there");
    co_return;
  }
  popup->createButton->Click();
  Log("CLICKED create");
}

Task<> MpTestDriver::HostCreateFlow() {
  // Checked before either route is taken, because the index goes unchecked into MpModes::All for a
  // mission room and, in the popup, is compared only with the number of chips.
  const int modes = static_cast<int>(std::size(MpModes::All));
  if (cfg.modeIndex < 0 || cfg.modeIndex >= modes) {
    Fail(fmt::format("modeIndex {} names no mode (0 to {})", cfg.modeIndex, modes - 1));
    co_return;
  }
  if (!cfg.missionSlot.empty()) {
    // A mission room takes its map and teams from the mission, which the popup does not offer: straight to the lobby.
    client->CreateRoom({.name = cfg.roomName,
                        .map = "Bakhmut",
                        .mode = std::string(MpModes::All[cfg.modeIndex]),
                        .maxPlayers = 8,
                        .password = "",
                        .missionName = cfg.missionSlot});
    Log("MISSION_SELECTED " + cfg.missionSlot);
  } else {
    co_await CreateRoomThroughPopup();
    if (failed) co_return;
  }
  // Both routes merely ask for a room. It exists for this peer once the client reports a current
  // room, which is also what AddBots below dereferences.
  co_await WaitFor([this] { return client->CurrentRoom() != nullptr; }, 40, "room created");
  if (failed) co_return;
  const MpRoomState& created = *client->CurrentRoom();
  Log(fmt::format("ROOM_CREATED {} mode={} map={} mission={}", created.name, created.mode, created.map,
                  created.missionName));
  AddBots();
  if (failed) co_return;
  VoiceProbe();
  if (Solo() || LateEntry()) {
    co_await Seconds(2);
  } else {
    co_await WaitFor(
        [this] {
          // More than one player is required besides AllInRoom, as a host alone in the room could
          // satisfy that by itself. The room is fetched anew at each poll, since it may have gone
          // in the meantime.
          const MpRoomState* now = client->CurrentRoom();
          return now && now->players.size() > 1 && now->AllInRoom();
        },
        420, "vp joined");
    if (failed) co_return;
    co_await WaitForJoinerTeam();
  }
  if (failed) co_return;
  co_await WaitFor([this] { return screen->roomPanel && ActiveButton(screen->roomPanel->startButton); }, 10,
                   "start button interactable");
  if (failed) co_return;
  const std::optional<Team> expected = cfg.vpTeam.empty() ? std::nullopt : TeamNamed(cfg.vpTeam);
  if (!cfg.vpTeam.empty() && !expected) {
    Fail(fmt::format("vpTeam '{}' names no team", cfg.vpTeam));
    co_return;
  }
  // Fetched again instead of reusing `created`: the waits above gave the client time to replace or
  // leave the room.
  const MpRoomState* room = client->CurrentRoom();
  if (!room) {
    Fail("the room was left before the start");
    co_return;
  }
  for (const MpPlayer& player : room->players) {
    Log(fmt::format("PLAYER {} team={} inMatch={} host={} local={}", player.name, player.team,
                    TrueFalse(player.inMatch), TrueFalse(player.isHost), TrueFalse(player.isLocal)));
    if (!player.isLocal && expected && static_cast<Team>(player.team) != *expected) {
      // A joiner on the wrong team is noted in deferredFail and the start is still clicked, so the
      // round gets played and the mismatch is kept beside its results.
      deferredFail = fmt::format("TEAM_AT_START participant on {}, expected {}",
                                 EnumName(static_cast<Team>(player.team)), cfg.vpTeam);
      Log(deferredFail);
    }
  }
  StartTask(PlayerDeathWatchdog());
  screen->roomPanel->startButton->Click();
  Log("CLICKED start match");
}

/// The room's bots, dealt out over its teams in turn; playing alone, all of them face the host.
void MpTestDriver::AddBots() {
  if (cfg.bots <= 0) return;
  const MpRoomState& room = *client->CurrentRoom();
  std::vector<int> teams = room.selectableTeams;
  const MpPlayer* local = room.GetLocal();
  // Playing alone, the list shrinks to one team that is not the host's, the last such in the list.
  // With teams 1, 2 and 3 and the host on 1, all bots go to 3. If the host's team is the only one,
  // they join that.
  if (Solo() && !teams.empty()) {
    int other = teams.front();
    for (const int team : teams) {
      if (!local || team != local->team) other = team;
    }
    teams = {other};
  }
  if (teams.empty()) {
    Fail("the room has no team to add bots to");
    return;
  }
  // The remainder deals the bots out in turn: five bots over teams 1 and 2 go to 1, 2, 1, 2, 1.
  for (int i = 0; i < cfg.bots; ++i) client->AddBot(teams[i % teams.size()]);
  Log(fmt::format("BOTS requested {}", cfg.bots));
}

/// The joiner changes to its configured team a few seconds after it joined: a start before that would take it into
/// the round on the team it joined. A joiner that never changes is left to the team check at the start.
Task<> MpTestDriver::WaitForJoinerTeam() {
  constexpr float TEAM_SWITCH_SECONDS = 15;
  const std::optional<Team> expected = TeamNamed(cfg.vpTeam);
  if (!expected) co_return;
  const double until = RealSinceStart() + TEAM_SWITCH_SECONDS;
  while (RealSinceStart() < until) {
    const MpRoomState* room = client->CurrentRoom();
    if (!room) co_return;
    // The host itself is passed over, since only the others are expected on vpTeam. Running out of
    // time is no failure here; the routine just returns, and HostCreateFlow compares the teams
    // once more.
    const bool onTeam = std::ranges::all_of(room->players, [&](const MpPlayer& player) {
      return player.isLocal || static_cast<Team>(player.team) == *expected;
    });
    if (onTeam) co_return;
    co_await RealSeconds(POLL_SECONDS);
  }
}

Task<> MpTestDriver::VpJoinFlow() {
  Ref<Button> join;
  co_await WaitFor(
      [&] {
        if (!screen->browserPanel) return false;
        for (const Ref<MultiplayerRoomRow>& row : screen->browserPanel->Rows()) {
          // The name must match in full, and a row whose join button cannot be pressed yet is
          // treated as not there, so the wait goes on until the room can really be entered.
          if (row && row->nameLabel && row->nameLabel->GetText() == cfg.roomName && ActiveButton(row->joinButton)) {
            join = row->joinButton;
            return true;
          }
        }
        return false;
      },
      300, fmt::format("session row '{}'", cfg.roomName));
  if (failed) co_return;
  join->Click();
  Log("CLICKED join on row " + cfg.roomName);
  co_await WaitFor([this] { return client->CurrentRoom() != nullptr; }, 40, "joined room");
  if (failed) co_return;
  Log("JOINED " + client->CurrentRoom()->name);
  co_await Seconds(3.5f);
  if (!cfg.vpTeam.empty()) {
    const std::optional<Team> desired = TeamNamed(cfg.vpTeam);
    if (!desired) {
      Fail(fmt::format("vpTeam '{}' names no team", cfg.vpTeam));
      co_return;
    }
    const int team = static_cast<int>(*desired);
    const MpRoomState* room = client->CurrentRoom();
    const MpPlayer* local = room ? room->GetLocal() : nullptr;
    // The switch is tried only when it is needed and the room offers that team. Otherwise the
    // joiner stays where it is and reports its actual team below.
    if (room && local && local->team != team &&
        std::ranges::find(room->selectableTeams, team) != room->selectableTeams.end()) {
      Ref<MpTeamColumn> column;
      if (screen->roomPanel) {
        for (const Ref<MpTeamColumn>& each : screen->roomPanel->Columns()) {
          if (each && each->team == team) column = each;
        }
      }
      if (!column || !column->joinButton) {
        Fail(fmt::format("the room shows no column of team {}", cfg.vpTeam));
        co_return;
      }
      column->joinButton->Click();
      Log("CLICKED join team " + cfg.vpTeam);
      // The click is only a request; the team has changed once the room state shows it for the
      // local player.
      co_await WaitFor(
          [this, team] {
            const MpRoomState* now = client->CurrentRoom();
            return now && now->GetLocal() && now->GetLocal()->team == team;
          },
          10, "team switch");
      if (failed) co_return;
    }
  }
  const MpRoomState* room = client->CurrentRoom();
  if (!room || !room->GetLocal()) {
    Fail("the joined room was left");
    co_return;
  }
  Log(fmt::format("TEAM {} columns={}", EnumName(static_cast<Team>(room->GetLocal()->team)),
                  room->selectableTeams.size()));
  if (screen->roomPanel && screen->roomPanel->chatInput) {
    TypeInto(*screen->roomPanel->chatInput, "MPT vp online");
    screen->roomPanel->chatInput->submitted("MPT vp online");
  }
  co_await Seconds(1);
  if (!LateEntry()) {
    Log("VP waiting for host start (no ready system)");
    co_return;
  }
  // The host starts the round alone; a joiner that was in the room by then is taken along, any other enters it.
  co_await WaitFor(
      [this] {
        const Ref<Button> join = JoinMatchButton();
        return InState(GameState::Stage) || (join && join->Node().IsActive());
      },
      60, "the host's round to enter");
  // A joiner that was taken along is already in the stage and must not click; only one still in
  // the room enters through the button.
  if (failed || InState(GameState::Stage)) co_return;
  co_await ClickJoinMatch("first entry");
}

/// The microphone switched on and off again through the lobby, as the room's button does; the stored choice ends off.
void MpTestDriver::VoiceProbe() {
  const Ref<SceneObject> runner = SceneObject::Find("MpNetworkRunner");
  if (!runner) {
    Log("VOICE FAIL no MpNetworkRunner object");
    return;
  }
  const Ref<VoiceRecorder> recorder = runner->GetComponent<VoiceRecorder>();
  const Ref<VoiceClient> voiceClient = runner->GetComponent<VoiceClient>();
  Log(fmt::format("VOICE recorder={} voiceClient={} micDefault={}", TrueFalse(static_cast<bool>(recorder)),
                  TrueFalse(static_cast<bool>(voiceClient)), TrueFalse(client->MicEnabled())));
  // Nothing in this probe fails the run; what is absent is only logged. The recorder is needed for
  // the readings below, while the voice client is merely reported.
  if (!recorder) return;
  client->SetMicEnabled(true);
  Log(fmt::format("VOICE after-on mic={} recording={} transmit={} vad={}", TrueFalse(client->MicEnabled()),
                  TrueFalse(recorder->recordingEnabled), TrueFalse(recorder->transmitEnabled),
                  TrueFalse(recorder->voiceDetection)));
  client->SetMicEnabled(false);
  Log(fmt::format("VOICE after-off mic={} recording={}", TrueFalse(client->MicEnabled()),
                  TrueFalse(recorder->recordingEnabled)));
}

// The tag is taken by value because the coroutine is suspended between its uses; a reference to a
// caller's temporary could dangle by then.
Task<> MpTestDriver::ClickJoinMatch(std::string tag) {
  const Ref<Button> join = JoinMatchButton();
  co_await WaitFor([join] { return join && join->Node().IsActive(); }, 60, fmt::format("JOIN MATCH button ({})", tag));
  if (failed) co_return;
  const Ref<Button> start = StartMatchButton();
  const Ref<Text> label = screen->roomPanel->readyLabel;
  Log(fmt::format("JOIN_MATCH {}: label='{}' startVisible={} {}", tag, label ? label->GetText() : "",
                  TrueFalse(start && start->Node().IsActive()), RoomLiveState()));
  join->Click();
  Log(fmt::format("CLICKED join match ({})", tag));
}

Task<> MpTestDriver::WaitLocalStage(std::string label) {
  co_await WaitFor(
      [] {
        // The state alone is not enough: the match must also have declared its stage ready and the
        // player must have a unit, because RejoinRound hands that unit to Loiter directly after
        // this wait.
        return InState(GameState::Stage) && MpMatchManager::Instance && MpMatchManager::Instance->stageReady &&
               Player::CurrentUnit();
      },
      150, std::move(label));
}

Task<> MpTestDriver::RejoinRound(std::string tag, std::string stageLabel, std::string ghostLabel) {
  co_await ClickJoinMatch(std::move(tag));
  if (failed) co_return;
  co_await WaitLocalStage(std::move(stageLabel));
  if (failed) co_return;
  Loiter(Player::CurrentUnit());
  co_await WaitFor([this] { return FindAvatarGhost() != nullptr; }, 60, std::move(ghostLabel));
}

Task<> MpTestDriver::QuitRoundToRoom() {
  StopPhysicsDrive();
  if (Stage::Instance) Stage::Instance->forceQuitFlag = true;
  co_await ReturnToRoom();
}

Task<> MpTestDriver::ReturnToRoom() {
  co_await ReturnToRoomAfterResult();
  if (failed) co_return;
  co_await WaitFor(
      [this] {
        // Stricter than the check inside ReturnToRoomAfterResult, which also accepts a next round
        // that is already live. Here the round must be over and the room screen showing, so that
        // the caller can press its buttons.
        return MpMatchManager::Instance && !MpMatchManager::Instance->matchRunning && screen &&
               screen->Node().IsActiveSelf();
      },
      10, "room reopened after the round");
  if (failed) co_return;
  co_await Seconds(1);
}

Task<> MpTestDriver::ReturnToRoomAfterResult() {
  co_await WaitFor([] { return InState(GameState::Result); }, 60, "result screen");
  if (failed) co_return;
  const Ref<IUnit> unit = Player::CurrentUnit();
  // The unit may be gone by the time the result shows; -1 then tells "no unit" apart from a unit
  // with no kills.
  Log(fmt::format("RESULT_KILLS unitKillCount={} avatarKills={}", unit ? unit->killCount : -1, MpAvatar::LocalKills()));
  co_await Seconds(1.5f);
  if (Velkor::Instance) Velkor::Instance->ToMain();
  co_await WaitFor([] { return InState(GameState::Main); }, 30, "back on menu");
  if (failed) co_return;
  RoomReturn state;
  const double until = RealSinceStart() + 8;
  // The menu, the match manager and the room screen do not settle in the same frame, so the state
  // is judged repeatedly for up to 8 seconds. The last judgement is the one logged, which shows
  // what was still wrong on a failure.
  while (!state.right && RealSinceStart() < until) {
    state = JudgeRoomReturn(client->CurrentRoom(), MpMatchManager::Instance && MpMatchManager::Instance->matchRunning,
                            screen && screen->Node().IsActiveSelf());
    if (!state.right) co_await RealSeconds(POLL_SECONDS);
  }
  Log("REMATCH afterToMain " + state.text);
  if (!state.right) Fail("rematch return-to-room state wrong");
}

/// Just after the menu comes back the match manager still holds the round that ended, until it notices the menu: a
/// running match counts as the next round only once this player's round in the room is live again.
MpTestDriver::RoomReturn MpTestDriver::JudgeRoomReturn(const MpRoomState* room, bool matchRunning, bool screenVisible) {
  const MpPlayer* local = room ? room->GetLocal() : nullptr;
  const bool nextRound = matchRunning && !screenVisible && local && local->roundLive;
  // Two states are right: screen visible with no match running, or screen hidden with a match
  // running and the local round live. A running match under a visible screen, or neither of the
  // two, is a passing state that the caller polls through. Without a room the answer is false.
  RoomReturn state{
      .right = room && ((screenVisible && !matchRunning) || nextRound),
      .text = fmt::format("roomAlive={} players={} matchRunning={} mpScreenVisible={}", TrueFalse(room),
                          room ? room->players.size() : 0, TrueFalse(matchRunning), TrueFalse(screenVisible))};
  if (nextRound) state.text += " (next round already starting)";
  return state;
}

}  // namespace velkor
