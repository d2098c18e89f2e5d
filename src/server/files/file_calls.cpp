// The four calls on cloud files, and the GET and PUT of their bodies. The calls act on the session's own entity only;
// a body that names another is refused. The bodies' addresses carry their own tokens instead of a session.

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "server/calls/write_reply.h"
#include "server/files/cloud_files.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::NativeCall;
using protocol::ServiceError;

/// The caller's own entity, which is the one a call acts on; empty without a session.
std::string OwnEntity(const NativeRequest& request) {
  return request.caller ? request.caller->entityId : std::string();
}

/// An empty id in the body means the caller's entity; any other is refused.
std::optional<Reply> RefuseForeignEntity(std::string_view own, std::string_view named) {
  if (own.empty()) return Failure(ServiceError::NotAuthorized, "Sign in to reach your files");
  if (named.empty() || named == own) return std::nullopt;
  return Failure(ServiceError::NotAuthorized, "These files belong to another player");
}

std::optional<Reply> RefuseNames(const std::vector<std::string>& names) {
  if (names.empty() || std::ssize(names) > MAX_FILES_PER_CALL) {
    return Failure(ServiceError::InvalidParams, fmt::format("Name 1 to {} files", MAX_FILES_PER_CALL));
  }
  for (const auto& name : names) {
    if (!IsCloudFileName(name)) return Failure(ServiceError::InvalidParams, fmt::format("Invalid file name: {}", name));
    if (std::ranges::count(names, name) > 1) {
      return Failure(ServiceError::InvalidParams, fmt::format("{} is named twice", name));
    }
  }
  return std::nullopt;
}

void GetFiles(NativeRequest request, Respond respond) {
  const auto body = protocol::GetFilesRequestFromJson(request.body);
  std::string entityId = OwnEntity(request);
  if (auto refusal = RefuseForeignEntity(entityId, body.entityId)) return respond(*refusal);
  WriteThenRespond(
      request.context.store,
      [entityId = std::move(entityId)](Transaction& db) { return Success(protocol::ToJson(ListFiles(db, entityId))); },
      std::move(respond));
}

/// Begin, finalize and abort: the same checks around one write over the named files.
using NamesWork = std::function<Json(Transaction& db, const std::string& entityId, const std::vector<std::string>&)>;

void OnNames(NativeRequest request, Respond respond, NamesWork work) {
  const auto body = protocol::FileNamesRequestFromJson(request.body);
  std::string entityId = OwnEntity(request);
  if (auto refusal = RefuseForeignEntity(entityId, body.entityId)) return respond(*refusal);
  if (auto refusal = RefuseNames(body.fileNames)) return respond(*refusal);
  WriteThenRespond(
      request.context.store,
      [work = std::move(work), entityId = std::move(entityId), names = body.fileNames](Transaction& db) {
        return Success(work(db, entityId, names));
      },
      std::move(respond));
}

void InitiateFileUploads(NativeRequest request, Respond respond) {
  OnNames(std::move(request), std::move(respond), [](Transaction& db, const std::string& entityId, const auto& names) {
    return protocol::ToJson(protocol::InitiateFileUploadsResult{entityId, BeginUploads(db, entityId, names)});
  });
}

void FinalizeFileUploads(NativeRequest request, Respond respond) {
  OnNames(std::move(request), std::move(respond), [](Transaction& db, const std::string& entityId, const auto& names) {
    return protocol::ToJson(protocol::FinalizeFileUploadsResult{entityId, FinalizeUploads(db, entityId, names)});
  });
}

void AbortFileUploads(NativeRequest request, Respond respond) {
  OnNames(std::move(request), std::move(respond), [](Transaction& db, const std::string& entityId, const auto& names) {
    AbortUploads(db, entityId, names);
    return Json::Object({{"EntityId", entityId}});
  });
}

/// The token of a body's address: the path below the prefix, without a query.
std::string TokenOf(std::string_view path) {
  auto token = path.substr(std::min(path.size(), protocol::FILE_PATH_PREFIX.size()));
  token = token.substr(0, token.find('?'));
  return std::string(token);
}

void PutBody(RawRequest request, Respond respond) {
  // Only whole bodies are taken; a request of another kind leaves the address unused, for a whole one to follow.
  if (request.uploadType != protocol::WHOLE_FILE_UPLOAD) {
    return respond(
        Failure(ServiceError::InvalidParams, fmt::format("Send the file whole, with the header {}: {}",
                                                         protocol::UPLOAD_TYPE_HEADER, protocol::WHOLE_FILE_UPLOAD)));
  }
  auto body = std::make_shared<std::string>(std::move(request.body));
  WriteThenRespond(
      request.context.store,
      [token = TokenOf(request.path), body](Transaction& db) {
        switch (StoreUploadBody(db, token, *body)) {
          case PutOutcome::Stored: return Success(Json::Object({{"Size", std::ssize(*body)}}));
          case PutOutcome::Used: return Failure(ServiceError::NotAuthorized, "This upload address has been used");
          case PutOutcome::Unknown: break;
        }
        return Failure(ServiceError::NoPendingUpload, "No upload is pending at this address");
      },
      std::move(respond));
}

void GetBody(RawRequest request, const Respond& respond) {
  std::optional<std::string> body;
  request.context.store.Read([&](Transaction& db) { body = DownloadBody(db, TokenOf(request.path)); });
  if (!body) return respond(Failure(ServiceError::FileNotFound, "No file is at this address; list the files again"));
  respond(Reply{200, std::move(*body), "application/octet-stream"});
}

const RegisterNativeCall registrations[] = {
    {NativeCall::GetFiles, &GetFiles},
    {NativeCall::InitiateFileUploads, &InitiateFileUploads},
    {NativeCall::FinalizeFileUploads, &FinalizeFileUploads},
    {NativeCall::AbortFileUploads, &AbortFileUploads},
};

const RegisterRoute putRoute{"PUT", std::string(protocol::FILE_PATH_PREFIX), protocol::MAX_CLOUD_FILE_BYTES, &PutBody};
const RegisterRoute getRoute{"GET", std::string(protocol::FILE_PATH_PREFIX), 0, &GetBody};

}  // namespace
}  // namespace velkor::server
