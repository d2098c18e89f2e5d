/*
 * Moves a player's file through its rows: BeginUploads adds a pending row, StoreUploadBody fills
 * it, and FinalizeUploads copies it over the stored file and deletes it. Listing and finalizing
 * give out download tokens, which DownloadBody resolves. The functions work in the caller's
 * transaction, and a thrown Refused relies on that transaction being rolled back.
 */
#include "server/files/cloud_files.h"

#include <fmt/format.h>

#include <algorithm>

#include "protocol/wire.h"
#include "server/accounts/account_store.h"
#include "server/accounts/secrets.h"
#include "server/calls/write_reply.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ServiceError;

// The key of cloud_file_uploads allows one pending upload per file, whose content stays NULL until
// the body arrives. Downloads are keyed by token, so one file can have many live addresses.
const RegisterMigration cloudFilesTables{200, "cloud_files", R"(
CREATE TABLE cloud_files (
  entity_id TEXT NOT NULL,
  file_name TEXT NOT NULL,
  content BLOB NOT NULL,
  checksum TEXT NOT NULL,
  size BIGINT NOT NULL,
  modified_ms BIGINT NOT NULL,
  version BIGINT NOT NULL,
  PRIMARY KEY (entity_id, file_name)
);
CREATE TABLE cloud_file_uploads (
  entity_id TEXT NOT NULL,
  file_name TEXT NOT NULL,
  token_hash TEXT NOT NULL UNIQUE,
  expires_ms BIGINT NOT NULL,
  content BLOB,
  checksum TEXT,
  size BIGINT,
  PRIMARY KEY (entity_id, file_name)
);
CREATE TABLE cloud_file_downloads (
  token_hash TEXT PRIMARY KEY,
  entity_id TEXT NOT NULL,
  file_name TEXT NOT NULL,
  checksum TEXT NOT NULL,
  expires_ms BIGINT NOT NULL
);
CREATE INDEX cloud_file_downloads_entity ON cloud_file_downloads (entity_id, expires_ms)
)"};

std::string DownloadAddress(Transaction& db, std::string_view entityId, std::string_view name,
                            std::string_view checksum, std::int64_t now) {
  // Only the hash is stored; the token itself leaves in the returned address and can't be read
  // back from the table. Since a row is inserted, even listing files needs a transaction that can
  // write.
  const auto token = NewToken();
  db.Execute(
      "INSERT INTO cloud_file_downloads (token_hash, entity_id, file_name, checksum, expires_ms) VALUES (?, ?, ?, ?, "
      "?)",
      {Sha256Hex(token), entityId, name, checksum, now + DownloadLifetimeMs});
  return FileAddress(token);
}

// Expiry at exactly `now` counts as expired, matching the `expires_ms > ?` of the lookups. Only
// this entity's rows are cleared, when it lists files or begins uploads.
void DropExpired(Transaction& db, std::string_view entityId, std::int64_t now) {
  db.Execute("DELETE FROM cloud_file_downloads WHERE entity_id = ? AND expires_ms <= ?", {entityId, now});
  db.Execute("DELETE FROM cloud_file_uploads WHERE entity_id = ? AND expires_ms <= ?", {entityId, now});
}

// Reads columns by position: name, checksum, size, modification time. A query whose rows come here
// must select these four first, in this order.
protocol::FileMetadata MetadataOf(Transaction& db, std::string_view entityId, const Row& row, std::int64_t now) {
  return {row.Text(0), row.Text(1), DownloadAddress(db, entityId, row.Text(0), row.Text(1), now),
          static_cast<int>(row.Int(2)), IsoTime(row.Int(3))};
}

// Plain ASCII ranges, so neither the locale nor a byte above 127 admits another character.
bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

}  // namespace

bool IsCloudFileName(std::string_view name) {
  // The empty test comes first because front() needs a character. "save.dat" passes; ".save" and
  // "a/b" do not.
  return !name.empty() && std::ssize(name) <= MaxFileNameLength && name.front() != '.' &&
         std::ranges::all_of(name, IsNameCharacter);
}

std::string FileAddress(std::string_view token) { return std::string(protocol::FILE_PATH_PREFIX) + std::string(token); }

protocol::GetFilesResult ListFiles(Transaction& db, std::string_view entityId) {
  const auto now = NowMs();
  DropExpired(db, entityId, now);
  protocol::GetFilesResult result{std::string(entityId), {}, 0};
  for (const auto& row : db.Query("SELECT file_name, checksum, size, modified_ms, version FROM cloud_files "
                                  "WHERE entity_id = ? ORDER BY file_name",
                                  {entityId})) {
    result.metadata.push_back(MetadataOf(db, entityId, row, now));
    // Files at versions 3 and 1 give 4; finalizing either one again gives 5.
    result.profileVersion += static_cast<int>(row.Int(4));
  }
  return result;
}

std::vector<protocol::UploadDetails> BeginUploads(Transaction& db, std::string_view entityId,
                                                  const std::vector<std::string>& names) {
  const auto now = NowMs();
  DropExpired(db, entityId, now);
  // Collects the stored names and the requested ones without repeats, for the limit below.
  std::vector<std::string> files;
  for (const auto& row : db.Query("SELECT file_name FROM cloud_files WHERE entity_id = ?", {entityId})) {
    files.push_back(row.Text(0));
  }
  std::vector<protocol::UploadDetails> details;
  for (const auto& name : names) {
    // Expired rows are gone by now, so a row found here is live. It may also come from this very
    // loop, so a name given twice in one call is refused.
    if (db.QueryOne("SELECT 1 FROM cloud_file_uploads WHERE entity_id = ? AND file_name = ?", {entityId, name})) {
      throw Refused(ServiceError::InvalidParams, fmt::format("An upload of {} is already pending", name));
    }
    if (std::ranges::find(files, name) == files.end()) files.push_back(name);
    const auto token = NewToken();
    db.Execute("INSERT INTO cloud_file_uploads (entity_id, file_name, token_hash, expires_ms) VALUES (?, ?, ?, ?)",
               {entityId, name, Sha256Hex(token), now + UploadLifetimeMs});
    details.push_back({name, FileAddress(token)});
  }
  // Replacing a file adds nothing to the count: with 15 stored, one of them plus one new name
  // makes 16 and passes, while two new names make 17. The pending rows are already inserted here,
  // so the refusal must reach the transaction to undo them.
  if (std::ssize(files) > MaxFilesPerEntity) {
    throw Refused(ServiceError::InvalidParams, fmt::format("A player keeps at most {} cloud files", MaxFilesPerEntity));
  }
  return details;
}

PutOutcome StoreUploadBody(Transaction& db, std::string_view token, const std::string& body) {
  // Selects a flag, 1 while no body has arrived, so an uploaded body isn't loaded just to test for
  // it.
  const auto row = db.QueryOne(
      "SELECT CASE WHEN content IS NULL THEN 1 ELSE 0 END FROM cloud_file_uploads WHERE token_hash = ? AND expires_ms "
      "> ?",
      {Sha256Hex(token), NowMs()});
  if (!row) return PutOutcome::Unknown;
  // The first body stays; another PUT to the same address changes nothing.
  if (!row->Bool(0)) return PutOutcome::Used;
  db.Execute("UPDATE cloud_file_uploads SET content = ?, checksum = ?, size = ? WHERE token_hash = ?",
             {Bytes{body}, Md5Hex(body), std::ssize(body), Sha256Hex(token)});
  return PutOutcome::Stored;
}

std::vector<protocol::FileMetadata> FinalizeUploads(Transaction& db, std::string_view entityId,
                                                    const std::vector<std::string>& names) {
  const auto now = NowMs();
  std::vector<protocol::FileMetadata> metadata;
  for (const auto& name : names) {
    // Nothing has dropped expired rows on this path, so the query itself must exclude them.
    const auto pending = db.QueryOne(
        "SELECT CASE WHEN content IS NULL THEN 1 ELSE 0 END FROM cloud_file_uploads WHERE entity_id = ? AND file_name "
        "= ? AND expires_ms > ?",
        {entityId, name, now});
    // A refusal for a later name also undoes the names already moved, provided it leaves the
    // transaction.
    if (!pending) throw Refused(ServiceError::NoPendingUpload, fmt::format("No upload of {} is pending", name));
    if (pending->Bool(0)) throw Refused(ServiceError::NoPendingUpload, fmt::format("{} has not been uploaded", name));
    // Copies the body inside the database. A new file starts at version 1, and a replaced one goes
    // from, say, 3 to 4.
    db.Execute(
        "INSERT INTO cloud_files (entity_id, file_name, content, checksum, size, modified_ms, version) "
        "SELECT entity_id, file_name, content, checksum, size, ?, 1 FROM cloud_file_uploads "
        "WHERE entity_id = ? AND file_name = ? "
        "ON CONFLICT (entity_id, file_name) DO UPDATE SET content = excluded.content, checksum = excluded.checksum, "
        "size = excluded.size, modified_ms = excluded.modified_ms, version = cloud_files.version + 1",
        {now, entityId, name});
    // Frees the name for another upload and ends its token. A name listed twice therefore fails on
    // its second turn, as nothing is pending any more.
    db.Execute("DELETE FROM cloud_file_uploads WHERE entity_id = ? AND file_name = ?", {entityId, name});
    // Reads the row back so that the new download address is bound to the checksum just stored.
    const auto row = db.QueryOne(
        "SELECT file_name, checksum, size, modified_ms FROM cloud_files WHERE entity_id = ? AND file_name = ?",
        {entityId, name});
    if (row) metadata.push_back(MetadataOf(db, entityId, *row, now));
  }
  return metadata;
}

void AbortUploads(Transaction& db, std::string_view entityId, const std::vector<std::string>& names) {
  for (const auto& name : names) {
    // A name with nothing pending is passed over silently, and the stored file stays as it was.
    db.Execute("DELETE FROM cloud_file_uploads WHERE entity_id = ? AND file_name = ?", {entityId, name});
  }
}

void DeleteAllFiles(Transaction& db, std::string_view entityId) {
  for (const char* table : {"cloud_file_downloads", "cloud_file_uploads", "cloud_files"}) {
    // A table name can't be a bound parameter, so it is formatted in from the fixed list above.
    db.Execute(fmt::format("DELETE FROM {} WHERE entity_id = ?", table), {entityId});
  }
}

std::optional<std::string> DownloadBody(Transaction& db, std::string_view token) {
  // Joining on the checksum makes an address stop working once the file's content differs, while
  // uploading identical bytes keeps it valid. The row isn't consumed, so an address serves
  // repeated downloads until it expires.
  const auto row = db.QueryOne(
      "SELECT f.content FROM cloud_file_downloads d JOIN cloud_files f "
      "ON f.entity_id = d.entity_id AND f.file_name = d.file_name AND f.checksum = d.checksum "
      "WHERE d.token_hash = ? AND d.expires_ms > ?",
      {Sha256Hex(token), NowMs()});
  if (!row) return std::nullopt;
  return row->Blob(0);
}

}  // namespace velkor::server
