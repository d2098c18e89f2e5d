#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class MuseumFreeCamera;

/// What the developers' flight scenes and probes share: the follow camera, the overlay, and the end of a run, which
/// quits with the verdict when the program asks for it. A scene's aircraft are children of its object, and go with it.
class FlightScene : public Component {
 public:
  Ref<MuseumFreeCamera> freeCamera;

  void Describe(Fields& fields);

  std::string vehicle;  ///< the id of a unit to fly in place of the scene's own
  bool quitWhenDone = false;

  bool IsDone() const { return _done; }

 protected:
  /// The template of `vehicle`, if there is one.
  Ref<SceneObject> ChosenOr(Ref<SceneObject> usual) const;

  /// There is no more to measure.
  void Finish(bool passed = true);

 private:
  virtual void DrawOverlay() = 0;

  void Awake() final;

  bool _done = false;
};

/// The templates of all the aeroplanes that have wheels.
std::vector<Ref<SceneObject>> CatalogueJets();

/// The local date and time, in a `strftime` format.
std::string LocalTimeText(const char* format);

}  // namespace velkor
