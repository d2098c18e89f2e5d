#pragma once

// The records of the account calls: logins, registration, recovery, links and account info. Their JSON members carry
// the fields' names as written here, first letter capitalised.

#include <optional>
#include <string>

#include "engine/base/json.h"
#include "protocol/native_calls.h"

namespace velkor::protocol {

/// The external identity providers. The server accepts each only where its settings enable a verifier for it.
enum class IdentityProvider { Google, Steam, Facebook, OpenId, Apple, Playstation };
std::string_view IdentityProviderName(IdentityProvider provider);
std::optional<IdentityProvider> FindIdentityProvider(std::string_view name);

/// What a login also asks for, so that one round trip brings the player's state.
struct InfoRequest {
  bool getAccountInfo = false;
  bool getPlayerProfile = false;
  bool getStatistics = false;
  bool getTitleData = false;
  bool getUserData = false;
  bool getInventory = false;
  bool getVirtualCurrency = false;
};

/// One login of any kind; the call says which, and which of the identity fields it reads.
struct LoginRequest {
  std::string email;            ///< LoginWithEmailAddress
  std::string username;         ///< LoginWithUsername
  std::string password;         ///< both of those
  std::string deviceId;         ///< LoginWithDevice
  std::string customId;         ///< LoginWithCustomId
  std::string token;            ///< the provider's code, ticket or token for the external logins
  std::string connectionId;     ///< LoginWithOpenId
  std::optional<int> issuerId;  ///< LoginWithPlaystation
  std::string redirectUri;      ///< LoginWithPlaystation
  bool createAccount = true;    ///< device, custom id and external logins: make the account when missing
  InfoRequest info;
};

/// The player's state that a login brings along, each member present only when asked for: "AccountInfo",
/// "PlayerProfile", "Statistics", "TitleData", "UserData", "Inventory", "VirtualCurrency".
using InfoPayload = Json;

struct LoginResult {
  std::string profileId;
  std::string sessionToken;  ///< 256 random bits as text; the server keeps only its hash
  std::string entityId;      ///< the key of the player's cloud files
  bool newlyCreated = false;
  InfoPayload infoPayload;
};

struct RegisterRequest {
  std::string email;
  std::string username;  ///< may be empty
  std::string password;
  std::string displayName;
};

struct RegisterResult {
  std::string profileId;
  std::string sessionToken;
  std::string entityId;
  std::string username;
};

struct RecoveryRequest {
  std::string email;
};

/// A link names the provider by its call and sends its token; an unlink sends nothing.
struct LinkRequest {
  std::string token;
  bool forceLink = false;
};

/// Account info: who the session's player is and how they can log in.
struct AccountInfo {
  std::string profileId;
  std::string username;
  std::string email;
  std::string displayName;
  std::string created;  ///< ISO 8601, UTC
  bool facebookLinked = false;
  bool googleLinked = false;
  bool appleLinked = false;
  bool steamLinked = false;
  bool operatorAccount = false;
};

Json ToJson(const InfoRequest& request);
InfoRequest InfoRequestFromJson(const Json& json);
Json ToJson(const LoginRequest& request);
LoginRequest LoginRequestFromJson(const Json& json);
Json ToJson(const LoginResult& result);
LoginResult LoginResultFromJson(const Json& json);
Json ToJson(const RegisterRequest& request);
RegisterRequest RegisterRequestFromJson(const Json& json);
Json ToJson(const RegisterResult& result);
RegisterResult RegisterResultFromJson(const Json& json);
Json ToJson(const RecoveryRequest& request);
RecoveryRequest RecoveryRequestFromJson(const Json& json);
Json ToJson(const LinkRequest& request);
LinkRequest LinkRequestFromJson(const Json& json);
Json ToJson(const AccountInfo& info);
AccountInfo AccountInfoFromJson(const Json& json);

}  // namespace velkor::protocol
