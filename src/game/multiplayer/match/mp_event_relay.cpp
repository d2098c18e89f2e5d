#include "game/multiplayer/match/mp_event_relay.h"

#include "engine/base/byte_stream.h"
#include "engine/base/log.h"

namespace velkor {
namespace {

const bool registered = [] {
  MpSessionRunner::RegisterKind(MpEventRelay::OBJECT_KIND, [] { return std::make_shared<MpEventRelay>(); });
  return true;
}();

}  // namespace

void MpEventRelay::RelayMatchEnd(bool hostWon, int winningTeam) {
  if (!CanRelayAsHost() || !Instance->_runner) return;
  ByteWriter out;
  out.bytes.push_back(static_cast<char>(hostWon ? 1 : 0));
  out.SignedVarint(winningTeam);
  Instance->_runner->SendCall(*Instance, RpcMatchEnd, protocol::rooms::CallTarget::All, std::move(out.bytes));
}

void MpEventRelay::Spawned(MpSessionRunner& runner) {
  _runner = &runner;
  Instance = std::static_pointer_cast<MpEventRelay>(shared_from_this());
}

void MpEventRelay::Despawned() {
  _runner = nullptr;
  if (Instance.get() != this) return;
  Instance.reset();
  if (!hasStateAuthority) HostGoneEvent();
}

void MpEventRelay::Received(std::uint8_t call, int sender, std::string_view payload) {
  // Only the relay's holder speaks for the match.
  if (call != RpcMatchEnd || sender != owner || hasStateAuthority) return;
  try {
    ByteReader in(payload);
    const bool hostWon = static_cast<unsigned char>(in.Bytes(1)[0]) & 1;
    const auto team = in.SignedVarint();
    if (in.Left() != 0 || team < 0 || team > 4) return;
    MatchEndedEvent(hostWon, static_cast<int>(team));
  } catch (const ByteError&) {
    Log::Warning("[MpEventRelay] a match end that does not read; ignored");
  }
}

}  // namespace velkor
