#include "game/multiplayer/match/mp_avatar.h"

#include <algorithm>

#include "engine/base/byte_stream.h"
#include "engine/base/log.h"
#include "game/core/runtime/unit.h"

namespace velkor {
namespace {

const bool registered = [] {
  MpSessionRunner::RegisterKind(MpAvatar::OBJECT_KIND, [] { return std::make_shared<MpAvatar>(); });
  return true;
}();

std::string Cut(const std::string& text, std::size_t capacity) { return text.substr(0, capacity); }

template <class Test>
MpAvatar* FindValid(Test test) {
  const auto found = std::ranges::find_if(MpAvatar::All, [&](const auto& a) { return a->IsValid() && test(*a); });
  return found == MpAvatar::All.end() ? nullptr : found->get();
}

}  // namespace

std::shared_ptr<MpAvatar> MpAvatar::FromPending() {
  auto avatar = std::make_shared<MpAvatar>();
  avatar->VehicleId = Cut(pendingVehicleId, VEHICLE_CAPACITY);
  avatar->LoadoutSpec = Cut(pendingLoadoutSpec, LOADOUT_CAPACITY);
  avatar->TeamNumber = pendingTeam;
  avatar->IsBot = pendingIsBot;
  avatar->BotName = Cut(pendingBotName, BOT_NAME_CAPACITY);
  avatar->_botUnit = pendingIsBot ? pendingOwnedUnit : Ref<IUnit>();
  // Taken once: the next avatar is a player's unless its spawner says otherwise.
  pendingIsBot = false;
  pendingBotName.clear();
  pendingOwnedUnit = {};
  return avatar;
}

MpAvatar* MpAvatar::FindByGhostUnit(const IUnit* unit) {
  if (!unit) return nullptr;
  return FindValid([&](const MpAvatar& a) { return a._ghostUnit.Get() == unit; });
}

MpAvatar* MpAvatar::FindByBotUnit(const IUnit* unit) {
  if (!unit) return nullptr;
  return FindValid([&](const MpAvatar& a) { return a.IsBot && a._botUnit.Get() == unit; });
}

MpAvatar* MpAvatar::Local() {
  return FindValid([](const MpAvatar& a) { return a.hasStateAuthority && !a.IsBot; });
}

int MpAvatar::LocalKills() {
  const auto* local = Local();
  return local ? local->Kills : 0;
}

void MpAvatar::CreditLocalKill() {
  if (auto* local = Local()) local->CreditKill();
}

void MpAvatar::CreditKill() {
  if (!IsValid() || !_runner) return;
  if (!hasStateAuthority) return _runner->SendCall(*this, RpcCreditKill, protocol::rooms::CallTarget::Owner, "");
  ++Kills;
  _runner->SendState(*this);
}

std::string MpAvatar::Encode() const {
  ByteWriter out;
  out.Text(Cut(VehicleId, VEHICLE_CAPACITY));
  out.Text(Cut(LoadoutSpec, LOADOUT_CAPACITY));
  out.SignedVarint(TeamNumber);
  out.SignedVarint(Kills);
  out.bytes.push_back(static_cast<char>(IsBot ? 1 : 0));
  out.Text(Cut(BotName, BOT_NAME_CAPACITY));
  return std::move(out.bytes);
}

bool MpAvatar::Decode(std::string_view bytes) {
  try {
    ByteReader in(bytes);
    const std::string vehicle(in.Bytes(in.Varint(VEHICLE_CAPACITY)));
    const std::string loadout(in.Bytes(in.Varint(LOADOUT_CAPACITY)));
    const auto team = in.SignedVarint();
    const auto kills = in.SignedVarint();
    const auto flags = static_cast<unsigned char>(in.Bytes(1)[0]);
    const std::string botName(in.Bytes(in.Varint(BOT_NAME_CAPACITY)));
    if (in.Left() != 0 || team < 0 || team > 4 || kills < 0 || kills > 1'000'000) return false;
    VehicleId = vehicle;
    LoadoutSpec = loadout;
    TeamNumber = static_cast<int>(team);
    Kills = static_cast<int>(kills);
    IsBot = flags & 1;
    BotName = botName;
    return true;
  } catch (const ByteError&) {
    return false;
  }
}

void MpAvatar::Spawned(MpSessionRunner& runner) {
  _runner = &runner;
  All.push_back(std::static_pointer_cast<MpAvatar>(shared_from_this()));
}

void MpAvatar::Despawned() {
  _runner = nullptr;
  std::erase_if(All, [this](const auto& a) { return a.get() == this; });
}

void MpAvatar::Received(std::uint8_t call, int sender, std::string_view /*payload*/) {
  // The host alone decides who scores: a credit from any other peer is refused.
  // TODO(match/relay): and from the peer that runs a player's victim, for a report of its own vehicle life.
  if (call == RpcCreditKill && hasStateAuthority && _runner && sender == _runner->MasterId()) CreditKill();
}

}  // namespace velkor
