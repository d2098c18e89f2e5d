#pragma once

// Cloud files: named byte blocks that belong to one player's entity. The four calls list them, begin uploads (an
// address per name, to PUT the body to), finalize uploads (the new metadata) and abort pending uploads. Bodies are
// fetched with a GET of a file's download address. Addresses are paths on the same server and carry a one-time
// token; a PUT or GET is checked against it, not against a session.

#include <string>
#include <vector>

#include "engine/base/json.h"

namespace velkor::protocol {

/// The largest body one cloud file may have.
inline constexpr int MAX_CLOUD_FILE_BYTES = 100 << 20;

struct FileMetadata {
  std::string fileName;
  std::string checksum;     ///< MD5 of the stored bytes, lowercase hex
  std::string downloadUrl;  ///< a path below FILE_PATH_PREFIX
  int size = 0;
  std::string lastModified;  ///< ISO 8601, UTC
};

struct GetFilesRequest {
  std::string entityId;
};

struct GetFilesResult {
  std::string entityId;
  std::vector<FileMetadata> metadata;
  int profileVersion = 0;
};

/// Begin, finalize and abort all name the entity and a list of file names.
struct FileNamesRequest {
  std::string entityId;
  std::vector<std::string> fileNames;
};

struct UploadDetails {
  std::string fileName;
  std::string uploadUrl;
};

struct InitiateFileUploadsResult {
  std::string entityId;
  std::vector<UploadDetails> uploadDetails;
};

struct FinalizeFileUploadsResult {
  std::string entityId;
  std::vector<FileMetadata> metadata;
};

Json ToJson(const FileMetadata& metadata);
FileMetadata FileMetadataFromJson(const Json& json);
Json ToJson(const GetFilesRequest& request);
GetFilesRequest GetFilesRequestFromJson(const Json& json);
Json ToJson(const GetFilesResult& result);
GetFilesResult GetFilesResultFromJson(const Json& json);
Json ToJson(const FileNamesRequest& request);
FileNamesRequest FileNamesRequestFromJson(const Json& json);
Json ToJson(const InitiateFileUploadsResult& result);
InitiateFileUploadsResult InitiateFileUploadsResultFromJson(const Json& json);
Json ToJson(const FinalizeFileUploadsResult& result);
FinalizeFileUploadsResult FinalizeFileUploadsResultFromJson(const Json& json);

}  // namespace velkor::protocol
