#pragma once

#include <numeric>
#include <vector>

namespace velkor::physics {

/// Groups of bodies, by index, that lean on or hang from one another. A group sleeps, wakes and is cut short as one.
class Islands {
 public:
  struct Island {
    bool rested = true;
    float stepShare = 1;  ///< how much of this step's motion is free of impacts
  };

  void Reset(std::size_t bodyCount) {
    _leaders.resize(bodyCount);
    std::iota(_leaders.begin(), _leaders.end(), 0);
    _islands.assign(bodyCount, {});
  }

  void Join(int a, int b) { _leaders[Leader(a)] = Leader(b); }
  Island& Of(int body) { return _islands[Leader(body)]; }

 private:
  int Leader(int body) {
    while (_leaders[body] != body) body = _leaders[body] = _leaders[_leaders[body]];
    return body;
  }

  std::vector<int> _leaders;
  std::vector<Island> _islands;
};

}  // namespace velkor::physics
