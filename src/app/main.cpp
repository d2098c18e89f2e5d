#include <malloc.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/display.h"
#include "app/launch.h"
#include "app/match_driver.h"
#include "app/online.h"
#include "app/performance_meter.h"
#include "app/scripted_input.h"
#include "app/session.h"
#include "engine/audio/wav_recorder.h"
#include "engine/platform/loudspeaker.h"
#include "engine/voice/voice.h"

namespace velkor {
namespace {

constexpr int BAD_USAGE_STATUS = 2;
constexpr int OWN_PAGES_FROM_BYTES = 128 * 1024;
constexpr int KEPT_FREE_BYTES = 64 * 1024 * 1024;

/// Gives each large block (an image's pixels, a mesh's vertices) its own pages, which go back to the system when it is
/// freed. Left to itself the allocator raises this bound after the first such free, and a map that is read again then
/// lands in a heap that was cut up by the last one, so that memory grows from match to match. A lower bound (32 kB)
/// would keep a unit's parts out of the shared heap too and take 7 MB off the peak of thirty matches, but the software
/// renderer takes and frees blocks of that size in every frame, and its frame rate then halves on page faults.
/// The free top of the heap is kept up to a bound for the same renderer: giving back the megabytes it frees and takes
/// again in every frame had a third of a window's frame go on the system's zeroing them anew.
void KeepLargeBlocksApart() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, OWN_PAGES_FROM_BYTES);
  mallopt(M_TRIM_THRESHOLD, KEPT_FREE_BYTES);
#endif
}

/// Starts the program again with the allocator asked to lay its heap on the system's large (2 MB) pages, where the
/// system gives those only to memory that asks for them. A battle of 200 units reads its objects from all over a heap
/// of a hundred megabytes in every frame, and the processor's table of small pages covers a few megabytes of it; on
/// large pages its frames took a tenth to a fifth less. The allocator reads the request only as the program
/// starts, from its environment. Anyone who sets `GLIBC_TUNABLES` themselves is left alone, and so is a run under
/// valgrind, which would run the new program outside itself, and one started by naming the system's loader
/// (`ld-linux-x86-64.so.2 velkor ...`): the system then runs the loader, which has no loader of its own, and started
/// again it would take the program's first switch for the program. So is a run with raised rights, for which the
/// loader may drop the variable, so that the program would start itself again and again.
void StartOnLargePages(char** argv) {
#ifdef __GLIBC__
  if (std::getenv("GLIBC_TUNABLES") || getauxval(AT_BASE) == 0 || getauxval(AT_SECURE)) return;
  const char* preloaded = std::getenv("LD_PRELOAD");
  if (preloaded && std::string_view(preloaded).find("vgpreload") != std::string_view::npos) return;
  std::string mode;
  std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
  if (mode.find("[madvise]") == std::string::npos) return;
  setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
  execv("/proc/self/exe", argv);
  unsetenv("GLIBC_TUNABLES");  // the program could not start again, so it runs on as it is
#else
  (void)argv;
#endif
}

/// Everything that stands around the world, in the order in which it acts in a frame.
void AttachAll(Session& session) {
  if (!session.GetOptions().report.empty()) session.Attach<PerformanceMeter>();
  session.Attach<MatchDriver>(session);
  session.Attach<Online>(session.GetOptions());
  session.Attach<Display>(session);
  if (!session.GetOptions().input.empty()) session.Attach<ScriptedInput>(session);
}

void AddSoundOutputs(const Options& options) {
  if (!options.headless) Audio::AddOutput(OpenLoudspeaker());
  if (!options.sound.empty()) Audio::AddOutput(std::make_shared<WavRecorder>(options.sound));
  if (!options.mic.empty()) VoiceChat::UseRecordingAsMicrophone(options.mic);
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
  velkor::StartOnLargePages(argv);
  try {
    return velkor::Main(argc, argv);
  } catch (const std::runtime_error& error) {
    fmt::print(stderr, "velkor: {}\n", error.what());
    return velkor::BAD_USAGE_STATUS;
  }
}
