#pragma once

// The missions a fresh server's hub offers before any player has uploaded one: content/server/hub/missions.json and
// the scripts and pictures beside it, stored once, into a hub that holds nothing yet.

#include <filesystem>

namespace velkor::server {

class Store;

namespace hub {

/// The seed's uploader: no account signs in as it, so no player owns, replaces or deletes a seeded mission.
inline constexpr std::string_view SEED_PROFILE = "velkor-hub-seed";

/// Stores the seed of `folder` when the hub has no item yet; gives how many items it stored. A folder without a
/// seed stores nothing; a seed that cannot be read is an error that names the file.
int SeedFreshHub(Store& store, const std::filesystem::path& folder);

}  // namespace hub
}  // namespace velkor::server
