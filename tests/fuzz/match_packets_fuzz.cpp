#include <cstdlib>

#include "engine/scene/scene_object.h"
#include "game/core/runtime/unit.h"
#include "game/multiplayer/lobby/mp_lobby_player.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_event_relay.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/match/mp_unit_mirror.h"
#include "game/multiplayer/service/mp_session_runner.h"
#include "tests/game/support/test_game.h"

// Whatever the room service relays to a game in a match, the game reads it as its own or drops it: avatars, unit
// mirrors, the event relay and the lobby players, their states, calls, spawns and despawns, however they come and in
// any order. The input is messages as the server sends them, each a two-byte length (low byte first) and its bytes; a
// length of zero lets a network tick pass. The game is peer 5 of a room that peer 7 hosts, flying its own avatar,
// object 1, in a jet.
namespace {

using namespace velkor;
using namespace velkor::protocol::rooms;

constexpr int LOCAL = 5, HOST = 7, OTHER = 9;
constexpr double TICK = 0.05;

struct Fuzzed {
  TestGame game;
  Ref<MpMatchManager> manager;
  Ref<IUnit> player;
  double now = 100;

  Fuzzed() {
    game.OpenArena();
    manager = SceneObject::Create("Match")->AddComponent<MpMatchManager>();
    manager->matchRunning = manager->stageReady = true;
  }

  /// A runner for one input, with the player in a living jet and its avatar spawned.
  void Start(MpSessionRunner& runner) {
    if (!player || !player->IsAlive()) {
      if (player) DestroyImmediate(player->Node());
      player = game.SpawnUnit("f-16", {0, 3000, 0}, Team::Blue, SeatUser::Player);
      game.Step();
    }
    runner.Start(LOCAL);
    runner.SetMembers({HOST, LOCAL, OTHER}, HOST);
    MpAvatar::pendingVehicleId = "f-16";
    MpAvatar::pendingTeam = 4;
    const auto avatar = MpAvatar::FromPending();
    runner.Spawn(avatar);
    runner.Receive(ObjectSpawned{1, LOCAL, 1, MpAvatar::OBJECT_KIND, avatar->Encode()});
  }

  void Tick(MpSessionRunner& runner) {
    now += TICK;
    runner.Update(now, static_cast<float>(TICK));
    game.Step();
  }

  /// The room is gone: nothing of this input's objects is left for the next.
  void Stop(MpSessionRunner& runner) {
    runner.Stop();
    MpAvatar::All.clear();
    MpUnitMirror::All.clear();
    MpEventRelay::Instance.reset();
    game.Step();
  }
};

Fuzzed& Fixture() {
  static auto* fuzzed = new Fuzzed;
  return *fuzzed;
}

/// A lobby player's state, where it reads, reads again the same after it is written anew.
void CheckLobbyPlayer(std::string_view state) {
  MpLobbyPlayer read;
  if (!read.Decode(state)) return;
  MpLobbyPlayer again;
  if (!again.Decode(read.Encode()) || again.Encode() != read.Encode()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& fuzzed = Fixture();
  MpSessionRunner runner([](const Message&) {});
  fuzzed.Start(runner);
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (rest.size() >= 2) {
    const std::size_t length = static_cast<std::uint8_t>(rest[0]) | static_cast<std::uint8_t>(rest[1]) << 8;
    rest.remove_prefix(2);
    if (length == 0) {
      fuzzed.Tick(runner);
      continue;
    }
    const auto bytes = rest.substr(0, length);
    rest.remove_prefix(bytes.size());
    const auto message = Decode(bytes);
    if (!message) continue;
    if (const auto* spawned = std::get_if<ObjectSpawned>(&*message)) CheckLobbyPlayer(spawned->state);
    if (const auto* state = std::get_if<ObjectState>(&*message)) CheckLobbyPlayer(state->state);
    runner.Receive(*message);
  }
  fuzzed.Tick(runner);
  fuzzed.Stop(runner);
  return 0;
}
