/*
 * Turns a lobby player's networked fields into bytes and back. Encode and Decode must keep the
 * same field order and the same capacities, since the bytes carry no field names.
 */
#include "game/multiplayer/lobby/mp_lobby_player.h"

#include "engine/base/byte_stream.h"

namespace velkor {
namespace {

std::string Cut(const std::string& text, std::size_t capacity) { return text.substr(0, capacity); }

}  // namespace

std::string MpLobbyPlayer::Encode() const {
  ByteWriter out;
  out.Text(Cut(PName, NAME_CAPACITY));
  out.Text(Cut(Flag, FLAG_CAPACITY));
  out.SignedVarint(Team);
  // Three flags share one byte: a host who is in a match but not in a live round gives 1 + 4 = 5.
  out.bytes.push_back(static_cast<char>((InMatch ? 1 : 0) | (RoundLive ? 2 : 0) | (IsHost ? 4 : 0)));
  out.Text(Cut(BotsCsv, CSV_CAPACITY));
  out.Text(Cut(BotKillsCsv, CSV_CAPACITY));
  return std::move(out.bytes);
}

bool MpLobbyPlayer::Decode(std::string_view bytes) {
  try {
    ByteReader in(bytes);
    MpLobbyPlayer read;
    read.PName = std::string(in.Bytes(in.Varint(NAME_CAPACITY)));
    read.Flag = std::string(in.Bytes(in.Varint(FLAG_CAPACITY)));
    const auto team = in.SignedVarint();
    const auto flags = static_cast<unsigned char>(in.Bytes(1)[0]);
    read.BotsCsv = std::string(in.Bytes(in.Varint(CSV_CAPACITY)));
    read.BotKillsCsv = std::string(in.Bytes(in.Varint(CSV_CAPACITY)));
    // Leftover bytes or a team outside 0 to 4 reject the whole state. Everything is read into
    // locals first, so a refusal here or a ByteError midway changes no field.
    if (in.Left() != 0 || team < 0 || team > 4) return false;
    PName = std::move(read.PName);
    Flag = std::move(read.Flag);
    Team = static_cast<int>(team);
    InMatch = flags & 1;
    RoundLive = flags & 2;
    IsHost = flags & 4;
    BotsCsv = std::move(read.BotsCsv);
    BotKillsCsv = std::move(read.BotKillsCsv);
    return true;
  } catch (const ByteError&) {
    return false;
  }
}

}  // namespace velkor
