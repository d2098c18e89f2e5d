/*
 * Encodes room messages to bytes and decodes them again, and supplies the channel choice, nonce
 * layout and text check that go with them. `Encode` writes the variant's index and lets the
 * matching `Write` add the fields; `Decode` uses the index to pick the type and its `Read`.
 * Nothing on the wire names a field, so each `Write` and `Read` pair must agree on order and
 * encoding. Limits are enforced only while reading: a sender that exceeds one produces a message
 * that the other end rejects whole.
 */
#include "protocol/rooms.h"

#include <cstring>

#include "engine/base/byte_stream.h"

namespace velkor::protocol::rooms {
namespace {

// Each message is written as its index in `Message` and then its fields in order; a reader checks every limit.

void Put(ByteWriter& out, std::string_view text) { out.Text(text); }
// The argument's type picks the overload and with it the wire form: 32-bit and 16-bit integers go
// as varints, 8-bit ones as a single raw byte. Changing a field's type therefore changes the
// format, and its `Read` must change too.
void Put(ByteWriter& out, std::int32_t value) { out.SignedVarint(value); }
void Put(ByteWriter& out, std::uint32_t value) { out.Varint(value); }
void Put(ByteWriter& out, std::uint16_t value) { out.Varint(value); }
void Put(ByteWriter& out, std::uint8_t value) { out.bytes.push_back(static_cast<char>(value)); }
void Put(ByteWriter& out, bool value) { out.bytes.push_back(value ? 1 : 0); }
// The key goes out raw with no length before it, as `Reader::Key` takes a fixed number of bytes.
void Put(ByteWriter& out, const TransferKey& key) { out.bytes.append(reinterpret_cast<const char*>(key.data()), 16); }

// The map iterates in key order, so equal properties always encode to equal bytes.
void Put(ByteWriter& out, const Properties& properties) {
  out.Varint(properties.size());
  for (const auto& [key, value] : properties) {
    out.Text(key);
    out.Text(value);
  }
}

void Put(ByteWriter& out, const RoomEntry& entry) {
  Put(out, entry.name);
  Put(out, entry.region);
  Put(out, std::int32_t{entry.playerCount});
  Put(out, std::int32_t{entry.maxPlayers});
  Put(out, entry.hasPassword);
  Put(out, entry.isOpen);
  Put(out, entry.isVisible);
  Put(out, entry.properties);
}

void Put(ByteWriter& out, const RoomInfo& room) {
  Put(out, room.entry);
  Put(out, room.master);
  out.Varint(room.members.size());
  for (const auto& member : room.members) {
    Put(out, member.id);
    Put(out, member.name);
  }
}

// Takes fields off the front of a message, one per call, so calls must follow the order of
// writing. A value that breaks a rule throws `ByteError`, which `Decode` turns into no message;
// the `Read` functions need no error handling of their own.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : _in(bytes) {}
  bool Done() const { return _in.Left() == 0; }

  // Only the length is checked. The content may be any bytes, which suits states, payloads and
  // voice frames.
  std::string Text(std::size_t most) {
    const auto size = _in.Varint(most);
    return std::string(_in.Bytes(size));
  }
  // An empty text passes, so a caller that needs a real name must test for that itself.
  std::string Name(std::size_t most) {
    auto text = Text(most);
    if (!IsCleanText(text, most)) throw ByteError("not a clean text");
    return text;
  }
  std::int32_t Int() {
    const auto value = _in.SignedVarint();
    // Tested before the cast, which would otherwise wrap: 4294967301 would arrive as 5 and could
    // name another member.
    if (value < INT32_MIN || value > INT32_MAX) throw ByteError("out of range");
    return static_cast<std::int32_t>(value);
  }
  std::uint32_t Unsigned() { return static_cast<std::uint32_t>(_in.Varint(UINT32_MAX)); }
  std::uint16_t Short() { return static_cast<std::uint16_t>(_in.Varint(UINT16_MAX)); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(_in.Bytes(1)[0]); }
  bool Flag() {
    const auto value = Byte();
    // Only 0 and 1 are accepted, so a flag has just one encoding for each value.
    if (value > 1) throw ByteError("not a flag");
    return value == 1;
  }
  TransferKey Key() {
    TransferKey key;
    std::memcpy(key.data(), _in.Bytes(key.size()).data(), key.size());
    return key;
  }
  std::size_t Count(std::size_t most) { return _in.Varint(most); }

  Properties ReadProperties() {
    Properties properties;
    for (auto count = Count(MAX_PROPERTIES); count > 0; --count) {
      // The key is read in its own statement because an assignment evaluates its right side first:
      // with both reads in one expression, the value would be taken before the key. A repeated key
      // keeps its last value, so the map can end up smaller than the count.
      auto key = Name(MAX_PROPERTY_KEY_BYTES);
      properties[std::move(key)] = Text(MAX_PROPERTY_VALUE_BYTES);
    }
    return properties;
  }

  RoomEntry Entry() {
    RoomEntry entry;
    entry.name = Name(MAX_NAME_BYTES);
    entry.region = Name(MAX_REGION_BYTES);
    // Any 32-bit number passes here, negative ones included; whether the counts make sense is for
    // the receiver to judge.
    entry.playerCount = Int();
    entry.maxPlayers = Int();
    entry.hasPassword = Flag();
    entry.isOpen = Flag();
    entry.isVisible = Flag();
    entry.properties = ReadProperties();
    return entry;
  }

  RoomInfo Room() {
    RoomInfo room;
    room.entry = Entry();
    // Taken as a bare number; it is not compared with the member list that follows.
    room.master = Int();
    for (auto count = Count(MAX_MEMBERS); count > 0; --count) {
      Member member;
      member.id = Int();
      member.name = Name(MAX_NAME_BYTES);
      room.members.push_back(std::move(member));
    }
    return room;
  }

 private:
  ByteReader _in;
};

void Write(ByteWriter& out, const EnterLobby& m) {
  Put(out, m.region);
  Put(out, m.version);
  Put(out, m.displayName);
}
void Read(Reader& in, EnterLobby& m) {
  m.region = in.Name(MAX_REGION_BYTES);
  m.version = in.Name(MAX_VERSION_BYTES);
  m.displayName = in.Name(MAX_NAME_BYTES);
}

void Write(ByteWriter& out, const CreateRoom& m) {
  Put(out, m.room);
  Put(out, m.password);
}
void Read(Reader& in, CreateRoom& m) {
  m.room = in.Entry();
  // Read as plain text, not as a name, so a password may hold any bytes up to its limit.
  m.password = in.Text(MAX_PASSWORD_BYTES);
}

void Write(ByteWriter& out, const JoinRoom& m) {
  Put(out, m.name);
  Put(out, m.password);
}
void Read(Reader& in, JoinRoom& m) {
  m.name = in.Name(MAX_NAME_BYTES);
  m.password = in.Text(MAX_PASSWORD_BYTES);
}

// The message is its index byte alone, 0x03. The empty pair must still exist, because `Encode` and
// `ReadAs` instantiate a call for every alternative of the variant.
void Write(ByteWriter&, const LeaveRoom&) {}
void Read(Reader&, LeaveRoom&) {}

void Write(ByteWriter& out, const SetProperties& m) { Put(out, m.properties); }
void Read(Reader& in, SetProperties& m) { m.properties = in.ReadProperties(); }

void Write(ByteWriter& out, const Spawn& m) {
  Put(out, m.localTag);
  Put(out, m.kind);
  Put(out, m.state);
}
void Read(Reader& in, Spawn& m) {
  m.localTag = in.Unsigned();
  m.kind = in.Short();
  m.state = in.Text(MAX_STATE_BYTES);
}

void Write(ByteWriter& out, const SetState& m) {
  Put(out, m.objectId);
  Put(out, m.state);
}
void Read(Reader& in, SetState& m) {
  m.objectId = in.Unsigned();
  m.state = in.Text(MAX_STATE_BYTES);
}

void Write(ByteWriter& out, const Despawn& m) { Put(out, m.objectId); }
void Read(Reader& in, Despawn& m) { m.objectId = in.Unsigned(); }

void Write(ByteWriter& out, const Call& m) {
  Put(out, m.objectId);
  Put(out, m.call);
  // A scoped enum does not convert by itself, so the cast is what selects the one-byte overload.
  Put(out, static_cast<std::uint8_t>(m.target));
  Put(out, m.masterOnly);
  Put(out, m.payload);
}
void Read(Reader& in, Call& m) {
  m.objectId = in.Unsigned();
  m.call = in.Byte();
  const auto target = in.Byte();
  // Checked before the cast so that `target` always holds a real enumerator: 0 and 1 pass, 2
  // throws. The bound names the last enumerator and must move if one is added after it.
  if (target > static_cast<std::uint8_t>(CallTarget::Owner)) throw ByteError("no such target");
  m.target = static_cast<CallTarget>(target);
  m.masterOnly = in.Flag();
  m.payload = in.Text(MAX_CALL_BYTES);
}

void Write(ByteWriter& out, const Transfer& m) {
  Put(out, m.to);
  Put(out, m.key);
  Put(out, m.payload);
}
void Read(Reader& in, Transfer& m) {
  m.to = in.Int();
  m.key = in.Key();
  m.payload = in.Text(MAX_TRANSFER_BYTES);
}

void Write(ByteWriter& out, const Voice& m) { Put(out, m.frame); }
void Read(Reader& in, Voice& m) { m.frame = in.Text(MAX_VOICE_BYTES); }

void Write(ByteWriter& out, const Kick& m) { Put(out, m.member); }
void Read(Reader& in, Kick& m) { m.member = in.Int(); }

void Write(ByteWriter& out, const Welcome& m) {
  Put(out, m.memberId);
  Put(out, m.displayName);
}
void Read(Reader& in, Welcome& m) {
  m.memberId = in.Int();
  m.displayName = in.Name(MAX_NAME_BYTES);
}

void Write(ByteWriter& out, const RoomList& m) {
  Put(out, std::int32_t{m.onlinePlayers});
  // The reader accepts at most `MAX_ROOMS_PER_LOBBY` entries; a list one longer loses the whole
  // message, not just the extra room.
  out.Varint(m.rooms.size());
  for (const auto& room : m.rooms) Put(out, room);
}
void Read(Reader& in, RoomList& m) {
  m.onlinePlayers = in.Int();
  for (auto count = in.Count(MAX_ROOMS_PER_LOBBY); count > 0; --count) m.rooms.push_back(in.Entry());
}

void Write(ByteWriter& out, const Joined& m) { Put(out, m.room); }
void Read(Reader& in, Joined& m) { m.room = in.Room(); }
void Write(ByteWriter& out, const RoomChanged& m) { Put(out, m.room); }
void Read(Reader& in, RoomChanged& m) { m.room = in.Room(); }

void Write(ByteWriter& out, const Left& m) { Put(out, m.reason); }
// Borrows the limit of a property value, so a reason can be up to 256 bytes.
void Read(Reader& in, Left& m) { m.reason = in.Text(MAX_PROPERTY_VALUE_BYTES); }

void Write(ByteWriter& out, const Refused& m) { Put(out, static_cast<std::uint8_t>(m.refusal)); }
void Read(Reader& in, Refused& m) {
  const auto refusal = in.Byte();
  // `NotInvited` is the last enumerator, with the value 12, so 13 and above throw. A refusal added
  // after it must become the new bound.
  if (refusal > static_cast<std::uint8_t>(Refusal::NotInvited)) throw ByteError("no such refusal");
  m.refusal = static_cast<Refusal>(refusal);
}

void Write(ByteWriter& out, const ObjectSpawned& m) {
  Put(out, m.objectId);
  Put(out, m.owner);
  Put(out, m.localTag);
  Put(out, m.kind);
  Put(out, m.state);
}
void Read(Reader& in, ObjectSpawned& m) {
  m.objectId = in.Unsigned();
  m.owner = in.Int();
  m.localTag = in.Unsigned();
  m.kind = in.Short();
  m.state = in.Text(MAX_STATE_BYTES);
}

void Write(ByteWriter& out, const ObjectState& m) {
  Put(out, m.objectId);
  Put(out, m.state);
}
void Read(Reader& in, ObjectState& m) {
  m.objectId = in.Unsigned();
  m.state = in.Text(MAX_STATE_BYTES);
}

void Write(ByteWriter& out, const ObjectDespawned& m) { Put(out, m.objectId); }
void Read(Reader& in, ObjectDespawned& m) { m.objectId = in.Unsigned(); }

// Compared with `Call`, the target and the master-only flag are gone and the sender is added: a
// receiver learns who called, not how the call was addressed.
void Write(ByteWriter& out, const CallReceived& m) {
  Put(out, m.objectId);
  Put(out, m.call);
  Put(out, m.sender);
  Put(out, m.payload);
}
void Read(Reader& in, CallReceived& m) {
  m.objectId = in.Unsigned();
  m.call = in.Byte();
  m.sender = in.Int();
  m.payload = in.Text(MAX_CALL_BYTES);
}

void Write(ByteWriter& out, const TransferReceived& m) {
  Put(out, m.sender);
  Put(out, m.key);
  Put(out, m.payload);
}
// Mirrors `Transfer` with the sender in the place of the recipient.
void Read(Reader& in, TransferReceived& m) {
  m.sender = in.Int();
  m.key = in.Key();
  m.payload = in.Text(MAX_TRANSFER_BYTES);
}

void Write(ByteWriter& out, const VoiceReceived& m) {
  Put(out, m.sender);
  Put(out, m.frame);
}
void Read(Reader& in, VoiceReceived& m) {
  m.sender = in.Int();
  m.frame = in.Text(MAX_VOICE_BYTES);
}

void Write(ByteWriter&, const Closing&) {}
void Read(Reader&, Closing&) {}

void Write(ByteWriter& out, const Moved& m) {
  Put(out, m.name);
  Put(out, m.address);
}
void Read(Reader& in, Moved& m) {
  m.name = in.Name(MAX_NAME_BYTES);
  // Checked only as clean text of limited length, not for the HOST:PORT form, so whoever connects
  // must still parse it.
  m.address = in.Name(MAX_ADDRESS_BYTES);
}

template <std::size_t... I>
std::optional<Message> ReadAs(std::size_t index, Reader& in, std::index_sequence<I...>) {
  std::optional<Message> message;
  ((index == I ? (void)(message.emplace(std::in_place_index<I>), Read(in, std::get<I>(*message))) : void()), ...);
  return message;
}

// The length of a UTF-8 character judged by its first byte, or 0 for a byte that cannot start one:
// 0xC3 gives 2, 0xE2 gives 3, and the continuation byte 0xA9 gives 0. The leads 0xC0 and 0xC1
// could only begin overlong forms, and those above 0xF4 lie beyond the last code point.
int Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::string_view MessageOf(Refusal refusal) {
  switch (refusal) {
    case Refusal::BadRequest: return "Bad request";
    case Refusal::NotInLobby: return "Not connected to lobby";
    case Refusal::AlreadyInRoom: return "Already in a room";
    case Refusal::NotInRoom: return "Not in a room";
    case Refusal::NameTaken: return "A room with that name exists";
    case Refusal::NoSuchRoom: return "Room no longer exists";
    case Refusal::RoomFull: return "Room is full";
    case Refusal::WrongPassword: return "Wrong password";
    case Refusal::NotMaster: return "Only the host can do that";
    case Refusal::TooManyRooms: return "Too many rooms in this region";
    case Refusal::TooManyObjects: return "Too many objects";
    case Refusal::NoSuchMember: return "No such player in the room";
    case Refusal::NotInvited: return "That room is for the players of its match";
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
  // when a new refusal lacks its text.
  return "Refused";
}

std::string Encode(const Message& message) {
  ByteWriter out;
  // The order of the types in `Message` is thus part of the wire format: `Kick` is 11 because it
  // is the twelfth. Inserting a type before others renumbers them, and both ends must agree.
  out.bytes.push_back(static_cast<char>(message.index()));
  std::visit([&](const auto& m) { Write(out, m); }, message);
  // A member of a local is not moved implicitly; without the move, a transfer's megabytes would be
  // copied.
  return std::move(out.bytes);
}

// The direction is not checked: a server's message decodes on the server as well, so each end must
// refuse the kinds it should not receive.
std::optional<Message> Decode(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto index = static_cast<unsigned char>(bytes[0]);
  if (index >= std::variant_size_v<Message>) return std::nullopt;
  try {
    Reader in(bytes.substr(1));
    auto message = ReadAs(index, in, std::make_index_sequence<std::variant_size_v<Message>>());
    // Leftover bytes reject the message, so a `LeaveRoom` followed by one more byte is nothing.
    if (!in.Done()) return std::nullopt;
    return message;
  } catch (const ByteError&) {
    return std::nullopt;
  }
}

// A type not listed here goes reliable, so a new message that may be lost has to be added by hand.
std::uint8_t ChannelOf(const Message& message) {
  const bool asItComes = std::holds_alternative<SetState>(message) || std::holds_alternative<ObjectState>(message) ||
                         std::holds_alternative<Voice>(message) || std::holds_alternative<VoiceReceived>(message);
  return asItComes ? UNRELIABLE_CHANNEL : RELIABLE_CHANNEL;
}

// Byte 0 is the direction, byte 1 the channel, bytes 2 to 9 the counter with its lowest byte
// first, and the rest stay zero: counter 0x0102 puts 0x02 in byte 2 and 0x01 in byte 3. Both ends
// seal under one key, so the direction keeps their nonces apart when counters are equal. The
// caller must never repeat a counter for the same key, direction and channel, as a reused nonce
// breaks the cipher's protection.
std::array<std::uint8_t, NONCE_BYTES> NonceOf(std::uint8_t direction, std::uint8_t channel, std::uint64_t counter) {
  std::array<std::uint8_t, NONCE_BYTES> nonce{};
  nonce[0] = direction;
  nonce[1] = channel;
  for (int i = 0; i < 8; ++i) nonce[2 + i] = static_cast<std::uint8_t>(counter >> (8 * i));
  return nonce;
}

bool IsCleanText(std::string_view text, std::size_t maxBytes) {
  // The limit counts bytes, not characters: 32 bytes hold only 16 two-byte letters.
  if (text.size() > maxBytes) return false;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = Utf8Length(lead);
    // Also keeps the loop below inside the text: a final 0xC3 with nothing after it asks for 2
    // bytes, finds 1 and is refused.
    if (length == 0 || i + length > text.size()) return false;
    if (length == 1 && (lead < 0x20 || lead == 0x7F)) return false;
    for (int k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace velkor::protocol::rooms
