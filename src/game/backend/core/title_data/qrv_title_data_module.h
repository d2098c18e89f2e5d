#pragma once

#include <map>
#include <string>

#include "game/backend/core/modules/qrv_module.h"

namespace velkor::backend {

/// The title data: texts by key that the server holds for every player.
// TODO(backend): the title-data module whole (its calls by key and its cache, emptied in `OnLogout`). For now it keeps
// what the login hands it.
class QRVTitleDataModule final : public QRVModule {
 public:
  QRVTitleDataModule() = default;

  void ParseData(std::map<std::string, std::string> data) { Data = std::move(data); }

  std::map<std::string, std::string> Data;
};

}  // namespace velkor::backend
