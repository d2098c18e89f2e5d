#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/scene/asset.h"
#include "engine/scene/fields.h"
#include "engine/scene/ref.h"

namespace velkor::backend {

/// The backend's configuration: data assets under content/backend/, each kind at one path, which code never holds
/// but asks of `QRVScriptable::Get`. A kind declares where it lies:
///
///     static constexpr std::string_view RESOURCE_PATH = "Scriptable/Core/AuthData";
///     std::string_view ResourcePath() const override { return RESOURCE_PATH; }
class QRVScriptable : public Asset {
 public:
  /// The content folder in which every resource path lies.
  static constexpr std::string_view CONTENT_FOLDER = "backend/";

  /// The asset of type T, loaded on first request and kept for the life of the world. Throws `ContentError` when the
  /// content holds none there; nothing is kept then, so the next request looks again.
  template <class T>
  static T& Get();

  /// Where the asset lies among the backend's content.
  virtual std::string_view ResourcePath() const = 0;
  /// Run once on the loaded asset before it is kept.
  virtual void Initialize() {}
  /// The editor keeps the assets; the game never writes them.
  void Save() {}

  /// The asset of type T at `path`, or none when the content holds none of that kind there.
  template <class T>
  static Ref<T> Load(std::string_view path);

 private:
  static QRVScriptable* Find(std::type_index type);
  static void Keep(std::type_index type, Ref<QRVScriptable> asset);
  static bool Exists(std::string_view path);
};

template <class T>
Ref<T> QRVScriptable::Load(std::string_view path) {
  const std::string full = std::string(CONTENT_FOLDER) + std::string(path);
  if (!Exists(full)) return {};
  return Assets::Load<T>(full);
}

template <class T>
T& QRVScriptable::Get() {
  static_assert(std::is_base_of_v<QRVScriptable, T>);
  if (QRVScriptable* found = Find(typeid(T))) return dynamic_cast<T&>(*found);
  const Ref<T> loaded = Load<T>(T::RESOURCE_PATH);
  if (!loaded) {
    throw ContentError(std::string("no configuration asset of its kind at ") + std::string(CONTENT_FOLDER) +
                       std::string(T::RESOURCE_PATH));
  }
  loaded->Initialize();
  Keep(typeid(T), loaded);
  return *loaded;
}

}  // namespace velkor::backend
