#include "engine/base/files.h"
#include "engine/base/preferences.h"
#include "engine/scene/world.h"
#include "game/replay/files/replay_bundle.h"
#include "game/replay/files/replay_files.h"

// No bundle writes outside the folder of replays, and what it leaves there can be listed and exported.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkor;
  static World world;
  const TemporaryFolder folder;
  Files::SetDataFolder(folder.Path());
  Preferences::DeleteAll();
  try {
    ReplayBundle::MergeReplayBundle({reinterpret_cast<const char*>(data), size});
  } catch (const std::runtime_error&) {  // a name that is too long for a file
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    if (entry.path().extension() == ".replay") std::abort();
  }
  for (const std::string& name : ReplayFiles::ListSavedReplays()) ReplayFiles::ReadSaveInfo(name);
  ReplayBundle::ExportReplayBundle();
  return 0;
}
