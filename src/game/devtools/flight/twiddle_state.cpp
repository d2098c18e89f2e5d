/*
 * Climbs towards a higher score by changing one gain at a time, with `twiddleStep` carrying the
 * search from one call to the next.
 */
#include "game/devtools/flight/twiddle_state.h"

namespace velkor {

bool TwiddleState::KeepIfBest(float score) {
  if (score <= bestScore) return false;
  bestScore = score;
  bestParameters = parameters;
  return true;
}

void TwiddleState::Update(float score, float growth, float reduction) {
  float& value = parameters[currentParam];
  float& delta = deltas[currentParam];
  if (KeepIfBest(score)) {
    delta *= growth;
  } else if (twiddleStep == Trying::AsItIs) {
    value += delta;
    twiddleStep = Trying::Higher;
    return;
  } else if (twiddleStep == Trying::Higher) {
    // Two steps, because the value still stands one step up: with a delta of 0.1, 1.1 becomes 0.9.
    value -= 2 * delta;
    twiddleStep = Trying::Lower;
    return;
  } else {
    value += delta;
    delta *= reduction;
  }
  currentParam = 1 - currentParam;
  twiddleStep = Trying::AsItIs;
}

}  // namespace velkor
