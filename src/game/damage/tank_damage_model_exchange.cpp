// The damage as bytes, for peers and replays. A hit is: part, module, fire and detonation bits, and the amount in
// hundredths, low byte first.

#include "game/core/runtime/unit.h"
#include "game/damage/tank_damage_model.h"

namespace velkor {
namespace {

// Turns damage into bytes and back along two paths. A hit on a ghost is queued, packed by
// TakeNetHits and applied with its effects by ApplyNetworkHits at the owner. The state travels as
// a damage number for each module and a word of flags, which the merging methods add to what is
// already there. ReplayState therefore clears the damage before it merges, or it could not go back
// to an earlier moment.
constexpr float NET_AMOUNT_SCALE = 100;
constexpr int HIT_FIRE = 1;
constexpr int HIT_DETONATE = 2;
constexpr int DESTROYED = 255;

constexpr int NET_FIRE = 128;
// The values skip 128, which stands for fire and is no member of TankDamageFlags.
constexpr std::pair<int, bool TankDamageFlags::*> NET_FLAGS[] = {
    {1, &TankDamageFlags::trackLeftDestroyed},
    {2, &TankDamageFlags::trackRightDestroyed},
    {4, &TankDamageFlags::tiresDamaged},
    {8, &TankDamageFlags::gunDamaged},
    {16, &TankDamageFlags::barrelDestroyed},
    {32, &TankDamageFlags::turretRingDamaged},
    {64, &TankDamageFlags::engineDestroyed},
    {256, &TankDamageFlags::ammoLost},
    {512, &TankDamageFlags::burnt},
    {1024, &TankDamageFlags::detonated},
};

int AmountWord(float amount) {
  // Rounds up so that the slightest damage still arrives as 0.01, and caps at 655.35. An amount of
  // 3 becomes 300, sent as the bytes 44 and 1, and read back as 44 + 256.
  return std::isfinite(amount) ? std::clamp(CeilToInt(amount * NET_AMOUNT_SCALE), 0, 0xffff) : 0;
}

}  // namespace

void TankDamageModel::QueueNetHit(NetPart part, int module, float amount, bool fire, bool detonate) {
  if (!unit->isNetworkGhost) return;
  const auto same =
      std::ranges::find_if(_netHits, [&](const NetHit& hit) { return hit.part == part && hit.module == module; });
  // Hits on the same part and module merge into one entry, so several rounds in a row cost five
  // bytes, not five each.
  if (same == _netHits.end()) return _netHits.push_back({part, module, amount, fire, detonate});
  same->amount += amount;
  same->fire |= fire;
  same->detonate |= detonate;
}

std::vector<std::uint8_t> TankDamageModel::TakeNetHits(int max) {
  const int count = std::clamp(max, 0, static_cast<int>(_netHits.size()));
  std::vector<std::uint8_t> bytes;
  for (const NetHit& hit : std::span(_netHits).first(count)) {
    const int bits = (hit.fire ? HIT_FIRE : 0) | (hit.detonate ? HIT_DETONATE : 0);
    const int word = AmountWord(hit.amount);
    for (const int value : {static_cast<int>(hit.part), hit.module, bits, word, word >> 8}) {
      bytes.push_back(static_cast<std::uint8_t>(value));
    }
  }
  _netHits.erase(_netHits.begin(), _netHits.begin() + count);
  return bytes;
}

void TankDamageModel::ApplyNetworkHits(std::span<const std::uint8_t> data, Ref<IUnit> shooter) {
  // A leftover of fewer than five bytes is ignored.
  for (; data.size() >= NET_HIT_BYTES; data = data.subspan(NET_HIT_BYTES)) {
    const auto part = static_cast<NetPart>(data[0]);
    if (part != NetPart::Module) {
      BreakOuterPart(part, shooter);
    } else if (data[1] < ModuleCount()) {
      const float amount = static_cast<float>(data[3] | data[4] << 8) / NET_AMOUNT_SCALE;
      ApplyModuleDamage(data[1], amount, shooter, true, data[2] & HIT_FIRE, data[2] & HIT_DETONATE);
    }
  }
}

int TankDamageModel::NetModuleDamage(int index) const {
  if (index < 0 || index >= ModuleCount()) return 0;
  if (moduleHealth[index] <= 0) return DESTROYED;
  const float lost = 1 - moduleHealth[index] / ModuleMaxHealth(Module(index).kind);
  // A module with any health left is sent as 254 at most, so that a peer does not take it for
  // destroyed: 99.9 % lost would be 254.7 and is floored.
  return std::clamp(FloorToInt(lost * DESTROYED), 0, DESTROYED - 1);
}

int TankDamageModel::NetFlags() const {
  int flags = onFire ? NET_FIRE : 0;
  for (const auto& [bit, flag] : NET_FLAGS) flags |= this->*flag ? bit : 0;
  return flags;
}

void TankDamageModel::MergeNetModule(int index, int damage) {
  if (index < 0 || index >= ModuleCount()) return;
  const float health = Lerp(ModuleMaxHealth(Module(index).kind), 0, static_cast<float>(damage) / DESTROYED);
  if (moduleHealth[index] > health) ApplyModuleDamage(index, moduleHealth[index] - health, {}, false);
}

void TankDamageModel::MergeNetFlags(int flags) {
  for (const auto& [bit, flag] : NET_FLAGS) this->*flag |= (flags & bit) != 0;
  // Fire is the exception to merging: a clear bit puts it out.
  if (!(flags & NET_FIRE)) return StopFire();
  if (!onFire) LightFire();
}

void TankDamageModel::ClearDamage() {
  for (int i = 0; i < ModuleCount(); ++i) {
    moduleHealth[i] = ModuleMaxHealth(Module(i).kind);
    _modules[i].rackSpent = false;
  }
  for (GunState& gun : _guns) gun.out = false;
  // Resets the flags of this base only. The fire is not among them, which is why ResetNetGhost and
  // ReplayState stop it first.
  static_cast<TankDamageFlags&>(*this) = {};
  _gunnerReplaced = false;
  _gunnerSwapLeft = 0;
}

void TankDamageModel::ResetNetGhost() {
  StopFire();
  _netHits.clear();
  ClearDamage();
}

/// A replay shows its own recorded flames, so none is lit here.
void TankDamageModel::ReplayState(std::span<const std::uint8_t> damage, int flags, int fireModule) {
  StopFire();
  ClearDamage();
  for (int i = 0; i < ModuleCount() && i < std::ssize(damage); ++i) MergeNetModule(i, damage[i]);
  MergeNetFlags(flags & ~NET_FIRE);
  _fireModule = fireModule >= 0 && fireModule < ModuleCount() ? fireModule : -1;
  // Set last, because MergeNetFlags without the fire bit calls StopFire, which would reset it.
  onFire = flags & NET_FIRE;
}

}  // namespace velkor
