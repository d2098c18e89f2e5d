// The file is "VKRC", a version byte and a gzip stream, which carries the checksum. In the stream are the duration and
// the channels, each column by column. A column is stored as the change of its change, which is next to nothing for
// whatever moves smoothly.

#include "engine/recording/recording.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/byte_stream.h"
#include "engine/base/encoding.h"

namespace velkor {
namespace {

constexpr std::string_view HEADER = "VKRC\x01";
constexpr std::size_t MAX_UNPACKED_BYTES = 128 << 20;
// A tick is 10 microseconds, so the 0.1 ms that RecordOperation leaves before a resumed sample is
// still 10 ticks in a file.
constexpr double TICKS_PER_SECOND = 1e5;
constexpr double MAX_DURATION = 24 * 3600;

std::int64_t ToTicks(double seconds) { return std::llrint(seconds * TICKS_PER_SECOND); }
double ToSeconds(std::int64_t ticks) { return static_cast<double>(ticks) / TICKS_PER_SECOND; }

/// Expects a column to go on as it went. It wraps round, so that no file can make it overflow.
class Predictor {
 public:
  // The values 100, 103, 106, 110 give the misses 100, -97, 0, 1: after two values the slope is
  // known, and a steady column costs only zeros. Calling Value here takes the writer through the
  // same states as the reader.
  std::int64_t Miss(std::int64_t value) {
    const auto miss = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) - _last - _slope);
    Value(miss);
    return miss;
  }

  std::int64_t Value(std::int64_t miss) {
    _slope += static_cast<std::uint64_t>(miss);
    return static_cast<std::int64_t>(_last += _slope);
  }

 private:
  // Unsigned, since their overflow is defined to wrap where that of signed numbers is not.
  std::uint64_t _last = 0;
  std::uint64_t _slope = 0;
};

}  // namespace

// Write and Read must agree on every field and its order: width, resolutions, number of rows,
// times, then the steps column by column. If the layout changes, the version in HEADER has to
// change with it.
class ChannelCodec {
 public:
  static void Write(ByteWriter& out, const Channel& channel) {
    out.Varint(channel.Width());
    for (int column = 0; column < channel.Width(); ++column) out.Varint(channel.Resolution(column));
    out.Varint(channel.Size());
    Predictor clock;
    for (const double time : channel._times) out.SignedVarint(clock.Miss(ToTicks(time)));
    for (int column = 0; column < channel.Width(); ++column) {
      // Each column starts afresh, as its values have nothing to do with the end of the one
      // before.
      Predictor values;
      for (int row = 0; row < channel.Size(); ++row) {
        out.SignedVarint(values.Miss(channel._steps[row * channel.Width() + column]));
      }
    }
  }

  static Channel Read(ByteReader& in) {
    std::vector<int> resolutions(in.Varint(Sample().size()));
    for (int& resolution : resolutions) resolution = static_cast<int>(in.Varint(std::numeric_limits<int>::max()));
    if (std::ranges::count(resolutions, 0) > 0) throw ByteError("a column has no resolution");

    Channel channel(resolutions);
    // A row takes at least one byte for its time and one for each column. With 800 bytes left and
    // 7 columns there can be 100 rows at most, so a damaged count cannot ask for a huge allocation
    // below.
    const std::size_t width = resolutions.size(), rows = in.Varint(in.Left() / (width + 1));
    channel._times.resize(rows);
    channel._steps.resize(rows * width);
    Predictor clock;
    for (double& time : channel._times) time = ToSeconds(clock.Value(in.SignedVarint()));
    // A channel keeps its samples in order of time. Equal times pass, as rounding to ticks can
    // make two the same.
    if (!std::ranges::is_sorted(channel._times)) throw ByteError("time runs backwards");
    for (std::size_t column = 0; column < width; ++column) {
      Predictor values;
      for (std::size_t row = 0; row < rows; ++row) {
        channel._steps[row * width + column] = static_cast<std::int32_t>(values.Value(in.SignedVarint()));
      }
    }
    return channel;
  }
};

std::size_t Recording::Bytes() const {
  std::size_t bytes = 0;
  for (const auto& [id, channel] : channels) bytes += sizeof(channel) + channel.Bytes();
  return bytes;
}

std::string Recording::Encode() const {
  ByteWriter out;
  out.Varint(ToTicks(duration));
  // No number of channels is written: they run to the end of the stream, and Decode reads until
  // nothing is left.
  for (const auto& [id, channel] : channels) {
    out.Varint(id);
    ChannelCodec::Write(out, channel);
  }
  return std::string(HEADER) + Gzip(out.bytes);
}

std::optional<Recording> Recording::Decode(std::string_view bytes) {
  const auto body = bytes.starts_with(HEADER) ? Gunzip(bytes.substr(HEADER.size()), MAX_UNPACKED_BYTES) : std::nullopt;
  if (!body) return {};
  try {
    ByteReader in(*body);
    Recording recording{.duration = ToSeconds(static_cast<std::int64_t>(in.Varint(ToTicks(MAX_DURATION))))};
    while (in.Left() > 0) {
      const auto id = static_cast<RecordId>(in.Varint(std::numeric_limits<RecordId>::max()));
      // If an identity occurs twice, the first channel stays, but the second is still read to
      // reach what follows.
      recording.channels.emplace(id, ChannelCodec::Read(in));
    }
    return recording;
  } catch (const ByteError&) {
    // What was read so far is dropped, so a caller gets a whole recording or none.
    return {};
  }
}

}  // namespace velkor
