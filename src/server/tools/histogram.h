/*
 * Counts durations in fixed buckets and answers a percentile with its bucket's upper edge; nothing
 * here locks, so the load threads fill separate histograms, merged after they end.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace velkor::server {

/// Latencies in microseconds, by powers of two split in 16: enough for a p99 within some 5 %.
class Histogram {
 public:
  void Add(std::int64_t micros) {
    // `__builtin_clzll` is undefined for 0.
    micros = std::max<std::int64_t>(micros, 1);
    const int exponent = 63 - __builtin_clzll(static_cast<unsigned long long>(micros));
    // The four bits below the leading one: 1000 gives exponent 9 and fraction 15, so bucket 159,
    // which reads back as 1.024 ms.
    const int fraction = exponent >= 4 ? static_cast<int>((micros >> (exponent - 4)) & 15) : 0;
    ++_counts[std::min(exponent * 16 + fraction, static_cast<int>(_counts.size()) - 1)];
    ++_total;
  }
  void Merge(const Histogram& other) {
    for (std::size_t i = 0; i < _counts.size(); ++i) _counts[i] += other._counts[i];
    _total += other._total;
  }
  std::int64_t Total() const { return _total; }
  double PercentileMs(double percentile) const {
    const auto wanted = static_cast<std::int64_t>(std::ceil(percentile / 100 * static_cast<double>(_total)));
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < _counts.size(); ++i) {
      seen += _counts[i];
      // With `wanted` at 0 the count check still skips empty buckets, so a histogram without
      // samples falls through to 0.
      if (seen >= wanted && _counts[i]) {
        const int exponent = static_cast<int>(i) / 16;
        const int fraction = static_cast<int>(i) % 16;
        const double upper = exponent >= 4 ? std::ldexp(16 + fraction + 1, exponent - 4) : std::ldexp(2, exponent);
        return upper / 1000;
      }
    }
    return 0;
  }

 private:
  std::array<std::int64_t, 64 * 16> _counts{};
  std::int64_t _total = 0;
};

}  // namespace velkor::server
