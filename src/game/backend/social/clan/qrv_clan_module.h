#pragma once

#include <string>

#include "engine/base/json.h"
#include "game/backend/core/modules/qrv_module.h"

namespace velkor::backend {

/// Clans: the player's own, its members and roles.
// TODO(clan): the clan module whole, with `ClanEntity` in place of its JSON. For now it keeps what the login hands
// it.
class QRVClanModule final : public QRVModule {
 public:
  QRVClanModule() = default;

  void ParseClanInfo(const std::string& clanId, const std::string& roleId, const Json& clanEntity) {
    ClanID = clanId;
    ClanRoleID = roleId;
    ClanEntity = clanEntity;
  }

  std::string ClanID;
  std::string ClanRoleID;
  Json ClanEntity;
};

}  // namespace velkor::backend
