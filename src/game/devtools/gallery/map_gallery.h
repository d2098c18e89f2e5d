#pragma once

#include <string>

#include "engine/scene/component.h"

namespace velkor {

/// Loads a map and flies its object, a camera, from a soldier's eye at the player's start up to where aircraft cruise.
class MapGallery final : public Component {
 public:
  std::string map = "Bakhmut";
  float seconds = 30;
  float eyeHeight = 1.8f;  ///< m
  float topHeight = 6000;  ///< m

  void Describe(Fields& fields);

 private:
  void Start() override;
  void Update() override;

  Pose _start;
  float _elapsed = 0;
};

}  // namespace velkor
