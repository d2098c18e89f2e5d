#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// The player's ears. The one enabled last hears; without any, the world is heard from its origin.
class AudioListener final : public Component {
 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnReparented() override;
};

}  // namespace velkor
