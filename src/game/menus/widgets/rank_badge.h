#pragma once

#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"

namespace velkor {

class Sprite;
class UiImage;

/// Which of `count` pictures, lowest first, stands for a level. They share the first hundred levels.
int RankIndex(int level, int count);

/// Every hundred levels have a colour.
Color RankColor(int level);

/// A level as a picture on a coloured ground.
class RankBadge final : public Component {
 public:
  Ref<UiImage> image;
  Ref<UiImage> backgroundImage;
  std::vector<Ref<Sprite>> ranksImages;
  bool showsPlayer = false;  ///< it follows the player's own level

  void Describe(Fields& fields);

  /// -1 changes nothing.
  void Show(int level);

 private:
  void Awake() override;
};

}  // namespace velkor
