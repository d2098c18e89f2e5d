#pragma once

// Moments in backend records: ISO 8601 text in universal time on the wire, to the millisecond.

#include <string>
#include <string_view>

#include "game/backend/core/format/json_plugin.h"
#include "game/backend/core/utils/date_utils.h"

namespace velkor::backend {

/// "2026-12-30T17:48:23.000Z".
std::string ToIsoText(DateTime moment);
/// An ISO 8601 date, or date and time; without a zone it is universal time. Throws `JsonError` for anything else.
DateTime FromIsoText(std::string_view text);

template <>
struct RecordTraits<DateTime> {
  static Json Write(DateTime moment) { return Json(ToIsoText(moment)); }
  static void Read(DateTime& moment, const Json& json) { moment = FromIsoText(json.AsString()); }
};

}  // namespace velkor::backend
