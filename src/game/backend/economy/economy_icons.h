#pragma once

// The pictures of catalogue items, of currencies and of the reward calendars, by id.

#include "game/backend/core/assets/icons_data.h"

namespace velkor::backend {

class ItemsIcons final : public IconsData {
 public:
  static constexpr std::string_view RESOURCE_PATH = "ItemsIcons";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }
};

class CurrencyIcons final : public IconsData {
 public:
  static constexpr std::string_view RESOURCE_PATH = "CurrencyIcons";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }
};

/// The pictures of the reward calendars, by calendar id.
class CalendarIcons final : public IconsData {
 public:
  static constexpr std::string_view RESOURCE_PATH = "CalendarIcons";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }
};

}  // namespace velkor::backend
