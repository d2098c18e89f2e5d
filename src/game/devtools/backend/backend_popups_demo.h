#pragma once

#include <string>

#include "engine/scene/component.h"

namespace velkor {

/// Opens one of the backend's standard popups over the scene, as a player would meet it: "error" (a call that found
/// no server), "reward" (a present of gold and diamonds), "question", "loading", "user-info" (another player) or
/// "edit-text" (a clan's name to edit).
class BackendPopupsDemo final : public Component {
 public:
  std::string popup = "error";

  void Describe(Fields& fields);

 private:
  void Start() override;
};

}  // namespace velkor
