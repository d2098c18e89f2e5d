/*
 * Seals and opens the frames of one connection with XChaCha20-Poly1305, under one key and a
 * counter per channel. A frame is a clear header, which ends in the counter, and then the
 * encrypted bytes with their MAC; the header is authenticated along with them, so a changed header
 * does not open. Sealing takes the next counter of its channel, and opening accepts just a counter
 * above the last one that opened there.
 */
#include "server/rooms/room_cipher.h"

#include <sodium.h>

namespace velkor::server {

using namespace protocol::rooms;

namespace {

// The counter goes out lowest byte first, whatever the machine's own order: 258 becomes 2, 1 and
// then six zeros.
void PutCounter(std::string& out, std::uint64_t counter) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(counter >> (8 * i)));
}

std::uint64_t CounterAt(std::string_view bytes) {
  std::uint64_t counter = 0;
  for (int i = 0; i < 8; ++i) counter |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return counter;
}

}  // namespace

std::string RoomCipher::Seal(std::uint8_t channel, std::string_view plain) {
  std::string frame(SealedBytes(plain.size()), '\0');
  SealInto(channel, plain, {reinterpret_cast<std::uint8_t*>(frame.data()), frame.size()});
  return frame;
}

void RoomCipher::SealInto(std::uint8_t channel, std::string_view plain, std::span<std::uint8_t> frame) {
  // Raised before use, so the first frame carries 1: the receiver starts at 0 and refuses a
  // counter that is not higher. A channel out of range throws here, while OpenAfter answers it
  // with nothing.
  const auto counter = ++_sent.at(channel);
  frame[0] = FRAME_SEALED;
  for (int i = 0; i < 8; ++i) frame[1 + i] = static_cast<std::uint8_t>(counter >> (8 * i));
  constexpr std::size_t HEADER = 1 + 8;
  const auto nonce = NonceOf(_direction, channel, counter);
  crypto_aead_xchacha20poly1305_ietf_encrypt(frame.data() + HEADER, nullptr,
                                             reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                                             frame.data(), HEADER, nullptr, nonce.data(), _key.data());
}

std::string RoomCipher::SealHello(const TicketId& ticket, std::string_view plain) {
  std::string prefix(1, static_cast<char>(FRAME_HELLO));
  prefix.append(reinterpret_cast<const char*>(ticket.data()), ticket.size());
  return SealAfter(RELIABLE_CHANNEL, std::move(prefix), plain);
}

// Here `frame` comes in holding the clear prefix; the counter is appended to it, and both are
// authenticated as the header.
std::string RoomCipher::SealAfter(std::uint8_t channel, std::string frame, std::string_view plain) {
  const auto counter = ++_sent.at(channel);
  PutCounter(frame, counter);
  const auto header = frame.size();
  frame.resize(header + plain.size() + MAC_BYTES);
  const auto nonce = NonceOf(_direction, channel, counter);
  unsigned long long sealed = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(frame.data() + header), &sealed,
                                             reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                                             reinterpret_cast<const unsigned char*>(frame.data()), header, nullptr,
                                             nonce.data(), _key.data());
  frame.resize(header + sealed);
  return frame;
}

std::optional<std::string> RoomCipher::Open(std::uint8_t channel, std::string_view frame) {
  if (frame.empty() || static_cast<std::uint8_t>(frame[0]) != FRAME_SEALED) return std::nullopt;
  return OpenAfter(channel, frame, 1);
}

std::optional<std::string> RoomCipher::OpenHello(std::string_view frame) {
  if (frame.empty() || static_cast<std::uint8_t>(frame[0]) != FRAME_HELLO) return std::nullopt;
  return OpenAfter(RELIABLE_CHANNEL, frame, 1 + TICKET_ID_BYTES);
}

std::optional<std::string> RoomCipher::OpenAfter(std::uint8_t channel, std::string_view frame, std::size_t prefix) {
  if (channel >= CHANNEL_COUNT) return std::nullopt;
  const auto header = prefix + 8;
  // This check must come before the counter is read and before the subtraction below, which would
  // wrap around on a shorter frame.
  if (frame.size() < header + MAC_BYTES) return std::nullopt;
  const auto counter = CounterAt(frame.substr(prefix));
  // Gaps are fine, but late frames are not: after 7, a 9 opens and a 5 is dropped.
  if (counter <= _received[channel]) return std::nullopt;
  // Both ends use the same key and count from 1, so the direction is part of the nonce; to open,
  // we need the other end's.
  const auto nonce = NonceOf(_direction == FROM_SERVER ? FROM_CLIENT : FROM_SERVER, channel, counter);
  std::string plain(frame.size() - header - MAC_BYTES, '\0');
  unsigned long long opened = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          reinterpret_cast<unsigned char*>(plain.data()), &opened, nullptr,
          reinterpret_cast<const unsigned char*>(frame.data() + header), frame.size() - header,
          reinterpret_cast<const unsigned char*>(frame.data()), header, nonce.data(), _key.data()) != 0) {
    return std::nullopt;
  }
  // Recorded once the frame has opened: if a frame that fails could move it, one with a huge
  // counter would shut out the genuine ones after it.
  _received[channel] = counter;
  plain.resize(opened);
  return plain;
}

}  // namespace velkor::server
