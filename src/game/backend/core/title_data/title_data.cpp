/*
 * Turns stored title-data texts into entries, singly or as a whole map.
 */
#include "game/backend/core/title_data/title_data.h"

#include "engine/base/log.h"

namespace velkor::backend {

QRVTitleData ReadTitleData(std::string_view stored) { return ReadCustomData<QRVTitleData>(stored); }

TitleDataContainer::TitleDataContainer(const std::map<std::string, std::string>* stored) {
  if (!stored) return;
  for (const auto& [key, text] : *stored) {
    try {
      // Assignment evaluates its right side first, so a throw here leaves no blank entry under the
      // key.
      TitleData[key] = ReadTitleData(text);
    } catch (const std::exception& problem) {
      Log::Error("[TitleDataContainer] {}", problem.what());
    }
  }
}

}  // namespace velkor::backend
