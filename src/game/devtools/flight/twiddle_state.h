#pragma once

#include <array>
#include <limits>

namespace velkor {

/// The search for one axis's P and D gain. Each in turn is tried a step higher and then a step lower; its step grows
/// when that helps and shrinks when neither does.
struct TwiddleState {
  std::array<float, 2> parameters{};  ///< to be tried next
  std::array<float, 2> bestParameters{};
  std::array<float, 2> deltas{};
  float bestScore = std::numeric_limits<float>::lowest();
  int currentParam = 0;
  enum class Trying { AsItIs, Higher, Lower } twiddleStep = Trying::AsItIs;

  static TwiddleState From(float p, float d) { return {{p, d}, {p, d}, {0.1f * p, 0.1f * d}}; }

  /// True if `parameters` with this score are the best so far.
  bool KeepIfBest(float score);

  /// Takes the score of `parameters`, and chooses the next ones.
  void Update(float score, float growth, float reduction);
};

}  // namespace velkor
