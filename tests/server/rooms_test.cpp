// The room service through the real server and real ENet clients on loopback.

#include <gtest/gtest.h>

#include <chrono>

#include "tests/server/support/room_client.h"

namespace velkor::server::test {
namespace {

using namespace protocol::rooms;

// Drives a running server through connected clients: a test sends a protocol message from one
// member and awaits the typed reply or broadcast at another. Whoever creates a room starts as its
// master. An Await that runs out of time yields an empty result, which tests assert on or use to
// end a counting loop. Messages queue up at a client, so Drain is called where an older one could
// be mistaken for the reply. The room built here carries its password both as the password field
// and as the pw property, so that tests can see the property removed.
CreateRoom Locked(std::string name, int maxPlayers = 8) {
  CreateRoom create;
  create.room.name = std::move(name);
  create.room.maxPlayers = maxPlayers;
  create.room.properties = {{"map", "Seoul"}, {"mode", "Dogfight"}, {"pw", "secret"}};
  create.password = "secret";
  return create;
}

// Keeps the order of the member list, so comparing the result checks join order as well as
// membership.
std::vector<std::int32_t> IdsOf(const RoomInfo& room) {
  std::vector<std::int32_t> ids;
  ids.reserve(room.members.size());
  for (const auto& member : room.members) ids.push_back(member.id);
  return ids;
}

// GoogleTest builds the fixture anew for each test, so rooms never carry over. Clients are locals
// of the test body and are destroyed before the server they talk to.
class Rooms : public ::testing::Test {
 protected:
  ServerProcess server;
};

TEST_F(Rooms, ALockedRoomIsListedWithoutItsPasswordAndOpensOnlyToIt) {
  RoomClient ace(server, "Ace"), kestrel(server, "Kestrel");
  ace.Send(Locked("Bridge Fight"));
  const auto joined = ace.Await<Joined>();
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->room.master, ace.id);
  EXPECT_TRUE(joined->room.entry.hasPassword);
  EXPECT_FALSE(joined->room.entry.properties.contains("pw")) << "the password is never published";

  std::optional<RoomList> list;
  // Lists sent before the room appeared are empty and are skipped. The loop also ends when no list
  // comes in time, which the assertion after it catches.
  while ((list = kestrel.Await<RoomList>()) && list->rooms.empty()) {
  }
  ASSERT_TRUE(list);
  ASSERT_EQ(list->rooms.size(), 1u);
  EXPECT_EQ(list->rooms[0].name, "Bridge Fight");
  EXPECT_EQ(list->rooms[0].region, "eu");
  EXPECT_EQ(list->rooms[0].playerCount, 1);
  EXPECT_TRUE(list->rooms[0].hasPassword);
  // Compares the whole map: the other properties must survive while pw is taken out.
  EXPECT_EQ(list->rooms[0].properties, (Properties{{"map", "Seoul"}, {"mode", "Dogfight"}}));
  // Kestrel is connected but in no room yet, and is not counted.
  EXPECT_EQ(list->onlinePlayers, 1);

  // Differs from the password in case alone, so the comparison must be exact.
  kestrel.Send(JoinRoom{"Bridge Fight", "Secret"});
  const auto refused = kestrel.Await<Refused>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(MessageOf(refused->refusal), "Wrong password");

  kestrel.Send(JoinRoom{"Bridge Fight", "secret"});
  const auto entered = kestrel.Await<Joined>();
  ASSERT_TRUE(entered);
  EXPECT_EQ(IdsOf(entered->room), (std::vector{ace.id, kestrel.id})) << "members in join order";
  EXPECT_EQ(entered->room.members[1].name, "Kestrel") << "the name is the account's";
  const auto seen = ace.Await<RoomChanged>();
  ASSERT_TRUE(seen);
  EXPECT_EQ(IdsOf(seen->room), (std::vector{ace.id, kestrel.id}));
  // Finding the logged refusal proves that the output is being captured, without which the next
  // check would pass on an empty log.
  EXPECT_NE(server.Output().find("wrong password"), std::string::npos);
  EXPECT_EQ(server.Output().find("secret"), std::string::npos) << "a password is never logged";
}

TEST_F(Rooms, TheServerRefusesWhatTheRulesForbid) {
  RoomClient ace(server, "Ace"), kestrel(server, "Kestrel"), sabre(server, "Sabre");
  // Room for two: ace and kestrel fill it, so sabre is refused despite having the right password.
  ace.Send(Locked("Duel", 2));
  ASSERT_TRUE(ace.Await<Joined>());
  kestrel.Send(Locked("Duel"));
  auto refused = kestrel.Await<Refused>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->refusal, Refusal::NameTaken);

  kestrel.Send(JoinRoom{"Nowhere", ""});
  refused = kestrel.Await<Refused>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(MessageOf(refused->refusal), "Room no longer exists");

  kestrel.Send(JoinRoom{"Duel", "secret"});
  ASSERT_TRUE(kestrel.Await<Joined>());
  sabre.Send(JoinRoom{"Duel", "secret"});
  refused = sabre.Await<Refused>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->refusal, Refusal::RoomFull);

  struct Case {
    Message message;
    const char* what;
  };
  // Kestrel is a member but not the master, so both are refused for the role alone. The kick is
  // aimed at the master himself.
  const std::vector<Case> masterOnly = {{SetProperties{{{"tk", "9"}}}, "settings"}, {Kick{ace.id}, "a kick"}};
  for (const auto& [message, what] : masterOnly) {
    kestrel.Send(message);
    refused = kestrel.Await<Refused>();
    ASSERT_TRUE(refused) << what;
    EXPECT_EQ(refused->refusal, Refusal::NotMaster) << what;
  }
  // A later change of settings must not publish a password either: tk goes through and pw is
  // dropped from the same message.
  ace.Send(SetProperties{{{"tk", "9"}, {"pw", "open"}}});
  const auto changed = kestrel.Await<RoomChanged>();
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->room.entry.properties.at("tk"), "9");
  EXPECT_FALSE(changed->room.entry.properties.contains("pw"));

  ace.Send(Kick{kestrel.id});
  const auto left = kestrel.Await<Left>();
  ASSERT_TRUE(left);
  EXPECT_EQ(left->reason, "You were kicked from the room");
}

TEST_F(Rooms, GuessingAPasswordStallsNoOneElse) {
  RoomClient ace(server, "Ace"), kestrel(server, "Kestrel");
  ace.Send(Locked("Vault"));
  ASSERT_TRUE(ace.Await<Joined>());
  // A call is addressed to an object, so ace needs one before the timed ping.
  ace.Send(Spawn{1, 1, ""});
  const auto object = ace.Await<ObjectSpawned>();
  ASSERT_TRUE(object);
  // A burst of guesses, as many as the member's rate lets through, and each checked by the server.
  for (int i = 0; i < 2 * PACKETS_PER_SECOND; ++i) kestrel.Send(JoinRoom{"Vault", "guess" + std::to_string(i)});
  // Clears what ace has received so far, while the guesses are on their way to the server.
  ace.Drain(0.05);
  const auto start = std::chrono::steady_clock::now();
  // A call to All comes back to its sender too, so one client can time the full round trip. The
  // wait of 10 seconds only lets a slow answer arrive and be measured; the limit is the 100 ms
  // below.
  ace.Send(Call{object->objectId, 1, CallTarget::All, false, "ping"});
  ASSERT_TRUE(ace.Await<CallReceived>(10));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::milliseconds(100)) << "the room service went on serving the room";
  int refusals = 0;
  while (kestrel.Await<Refused>(1.0)) ++refusals;
  // Proves that the guesses were really answered. Had the server dropped nearly all of them, the
  // quick ping would show nothing.
  EXPECT_GT(refusals, PACKETS_PER_SECOND);
}

TEST_F(Rooms, WhenTheMasterLeavesTheNextInJoinOrderIsChosenAtOnce) {
  RoomClient ace(server, "Ace"), kestrel(server, "Kestrel"), sabre(server, "Sabre");
  ace.Send(Locked("Convoy"));
  ASSERT_TRUE(ace.Await<Joined>());
  for (auto* member : {&kestrel, &sabre}) {
    member->Send(JoinRoom{"Convoy", "secret"});
    ASSERT_TRUE(member->Await<Joined>());
  }
  // Sabre's entry was announced to the room as well. Without draining, the first RoomChanged read
  // below could be that older one, with ace still master.
  kestrel.Drain();
  sabre.Drain();
  const auto start = std::chrono::steady_clock::now();
  ace.Send(LeaveRoom{});
  ASSERT_TRUE(ace.Await<Left>());
  for (auto* member : {&kestrel, &sabre}) {
    const auto changed = member->Await<RoomChanged>(1.0);
    ASSERT_TRUE(changed) << member->name;
    EXPECT_EQ(changed->room.master, kestrel.id);
    EXPECT_EQ(IdsOf(changed->room), (std::vector{kestrel.id, sabre.id}));
  }
  // The clock started before ace left, so one second covers the news reaching both members.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(Rooms, ObjectsCallsTransfersAndVoiceReachWhoTheyShould) {
  RoomClient ace(server, "Ace"), kestrel(server, "Kestrel");
  ace.Send(Locked("Range"));
  ASSERT_TRUE(ace.Await<Joined>());
  ace.Send(Spawn{5, 1, "ace-state"});
  const auto own = ace.Await<ObjectSpawned>();
  ASSERT_TRUE(own);
  // The tag chosen by the client comes back beside the object id, which lets it match the answer
  // to its own spawn.
  EXPECT_EQ(own->localTag, 5u);
  EXPECT_EQ(own->owner, ace.id);

  kestrel.Send(JoinRoom{"Range", "secret"});
  ASSERT_TRUE(kestrel.Await<Joined>());
  const auto late = kestrel.Await<ObjectSpawned>();
  ASSERT_TRUE(late) << "a joiner is given the objects already there";
  EXPECT_EQ(late->objectId, own->objectId);
  EXPECT_EQ(late->state, "ace-state");
  ace.Drain();

  kestrel.Send(SetState{own->objectId, "forged"});
  ace.Send(SetState{own->objectId, "moved"});
  const auto state = kestrel.Await<ObjectState>();
  ASSERT_TRUE(state);
  EXPECT_EQ(state->state, "moved") << "only the owner writes an object's state";

  // Refused because kestrel is not the master. The accepted call below goes to the same object,
  // which ace owns, so ownership is not what decides.
  kestrel.Send(Call{own->objectId, 4, CallTarget::All, true, ""});
  const auto refused = kestrel.Await<Refused>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->refusal, Refusal::NotMaster);
  kestrel.Send(Call{own->objectId, 1, CallTarget::All, false, "gg"});
  for (auto* member : {&ace, &kestrel}) {
    const auto call = member->Await<CallReceived>();
    ASSERT_TRUE(call) << member->name;
    EXPECT_EQ(call->sender, kestrel.id) << "stamped with the true sender";
    EXPECT_EQ(call->payload, "gg");
  }

  std::string mission(1 << 20, '\0');
  // Bytes run 0, 138, 25 and so on, repeating every 251. A piece lost or out of place therefore
  // breaks the comparison unless it is displaced by a multiple of 251.
  for (std::size_t i = 0; i < mission.size(); ++i) mission[i] = static_cast<char>(i * 7919 % 251);
  const auto start = std::chrono::steady_clock::now();
  ace.Send(Transfer{kestrel.id, {77, 0, 0, 0, 88}, mission});
  const auto transfer = kestrel.Await<TransferReceived>(5);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(transfer);
  EXPECT_EQ(transfer->sender, ace.id);
  // Compared inside EXPECT_TRUE so that a failure does not print two strings of a megabyte each.
  EXPECT_TRUE(transfer->payload == mission);
  EXPECT_LT(took, std::chrono::seconds(2));
  std::printf("1 MB transfer: %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));

  // Voice travels unreliable, as a stream does: one frame may be lost behind the transfer, the stream is not.
  std::optional<VoiceReceived> voice;
  // At most ten frames with half a second each, ending at the first that arrives.
  for (int frame = 0; frame < 10 && !voice; ++frame) {
    ace.Send(Voice{"opus-frame"});
    voice = kestrel.Await<VoiceReceived>(0.5);
  }
  ASSERT_TRUE(voice);
  EXPECT_EQ(voice->sender, ace.id);

  ace.GoSilent();
  // The timeout is in milliseconds and Await takes seconds. The extra 5 seconds leave the server
  // time to notice the silence and tell the room.
  const auto gone = kestrel.Await<ObjectDespawned>(TIMEOUT_MS / 1000.0 + 5);
  ASSERT_TRUE(gone) << "a silent member's objects despawn everywhere";
  EXPECT_EQ(gone->objectId, own->objectId);
  const auto changed = kestrel.Await<RoomChanged>();
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->room.master, kestrel.id);
}

TEST_F(Rooms, ForgedReplayedAndFloodingPacketsAreDropped) {
  RoomClient ace(server, "Ace"), kestrel(server, "Kestrel");
  ace.Send(Locked("Flood"));
  ASSERT_TRUE(ace.Await<Joined>());
  kestrel.Send(JoinRoom{"Flood", "secret"});
  ASSERT_TRUE(kestrel.Await<Joined>());
  ace.Send(Spawn{1, 1, ""});
  const auto object = ace.Await<ObjectSpawned>();
  ASSERT_TRUE(object);
  kestrel.Drain();

  // Sealed once and sent twice, so the second frame is identical to the first down to the last
  // byte.
  auto frame = ace.Cipher().Seal(RELIABLE_CHANNEL, Encode(Call{object->objectId, 1, CallTarget::All, false, "once"}));
  ace.SendFrame(RELIABLE_CHANNEL, frame);
  ace.SendFrame(RELIABLE_CHANNEL, frame);  // replayed
  auto altered =
      ace.Cipher().Seal(RELIABLE_CHANNEL, Encode(Call{object->objectId, 1, CallTarget::All, false, "twice"}));
  // One flipped bit is enough to make the frame fail authentication. It was sealed separately, so
  // it is not dropped merely as a repeat.
  altered.back() ^= 1;
  ace.SendFrame(RELIABLE_CHANNEL, altered);
  int calls = 0;
  while (kestrel.Await<CallReceived>(0.5)) ++calls;
  // Three frames were sent and one call arrives: the untouched first.
  EXPECT_EQ(calls, 1);

  for (int i = 0; i < 3000; ++i) ace.Send(Call{object->objectId, 1, CallTarget::All, false, "spam"});
  calls = 0;
  while (kestrel.Await<CallReceived>(1.0)) ++calls;
  // The limit drops the excess but does not silence the sender altogether.
  EXPECT_GT(calls, 0);
  // Two seconds' worth of the rate may pass as a burst; the 100 on top allows for calls let
  // through while the loop is still sending.
  EXPECT_LE(calls, 2 * PACKETS_PER_SECOND + 100) << "a flood is dropped, not relayed";
  std::printf("flood of 3000 calls: %d relayed\n", calls);
}

}  // namespace
}  // namespace velkor::server::test
