#pragma once

// What the hub screen works out without touching a control: its palette, the sort tables, the texts of counts,
// statuses and empty lists in the player's language, the card grid and the detail's buttons, and the paging of the
// Browse list. Kept apart so that each rule can be tested on plain values.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "game/community/ugc_item.h"

namespace velkor::community {

// NOLINTBEGIN(readability-identifier-naming): the palette and sizes go by the names the screen's design gives them
inline constexpr Color ACTIVE_BG{1, 1, 1, 1};
inline constexpr Color ACTIVE_TEXT{0.08f, 0.08f, 0.08f, 1};
inline constexpr Color INACTIVE_CHIP_BG{0.18f, 0.18f, 0.18f, 1};
inline constexpr Color BUTTON_BG{0.22f, 0.22f, 0.22f, 1};
inline constexpr Color DIM_TEXT{0.55f, 0.55f, 0.55f, 1};
inline constexpr Color META_TEXT{0.62f, 0.62f, 0.62f, 1};
inline constexpr Color SUBTLE_ICON{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color THUMB_PLACEHOLDER{0.2f, 0.22f, 0.26f, 1};
inline constexpr Color SELECTED_CARD_BG{0.3f, 0.6f, 1, 1};
inline constexpr Color SORT_MENU_BG{0.16f, 0.16f, 0.16f, 1};

inline constexpr int PAGE_SIZE = 30;  ///< items asked for a search page
inline constexpr int MISSION_COLUMNS = 3;
inline constexpr int LIVERY_COLUMNS = 3;
inline constexpr float FALLBACK_GRID_WIDTH = 1040;  ///< of a card grid not laid out yet
inline constexpr float CARD_TEXT_HEIGHT = 108;      ///< below a card's thumbnail
inline constexpr int SORT_MENU_WIDTH = 260;
inline constexpr int SORT_MENU_ROW_HEIGHT = 44;
inline constexpr int SORT_MENU_PADDING = 4;
inline constexpr int SORT_MENU_SPACING = 2;

inline constexpr float DETAIL_PAD = 20;
inline constexpr float DETAIL_BUTTON_HEIGHT = 54;
inline constexpr float DETAIL_BUTTON_GAP = 16;
inline constexpr float DETAIL_DIALOG_BUTTON_WIDTH = 160;
// NOLINTEND(readability-identifier-naming)

struct SortEntry {
  std::string_view labelKey;
  UgcSort sort;
};

/// Missions sort by newest first unless the player picks another, liveries by popularity.
inline constexpr std::array<SortEntry, 4> MISSION_SORTS{{{"Hub-Newest", UgcSort::Newest},
                                                         {"Hub-Popular", UgcSort::Popular},
                                                         {"Hub-MostDownloaded", UgcSort::MostDownloaded},
                                                         {"Hub-MostLiked", UgcSort::MostLiked}}};
inline constexpr std::array<SortEntry, 5> LIVERY_SORTS{{{"Hub-Popular", UgcSort::Popular},
                                                        {"Hub-Hot", UgcSort::Hot},
                                                        {"Hub-Newest", UgcSort::Newest},
                                                        {"Hub-MostDownloaded", UgcSort::MostDownloaded},
                                                        {"Hub-MostLiked", UgcSort::MostLiked}}};

/// Half to even, as the screen's sizes round.
int RoundHalfEven(double value);

/// "999", "1k", "1.5k", "1M": thousands and millions with at most one decimal.
std::string FormatCount(long long count);

/// "Public" for an item that moderation left alone, else "Hidden", in the player's language.
std::string StatusLabel(const UgcItem& item);

/// "Like 3   ·   12 dl", after the status and the same dot when one is given.
std::string CardCounts(long long likes, long long downloads, std::optional<std::string_view> status = {});

/// The detail's meta line: author and downloads, and the status when one is given.
std::string DetailMetaLine(std::string_view authorLabel, long long downloads,
                           std::optional<std::string_view> status = {});

/// What an empty Browse, Featured or own-uploads list of missions says.
enum class HubTab { Featured = 0, Browse = 1, MyUploads = 2 };
std::string EmptyMissionMessage(HubTab tab, std::string_view searchPhrase);

/// What an empty list of liveries says: the search first, then the vehicle, with the country's label in its noun.
std::string EmptyLiveryMessage(std::string_view searchPhrase, std::string_view countryLabel,
                               std::string_view vehicleName);

/// The cells of a card grid of `columns` in `width` units: whole units wide, with a 16:9 thumbnail.
struct CardCell {
  int width = 0;
  int thumbHeight = 0;
};
CardCell CardCellFor(float width, float paddingLeft, float paddingRight, float spacing, int columns);

/// The sort menu's box height for `entries` rows.
float SortMenuHeight(int entries);

/// The width of each of `count` buttons in a row of the detail: fixed in the floating dialog, shared in a pane.
float DetailButtonWidth(int count, float boxWidth, bool sidePane);
/// The horizontal centre of button `index` of `count` of that width, in a row centred on the box.
float DetailButtonCentre(int index, int count, float buttonWidth);

/// The paging of a list that fills page by page. A fill takes a number; only the fill whose number is still the last
/// one taken may change the paging, so a slow earlier answer cannot replace the state of a later one.
struct ListPaging {
  int refreshSeq = 0;
  std::optional<std::string> nextToken;
  bool hasMorePages = false;
  bool pageLoading = false;

  /// A new fill; a restart of the list (no append) forgets where the old list was.
  int Begin(bool append);
  bool IsCurrent(int seq) const { return seq == refreshSeq; }
  /// Takes a page that `seq` asked for, if that fill is still current. An error keeps the paging where it was.
  bool Accept(int seq, const UgcPage* page);
};

}  // namespace velkor::community
