/*
 * Converts the cloud file records to and from JSON. The lists in them go through ReadList and
 * WriteList, which apply a converter to one item at a time and keep the order. Only the metadata
 * and the addresses pass through here, not the bodies of the files.
 */
#include "protocol/files.h"

namespace velkor::protocol {
namespace {

// T has to be named by the caller, as it cannot be deduced from the converter. No item is skipped:
// a malformed one becomes a record of fallbacks, so positions and length still match the JSON.
template <typename T, typename Read>
std::vector<T> ReadList(const Json& json, Read read) {
  std::vector<T> items;
  for (const auto& item : json.Items()) items.push_back(read(item));
  return items;
}

template <typename T, typename Write>
Json WriteList(const std::vector<T>& items, Write write) {
  // Starts as an array, so an empty list is written as [] and not as null.
  auto json = Json::Array();
  for (const auto& item : items) json.Push(write(item));
  return json;
}

Json ToJson(const UploadDetails& details) {
  return Json::Object({{"FileName", details.fileName}, {"UploadUrl", details.uploadUrl}});
}

UploadDetails UploadDetailsFromJson(const Json& json) {
  return {json["FileName"].StringOr(), json["UploadUrl"].StringOr()};
}

}  // namespace

Json ToJson(const FileMetadata& metadata) {
  return Json::Object({{"FileName", metadata.fileName},
                       {"Checksum", metadata.checksum},
                       {"DownloadUrl", metadata.downloadUrl},
                       {"Size", metadata.size},
                       {"LastModified", metadata.lastModified}});
}

FileMetadata FileMetadataFromJson(const Json& json) {
  // Size is read as an int, which suffices: the largest body is 100 << 20 = 104857600 bytes. The
  // order of values follows the struct.
  return {json["FileName"].StringOr(), json["Checksum"].StringOr(), json["DownloadUrl"].StringOr(),
          json["Size"].IntOr(0), json["LastModified"].StringOr()};
}

Json ToJson(const GetFilesRequest& request) { return Json::Object({{"EntityId", request.entityId}}); }

GetFilesRequest GetFilesRequestFromJson(const Json& json) { return {json["EntityId"].StringOr()}; }

Json ToJson(const GetFilesResult& result) {
  // The lambda is needed because ToJson is overloaded, and a bare name would not tell the template
  // which one to take. The readers have distinct names and can be passed directly.
  return Json::Object({{"EntityId", result.entityId},
                       {"Metadata", WriteList(result.metadata, [](const FileMetadata& item) { return ToJson(item); })},
                       {"ProfileVersion", result.profileVersion}});
}

GetFilesResult GetFilesResultFromJson(const Json& json) {
  return {json["EntityId"].StringOr(), ReadList<FileMetadata>(json["Metadata"], FileMetadataFromJson),
          json["ProfileVersion"].IntOr(0)};
}

Json ToJson(const FileNamesRequest& request) {
  return Json::Object(
      {{"EntityId", request.entityId},
       {"FileNames", WriteList(request.fileNames, [](const std::string& name) { return Json(name); })}});
}

FileNamesRequest FileNamesRequestFromJson(const Json& json) {
  // An entry that is not a string still takes a place in the list, with the fallback of StringOr
  // as its name.
  return {json["EntityId"].StringOr(),
          ReadList<std::string>(json["FileNames"], [](const Json& item) { return item.StringOr(); })};
}

Json ToJson(const InitiateFileUploadsResult& result) {
  return Json::Object({{"EntityId", result.entityId},
                       {"UploadDetails", WriteList(result.uploadDetails,
                                                   [](const UploadDetails& details) { return ToJson(details); })}});
}

InitiateFileUploadsResult InitiateFileUploadsResultFromJson(const Json& json) {
  return {json["EntityId"].StringOr(), ReadList<UploadDetails>(json["UploadDetails"], UploadDetailsFromJson)};
}

Json ToJson(const FinalizeFileUploadsResult& result) {
  return Json::Object(
      {{"EntityId", result.entityId},
       {"Metadata", WriteList(result.metadata, [](const FileMetadata& item) { return ToJson(item); })}});
}

// Reads the same metadata records as GetFilesResultFromJson, but this result has no profile
// version.
FinalizeFileUploadsResult FinalizeFileUploadsResultFromJson(const Json& json) {
  return {json["EntityId"].StringOr(), ReadList<FileMetadata>(json["Metadata"], FileMetadataFromJson)};
}

}  // namespace velkor::protocol
