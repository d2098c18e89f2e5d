#pragma once

// What every handler of the server reaches: its settings, its storage and its content. One per process, made at start
// and kept until the end.

#include <filesystem>
#include <string>

#include "engine/base/json.h"

namespace velkor::server {

class Store;
class ServerContent;
class WorkPool;

struct ServerSettings {
  std::filesystem::path dataFolder;
  std::string publicAddress;  ///< HOST:PORT the clients reach this server at, for the addresses it hands out
  /// The data folder's "server.json", or an empty object: its "Accounts" (sessions, lockouts, operator accounts and
  /// the identity providers' stand-ins it enables, "IdentityProviders": {"Google": true, ...}), "MaxConnections",
  /// "IdleSeconds" and the like. Never logged.
  Json file = Json::Object();

  std::filesystem::path OutboxFolder() const { return dataFolder / "outbox"; }
  /// Where the links the server hands out begin: "PublicUrl" of the settings (https://... behind a TLS proxy), else
  /// http:// and the public address. No slash at the end.
  std::string PublicUrl() const {
    auto url = file["PublicUrl"].StringOr();
    while (url.ends_with('/')) url.pop_back();
    if (url.starts_with("https://") || url.starts_with("http://")) return url;
    return "http://" + publicAddress;
  }
};

struct ServerContext {
  const ServerSettings& settings;
  Store& store;
  const ServerContent& content;
  WorkPool& slowWork;  ///< for work that would hold an event loop, a password's hash above all
};

}  // namespace velkor::server
