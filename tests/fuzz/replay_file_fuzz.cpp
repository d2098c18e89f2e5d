#include "engine/base/encoding.h"
#include "engine/scene/world.h"
#include "game/core/match_events.h"
#include "game/replay/session/replay_cast.h"

// Any replay is either refused or can be played. The input is its records, a zero byte, and its frames unpacked, so
// that the checksum does not turn every change away.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkor;
  static World world;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = std::min(input.find('\0'), size);
  Recording::Decode(input);
  const auto frames = Recording::Decode("VKRC\x01" + Gzip(input.substr(std::min(split + 1, size))));
  Replay replay{.frames = frames.value_or(Recording{.duration = 20})};
  try {
    replay.data = ReplaySaveData::FromJson(input.substr(0, split));
  } catch (const JsonError&) {
    return 0;
  }
  ReplayStatus::Get().isReplaying = true;
  ReplayCast cast(replay);
  for (const double share : {0.0, 0.9, 0.3}) {
    cast.Seek(share * replay.frames.duration);
    cast.Advance(1);
    world.Step(0.02f);
  }
  return 0;
}
