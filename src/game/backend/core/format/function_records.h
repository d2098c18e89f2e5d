#pragma once

// The records that many cloud functions share: the base of every parameter record, the generic requests and results,
// and the typed custom data that catalogue records carry.

#include <map>
#include <string>
#include <vector>

#include "game/backend/core/format/compressor.h"
#include "game/backend/core/format/json_plugin.h"
#include "game/backend/core/format/qrv_error.h"

namespace velkor::backend {

/// The base of every cloud function's parameter record: the profile the call concerns. The server acts only on what
/// the session's own account may, whatever this names.
struct FunctionBaseRequest {
  std::string ProfileID;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID); }
};

struct FunctionIDRequest : FunctionBaseRequest {
  std::string ID;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ID);
  }
};

struct FunctionKeyRequest : FunctionBaseRequest {
  std::string Key;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, Key);
  }
};

struct FunctionKeysRequest : FunctionBaseRequest {
  std::vector<std::string> Keys;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, Keys);
  }
};

struct FunctionKeyPairRequest : FunctionBaseRequest {
  std::string Key;
  std::string Value;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, Key, Value);
  }
};

struct FunctionDictionaryRequest : FunctionBaseRequest {
  std::map<std::string, std::string> Dictionary;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, Dictionary);
  }
};

struct FunctionUpdateCustomDataRequest : FunctionBaseRequest {
  std::string ClanID;
  std::map<std::string, std::string> UpdateRequest;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ClanID, UpdateRequest);
  }
};

/// The generic reply form: an error, or the result.
template <class T>
struct ExecuteResult {
  QRVError Error;
  T Result{};

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Error, Result); }
};

/// The form in which a reply is read when looking for its error.
struct BaseErrorResult {
  QRVError Error;
  Json Result;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Error, Result); }
};

struct FunctionBoolResult {
  bool Value = false;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Value); }
};

struct FunctionIntResult {
  int Value = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Value); }
};

struct FunctionEmptyResult {
  void Describe(RecordFields&) {}
};

struct FunctionCustomDataResult {
  std::string ClanID;
  std::map<std::string, std::string> CustomData;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ClanID, CustomData); }
};

struct IDListContainer {
  std::vector<std::string> IDs;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, IDs); }
};

struct DataInfo {
  std::map<std::string, std::string> Data;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Data); }
};

/// The base of a typed custom-data record. A subclass's `Describe` calls this one's first.
struct QRVBaseCustomData {
  float Space = 0;  ///< room the record takes in a list of them; not one of its members

  void Describe(RecordFields&) {}
};

/// The record's members by name, in the order in which it lists them.
template <Record T>
Json ToDictionary(const T& record) {
  return JsonPlugin::ToJsonValue(record);
}

/// A custom-data text: wrapper text, or plain JSON when it is not one. Throws `JsonError` when it is neither.
template <class T>
T ReadCustomData(std::string_view text) {
  try {
    return JsonPlugin::FromJsonDecompress<T>(text);
  } catch (const CompressorError&) {
    return JsonPlugin::FromJson<T>(text);
  }
}

/// A backend record with typed custom content.
class ICustomData {
 public:
  virtual ~ICustomData() = default;
  /// The name of the record type in which the content reads.
  virtual std::string CustomDataClassName() const = 0;
  virtual std::string CustomRawData() const = 0;
  /// Keeps the content as wrapper text.
  virtual void CompressCustomData() = 0;

  template <class T>
  T GetCustomData() const {
    return ReadCustomData<T>(CustomRawData());
  }
};

// The forms that the custom arguments of functions run by live events and tasks take. The game builds none of them.

struct ExecuteFunctionEventArgs {
  std::string ClassName;
  std::string EventID;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ClassName, EventID); }
};

struct ExecuteFunctionProfileArgs {
  std::string ProfileID;
  std::string ClassName;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, ClassName); }
};

struct ExecuteFunctionTaskArgs {
  std::string ProfileID;
  std::string ClassName;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, ClassName); }
};

struct FunctionEventRequestExample1 : ExecuteFunctionEventArgs {
  std::string TitleID;
  int TestInt = 0;

  void Describe(RecordFields& fields) {
    ExecuteFunctionEventArgs::Describe(fields);
    VELKOR_FIELDS(fields, TitleID, TestInt);
  }
};

struct FunctionEventRequestExample2 : ExecuteFunctionEventArgs {
  std::string Data;
  float TestFloat = 0;

  void Describe(RecordFields& fields) {
    ExecuteFunctionEventArgs::Describe(fields);
    VELKOR_FIELDS(fields, Data, TestFloat);
  }
};

struct FunctionRequestExample1 : ExecuteFunctionProfileArgs {
  std::string EventID;
  int TestInt = 0;

  void Describe(RecordFields& fields) {
    ExecuteFunctionProfileArgs::Describe(fields);
    VELKOR_FIELDS(fields, EventID, TestInt);
  }
};

/// Categories in display order, with the text key of their title: of a kind of item, or of the inbox.
struct Categories {
  std::string TitleKey;
  std::vector<std::string> List;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, TitleKey, List); }
};

struct FunctionRequestExample2 : ExecuteFunctionProfileArgs {
  std::string Data;
  float TestFloat = 0;

  void Describe(RecordFields& fields) {
    ExecuteFunctionProfileArgs::Describe(fields);
    VELKOR_FIELDS(fields, Data, TestFloat);
  }
};

}  // namespace velkor::backend
