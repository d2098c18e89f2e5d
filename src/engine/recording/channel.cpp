/*
 * Stores timed rows of numbers as whole steps of 1/resolution and blends between them on reading.
 * Times and steps lie in two parallel lists, with `Width()` steps for each time. Lookups use a
 * binary search, so rows have to be appended in order of time.
 */
#include "engine/recording/channel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace velkor {
namespace {

// At a resolution of 100, 1.234 becomes 123 and reads back as 1.23. NaN is stored as 0, and values
// out of range stop at the limits.
std::int32_t ToSteps(double value, int resolution) {
  constexpr double MOST = std::numeric_limits<std::int32_t>::max();
  return std::isnan(value) ? 0 : static_cast<std::int32_t>(std::lrint(std::clamp(value * resolution, -MOST, MOST)));
}

}  // namespace

bool WithinAStep(const Sample& sample, std::span<const int> resolutions, std::span<const std::int32_t> row) {
  for (std::size_t column = 0; column < row.size(); ++column) {
    if (std::abs(sample[column] * resolutions[column] - row[column]) >= 1) return false;
  }
  return true;
}

Channel::Channel(std::span<const int> resolutions) : _width(static_cast<int>(resolutions.size())) {
  if (resolutions.size() > _resolutions.size()) throw std::length_error("a channel has more columns than a sample");
  std::ranges::copy(resolutions, _resolutions.begin());
}

void Channel::Append(double time, const Sample& sample) {
  _times.push_back(time);
  for (int column = 0; column < Width(); ++column) _steps.push_back(ToSteps(sample[column], _resolutions[column]));
}

void Channel::HoldUntil(double time) {
  // Repeats the last row at `time`, so a later change blends from there and not across the whole
  // pause.
  if (!_times.empty() && _times.back() < time) Append(time, Row(Size() - 1));
}

bool Channel::Matches(const Sample& sample) const {
  return !_times.empty() && WithinAStep(sample, Resolutions(), LastRow());
}

void Channel::DropBefore(double time) {
  // The last row at or before `time` stays, because `At` still needs it to blend from. With rows
  // at 1, 2 and 3, dropping before 2.5 removes only the first.
  const int count = std::max(CountUpTo(time) - 1, 0);
  _times.erase(_times.begin(), _times.begin() + count);
  _steps.erase(_steps.begin(), _steps.begin() + count * Width());
}

void Channel::Shift(double seconds) {
  for (double& time : _times) time += seconds;
}

SamplePair Channel::At(double time) const {
  if (_times.empty()) return {};
  const int count = CountUpTo(time);
  // With rows at 1, 2 and 4, time 3 gives the last two and a share of 0.5. Before the first row or
  // after the last, both ends are the same row, and the share is 0 without a division by zero. The
  // final flag is false only before the first row.
  const int from = std::max(count - 1, 0), to = std::min(count, Size() - 1);
  const double share = from == to ? 0 : (time - _times[from]) / (_times[to] - _times[from]);
  return {Row(from), Row(to), share, count > 0};
}

Sample Channel::Row(int index) const {
  Sample sample{};
  for (int column = 0; column < Width(); ++column) {
    sample[column] = static_cast<double>(_steps[index * Width() + column]) / _resolutions[column];
  }
  return sample;
}

int Channel::CountUpTo(double time) const {
  return static_cast<int>(std::ranges::upper_bound(_times, time) - _times.begin());
}

}  // namespace velkor
