#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/asset.h"

namespace velkor {

class Sprite;

/// Every decal that a livery can stamp besides the country flags: basic shapes, symbols and letters ("char_..."),
/// national insignia ("<country>_<kind>", "_navy_" and "_army_" for those branches) and stencils ("stencil_...").
/// Stamps name an entry by its key. The entries are gathered from two folders of baked pictures and may be followed by
/// listed ones; a hidden entry is offered nowhere but still found, so that stored liveries that use it still bake.
class VehicleDecalCatalog final : public Asset {
 public:
  struct Entry {
    std::string key;
    std::string path;  ///< of the sprite
    bool hidden = false;

    void Describe(Fields& fields);
  };

  std::vector<Entry> shapes;    ///< basic shapes, symbols and letters
  std::vector<Entry> insignia;  ///< national insignia and stencils

  // Folders whose pictures are added to the lists when the catalogue loads, in the order of their paths; each
  // picture's key is its file name.
  std::string shapesFolder;
  std::string insigniaFolder;

  static constexpr std::string_view PATH = "ui/decals/decals";

  /// The one in use, loaded on first use and again if it is gone.
  static Ref<VehicleDecalCatalog> Instance();

  void Describe(Fields& fields);
  void OnLoaded() override;

  /// None for an unknown key. An insignia entry wins over a shape of the same key.
  const Entry* FindEntry(std::string_view key);
  Ref<Sprite> GetShape(std::string_view key);
  /// Hidden entries too.
  bool IsInsignia(std::string_view key) const;

 private:
  std::map<std::string, Entry, std::less<>> _lookup;
  int _lookupSourceCount = -1;
};

}  // namespace velkor
