/*
 * Checks a multiplayer match from its rules up to its messages. The first tests call
 * MpMatchManager's rules as plain functions. The Runner fixture then plays the server by hand: it
 * keeps what the session runner sends and feeds the answers to Receive, and an object of this peer
 * counts as its own once ObjectSpawned brings back the tag of its Spawn message. Credit builds on
 * that with a hosted match and a player's jet. The avatar list and the host flag are static, so
 * the fixtures reset them when they are destroyed.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/ui_view.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_event_relay.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/mp_ghost.h"
#include "game/multiplayer/service/mp_session_runner.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/player.h"
#include "tests/game/support/test_game.h"
#include "tests/support/near.h"

namespace velkor {
namespace {

using namespace protocol::rooms;

TEST(MpMatch, BuiltInRoomScriptLoadsAKnownMap) {
  // The text is compared whole, spaces and line ends included, so a change to the built-in script
  // has to be made here too.
  EXPECT_EQ(MpMatchManager::BuildMissionJs("Seoul", "Helicopter", 4),
            "async function Init() {\n"
            "    mission.setPlayerType(\"Helicopter\", 4);\n"
            "    mission.setWinCondition(\"Manual\");\n"
            "    await mission.loadMap(\"Seoul\");\n"
            "}\n"
            "function SpawnUnits() { }\n");
  EXPECT_EQ(MpMatchManager::MapFor("Mostar"), "Mostar");
  // An unknown or empty name falls back to a fixed map.
  EXPECT_EQ(MpMatchManager::MapFor("Atlantis"), "Bakhmut");
  EXPECT_EQ(MpMatchManager::MapFor(""), "Bakhmut");
}

TEST(MpMatch, EachPeerTakesItsOwnTeamsResult) {
  struct Case {
    int localTeam, winningTeam;
    bool hostWon;
    int hostTeam;
    bool won;
  };
  // A winning team other than 0 settles it by itself: in the first case team 3 wins although the
  // host, on team 4, did not. With 0 a peer wins only if the host won and both are on the same
  // team; a lost match of the host makes no winner of the other side, and a host team of 0 matches
  // nobody.
  for (const auto& c : {Case{3, 3, false, 4, true}, Case{4, 3, true, 3, false},
                        // No winner by kills: the host's result holds for its team-mates alone.
                        Case{3, 0, true, 3, true}, Case{4, 0, true, 3, false}, Case{4, 0, false, 3, false},
                        Case{3, 0, true, 0, false}}) {
    EXPECT_EQ(MpMatchManager::WonLocally(c.localTeam, c.winningTeam, c.hostWon, c.hostTeam), c.won)
        << c.localTeam << " " << c.winningTeam << " " << c.hostWon << " " << c.hostTeam;
  }
}

TEST(MpMatch, AJoinersStageClosesAtOnceOnlyOnARoundThatIsOver) {
  using Entry = MpMatchManager::Entry;
  struct Case {
    Entry entry;
    bool seenLive, liveNow, over;
  };
  // For a join only liveNow counts. For the host's start the round is over only if it was seen
  // live and no longer is, since a flag that was never up may just be late.
  for (const auto& c : {// The host's start, its flag not here yet over a slow link: the round is about to go live.
                        Case{Entry::HostStart, false, false, false}, Case{Entry::HostStart, true, true, false},
                        // It went live and ended while this peer loaded.
                        Case{Entry::HostStart, true, false, true},
                        // A start that joins a round the host no longer runs, however it came about.
                        Case{Entry::Join, false, false, true}, Case{Entry::Join, true, false, true},
                        Case{Entry::Join, true, true, false}, Case{Entry::Join, false, true, false}}) {
    EXPECT_EQ(MpMatchManager::HostRoundOver(c.entry, c.seenLive, c.liveNow), c.over)
        << (c.entry == Entry::Join ? "join " : "start ") << c.seenLive << " " << c.liveNow;
  }
}

TEST(MpMatch, TeamsWithoutMissionStartsStandOnACircleFacingItsCentre) {
  const Vec3 base{100, 20, 50};
  // The direction is flattened first: {0, -0.5, 2} becomes {0, 0, 1}. Team 0 stands on the base
  // itself and the centre lies half the separation ahead, so with two teams the second stands 600
  // ahead and looks back.
  const auto first = MpMatchManager::TeamCircleSpawn(base, {0, -0.5f, 2}, 600, 0, 2);
  EXPECT_THAT(first.position, Near(base));
  EXPECT_THAT(first.rotation.Forward(), Near(Vec3{0, 0, 1}));
  const auto second = MpMatchManager::TeamCircleSpawn(base, {0, -0.5f, 2}, 600, 1, 2);
  EXPECT_THAT(second.position, Near(base + Vec3{0, 0, 600}));
  EXPECT_THAT(second.rotation.Forward(), Near(Vec3{0, 0, -1}));
  // Three teams: each the separation's half from the centre.
  const auto third = MpMatchManager::TeamCircleSpawn(base, {1, 0, 0}, 600, 2, 3);
  // Only the distance from the centre is checked, so the teams may be laid out either way round
  // the circle.
  EXPECT_NEAR(Distance(third.position, base + Vec3{300, 0, 0}), 300, 0.01f);
}

TEST(MpMatch, ClassRulesOfTheStartLines) {
  EXPECT_EQ(MpMatchManager::TeamSeparationOf(UnitType::Air), 3000);
  EXPECT_EQ(MpMatchManager::TeamSeparationOf(UnitType::Heli), 1200);
  EXPECT_EQ(MpMatchManager::TeamSeparationOf(UnitType::Navy), 2000);
  EXPECT_EQ(MpMatchManager::TeamSeparationOf(UnitType::Ground), 600);
  EXPECT_EQ(MpMatchManager::PlayerSlotTypeOf(UnitType::Heli), PlayerUnitType::Helicopter);
  EXPECT_EQ(MpMatchManager::PlayerSlotTypeOf(UnitType::MultiPlatformWeapon), PlayerUnitType::Ground);
  // Without a unit to measure, a default spacing is used.
  EXPECT_EQ(MpMatchManager::SpacingOf(nullptr), 40);
  MpRoomState room;
  room.mode = "Dogfight";
  // A start in the air needs an aircraft, a room, the Dogfight mode and no mission name; each
  // refusal below breaks one of these.
  EXPECT_TRUE(MpMatchManager::StartsMidAir(UnitType::Air, &room));
  EXPECT_FALSE(MpMatchManager::StartsMidAir(UnitType::Heli, &room));
  EXPECT_FALSE(MpMatchManager::StartsMidAir(UnitType::Air, nullptr));
  room.missionName = "Harbour";
  EXPECT_FALSE(MpMatchManager::StartsMidAir(UnitType::Air, &room));
  // Clears the mission name as well, so the last check can fail by its mode alone.
  room = {};
  room.mode = "Free Flight";
  EXPECT_FALSE(MpMatchManager::StartsMidAir(UnitType::Air, &room));
}

TEST(MpMatch, AMirrorCarriesTheBareTemplateName) {
  TestGame game;
  game.OpenArena();
  // Both suffixes have to go, since the name of a copy of a copy matches no template.
  const auto unit = SceneObject::Create("su-27(Clone)(Clone)")->AddComponent<IUnit>();
  EXPECT_EQ(MpMatchManager::MirrorIdFor(*unit), "su-27");

  // Every store calls its round "Missile": the round of a jet's store goes by the store's name too, and the ghost
  // made of that name is the same missile.
  const auto jet = game.SpawnUnit("f-16", {0, 3000, 0}, Team::Blue);
  const auto missiles = jet->Node().GetComponentsInChildren<GuidedMissile>(Search::IncludeInactive);
  ASSERT_FALSE(missiles.empty());
  const auto& missile = *missiles.front();
  const std::string id = MpMatchManager::MirrorIdFor(missile);
  // The id is the store, a slash and the object's name. By the bare object name the lookup would
  // hand out the first munition that carries it, which may be another store's.
  EXPECT_TRUE(id.ends_with("/" + missile.Name())) << id;
  const auto ghost = MpGhost::Create(id, SceneObject::Create("Carrier"), Team::Red);
  ASSERT_TRUE(ghost);
  EXPECT_EQ(ghost->GetComponent<MissileORVA>()->missileName, missile.missileORVA->missileName);
}

/// A runner whose messages are kept, as the member with id 5 of a room whose master is 7.
class Runner : public testing::Test {
 protected:
  // The runner gets its own id before the member list. As 7 is the master, this peer starts out as
  // one that decides nothing for the others.
  Runner() {
    runner.Start(5);
    runner.SetMembers({7, 5}, 7);
  }
  ~Runner() override {
    runner.Stop();
    // The list is static, so avatars left in it would turn up in the next test.
    MpAvatar::All.clear();
  }

  // Copies the kept messages of one type in the order they were sent, so the result stays valid
  // when more are sent.
  template <class T>
  std::vector<T> Sent() const {
    std::vector<T> found;
    for (const auto& message : sent) {
      if (const auto* m = std::get_if<T>(&message)) found.push_back(*m);
    }
    return found;
  }

  TestGame game;  ///< the objects' transforms live in it
  // Declared before the runner, whose callback writes to it, so it is built earlier and destroyed
  // later.
  std::vector<Message> sent;
  MpSessionRunner runner{[this](const Message& message) { sent.push_back(message); }};
};

TEST_F(Runner, OwnAvatarIsValidOnceNumberedAndTakesCreditFromTheHostAlone) {
  // FromPending reads these static fields, so they are set before the call.
  MpAvatar::pendingVehicleId = "f-16";
  MpAvatar::pendingTeam = 4;
  const auto avatar = MpAvatar::FromPending();
  runner.Spawn(avatar);
  ASSERT_EQ(Sent<Spawn>().size(), 1u);
  EXPECT_FALSE(avatar->IsValid());
  EXPECT_EQ(MpAvatar::Local(), nullptr);

  // The tag from the Spawn message ties the number 41 to the waiting avatar. The state is empty,
  // yet the vehicle and team set above are still there in the state read back below.
  EXPECT_TRUE(runner.Receive(ObjectSpawned{41, 5, Sent<Spawn>()[0].localTag, MpAvatar::OBJECT_KIND, ""}));
  EXPECT_TRUE(avatar->IsValid() && avatar->hasStateAuthority);
  EXPECT_EQ(MpAvatar::Local(), avatar.get());

  runner.Receive(CallReceived{41, MpAvatar::RpcCreditKill, 9, ""});  // from a peer that decides nothing
  EXPECT_EQ(MpAvatar::LocalKills(), 0);
  runner.Receive(CallReceived{41, MpAvatar::RpcCreditKill, 7, ""});
  EXPECT_EQ(MpAvatar::LocalKills(), 1);
  ASSERT_FALSE(Sent<SetState>().empty());
  // Reads the last state into a fresh avatar, as another peer would. It has to carry the vehicle
  // and the team too, not just the changed count.
  MpAvatar copy;
  ASSERT_TRUE(copy.Decode(Sent<SetState>().back().state));
  EXPECT_EQ(copy.VehicleId, "f-16");
  EXPECT_EQ(copy.TeamNumber, 4);
  EXPECT_EQ(copy.Kills, 1);

  runner.Despawn(*avatar);
  EXPECT_EQ(Sent<Despawn>().size(), 1u);
  EXPECT_TRUE(MpAvatar::All.empty());
}

TEST_F(Runner, AnotherPeersObjectFollowsItsOwnerAndBadStatesAreRefused) {
  MpAvatar::pendingTeam = 3;
  const auto state = MpAvatar::FromPending()->Encode();
  EXPECT_TRUE(runner.Receive(ObjectSpawned{12, 7, 0, MpAvatar::OBJECT_KIND, state}));
  EXPECT_FALSE(runner.Receive(ObjectSpawned{13, 7, 0, 99, ""})) << "a kind that is not the match's";
  ASSERT_EQ(MpAvatar::All.size(), 1u);
  // A reference into the shared list, so it must not be used once ObjectDespawned has removed the
  // avatar.
  const auto& copy = MpAvatar::All.front();
  EXPECT_FALSE(copy->hasStateAuthority);
  EXPECT_EQ(copy->owner, 7);
  EXPECT_EQ(copy->TeamNumber, 3);

  MpAvatar scored = *copy;
  scored.Kills = 4;
  runner.Receive(ObjectState{12, scored.Encode()});
  EXPECT_EQ(copy->Kills, 4);
  runner.Receive(ObjectState{12, "\x01"});  // does not read: the fields stay
  EXPECT_EQ(copy->Kills, 4);

  // A credit for another peer's avatar goes to its owner.
  copy->CreditKill();
  // The copy's own count stays at 4 after the credit: it changes when the owner's next state
  // arrives, and counting here as well would let the two drift apart.
  ASSERT_EQ(Sent<Call>().size(), 1u);
  EXPECT_EQ(Sent<Call>()[0].target, CallTarget::Owner);
  EXPECT_EQ(copy->Kills, 4);

  runner.Receive(ObjectDespawned{12});
  EXPECT_TRUE(MpAvatar::All.empty());
}

TEST_F(Runner, TheRelayTellsTheHostsEndAndThatTheHostIsGone) {
  std::vector<std::pair<bool, int>> ended;
  int gone = 0;
  const Connection a =
      MpEventRelay::MatchEndedEvent.Connect([&](bool won, int team) { ended.emplace_back(won, team); });
  const Connection b = MpEventRelay::HostGoneEvent.Connect([&] { ++gone; });
  // Peer 7 holds the relay, so it can be used here, but not as host.
  runner.Receive(ObjectSpawned{30, 7, 0, MpEventRelay::OBJECT_KIND, ""});
  ASSERT_TRUE(MpEventRelay::CanRelay());
  EXPECT_FALSE(MpEventRelay::CanRelayAsHost());
  MpEventRelay::RelayMatchEnd(true, 3);  // not this peer's to say
  EXPECT_TRUE(Sent<Call>().empty());

  // The payload is the won flag followed by the team, where the byte 6 reads back as 3. Sender 5
  // is this peer itself; a single entry in the list below shows that its call was refused and the
  // holder's was taken.
  runner.Receive(CallReceived{30, MpEventRelay::RpcMatchEnd, 5, std::string("\x01\x06", 2)});  // not from its holder
  runner.Receive(CallReceived{30, MpEventRelay::RpcMatchEnd, 7, std::string("\x01\x06", 2)});
  EXPECT_EQ(ended, (std::vector<std::pair<bool, int>>{{true, 3}}));

  runner.Receive(ObjectDespawned{30});
  EXPECT_FALSE(MpEventRelay::Instance);
  EXPECT_EQ(gone, 1);
}

/// The host of a running match, with its own avatar numbered, and the player in a jet of the blue team.
class Credit : public Runner {
 protected:
  Credit() {
    game.OpenArena();
    manager = SceneObject::Create("Match")->AddComponent<MpMatchManager>();
    manager->matchRunning = true;
    MpMatchManager::IsMatchHost = true;
    // The avatar must be sent and then numbered with the tag of that very message; until then
    // there is no local avatar to hold the kills.
    runner.Spawn(MpAvatar::FromPending());
    runner.Receive(ObjectSpawned{1, 5, Sent<Spawn>().back().localTag, MpAvatar::OBJECT_KIND, ""});
    player = game.SpawnUnit("f-16", {0, 3000, 0}, Team::Blue, SeatUser::Player);
  }
  // Runs before the destructor of Runner, so the match is marked as ended while the session runner
  // still works.
  ~Credit() override {
    MpMatchManager::IsMatchHost = false;
    manager->matchRunning = false;
  }

  // An empty pilot stands for a mission unit, a name for another player's vehicle.
  Ref<IUnit> Jet(Team team, std::string_view pilot = "") {
    const auto unit = game.SpawnUnit("su-27", {500, 3000, 0}, team);
    unit->mpPlayerName = pilot;
    return unit;
  }

  Ref<MpMatchManager> manager;
  Ref<IUnit> player;
};

TEST_F(Credit, ARoomLostInTheMatchTellsThePlayerWhyAndALeaveOfHisOwnSaysNothing) {
  // Gives an empty text both when the popup was never made and when it is hidden.
  const auto shown = [] {
    using namespace backend;
    const auto window = UIView::GetInstance(QRVScriptable::Get<PopupPrefabs>().SimplePopup);
    return window && window->IsActiveSelf() ? window->GetComponent<SimplePopup>()->Body->GetText() : std::string();
  };
  manager->OnLeftRoom("");
  EXPECT_FALSE(manager->matchRunning);
  EXPECT_EQ(shown(), "");
  // The first call ended the match, so it is set running again for the loss to come in the middle
  // of one.
  manager->matchRunning = true;
  manager->OnLeftRoom("Disconnected: ServerClosed");
  EXPECT_EQ(shown(), "Disconnected: ServerClosed");
}

TEST_F(Credit, TheHostScoresItsOwnKillsOfOpponentsOnly) {
  ASSERT_EQ(Player::CurrentUnit(), player);
  // The one kill that counts. The calls after it differ from it in one condition each, and the
  // total has to stay at 1.
  MpMatchManager::CreditKill(*Jet(Team::Red), player.Get());
  EXPECT_EQ(MpAvatar::LocalKills(), 1) << "a mission unit";
  MpMatchManager::CreditKill(*Jet(Team::Blue), player.Get());
  EXPECT_EQ(MpAvatar::LocalKills(), 1) << "a team-mate";
  MpMatchManager::CreditKill(*player, player.Get());
  EXPECT_EQ(MpAvatar::LocalKills(), 1) << "itself";
  MpMatchManager::CreditKill(*Jet(Team::Red), nullptr);
  EXPECT_EQ(MpAvatar::LocalKills(), 1) << "nobody's";
  MpMatchManager::CreditKill(*Jet(Team::Red, "Bee"), player.Get());
  EXPECT_EQ(MpAvatar::LocalKills(), 1) << "another player's vehicle, which reports its own death";
  // Comes last, because without the host flag the earlier refusals would prove nothing.
  MpMatchManager::IsMatchHost = false;
  MpMatchManager::CreditKill(*Jet(Team::Red), player.Get());
  EXPECT_EQ(MpAvatar::LocalKills(), 1) << "on a peer that does not host";
}

}  // namespace
}  // namespace velkor
