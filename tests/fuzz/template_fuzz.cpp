#include <unistd.h>

#include <fstream>

#include "engine/scene/asset.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace {

struct ContentFolder {
  ContentFolder() { std::filesystem::create_directories(path); }
  ~ContentFolder() { std::filesystem::remove_all(path); }

  std::filesystem::path path = std::filesystem::temp_directory_path() / fmt::format("velkor-fuzz-{}", getpid());
};

}  // namespace

// Any template either is refused with an error in the log, or can be copied into the world.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkor;
  static const ContentFolder folder;
  std::ofstream(folder.path / "input.template.json") << std::string_view(reinterpret_cast<const char*>(data), size);

  const World world;
  Assets::AddRoot(folder.path);
  if (const auto loaded = Assets::LoadTemplate("input")) InstantiateInactive(loaded);
  return 0;
}
