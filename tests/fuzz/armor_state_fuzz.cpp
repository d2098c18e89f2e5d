/*
 * Feeds arbitrary bytes to a tank's network and replay entry points, checking module health
 * before, between and after. The world and template are shared by all inputs; each input gets its
 * own tank.
 */
#include "engine/scene/asset.h"
#include "engine/scene/world.h"
#include "game/damage/tank_damage_model.h"

// Whatever a peer or a replay says about a tank's damage, its modules stay within their health.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkor;
  if (size < 3) return 0;
  static World world;
  static const auto tankTemplate = Assets::LoadTemplate("units/ground/t-72/t-72");
  const auto tank = Instantiate(tankTemplate)->GetComponent<TankDamageModel>();
  // The index may be negative, and the flags are low byte first: 0x34, 0x12 gives 0x1234.
  const int index = static_cast<std::int8_t>(data[0]), flags = data[1] | data[2] << 8;
  const std::span bytes(data + 3, size - 3);

  const auto settle = [&] {
    world.Step(0.02f);
    for (int i = 0; i < tank->ModuleCount(); ++i) {
      // Negating the range check makes a NaN abort too.
      if (!(tank->moduleHealth[i] >= 0 && tank->moduleHealth[i] <= ModuleMaxHealth(tank->Module(i).kind))) std::abort();
    }
  };
  settle();
  tank->ApplyNetworkHits(bytes, {});
  tank->MergeNetModule(index, static_cast<std::int16_t>(flags));
  tank->MergeNetFlags(flags);
  settle();
  tank->ReplayState(bytes, flags, index);
  settle();
  DestroyImmediate(tank->Node());
  return 0;
}
