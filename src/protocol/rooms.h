#pragma once

// The room service's wire, spoken over ENet on UDP at the server's own port number.
//
// A player asks the backend for a ticket (the cloud function ROOM_TICKET_FUNCTION, for a signed-in session only): a
// ticket id, a fresh 256-bit session key and the port. The first packet of a connection is a hello frame: the ticket
// id in the clear, then a sealed `EnterLobby`. Every later packet, both ways, is a sealed frame. Sealing is
// XChaCha20-Poly1305 under the session key; the nonce is built from the direction, the channel and a counter that
// rises with every packet on that channel, and a frame whose counter does not rise is dropped, so a packet can be
// neither forged, altered nor replayed. The frame header is the additional data.
//
// Inside, each message is one byte of `Kind` and its fields, written with `ByteWriter`. `Decode` reads bytes that may
// be anything and answers nothing for what does not parse or breaks a limit.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velkor::protocol::rooms {

inline constexpr std::string_view ROOM_TICKET_FUNCTION = "GetRoomTicket";

inline constexpr int KEY_BYTES = 32;
inline constexpr int TICKET_ID_BYTES = 16;
inline constexpr int NONCE_BYTES = 24;
inline constexpr int MAC_BYTES = 16;
/// A ticket must be redeemed this soon after it was issued, and only once.
inline constexpr int TICKET_SECONDS = 60;

// Frames.
inline constexpr std::uint8_t FRAME_HELLO = 0x48;   ///< 'H', ticket id, counter, sealed message
inline constexpr std::uint8_t FRAME_SEALED = 0x53;  ///< 'S', counter, sealed message
inline constexpr std::uint8_t FROM_CLIENT = 1;
inline constexpr std::uint8_t FROM_SERVER = 2;

// Channels: lobby, rooms, calls and transfers in order; object states and voice as they come, the latest winning.
inline constexpr std::uint8_t RELIABLE_CHANNEL = 0;
inline constexpr std::uint8_t UNRELIABLE_CHANNEL = 1;
inline constexpr int CHANNEL_COUNT = 2;

// Limits. Going over one is a refusal, or a packet dropped, never a crash.
inline constexpr std::size_t MAX_NAME_BYTES = 32;  ///< a room's and a member's name
inline constexpr std::size_t MAX_REGION_BYTES = 8;
inline constexpr std::size_t MAX_VERSION_BYTES = 32;
inline constexpr std::size_t MAX_PASSWORD_BYTES = 64;
inline constexpr std::size_t MAX_ADDRESS_BYTES = 255;  ///< a server's public HOST:PORT
inline constexpr std::size_t MAX_PROPERTIES = 16;
inline constexpr std::size_t MAX_PROPERTY_KEY_BYTES = 16;
inline constexpr std::size_t MAX_PROPERTY_VALUE_BYTES = 256;
inline constexpr int MAX_MEMBERS = 16;
inline constexpr int MAX_ROOMS_PER_LOBBY = 500;
inline constexpr int MAX_OBJECTS_PER_MEMBER = 64;
inline constexpr std::size_t MAX_STATE_BYTES = 1024;
inline constexpr std::size_t MAX_CALL_BYTES = 512;  ///< a remote call's payload, header included
inline constexpr std::size_t MAX_TRANSFER_BYTES = 16 << 20;
inline constexpr std::size_t MAX_VOICE_BYTES = 512;
inline constexpr std::size_t MAX_PACKET_BYTES = MAX_TRANSFER_BYTES + 4096;
/// A member may send this many packets a second, in bursts of twice as many; what is over is dropped, not relayed.
inline constexpr int PACKETS_PER_SECOND = 200;
/// A member that answers nothing for this long is dropped, and its objects despawn everywhere.
inline constexpr int TIMEOUT_MS = 5000;
/// The reliable bytes that either end of a connection keeps in flight. ENet's own most, 64 kB, would take a 1 MB
/// transfer 1.6 s each way at a round trip of 100 ms.
inline constexpr std::uint32_t RELIABLE_WINDOW_BYTES = 256 << 10;
/// The room list is pushed to a lobby at most this often.
inline constexpr int LIST_PUSH_MS = 250;

using Key = std::array<std::uint8_t, KEY_BYTES>;
using TicketId = std::array<std::uint8_t, TICKET_ID_BYTES>;
using TransferKey = std::array<std::uint8_t, 16>;
using Properties = std::map<std::string, std::string>;

/// What a refusal is about; each has its message.
enum class Refusal : std::uint8_t {
  BadRequest,
  NotInLobby,
  AlreadyInRoom,
  NotInRoom,
  NameTaken,
  NoSuchRoom,
  RoomFull,
  WrongPassword,
  NotMaster,
  TooManyRooms,
  TooManyObjects,
  NoSuchMember,
  NotInvited,  ///< a match's room, and the member is not of the match
};
std::string_view MessageOf(Refusal refusal);

/// One room of a lobby's list. The password is never on the wire after creation: only whether there is one.
struct RoomEntry {
  std::string name;
  std::string region;
  int playerCount = 0;
  int maxPlayers = 0;
  bool hasPassword = false;
  bool isOpen = true;
  bool isVisible = true;
  Properties properties;
};

struct Member {
  std::int32_t id = 0;  ///< unique in the server's run, never reused
  std::string name;
};

/// The room a member is in, as the server holds it.
struct RoomInfo {
  RoomEntry entry;
  std::int32_t master = 0;      ///< the member the server chose; the first in join order
  std::vector<Member> members;  ///< in join order
};

enum class CallTarget : std::uint8_t {
  All,    ///< every member, the sender included
  Owner,  ///< the object's owner only
};

// From a client.
struct EnterLobby {
  std::string region;
  std::string version;
  std::string displayName;
};
struct CreateRoom {
  RoomEntry room;  ///< name, maxPlayers, isOpen, isVisible, properties; the rest is the server's
  std::string password;
};
struct JoinRoom {
  std::string name;
  std::string password;
};
struct LeaveRoom {};
/// Master only; the properties given replace theirs, the others stay.
struct SetProperties {
  Properties properties;
};
struct Spawn {
  std::uint32_t localTag = 0;  ///< the owner's own number, echoed in `ObjectSpawned`
  std::uint16_t kind = 0;
  std::string state;
};
struct SetState {
  std::uint32_t objectId = 0;
  std::string state;
};
struct Despawn {
  std::uint32_t objectId = 0;
};
struct Call {
  std::uint32_t objectId = 0;
  std::uint8_t call = 0;
  CallTarget target = CallTarget::All;
  bool masterOnly = false;  ///< the server relays it only from the master
  std::string payload;
};
struct Transfer {
  std::int32_t to = 0;
  TransferKey key{};
  std::string payload;
};
struct Voice {
  std::string frame;
};
/// Master only.
struct Kick {
  std::int32_t member = 0;
};

// From the server.
struct Welcome {
  std::int32_t memberId = 0;
  std::string displayName;  ///< the account's name, which is the member's name in every room
};
struct RoomList {
  int onlinePlayers = 0;  ///< in the lobby's rooms, hidden ones included
  std::vector<RoomEntry> rooms;
};
struct Joined {
  RoomInfo room;
};
struct RoomChanged {
  RoomInfo room;
};
struct Left {
  std::string reason;  ///< empty when the member asked to leave
};
struct Refused {
  Refusal refusal = Refusal::BadRequest;
};
struct ObjectSpawned {
  std::uint32_t objectId = 0;
  std::int32_t owner = 0;
  std::uint32_t localTag = 0;
  std::uint16_t kind = 0;
  std::string state;
};
struct ObjectState {
  std::uint32_t objectId = 0;
  std::string state;
};
struct ObjectDespawned {
  std::uint32_t objectId = 0;
};
struct CallReceived {
  std::uint32_t objectId = 0;
  std::uint8_t call = 0;
  std::int32_t sender = 0;  ///< stamped by the server
  std::string payload;
};
struct TransferReceived {
  std::int32_t sender = 0;
  TransferKey key{};
  std::string payload;
};
struct VoiceReceived {
  std::int32_t sender = 0;
  std::string frame;
};
/// The server is stopping.
struct Closing {};
/// The room asked for lives on another server of this game: the member asks that server's backend, at its public
/// HOST:PORT, for a ticket, and joins the room there.
struct Moved {
  std::string name;
  std::string address;
};

using Message =
    std::variant<EnterLobby, CreateRoom, JoinRoom, LeaveRoom, SetProperties, Spawn, SetState, Despawn, Call, Transfer,
                 Voice, Kick, Welcome, RoomList, Joined, RoomChanged, Left, Refused, ObjectSpawned, ObjectState,
                 ObjectDespawned, CallReceived, TransferReceived, VoiceReceived, Closing, Moved>;

std::string Encode(const Message& message);
/// Nothing for bytes that do not parse, carry bytes after the message, or break a limit.
std::optional<Message> Decode(std::string_view bytes);

/// The channel a message travels on.
std::uint8_t ChannelOf(const Message& message);

/// The nonce of one sealed frame.
std::array<std::uint8_t, NONCE_BYTES> NonceOf(std::uint8_t direction, std::uint8_t channel, std::uint64_t counter);

/// A name, region or property is at most its limit in bytes, valid UTF-8 and without control characters.
bool IsCleanText(std::string_view text, std::size_t maxBytes);

}  // namespace velkor::protocol::rooms
