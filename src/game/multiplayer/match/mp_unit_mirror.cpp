#include "game/multiplayer/match/mp_unit_mirror.h"

#include "engine/base/byte_stream.h"
#include "game/core/runtime/unit.h"

namespace velkor {
namespace {

const bool registered = [] {
  MpSessionRunner::RegisterKind(MpUnitMirror::OBJECT_KIND, [] { return std::make_shared<MpUnitMirror>(); });
  return true;
}();

}  // namespace

std::shared_ptr<MpUnitMirror> MpUnitMirror::FromPending() {
  auto mirror = std::make_shared<MpUnitMirror>();
  mirror->UnitId = pendingUnitId.substr(0, UNIT_ID_CAPACITY);
  mirror->TeamNumber = pendingTeam;
  mirror->_target = std::exchange(pendingTarget, {});
  return mirror;
}

std::string MpUnitMirror::Encode() const {
  ByteWriter out;
  out.Text(UnitId.substr(0, UNIT_ID_CAPACITY));
  out.SignedVarint(TeamNumber);
  return std::move(out.bytes);
}

bool MpUnitMirror::Decode(std::string_view bytes) {
  try {
    ByteReader in(bytes);
    const std::string unitId(in.Bytes(in.Varint(UNIT_ID_CAPACITY)));
    const auto team = in.SignedVarint();
    if (in.Left() != 0 || team < 0 || team > 4) return false;
    UnitId = unitId;
    TeamNumber = static_cast<int>(team);
    return true;
  } catch (const ByteError&) {
    return false;
  }
}

void MpUnitMirror::Spawned(MpSessionRunner& /*runner*/) {
  All.push_back(std::static_pointer_cast<MpUnitMirror>(shared_from_this()));
}

void MpUnitMirror::Despawned() {
  std::erase_if(All, [this](const auto& m) { return m.get() == this; });
}

}  // namespace velkor
