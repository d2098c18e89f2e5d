#pragma once

#include <map>
#include <string>

#include "engine/scene/component.h"

namespace velkor {

/// On a prop for the right hand: how a figure holds it in both.
class Grip final : public Component {
 public:
  /// Where the right hand is, from the point between the shoulders.
  struct Hold {
    Vec3 position;
    Quat rotation;

    void Describe(Fields& fields);
  };

  Hold carry;
  std::map<std::string, Hold> sights;  ///< by id; these turn with the aim
  Vec3 support;                        ///< of the left hand, from the right one
  Vec3 magazine;                       ///< where the left hand goes to reload

  void Describe(Fields& fields);
};

}  // namespace velkor
