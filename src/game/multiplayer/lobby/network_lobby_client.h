#pragma once

// The lobby client over velkor-server's room service. Entering the lobby asks the backend for a ticket and opens a
// sealed UDP session with it; from then on the server pushes the room list. Room-wide settings travel as the room's
// properties, each member's own as the state of its lobby player (`MpLobbyPlayer`); the client merges both into
// `MpRoomState`. The host is the member the server chose, never what a peer says of itself; the server refuses
// settings, kicks and the start from anyone else, and checks the password, which is never published.
//
// A match that matchmaking found opens a room for its players alone, listed to no one: `JoinMatchRoom` goes there past
// the list, and takes the team that the match dealt the player.
//
// A room held by another server of this game (they share one database) is answered `Moved` with that server's public
// address: the client leaves this server's lobby, enters that server's with a ticket of its own, and joins there. It
// follows a room once; a second `Moved` for the same room is refused, as is an address that is not a server's.
//
// Custom missions: the host publishes the script's name and hash, and sends the text to each joiner and again at the
// start; a receiver keeps only a text from the host whose hash matches.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/sound_input.h"
#include "engine/net/udp_session.h"
#include "engine/scene/component.h"
#include "engine/voice/voice.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/lobby/mp_lobby_player.h"
#include "game/multiplayer/service/mp_session_runner.h"
#include "protocol/rooms.h"

namespace velkor {

class NetworkLobbyClient final : public Component, public IMpLobbyClient {
 public:
  static constexpr std::string_view MIC_PREF_KEY = "MpMicEnabled";
  static constexpr protocol::rooms::TransferKey MISSION_JS_KEY = {77, 0, 0, 0, 88, 0, 0, 0, 99, 0, 0, 0, 1, 0, 0, 0};

  void Describe(Fields&) {}

  bool InLobby() const override { return _inLobby; }
  /// The recorder's when it exists, else the stored choice.
  bool MicEnabled() const override { return _recorder ? _recorder->recordingEnabled : _micEnabled; }
  const MpRoomState* CurrentRoom() const override { return _currentRoom ? &*_currentRoom : nullptr; }
  int OnlinePlayerCount() const override { return _onlinePlayerCount; }
  int RoomCount() const override { return _roomCount; }
  const std::string& Region() const override { return _region; }
  void SetRegion(const std::string& region) override;

  void EnterLobby() override;
  void ExitLobby() override;
  void RefreshSessionList() override;
  void CreateRoom(const MpRoomConfig& config) override;
  void JoinRoom(const std::string& sessionName, const std::string& password) override;
  void QuickJoin() override;
  void LeaveRoom() override;
  void SetInMatch(bool inMatch) override;
  void SetRoundLive(bool live) override;
  void JoinRunningMatch() override;
  void SetTeam(int team) override;
  void AddBot(int team) override;
  void RemoveBot(int team) override;
  void UpdateRoomSettings(const std::string& map, bool respawn, int targetKills, bool realisticFlight) override;
  void KickPlayer(int playerId) override;
  void SetMuted(int playerId, bool muted) override;
  void SetMicEnabled(bool enabled) override;
  void SendChat(const std::string& message) override;
  void StartMatch() override;

  /// Joins the room of a match of this player's: in the match's region, by its name. The player takes `team`, the
  /// room's team of the one the match dealt it, or else the room's teams in turn by `place`, its place in the match,
  /// so that a duel is fought red against blue. Outside the lobby it enters it first; from another room it leaves
  /// that one first.
  void JoinMatchRoom(const std::string& name, const std::string& region, int team, int place);

  void PushRoomNow();
  void PushRoom();
  void ReportError(const std::string& message);
  /// Sends the local lobby player's fields now.
  void PublishLocalState();
  /// The lobby player this peer owns, or null.
  MpLobbyPlayer* LocalPlayer() const;
  /// The match's networked objects; it runs while the player is in a room.
  MpSessionRunner& Runner() { return _runner; }
  /// The member the server chose as master, 0 outside a room.
  int MasterId() const { return _room ? _room->master : 0; }

  std::string HostMissionJs;
  std::string ReceivedMissionJs;

  /// The base address ("http://HOST:PORT") of the server that `Moved` names, a HOST:PORT or one after "http://" or
  /// "https://"; a bare one takes the scheme of `home`. Nothing for any other scheme, a path, a login or a bad port.
  static std::optional<std::string> ServerOfMove(std::string_view address, std::string_view home);

  /// Whether this peer's team pick may go ahead: the lobby players of all `members` are here, each other one with its
  /// team known, or the wait has run out. A member's team rides on its state, which crosses the network unreliably:
  /// a player seen without one may only not have had it arrive yet, and counting it as on no team puts this peer on
  /// the same team as the player it missed.
  static bool MayPickTeam(const std::vector<std::shared_ptr<MpLobbyPlayer>>& players, int members, bool waitOver);

  static std::string MissionJsHash(std::string_view js);
  static std::string ExtractMapFromJs(const std::string& js);
  static std::vector<int> ExtractTeamsFromJs(const std::string& js);
  void SendMissionJsTo(int playerId);
  void SendMissionJsToAll();

 private:
  void Awake() override;
  void Update() override;
  void UpdateVoice();
  void Hear(const protocol::rooms::VoiceReceived& voice);
  void SetSpeaking(int id, bool speaking);
  void ForgetVoices();
  void MakeRunnerObject();
  void OnDestroy() override;

  void EnterLobbyAt(const std::string& server);
  void OnRoomMoved(const protocol::rooms::Moved& moved);
  void Connect(const std::string& host, int port, const UdpSession::Ticket& ticket, const UdpSession::Key& key);
  void Send(const protocol::rooms::Message& message);
  void SendCall(protocol::rooms::Call call);
  void Receive(const protocol::rooms::Message& message);
  void ReceiveInRoom(const protocol::rooms::Message& message);
  void ReceiveCall(const protocol::rooms::CallReceived& call);
  void OnClosed(const std::string& reason);
  void StartSession(const std::string& name, const MpRoomConfig* config);
  void JoinPendingMatchRoom();
  void OnJoined(const protocol::rooms::RoomInfo& room);
  void OnRoomInfo(const protocol::rooms::RoomInfo& room);
  void OnRefused(protocol::rooms::Refusal refusal);
  void OnLeft(const std::string& reason);
  void PublishSessionList();
  void BuildRoomState();
  void UpdateRunnerMembers();
  void PickTeam();
  int BalancedTeam() const;
  void ForgetRoom();
  std::string Property(const std::string& key) const;
  std::string LocalName() const;
  /// Seconds on a steady clock since it was first read: the time of the session's waits, across the lobby's files.
  static float Now();

  bool _inLobby = false;
  bool _connecting = false;
  bool _inRoom = false;
  bool _joining = false;
  bool _leaving = false;
  bool _micEnabled = false;
  bool _teamPicked = false;
  bool _settingsEcho = false;
  std::string _region;
  int _onlinePlayerCount = 0;
  int _roomCount = 0;
  int _localId = 0;
  std::string _accountName;
  std::optional<MpRoomState> _currentRoom;
  std::optional<protocol::rooms::RoomInfo> _room;
  std::vector<protocol::rooms::RoomEntry> _sessions;
  std::set<int> _mutedIds;
  std::unique_ptr<UdpSession> _session;
  std::uint32_t _nextTag = 0;
  float _teamPickGiveUp = 0;
  float _stateResend = 0;
  float _settingsRebuildAt = -1;
  std::vector<protocol::rooms::Call> _waitingCalls;
  std::string _pendingMatchRoom;               ///< to join once the client stands in the lobby
  std::string _pendingPassword;                ///< the password for `_pendingMatchRoom`
  std::string _joiningRoom, _joiningPassword;  ///< the room last asked for, while the server has not answered
  std::string _movedFor;                       ///< the room followed to another server, which is followed no further
  std::string _lobbyServer;  ///< the server whose lobby the client stands in, when not the backend's own
  std::string _matchRoom;    ///< the match's room, where the player takes `_matchTeam` or its `_matchPlace`
  int _matchTeam = 0;
  int _matchPlace = 0;
  // Voice: the recorder and the voices of the others, on the object of the networked session ("MpNetworkRunner"), and
  // per speaker when it was last heard.
  Ref<SceneObject> _runnerObject;
  Ref<VoiceRecorder> _recorder;
  Ref<VoiceClient> _voiceClient;
  struct Speaker {
    float lastHeard = 0;
    bool speaking = false;
  };
  std::map<int, Speaker> _speakers;
  std::vector<Connection> _connections;
  MpSessionRunner _runner{[this](const protocol::rooms::Message& message) { Send(message); }};
};

}  // namespace velkor
