#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/task.h"

namespace velkor {

class EleminateAllStaticTargetsStage;

/// A free-roam match, on foot, on a stage whose targets stand still: it sets the targets out in a row ahead of the
/// player, on the ground of whichever map is loaded, and tells how many are left until the stage decides. With
/// `demolishEvery` set it also knocks one down at a time, so that a run shows the whole match without a gunner, and
/// with `quitWhenDecided` the program ends with the outcome: 0 for a win.
class StaticTargetRange final : public Component {
 public:
  std::string map = "Bakhmut";
  float distance = 250;     ///< metres from the player to the row
  float spacing = 30;       ///< metres between two targets
  float demolishEvery = 0;  ///< seconds; 0 leaves them to the player
  bool quitWhenDecided = false;

  void Describe(Fields& fields);

 private:
  void Start() override;
  Task<> Run();
  void SetOut(EleminateAllStaticTargetsStage& range) const;
};

}  // namespace velkor
