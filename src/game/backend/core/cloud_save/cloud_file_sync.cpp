// The cloud files of the cloud save: each local store (liveries, loadouts, and replays while that is switched on) is
// exported as one block of bytes, compared by MD5 with the state last known to be in step, merged with the cloud copy
// when that changed, and uploaded gzipped when the local content differs from it. A file's every path ends in one
// `Finish`.

#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/net/codecs.h"
#include "game/backend/core/cloud_save/cloud_save_load_manager.h"
#include "game/backend/core/service/backend_service.h"
#include "game/core/services/online.h"
#include "game/loadout/loadout_bundle.h"
#include "game/replay/files/replay_bundle.h"

namespace velkor::backend {
namespace {

// These caps apply to the gzipped size of a file. The cap on the unpacked size follows from them
// through `UNPACKED_PER_PACKED`.
constexpr int MAX_SMALL_FILE_BYTES = 5 << 20;
constexpr int MAX_REPLAY_FILE_BYTES = 100 << 20;
// Used for uploads and downloads alike, so both sides refuse the same contents. A small file may
// hold 5 MiB packed and 5 * 8 = 40 MiB unpacked.
constexpr std::size_t UNPACKED_PER_PACKED = 8;

// The prefix keeps the records of the files apart, as in "LiveryLocalHash" and "ReplayLocalHash".
// A changed prefix makes a file look as if it had never been in step.
std::string LocalHashKey(const EntityFileSync& sync) { return sync.prefPrefix + "LocalHash"; }
std::string CloudChecksumKey(const EntityFileSync& sync) { return sync.prefPrefix + "CloudChecksum"; }

}  // namespace

// The list is built once, because running syncs hold pointers to its entries and each entry
// carries its own `inFlight` and `finished`.
void CloudSaveLoadManager::BuildFileSyncs() {
  if (_fileSyncsBuilt) return;
  _fileSyncsBuilt = true;
  _fileSyncs.push_back({
      .fileName = "liveries.gz",
      .prefPrefix = "Livery",
      .maxBytes = MAX_SMALL_FILE_BYTES,
      .export_ = [] { return Liveries::Get().ExportBundle(); },
      .hasContent = [] { return Liveries::Get().HasBundleContent(); },
      .merge = [](const std::string& bytes) { Liveries::Get().MergeBundle(bytes); },
  });
  _fileSyncs.push_back({
      .fileName = "loadouts.gz",
      .prefPrefix = "Loadout",
      .maxBytes = MAX_SMALL_FILE_BYTES,
      .export_ = [] { return ExportBundle().Serialize(); },
      .hasContent = [] { return !ExportBundle().records.empty(); },
      .merge = [](const std::string& bytes) { MergeBundle(LoadoutBundle::Parse(bytes)); },
  });
  // The switch is read only when the list is first built; turning it later changes nothing for
  // this manager.
  if (ReplayCloudSyncEnabled) {
    _fileSyncs.push_back({
        .fileName = "replays.gz",
        .prefPrefix = "Replay",
        .maxBytes = MAX_REPLAY_FILE_BYTES,
        .export_ = [] { return ReplayBundle::ExportReplayBundle(); },
        .hasContent = [] { return ReplayBundle::HasReplayCloudContent(); },
        .merge = [](const std::string& bytes) { ReplayBundle::MergeReplayBundle(bytes); },
    });
  }
}

// With `pull` every idle file is checked against the cloud; without it only those whose local
// content changed since the last record. Exports are taken for all files up front, then the files
// are handled one after another by `SyncPending`.
void CloudSaveLoadManager::SyncEntityFiles(bool pull) {
  if (!loggedIn || BackendService::Instance().Session().entityId.empty()) return;
  BuildFileSyncs();
  auto pending = std::make_shared<std::vector<EntityFileSync*>>();
  auto exports = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
  for (EntityFileSync& sync : _fileSyncs) {
    // A file still under way is passed over, not queued. A change made meanwhile is not lost: the
    // running sync records the hash of what it exported, so a later call sees a different one.
    if (sync.inFlight) continue;
    std::string local;
    try {
      local = sync.export_();
    } catch (const std::exception& error) {
      Log::Warning("[CloudSaveLoadManager] {} export failed: {}", sync.fileName, error.what());
      // A failed export drops only its own file from this round, and the others go on.
      continue;
    }
    std::string hash = Md5Hex(local);
    if (!pull && hash == Preferences::GetString(LocalHashKey(sync))) continue;
    pending->push_back(&sync);
    exports->emplace_back(std::move(local), std::move(hash));
  }
  if (pending->empty()) return;
  // The flags go up only once it is certain that the request follows, since from here on nothing
  // but `Finish` takes them down.
  for (EntityFileSync* sync : *pending) sync->inFlight = true;

  const auto& session = BackendService::Instance().Session();
  // One listing serves all pending files. The shared pointers keep the exports alive until the
  // last file of the chain is done.
  BackendService::Instance().Call(
      protocol::NativeCall::GetFiles, protocol::ToJson(protocol::GetFilesRequest{session.entityId}),
      [self = Ref(this), pending, exports](const Json& data) {
        if (!self) return;
        auto files =
            std::make_shared<std::vector<protocol::FileMetadata>>(protocol::GetFilesResultFromJson(data).metadata);
        self->SyncPending(pending, 0, files, exports);
      },
      [pending](const protocol::CallError& error) {
        Log::Warning("[CloudSaveLoadManager] GetFiles failed: {}", error.message);
        // No `finished` handler is set yet at this point, so each call just frees its file for the
        // next sync.
        for (EntityFileSync* sync : *pending) Finish(*sync);
      });
}

// Handles the file at `next`, and its `Finish` starts the one after it, so transfers never overlap
// within a round. With three files the index runs 0, 1, 2, and the call with 3 ends the chain.
void CloudSaveLoadManager::SyncPending(
    const std::shared_ptr<std::vector<EntityFileSync*>>& pending, std::size_t next,
    const std::shared_ptr<std::vector<protocol::FileMetadata>>& files,
    const std::shared_ptr<std::vector<std::pair<std::string, std::string>>>& exports) {
  if (next >= pending->size()) return;
  EntityFileSync& sync = *(*pending)[next];
  // Set before `SyncOneFile`, which may reach `Finish` without any request. Set afterwards, the
  // handler would be missed and the remaining files would stay marked as in flight.
  sync.finished = [self = Ref(this), pending, next, files, exports] {
    if (self) self->SyncPending(pending, next + 1, files, exports);
  };
  // Stays empty when the listing does not name the file, which `SyncOneFile` takes as there being
  // no cloud copy.
  std::optional<protocol::FileMetadata> meta;
  for (const auto& file : *files) {
    if (file.fileName == sync.fileName) meta = file;
  }
  const auto& [local, hash] = (*exports)[next];
  SyncOneFile(sync, meta, local, hash);
}

// Chooses between upload, download with merge, and nothing, from two comparisons with the last
// record: the cloud's checksum and the local hash.
void CloudSaveLoadManager::SyncOneFile(EntityFileSync& sync, const std::optional<protocol::FileMetadata>& meta,
                                       const std::string& local, const std::string& localHash) {
  const std::string storedHash = Preferences::GetString(LocalHashKey(sync));
  const std::string storedChecksum = Preferences::GetString(CloudChecksumKey(sync));
  if (!meta) {
    // An upload needs both a changed hash and some content. An empty store is only recorded, with
    // an empty checksum, so that no empty file is created in the cloud.
    if (localHash != storedHash && sync.hasContent()) return UploadFile(sync, local, localHash);
    RecordFileSync(sync, "", localHash);
    return Finish(sync);
  }
  // Only when neither side moved is there nothing to transfer. With a record of checksum A and
  // hash 1, the pair A and 2 still goes on to the download, as does B and 1.
  if (meta->checksum == storedChecksum && localHash == storedHash) {
    RecordFileSync(sync, storedChecksum, localHash);
    return Finish(sync);
  }
  // A purely local change takes this way as well: the cloud copy is merged in first, so that the
  // upload holds both sides' content.
  DownloadFile(sync, meta->downloadUrl,
               [self = Ref(this), &sync, checksum = meta->checksum](std::optional<std::string> cloud) {
                 // Without a readable cloud copy nothing is uploaded and nothing recorded, so the
                 // cloud keeps what it has and the old record stays for the next comparison.
                 if (!self || !cloud) return Finish(sync);
                 try {
                   sync.merge(*cloud);
                 } catch (const std::exception& error) {
                   Log::Warning("[CloudSaveLoadManager] {} merge failed, cloud copy ignored and not overwritten: {}",
                                sync.fileName, error.what());
                   return Finish(sync);
                 }
                 std::string merged;
                 try {
                   // The merge may have changed the store, so the export taken at the start of the
                   // round no longer describes it.
                   merged = sync.export_();
                 } catch (const std::exception& error) {
                   Log::Warning("[CloudSaveLoadManager] {} export failed: {}", sync.fileName, error.what());
                   return Finish(sync);
                 }
                 const std::string mergedHash = Md5Hex(merged);
                 // Equal bytes mean that the device had nothing to add, and the upload is spared.
                 // This relies on an export giving the same bytes for the same content; otherwise
                 // each merge would end in an upload.
                 if (merged != *cloud) return self->UploadFile(sync, merged, mergedHash);
                 RecordFileSync(sync, checksum, mergedHash);
                 Finish(sync);
               });
}

void CloudSaveLoadManager::UploadFile(EntityFileSync& sync, const std::string& raw, const std::string& hash) {
  std::string packed = Gzip(raw);
  // A copy that a download would refuse to unpack stays here too, or the next pull would find it unreadable.
  if (std::ssize(packed) > sync.maxBytes ||
      raw.size() > static_cast<std::size_t>(sync.maxBytes) * UNPACKED_PER_PACKED) {
    Log::Warning("[CloudSaveLoadManager] {} too large for cloud sync ({} bytes), kept local only", sync.fileName,
                 packed.size());
    // Nothing is recorded, so the content still counts as changed and is tried again by a later
    // sync, when it may have become smaller.
    return Finish(sync);
  }
  InitiateFileUpload(sync, std::move(packed), hash, true);
}

// An upload takes three requests: initiate gives an address, the PUT sends the bytes there, and
// finalize answers with the checksum to record. The packed bytes are shared, so that a retry can
// send them again without packing anew.
void CloudSaveLoadManager::InitiateFileUpload(EntityFileSync& sync, std::string packed, const std::string& hash,
                                              bool retryAfterAbort) {
  // Kept for the finalize request, so that it names the same entity as the initiate even if the
  // session has changed in between.
  const std::string entity = BackendService::Instance().Session().entityId;
  auto body = std::make_shared<std::string>(std::move(packed));
  BackendService::Instance().Call(
      protocol::NativeCall::InitiateFileUploads, protocol::ToJson(protocol::FileNamesRequest{entity, {sync.fileName}}),
      [self = Ref(this), &sync, body, hash, entity](const Json& data) {
        if (!self) return;
        const auto details = protocol::InitiateFileUploadsResultFromJson(data).uploadDetails;
        if (details.empty()) {
          Log::Warning("[CloudSaveLoadManager] {} initiate upload failed: no upload address", sync.fileName);
          return Finish(sync);
        }
        self->PutFile(sync, details.front().uploadUrl, *body, [self, &sync, hash, entity](bool put) {
          if (!self) return;
          // Without a follow-up the abort itself ends in `Finish`.
          if (!put) return self->AbortFileUpload(sync, {});
          BackendService::Instance().Call(
              protocol::NativeCall::FinalizeFileUploads,
              protocol::ToJson(protocol::FileNamesRequest{entity, {sync.fileName}}),
              [&sync, hash](const Json& data) {
                // Stays empty if the answer does not name the file. The next pull then finds a
                // checksum that differs from the record and compares by download.
                std::string checksum;
                for (const auto& file : protocol::FinalizeFileUploadsResultFromJson(data).metadata) {
                  if (file.fileName == sync.fileName) checksum = file.checksum;
                }
                // The record is written only after the finalize succeeded. A failure in an earlier
                // step keeps the old hash, and the upload is due again.
                RecordFileSync(sync, checksum, hash);
                Finish(sync);
              },
              [&sync](const protocol::CallError& error) {
                Log::Warning("[CloudSaveLoadManager] {} finalize failed: {}", sync.fileName, error.message);
                Finish(sync);
              });
        });
      },
      [self = Ref(this), &sync, body, hash, retryAfterAbort](const protocol::CallError& error) {
        if (!self) return;
        if (!retryAfterAbort) {
          Log::Warning("[CloudSaveLoadManager] {} initiate upload failed: {}", sync.fileName, error.message);
          return Finish(sync);
        }
        Log::Warning("[CloudSaveLoadManager] {} initiate failed ({}), aborting pending upload and retrying once",
                     sync.fileName, error.message);
        // The retry passes `false`, so a second refusal ends in `Finish` instead of another round
        // of abort and initiate.
        self->AbortFileUpload(sync, [self, &sync, body, hash] {
          if (self) self->InitiateFileUpload(sync, *body, hash, false);
        });
      });
}

// Goes on with `then` if there is one and calls `Finish` otherwise, never both. If the abort
// fails, `then` is dropped and the file finishes.
void CloudSaveLoadManager::AbortFileUpload(EntityFileSync& sync, const std::function<void()>& then) {
  const std::string entity = BackendService::Instance().Session().entityId;
  BackendService::Instance().Call(
      protocol::NativeCall::AbortFileUploads, protocol::ToJson(protocol::FileNamesRequest{entity, {sync.fileName}}),
      [&sync, then](const Json&) {
        if (then) return then();
        Finish(sync);
      },
      [&sync](const protocol::CallError& error) {
        Log::Warning("[CloudSaveLoadManager] {} abort failed: {}", sync.fileName, error.message);
        Finish(sync);
      });
}

// Hands `done` the unpacked content, or nothing when the request failed or the bytes could not be
// unpacked within the limit. It does not finish the file; that is left to `done`.
void CloudSaveLoadManager::DownloadFile(EntityFileSync& sync, const std::string& url,
                                        const std::function<void(std::optional<std::string>)>& done) {
  BackendService::Instance().Download(
      url,
      [&sync, done, limit = sync.maxBytes](const std::string& bytes) {
        // What no upload of this file could have held is no copy of it.
        const auto raw = Gunzip(bytes, static_cast<std::size_t>(limit) * UNPACKED_PER_PACKED);
        if (!raw) {
          Log::Warning("[CloudSaveLoadManager] {} unreadable, ignored: not a gzip stream of at most {} bytes",
                       sync.fileName, static_cast<std::size_t>(limit) * UNPACKED_PER_PACKED);
          return done(std::nullopt);
        }
        done(raw);
      },
      [&sync, done](const protocol::CallError& error) {
        Log::Warning("[CloudSaveLoadManager] {} download failed: {}", sync.fileName, error.message);
        done(std::nullopt);
      });
}

// Reports the outcome through `done` only. The caller decides whether to finalize or to abort.
void CloudSaveLoadManager::PutFile(EntityFileSync& sync, const std::string& url, std::string bytes,
                                   const std::function<void(bool)>& done) {
  BackendService::Instance().Upload(
      url, std::move(bytes), [done] { done(true); },
      [&sync, done](const protocol::CallError& error) {
        Log::Warning("[CloudSaveLoadManager] {} upload PUT failed: {}", sync.fileName, error.message);
        done(false);
      });
}

// The two values belong together: they name the local and the cloud state that were in step at the
// same moment, and `SyncOneFile` compares against both.
void CloudSaveLoadManager::RecordFileSync(const EntityFileSync& sync, std::string_view cloudChecksum,
                                          std::string_view localHash) {
  Preferences::SetString(LocalHashKey(sync), localHash);
  Preferences::SetString(CloudChecksumKey(sync), cloudChecksum);
  Preferences::Save();
}

// The flag is cleared and the handler taken out before it runs, so the entry is free for a new
// sync by then and the same handler cannot run twice.
void CloudSaveLoadManager::Finish(EntityFileSync& sync) {
  sync.inFlight = false;
  if (auto finished = std::exchange(sync.finished, nullptr)) finished();
}

}  // namespace velkor::backend
