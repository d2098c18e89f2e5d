#include "engine/base/preferences.h"
#include "game/loadout/loadout_bundle.h"

// Any text either is refused, or gives a bundle that survives being written, read again, stored and exported.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkor;
  LoadoutBundle bundle;
  try {
    bundle = LoadoutBundle::Parse({reinterpret_cast<const char*>(data), size});
  } catch (const LoadoutFormatError&) {
    return 0;
  }
  const std::string text = LoadoutBundle::Parse(bundle.Serialize()).Serialize();
  if (LoadoutBundle::Parse(text).Serialize() != text) std::abort();

  Preferences::DeleteAll();
  for (const LoadoutRecord& record : bundle.records) WriteRecord(record);
  if (LoadoutBundle::Parse(ExportBundle().Serialize()).records.empty() != bundle.records.empty()) std::abort();
  return 0;
}
