#pragma once

// What the multiplayer screens and the match flow know of the lobby: one interface, two clients (the network one over
// the room service, the offline one that simulates). Operations return nothing; outcomes arrive as its signals, on
// the main thread.

#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "game/multiplayer/lobby/mp_room.h"

namespace velkor {

class IMpLobbyClient {
 public:
  virtual ~IMpLobbyClient() = default;

  Signal<const std::vector<MpSessionInfo>&> SessionListUpdated;
  Signal<const MpRoomState&> RoomChanged;
  Signal<> JoinedRoom;
  Signal<const std::string&> LeftRoom;                          ///< empty for a leave that was asked for
  Signal<const std::string&, const std::string&> ChatReceived;  ///< sender, message; an empty sender is the system
  Signal<const std::string&> ErrorReceived;
  Signal<bool> ConnectingChanged;
  Signal<int, bool> SpeakingChanged;

  virtual bool InLobby() const = 0;
  virtual bool MicEnabled() const = 0;
  /// The room the player is in, or null.
  virtual const MpRoomState* CurrentRoom() const = 0;
  virtual int OnlinePlayerCount() const = 0;
  virtual int RoomCount() const = 0;
  virtual const std::string& Region() const = 0;
  virtual void SetRegion(const std::string& region) = 0;

  virtual void EnterLobby() = 0;
  virtual void ExitLobby() = 0;
  virtual void RefreshSessionList() = 0;
  virtual void CreateRoom(const MpRoomConfig& config) = 0;
  virtual void JoinRoom(const std::string& sessionName, const std::string& password) = 0;
  virtual void QuickJoin() = 0;
  virtual void LeaveRoom() = 0;
  virtual void SetInMatch(bool inMatch) = 0;
  virtual void SetRoundLive(bool live) = 0;
  virtual void JoinRunningMatch() = 0;
  virtual void SetTeam(int team) = 0;
  virtual void AddBot(int team) = 0;
  virtual void RemoveBot(int team) = 0;
  virtual void UpdateRoomSettings(const std::string& map, bool respawn, int targetKills, bool realisticFlight) = 0;
  virtual void KickPlayer(int playerId) = 0;
  virtual void SetMuted(int playerId, bool muted) = 0;
  virtual void SetMicEnabled(bool enabled) = 0;
  virtual void SendChat(const std::string& message) = 0;
  virtual void StartMatch() = 0;
};

}  // namespace velkor
