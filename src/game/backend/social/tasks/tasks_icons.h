#pragma once

#include "game/backend/core/assets/icons_data.h"

namespace velkor::backend {

/// The pictures of tasks, each by its pool's id followed directly by its own: "dailyt1".
class TasksIcons final : public IconsData {
 public:
  static constexpr std::string_view RESOURCE_PATH = "TasksIcons";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }
};

}  // namespace velkor::backend
