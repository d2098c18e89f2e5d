#include <malloc.h>

#include "app/display.h"
#include "app/launch.h"
#include "app/match_driver.h"
#include "app/performance_meter.h"
#include "app/scripted_input.h"
#include "app/session.h"
#include "engine/audio/wav_recorder.h"
#include "engine/platform/loudspeaker.h"

namespace velkor {
namespace {

constexpr int BAD_USAGE_STATUS = 2;
constexpr int OWN_PAGES_FROM_BYTES = 32 * 1024;
constexpr int KEPT_FREE_BYTES = 64 * 1024 * 1024;

/// Gives each large block (an image's pixels, a mesh's vertices) its own pages, which go back to the system when it is
/// freed. Left to itself the allocator raises this bound after the first such free, and a map that is read again then
/// lands in a heap that was cut up by the last one, so that memory grows from match to match. The bound is low enough
/// that a unit's parts (a sound, a small mesh), which come and go with each match, stay out of the shared heap too.
/// The free top of the heap is kept up to a bound: the software renderer frees and takes again megabytes of it in
/// every frame, and giving them back each time had a third of a window's frame go on the system's zeroing them anew.
void KeepLargeBlocksApart() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, OWN_PAGES_FROM_BYTES);
  mallopt(M_TRIM_THRESHOLD, KEPT_FREE_BYTES);
#endif
}

/// Everything that stands around the world, in the order in which it acts in a frame.
void AttachAll(Session& session) {
  if (!session.GetOptions().report.empty()) session.Attach<PerformanceMeter>();
  session.Attach<MatchDriver>(session);
  session.Attach<Display>(session);
  if (!session.GetOptions().input.empty()) session.Attach<ScriptedInput>(session);
}

void AddSoundOutputs(const Options& options) {
  if (!options.headless) Audio::AddOutput(OpenLoudspeaker());
  if (!options.sound.empty()) Audio::AddOutput(std::make_shared<WavRecorder>(options.sound));
}

int PrintList(std::string_view kind) {
  const World world;
  for (const std::string& name : ListNames(kind)) fmt::print("{}\n", name);
  return 0;
}

int Main(int argc, char** argv) {
  KeepLargeBlocksApart();
  const std::optional<Options> options = Options::Parse(argc, argv);
  if (!options) return 0;
  if (!options->list.empty()) return PrintList(options->list);

  Session session(*options);
  AttachAll(session);
  AddSoundOutputs(*options);
  Launch(session);
  return session.Run();
}

}  // namespace
}  // namespace velkor

int main(int argc, char** argv) {
  try {
    return velkor::Main(argc, argv);
  } catch (const std::runtime_error& error) {
    fmt::print(stderr, "velkor: {}\n", error.what());
    return velkor::BAD_USAGE_STATUS;
  }
}
