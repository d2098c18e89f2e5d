/*
 * Holds the state behind the simulated lobby and the tables from which sessions and members are
 * drawn. _currentRoom is the single record of whether the player is in a room, and CurrentRoom
 * hands out a pointer to it. Tasks started on the component work on these members after delays,
 * guarded by _inLobby and _roomGeneration. All randomness comes from _rng through Below or
 * directly.
 */
#pragma once

// The lobby without a network, so that the multiplayer screens can be driven offline: it invents a session list,
// simulates rooms whose made-up members join, chat and talk, and answers every operation with plausible delays and
// the network client's events and texts where it can. It checks no password, makes no host checks, and never starts
// a match.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/random.h"
#include "engine/scene/component.h"
#include "engine/scene/task.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"

namespace velkor {

class MockLobbyClient final : public Component, public IMpLobbyClient {
 public:
  // This table and those below are indexed by a random number under their size, so entries can be
  // added or removed freely, but none may become empty.
  static constexpr std::string_view MAPS[] = {"Bakhmut", "Seoul", "Kuwait", "Mostar", "OpenSea", "Island1"};
  // A new region also needs a branch in PingOf, or it gets the range of the farthest.
  static constexpr std::string_view REGIONS[] = {"eu", "asia", "jp", "kr", "us"};
  // There are 15 names for at most 12 sessions, yet draws can repeat; InventSessions then adds a
  // number.
  static constexpr std::string_view ROOM_NAMES[] = {
      "Bakhmut Brawl",  "Seoul Defense",   "Convoy Escort", "Bridge Fight", "Open Sea Patrol",
      "Island Assault", "newbies welcome", "PRO ONLY",      "chill lobby",  "no CIWS allowed",
      "tanks vs jets",  "night ops",       "quick match",   "EU casuals",   "weekend warriors"};
  // MakeMember appends a number from 10 to 98, for example "Viper42".
  static constexpr std::string_view BOT_NAMES[] = {
      "Viper",    "Kestrel", "Sabre",    "Warthog", "Foxhound", "Mirage77", "DustDevil", "Bandit6",
      "IronFist", "SkyLord", "Tunguska", "Kilo",    "Havoc",    "Longbow",  "Chaparral", "Gepard"};
  static constexpr std::string_view BOT_FLAGS[] = {"us", "gb", "fr", "de", "kr", "jp", "br", "pl",
                                                   "tr", "ua", "au", "ca", "in", "it", "es", "se"};
  static constexpr std::string_view BOT_CHAT[] = {"hi all",
                                                  "gg last round",
                                                  "lets go",
                                                  "anyone on air team?",
                                                  "first time on this map",
                                                  "my ping is bad today",
                                                  "gl hf",
                                                  "ready up",
                                                  "love this map",
                                                  "wait for my friend pls"};

  void Describe(Fields&) {}

  bool InLobby() const override { return _inLobby; }
  bool MicEnabled() const override { return _micEnabled; }
  // Points into the optional, so it must not be kept past leaving the room.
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
  // Does nothing, as no match ever runs here.
  void JoinRunningMatch() override {}
  void SetTeam(int team) override;
  void AddBot(int team) override;
  void RemoveBot(int team) override;
  void UpdateRoomSettings(const std::string& map, bool respawn, int targetKills, bool realisticFlight) override;
  void KickPlayer(int playerId) override;
  void SetMuted(int playerId, bool muted) override;
  // Only remembers the choice; no sound is recorded and no signal sent.
  void SetMicEnabled(bool enabled) override { _micEnabled = enabled; }
  void SendChat(const std::string& message) override;
  void StartMatch() override;

  // A reference to the live list, which a refresh clears and refills.
  const std::vector<MpSessionInfo>& Sessions() const { return _sessions; }

 private:
  void Awake() override;

  Task<> Timed(float seconds, std::function<void()> work);
  Task<> LobbySimulation();
  Task<> RoomSimulation();
  Task<> Speak(int id);
  void InventSessions();
  void PublishSessions();
  void PublishRoom();
  void SystemLine(const std::string& text);
  MpPlayer MakeMember();
  int BalancedTeam() const;
  int PingOf(std::string_view region);
  // From 0 to n - 1, which is why it can index a table directly. n must be positive.
  int Below(int n) { return _rng.RangeInt(0, n); }
  void Join(const MpSessionInfo& entry);
  MpPlayer* Member(int id);
  std::string LocalName() const;
  std::string LocalFlag() const;

  bool _inLobby = false;
  bool _micEnabled = false;
  // Empty means any region; CreateRoom then falls back to "kr".
  std::string _region;
  std::optional<MpRoomState> _currentRoom;
  int _onlinePlayerCount = 0;
  // Set when sessions are invented, and so equal to the size of the list.
  int _roomCount = 0;
  RandomStream _rng;
  std::vector<MpSessionInfo> _sessions;
  // Never reset, so an id is not used again in a later room and a late lookup cannot hit a
  // different member.
  int _nextPlayerId = 1;
  TaskHandle _roomSim;
  TaskHandle _lobbySim;
  int _roomGeneration = 0;  ///< counts rooms, so that a late step of an old room does nothing
};

}  // namespace velkor
