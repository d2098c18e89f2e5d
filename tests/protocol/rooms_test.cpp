/*
 * Checks the byte format of the room messages by encoding samples, decoding them again and
 * comparing, and by handing Decode bytes that it has to refuse. It also pins down which channel a
 * message takes and that nonces stay distinct. All of it runs on values in memory, without a
 * connection.
 */
#include "protocol/rooms.h"

#include <gtest/gtest.h>

namespace velkor::protocol::rooms {
namespace {

RoomInfo SampleRoom() {
  RoomInfo room;
  room.entry = {"Bridge Fight", "eu", 2, 8, true, true, true, {{"map", "Seoul"}, {"mode", "Dogfight"}}};
  room.master = 7;
  room.members = {{7, "Ace"}, {9, "Kestrel"}};
  return room;
}

TEST(RoomWire, EveryMessageComesBackAsItWent) {
  // The spawn state starts with a zero byte, so its length of 7 is given outright; read as a plain
  // C string it would end up empty.
  const std::vector<Message> messages = {
      EnterLobby{"eu", "1.2", "Ace"},
      CreateRoom{SampleRoom().entry, "secret"},
      JoinRoom{"Bridge Fight", "secret"},
      SetProperties{{{"tk", "7"}}},
      Spawn{3, 1, std::string("\0\1state", 7)},
      Call{11, 4, CallTarget::Owner, true, "hi"},
      Transfer{9, {77, 0, 0, 0, 88}, std::string(100000, 'x')},
      Kick{9},
      RoomList{12, {SampleRoom().entry}},
      Joined{SampleRoom()},
      CallReceived{11, 1, 7, "gg"},
      Refused{Refusal::WrongPassword},
  };
  for (const auto& message : messages) {
    const auto bytes = Encode(message);
    const auto decoded = Decode(bytes);
    ASSERT_TRUE(decoded) << message.index();
    // Comparing bytes needs no equality on the message types, but it cannot show a field that
    // Encode leaves out. The checks on Joined below read single fields for that reason.
    EXPECT_EQ(Encode(*decoded), bytes) << message.index();
  }
  const auto joined = std::get<Joined>(*Decode(Encode(Joined{SampleRoom()})));
  EXPECT_EQ(joined.room.master, 7);
  EXPECT_EQ(joined.room.members[1].name, "Kestrel");
  EXPECT_EQ(joined.room.entry.properties.at("map"), "Seoul");
}

TEST(RoomWire, BytesThatBreakTheFormatOrALimitAreNoMessage) {
  const auto good = Encode(JoinRoom{"Bridge Fight", "secret"});
  EXPECT_FALSE(Decode(""));
  EXPECT_FALSE(Decode("\xff"));
  EXPECT_FALSE(Decode(good.substr(0, good.size() - 1))) << "cut short";
  EXPECT_FALSE(Decode(good + "x")) << "bytes after the message";
  // Encode does not enforce the limits, which is what lets these cases build well-framed bytes
  // with bad contents for Decode to refuse.
  EXPECT_FALSE(Decode(Encode(JoinRoom{std::string(33, 'a'), ""}))) << "a name past its limit";
  EXPECT_FALSE(Decode(Encode(JoinRoom{"line\nbreak", ""}))) << "a control character in a name";
  EXPECT_FALSE(Decode(Encode(JoinRoom{"\xc3", ""}))) << "broken UTF-8";
  EXPECT_FALSE(Decode(Encode(Call{1, 1, CallTarget::All, false, std::string(513, 'x')}))) << "a call past 512";
  Properties many;
  for (int i = 0; i < 17; ++i) many[std::to_string(i)] = "v";
  EXPECT_FALSE(Decode(Encode(SetProperties{many})));
}

TEST(RoomWire, StatesAndVoiceTravelUnreliablyAndNoncesDifferByDirectionChannelAndCounter) {
  EXPECT_EQ(ChannelOf(SetState{1, "s"}), UNRELIABLE_CHANNEL);
  EXPECT_EQ(ChannelOf(Voice{"f"}), UNRELIABLE_CHANNEL);
  EXPECT_EQ(ChannelOf(Call{}), RELIABLE_CHANNEL);
  EXPECT_NE(NonceOf(FROM_CLIENT, 0, 1), NonceOf(FROM_SERVER, 0, 1));
  EXPECT_NE(NonceOf(FROM_CLIENT, 0, 1), NonceOf(FROM_CLIENT, 1, 1));
  // Counters 1 and 256 hold the same byte values in different places, so the nonce has to keep the
  // position of each byte.
  EXPECT_NE(NonceOf(FROM_CLIENT, 0, 1), NonceOf(FROM_CLIENT, 0, 256));
}

}  // namespace
}  // namespace velkor::protocol::rooms
