#pragma once

// Cloud files: named byte blocks of one player's entity, kept as rows so that every server of one database serves
// them. An upload is begun (a pending row with a one-time upload token), its body is PUT to the token's address, and
// finalizing moves it over the file in one transaction; a download address carries a token that expires and is bound
// to the version of the file it was listed with. Tokens are kept as their SHA-256.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/files.h"

namespace velkor::server {

class Transaction;

// NOLINTBEGIN(readability-identifier-naming): named as the profile module names its limits
inline constexpr int MaxFileNameLength = 64;
inline constexpr int MaxFilesPerCall = 10;
inline constexpr int MaxFilesPerEntity = 16;
inline constexpr std::int64_t UploadLifetimeMs = 15 * 60 * 1000;    ///< a begun upload left alone is dropped after
inline constexpr std::int64_t DownloadLifetimeMs = 15 * 60 * 1000;  ///< a download address works for
// NOLINTEND(readability-identifier-naming)

/// Letters, digits, '.', '_' and '-', not starting with '.'.
bool IsCloudFileName(std::string_view name);

/// The entity's files, each with a fresh download address, and the entity's version: the sum of its files' versions,
/// which grows with every finalized upload.
protocol::GetFilesResult ListFiles(Transaction& db, std::string_view entityId);

/// Begins uploads of the names; throws Refused for a name already pending or for too many files.
std::vector<protocol::UploadDetails> BeginUploads(Transaction& db, std::string_view entityId,
                                                  const std::vector<std::string>& names);

/// What a PUT to an upload address found.
enum class PutOutcome { Stored, Used, Unknown };
PutOutcome StoreUploadBody(Transaction& db, std::string_view token, const std::string& body);

/// Moves each pending, uploaded body over its file; throws Refused, changing nothing, when one is not ready.
std::vector<protocol::FileMetadata> FinalizeUploads(Transaction& db, std::string_view entityId,
                                                    const std::vector<std::string>& names);

void AbortUploads(Transaction& db, std::string_view entityId, const std::vector<std::string>& names);

/// Removes every file of the entity, with its uploads and downloads in progress.
void DeleteAllFiles(Transaction& db, std::string_view entityId);

/// The body behind a download token, or nothing for a token that is unknown or expired or a file that has changed.
std::optional<std::string> DownloadBody(Transaction& db, std::string_view token);

/// The address of a token: FILE_PATH_PREFIX and the token.
std::string FileAddress(std::string_view token);

}  // namespace velkor::server
