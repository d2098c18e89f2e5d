#pragma once

#include <string>

#include "engine/base/json.h"
#include "game/backend/core/auth/auth_records.h"
#include "game/backend/core/modules/qrv_module.h"

namespace velkor::backend {

/// The player's profile: level, avatar, clan link and linked accounts.
// TODO(backend): the profile module whole (display name, profile data, levels, avatars, online status): it fetches
// the login module in `Init` and subscribes to its login event, and drops the player in `OnLogout`. For now it keeps
// what the login hands it.
class QRVProfileModule final : public QRVModule {
 public:
  QRVProfileModule() = default;

  void ParseLevelData(const Json& levelInfo) { LevelInfo = levelInfo; }
  void ParseAvatarID(const std::string& avatarId) { AvatarID = avatarId; }
  void ParseClanInfo(const std::string& clanId, const Json& clanEntity) {
    ClanID = clanId;
    ClanEntity = clanEntity;
  }
  /// A link or unlink of an external account that succeeded.
  void NotifyAboutChangingLinkedAccount(CredentialType provider, bool linked);

  Json LevelInfo;
  std::string AvatarID;
  std::string ClanID;
  Json ClanEntity;
  AccountLinkedInfo LinkedInfo;
};

}  // namespace velkor::backend
