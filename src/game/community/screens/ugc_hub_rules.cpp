/*
 * Turns plain values into the hub's texts, sizes and paging state. The texts come from UIStrings,
 * with counts shortened by FormatCount, and the sizes are arithmetic over the header's constants.
 * ListPaging alone keeps state: Begin hands out a number for a fill, and Accept checks it before
 * taking the answer.
 */
#include "game/community/screens/ugc_hub_rules.h"

#include <algorithm>
#include <cmath>

#include "engine/base/text.h"
#include "game/menus/widgets/ui_strings.h"

namespace velkor::community {
namespace {

constexpr std::string_view DOT = "   ·   ";

/// At most one decimal, and none when it would be a zero.
std::string OneDecimal(float value) {
  // A value of 2 formats as "2.0" and is cut to "2"; 12.345 becomes "12.3" and stays.
  std::string text = FormatFixed(value, 1);
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

}  // namespace

// nearbyint follows the current rounding mode, half to even by default: 2.5 gives 2, 3.5 gives 4.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

std::string FormatCount(long long count) {
  if (count < 1000) return std::to_string(count);
  if (count <= 999'999) return OneDecimal(static_cast<float>(count) / 1000.0f) + "k";
  return OneDecimal(static_cast<float>(count) / 1'000'000.0f) + "M";
}

std::string StatusLabel(const UgcItem& item) {
  return UIStrings::Get(item.ModerationStatus.empty() ? "Hub-Public" : "Hub-Hidden");
}

std::string CardCounts(long long likes, long long downloads, std::optional<std::string_view> status) {
  std::string text = status ? std::string(*status) + std::string(DOT) : std::string();
  return text + UIStrings::FormatValues("Hub-Likes", {FormatCount(likes)}) + std::string(DOT) +
         UIStrings::FormatValues("Hub-DownloadsShort", {FormatCount(downloads)});
}

std::string DetailMetaLine(std::string_view authorLabel, long long downloads, std::optional<std::string_view> status) {
  std::string text = UIStrings::FormatValues("Hub-By", {std::string(authorLabel)}) + std::string(DOT) +
                     UIStrings::FormatValues("Hub-Downloads", {FormatCount(downloads)});
  if (status) text += std::string(DOT) + std::string(*status);
  return text;
}

std::string EmptyMissionMessage(HubTab tab, std::string_view searchPhrase) {
  // The search phrase counts for Browse alone; the other two tabs answer before it is looked at.
  switch (tab) {
    case HubTab::Featured: return UIStrings::Get("Hub-NoFeatured");
    case HubTab::MyUploads: return UIStrings::Get("Hub-NoUploads");
    case HubTab::Browse: break;
  }
  if (searchPhrase.empty()) return UIStrings::Get("Hub-NoMissions");
  return UIStrings::FormatValues("Hub-NoResults", {std::string(searchPhrase)});
}

std::string EmptyLiveryMessage(std::string_view searchPhrase, std::string_view countryLabel,
                               std::string_view vehicleName) {
  if (!searchPhrase.empty()) return UIStrings::FormatValues("Hub-NoResults", {std::string(searchPhrase)});
  const std::string country(countryLabel), vehicle(vehicleName);
  if (country.empty()) {
    return vehicle.empty() ? UIStrings::Get("Hub-NoLiveries") : UIStrings::FormatValues("Hub-NoLiveriesFor", {vehicle});
  }
  return vehicle.empty() ? UIStrings::FormatValues("Hub-NoCountryLiveries", {country})
                         : UIStrings::FormatValues("Hub-NoCountryLiveriesFor", {country, vehicle});
}

CardCell CardCellFor(float width, float paddingLeft, float paddingRight, float spacing, int columns) {
  columns = std::max(columns, 1);
  if (width <= 0) width = FALLBACK_GRID_WIDTH;
  const float room = width - paddingLeft - paddingRight - spacing * static_cast<float>(columns - 1);
  // Rounded down so that a full row stays within the width: 1040 units, no padding, spacing 10 and
  // 3 columns leave 1020, so a cell is 340 wide and its thumbnail 191.25, rounded to 191.
  const int cell = static_cast<int>(std::floor(room / static_cast<float>(columns)));
  return {cell, RoundHalfEven(cell * 9.0 / 16.0)};
}

float SortMenuHeight(int entries) {
  // The gaps lie between rows, the padding at both ends: 4 entries give 176 + 6 + 8 = 190.
  return static_cast<float>(SORT_MENU_ROW_HEIGHT * entries + SORT_MENU_SPACING * (entries - 1) + 2 * SORT_MENU_PADDING);
}

float DetailButtonWidth(int count, float boxWidth, bool sidePane) {
  if (!sidePane || count <= 0) return DETAIL_DIALOG_BUTTON_WIDTH;
  // Two buttons in a box 560 wide share 560 - 40 - 16 = 504, so 252 each.
  return (boxWidth - 2 * DETAIL_PAD - DETAIL_BUTTON_GAP * static_cast<float>(count - 1)) / static_cast<float>(count);
}

float DetailButtonCentre(int index, int count, float buttonWidth) {
  const float row = DETAIL_BUTTON_GAP * static_cast<float>(count - 1) + buttonWidth * static_cast<float>(count);
  // Two buttons of 160 make a row of 336, with centres at 80 - 168 = -88 and at 88.
  return buttonWidth / 2 - row / 2 + static_cast<float>(index) * (buttonWidth + DETAIL_BUTTON_GAP);
}

int ListPaging::Begin(bool append) {
  if (!append) {
    nextToken.reset();
    hasMorePages = false;
    pageLoading = false;
  }
  return ++refreshSeq;
}

bool ListPaging::Accept(int seq, const UgcPage* page) {
  if (!IsCurrent(seq)) return false;
  // A stale answer has already returned, so it cannot clear the loading flag of the fill that
  // replaced it.
  pageLoading = false;
  if (page) {
    hasMorePages = page->HasMore();
    nextToken = page->ContinuationToken;
  }
  return true;
}

}  // namespace velkor::community
