#include "game/backend/core/profile/qrv_profile_module.h"

namespace velkor::backend {

void QRVProfileModule::NotifyAboutChangingLinkedAccount(CredentialType provider, bool linked) {
  switch (provider) {
    case CredentialType::FACEBOOK: LinkedInfo.FacebookLinked = linked; break;
    case CredentialType::GOOGLE: LinkedInfo.GoogleLinked = linked; break;
    case CredentialType::APPLE: LinkedInfo.AppleLinked = linked; break;
    case CredentialType::STEAM: LinkedInfo.SteamLinked = linked; break;
    default: break;
  }
}

}  // namespace velkor::backend
