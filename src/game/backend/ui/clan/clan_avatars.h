#pragma once

// A clan's emblem wherever a clan is shown, and the editors that make one: a single icon to step through, or three
// layers (background, foreground, emblem), each with its picture and a colour of the clan palette. Which form the
// game uses is one setting of the clan icon set.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/signal.h"
#include "engine/scene/component.h"
#include "game/backend/core/assets/icons_data.h"
#include "game/backend/social/clan/clan_entity.h"

namespace velkor {
class Button;
class Toggle;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

enum class ClanAvatarViewMode { SIMPLE = 0, COMPLEX = 1 };
enum class AvatarComplexPart { BACKGROUND = 0, FOREGROUND = 1, EMBLEM = 2 };

/// The clan window's templates: the window and the rows of its lists.
class ClanPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/ClanPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> WindowLoader, ClanInviteResult, ClanRequestedUser, ClanMember, ClanTask, ColorButton;

  void Describe(Fields& fields);
};

/// The clan emblems: simple icons, the three sets of layers and the palette the layers are tinted with.
class ClanIcons final : public IconsData {
 public:
  static constexpr std::string_view RESOURCE_PATH = "ClanIcons";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<Sprite> DefaultAvatar;
  ClanAvatarViewMode DisplayMode = ClanAvatarViewMode::SIMPLE;
  std::vector<IconData> Backgrounds, Foregrounds, Emblems;
  std::vector<Color> ColorsToSet;

  void Describe(Fields& fields);
  void Initialize() override;

  bool SimpleIconsExist() const { return !AllSprites.empty(); }
  bool ComplexIconsExist() const { return !Backgrounds.empty() || !Foregrounds.empty() || !Emblems.empty(); }
  Ref<Sprite> GetSimpeIcon(std::string_view id) const { return Lookup(SimpleIconsDictionary, id); }
  Ref<Sprite> GetBackgroundIcon(std::string_view id) const { return Lookup(BackgroundIconsDictionary, id); }
  Ref<Sprite> GetForegroundIcon(std::string_view id) const { return Lookup(ForegroundIconsDictionary, id); }
  Ref<Sprite> GetEmblemIcon(std::string_view id) const { return Lookup(EmblemsIconsDictionary, id); }
  /// The palette's colour at `index`; white for an index outside it.
  Color GetColorByIndex(int index) const;

  // Editing: each removes the first part of that id from its list; the lookup tables stay as they were built.
  void RemoveBackground(std::string_view id) { RemoveFrom(Backgrounds, id); }
  void RemoveForeground(std::string_view id) { RemoveFrom(Foregrounds, id); }
  void RemoveEmblems(std::string_view id) { RemoveFrom(Emblems, id); }

  std::map<std::string, Ref<Sprite>, std::less<>> SimpleIconsDictionary, BackgroundIconsDictionary,
      ForegroundIconsDictionary, EmblemsIconsDictionary;

 private:
  static Ref<Sprite> Lookup(const std::map<std::string, Ref<Sprite>, std::less<>>& table, std::string_view id);
  static void RemoveFrom(std::vector<IconData>& list, std::string_view id);
};

/// A clan's emblem; a press opens the clan's info.
class ClanAvatarDrawer final : public Component {
 public:
  Ref<UiImage> AvatarImage, BackgroundImage, ForegroundImage, EmblemImage;
  std::optional<ClanAvatarInfo> ClanAvatar;
  std::string ClanID;
  const ClanIcons* Icons = nullptr;
  ClanAvatarViewMode DisplayMode = ClanAvatarViewMode::SIMPLE;

  void Describe(Fields& fields);

  void Load(const std::string& clanId, const std::optional<ClanAvatarInfo>& avatar);
  void DisplaySimpleIcon(const std::optional<ClanAvatarInfo>& avatar);
  void DisplayComplexIcon(const std::optional<ClanAvatarInfo>& avatar);
  void DisplayDefaultAvatar();
  void ClickAvatar();

 private:
  void Awake() override;
};

/// The single-icon editor: left and right step through the icons, without wrapping round.
class SimpleAvatarSelector final : public Component {
 public:
  Ref<UiImage> AvatarHolder;
  Ref<Button> Left, Right;
  std::vector<IconData> Icons;
  int SelectIndex = 0;
  ClanAvatarInfo* AvatarInfo = nullptr;

  void Describe(Fields& fields);

  /// Edits `avatar` in place; the record must outlive the editing.
  void Load(const std::vector<IconData>& icons, ClanAvatarInfo& avatar);
  void DisplayFromIndex(int index);
  void SelectRightHandler();
  void SelectLeftHandler();
  ClanAvatarInfo GetAvatarInfo();

 private:
  void Awake() override;
  ClanAvatarInfo _own;
};

/// A tab of the layered editor: which layer it edits.
class ComplexAvatarTab final : public Component {
 public:
  AvatarComplexPart TabType = AvatarComplexPart::BACKGROUND;

  void Describe(Fields& fields);
  AvatarComplexPart GetTabType() const { return TabType; }
};

class ComplexAvatarTabListener final : public Component {
 public:
  std::vector<Ref<SceneObject>> AllTabs;
  AvatarComplexPart ActiveTab = AvatarComplexPart::BACKGROUND;
  Signal<AvatarComplexPart> OnTabSelected;

  void Describe(Fields& fields);
  void OnToggleSelected(bool on);

 private:
  void Awake() override;
};

/// The layered editor: a tab per layer, left and right through the layer's pictures, and the palette.
class ComplexAvatarSelector final : public Component {
 public:
  Ref<UiImage> BackgroundHolder, ForegroundHolder, EmblemHolder;
  Ref<ComplexAvatarTabListener> TabListener;
  Ref<SceneObject> ColorButtonsRoot;
  Ref<Button> Left, Right;
  const ClanIcons* Icons = nullptr;
  ClanAvatarInfo* AvatarInfo = nullptr;
  std::map<AvatarComplexPart, std::vector<IconData>> IconsPreset;
  std::map<AvatarComplexPart, int> IconsIndex, ColorsIndex;

  void Describe(Fields& fields);

  void Load(const std::vector<IconData>& backgrounds, const std::vector<IconData>& foregrounds,
            const std::vector<IconData>& emblems, ClanAvatarInfo& avatar);
  void DrawColorTable();
  void DisplayFromPart(AvatarComplexPart part);
  void DrawAvatarColor(AvatarComplexPart part);
  void SelectRightHandler();
  void SelectLeftHandler();
  void OnChangeComplexPart(AvatarComplexPart part);
  ClanAvatarInfo GetAvatarInfo();

 private:
  void Awake() override;
  Ref<UiImage> Holder(AvatarComplexPart part) const;
  std::optional<ColorAvatar>& Layer(AvatarComplexPart part);
  ClanAvatarInfo _own;
};

/// The editor of the game's form of emblem.
class ClanAvatarSelector final : public Component {
 public:
  Ref<SimpleAvatarSelector> SimpleSelector;
  Ref<ComplexAvatarSelector> ComplexSelector;

  void Describe(Fields& fields);

  /// Edits `avatar` in place.
  void Load(ClanAvatarInfo& avatar);
  ClanAvatarInfo GetAvatarInfo();

 private:
  ClanAvatarViewMode Mode() const;
};

}  // namespace velkor::backend
