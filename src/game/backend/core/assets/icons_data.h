#pragma once

// Tables that link ids to pictures, templates and data assets.

#include <string>
#include <vector>

#include "engine/scene/scene_object.h"
#include "engine/ui/sprite.h"
#include "game/backend/core/assets/core_config.h"

namespace velkor::backend {

struct IconData {
  std::string ID;
  Ref<Sprite> Sprite;

  void Describe(Fields& fields);
};

/// The first entry of `list` whose `ID` is `id`, exactly; none for an empty id.
template <class Entry>
const Entry* FindById(const std::vector<Entry>& list, std::string_view id) {
  if (id.empty()) return nullptr;
  for (const Entry& entry : list) {
    if (entry.ID == id) return &entry;
  }
  return nullptr;
}

/// A table of pictures by id.
class IconsData : public ExternalData {
 public:
  std::vector<IconData> AllSprites;

  Ref<Sprite> GetSprite(std::string_view id) const;

  void Describe(Fields& fields);
};

class AvatarIcons final : public IconsData {
 public:
  static constexpr std::string_view RESOURCE_PATH = "AvatarIcons";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }
};

/// The pictures of live events, with their backgrounds apart.
class EventsIcons final : public IconsData {
 public:
  static constexpr std::string_view RESOURCE_PATH = "EventsIcons";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  std::vector<IconData> BackgroundSprites;

  /// Looks among `BackgroundSprites` only.
  Ref<Sprite> GetBackgroundSprite(std::string_view id) const;

  void Describe(Fields& fields);
};

template <class T>
struct BaseLinkedAsset {
  std::string ID;
  Ref<T> Asset;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, ID, Asset); }
};

/// Catalogue ids linked to templates or data assets.
template <class T>
class LinkedData : public ExternalData {
 public:
  std::vector<BaseLinkedAsset<T>> AssetList;

  virtual Ref<T> GetLinkedData(std::string_view id) const {
    const BaseLinkedAsset<T>* found = FindById(AssetList, id);
    return found ? found->Asset : Ref<T>();
  }

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, AssetList); }
};

class LinkedPrefabData final : public LinkedData<SceneObject> {
 public:
  static constexpr std::string_view RESOURCE_PATH = "LinkedPrefabData";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }
};

class LinkedScriptableData final : public LinkedData<Asset> {
 public:
  static constexpr std::string_view RESOURCE_PATH = "LinkedScriptableData";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  /// The linked asset of `id` when it is a T.
  template <class T>
  Ref<T> GetScriptableData(std::string_view id) const {
    return GetLinkedData(id).template As<T>();
  }
};

}  // namespace velkor::backend
