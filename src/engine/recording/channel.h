#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

namespace velkor {

/// The numbers that one recorder notes at one moment. Columns that it does not use are zero.
using Sample = std::array<double, 8>;

/// The two samples on either side of a time.
struct SamplePair {
  Sample from{};
  Sample to{};
  double share = 0;    ///< of the way from one to the other, 0..1
  bool begun = false;  ///< if not, the time lies before the first sample, and both are that one

  double Blended(int column) const { return from[column] + (to[column] - from[column]) * share; }
};

/// No column of `sample` is as much as a step from `row`, a row of steps at those resolutions.
bool WithinAStep(const Sample& sample, std::span<const int> resolutions, std::span<const std::int32_t> row);

/// The samples of one recorder in order of time. They are kept as whole numbers of steps, so a place is as exact far
/// from the origin as near it, and they pack well.
class Channel {
 public:
  /// How many steps make one unit, for each column.
  explicit Channel(std::span<const int> resolutions);

  int Width() const { return _width; }
  int Resolution(int column) const { return _resolutions[column]; }
  std::span<const int> Resolutions() const { return std::span(_resolutions).first(_width); }
  int Size() const { return static_cast<int>(_times.size()); }
  std::size_t Bytes() const { return _times.capacity() * sizeof(double) + _steps.capacity() * sizeof(std::int32_t); }

  void Append(double time, const Sample& sample);

  /// Makes the last sample hold until that time. Nothing happens if there is none, or none so early.
  void HoldUntil(double time);

  /// No column is as much as a step from the last sample.
  bool Matches(const Sample& sample) const;

  /// The last sample in steps; empty while there is none.
  std::span<const std::int32_t> LastRow() const {
    return _times.empty() ? std::span<const std::int32_t>() : std::span(_steps).last(_width);
  }

  /// Keeps what is needed to answer for `time` and after.
  void DropBefore(double time);
  void Shift(double seconds);

  SamplePair At(double time) const;

 private:
  friend class ChannelCodec;

  Sample Row(int index) const;
  int CountUpTo(double time) const;

  int _width = 0;
  std::array<int, std::tuple_size_v<Sample>> _resolutions{};
  std::vector<double> _times;
  std::vector<std::int32_t> _steps;  ///< row after row
};

}  // namespace velkor
