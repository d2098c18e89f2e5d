#pragma once

// A profile's or a clan's statistics as their records carry them: each statistic's value and place on its board.

#include <map>
#include <string>

#include "game/backend/core/format/function_records.h"

namespace velkor::backend {

struct StatisticValue {
  int Value = 0;
  int Position = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Value, Position); }
};

using StatisticsInfo = std::map<std::string, StatisticValue>;

}  // namespace velkor::backend
