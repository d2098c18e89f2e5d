#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/text_style.h"

namespace velkor {

class Button;
class FlagList;
class PopupUI;
class ScrollView;
class Sprite;
class Text;
class UiImage;
class UiRect;
class VehicleDecalPaintMode;

/// The popup in which the player chooses the next stamp: a flag, a shape, a symbol, a letter, an insignia or a stencil,
/// and the tint of shapes and letters. Locked insignia open an unlock dialog. The template gives the flag list and
/// empty containers; every row, cell, tab and badge is made here.
class DecalPickerPopup final : public Component {
 public:
  // NOLINTBEGIN(readability-identifier-naming): the names the paint panel knows these by
  static constexpr std::array<std::string_view, 6> categories{"Flags",   "Shapes",   "Symbols",
                                                              "Letters", "Insignia", "Stencil"};
  static constexpr int CAT_FLAGS = 0, CAT_SHAPES = 1, CAT_SYMBOLS = 2, CAT_LETTERS = 3, CAT_INSIGNIA = 4,
                       CAT_STENCIL = 5;
  static constexpr std::array<std::string_view, 24> basicPrefixes{
      "arc",   "arrow",   "chevron",       "circle",    "crescent",      "cross",    "ellipse", "halfcircle",
      "heart", "hexagon", "lightning",     "octagon",   "parallelogram", "pentagon", "pill",    "quartercircle",
      "rect",  "ring",    "roundedsquare", "rtriangle", "square",        "star",     "stroke",  "triangle"};
  static constexpr std::array<std::string_view, 12> palette{"FFFFFF", "1A1A1A", "8C8C8C", "D32F2F", "FF7A1A", "FFD01F",
                                                            "3FA33F", "17B0A8", "2E6FE0", "7B3FD1", "F06CB6", "5A3A1E"};
  static constexpr std::string_view LETTER_PREFIX = "char_";
  static constexpr std::string_view ALL_COUNTRIES = "all";
  static constexpr float StripHeight = 206;
  // NOLINTEND(readability-identifier-naming)

  Ref<PopupUI> popup;
  Ref<SceneObject> canvas;
  Ref<Button> closeButton;
  Ref<FlagList> flagList;
  Ref<SceneObject> flagsContainer;
  Ref<SceneObject> shapesContainer;  ///< holds the scroll view; the country strip is made at its top
  Ref<SceneObject> shapesGrid;
  Ref<ScrollView> shapesScroll;
  Ref<SceneObject> swatchRow;
  Ref<SceneObject> categoryList;
  Font rowFont = Font::Menu;
  Ref<Sprite> lockIcon;

  /// Whose current flag, shape and colour a choice sets; the opener gives it before the popup starts.
  Ref<VehicleDecalPaintMode> mode;
  std::function<void()> onPicked, onChanged, onClosed;

  void Describe(Fields& fields);

  void SetCategory(int index);
  void SelectCountry(std::string_view code, bool scroll);
  void OpenUnlockDialog(std::string_view code);
  void ConfirmUnlock(std::string_view code);
  void CloseUnlockDialog();

  int CategoryIndex() const { return _categoryIndex; }
  const std::string& InsigniaCountry() const { return _insigniaCountry; }
  const std::string& SelectedColor() const { return _selectedColor; }
  const std::vector<std::string>& CountryOrder() const { return _countryOrder; }

  void OnFlagPicked(std::string_view key);
  void OnShapePicked(std::string_view key);
  void OnInsigniaPicked(std::string_view key);
  void OnSwatchPicked(std::string_view hex);

  static bool IsBasicShape(std::string_view key);
  /// 0 air, 1 navy, 2 army, 3 stencil.
  static int InsigniaBranch(std::string_view key);
  /// Orders a country's markings: roundels first, then fin flashes, emblems, the navy's and the army's.
  static int TypeRank(std::string_view key);
  /// The category that shows a shape key; `isInsignia` says whether the catalogue lists it among the insignia.
  static int CategoryOf(std::string_view key, bool isInsignia);
  /// "all", then the countries of these insignia keys, each once, in ordinal order.
  static std::vector<std::string> BuildCountryOrder(const std::vector<std::string>& insigniaKeys);
  /// Where the strip scrolls to show the entry at `index` of `count`, 0 to 1.
  static float StripPosition(int index, int count);

  /// The place of each shown key of a markings grid, as the centre of its cell, and how many were left out.
  struct GridPlan {
    std::vector<Vec2> centers;
    int leftOut = 0;
  };
  static GridPlan PlanKeysGrid(int keys, float centerX, float topY, float cell, int perRow, int maxRows);

 private:
  void Start() override;
  void OnDestroy() override;
  void BuildCategoryRows();
  void BuildSwatches();
  void RefreshSwatches();
  void BuildCountryStrip();
  void ClearGrid();
  void AddCell(std::string_view key, bool locked);
  void FillInsignia();
  Ref<SceneObject> AddLockBadge(SceneObject& cell, float size);
  Ref<SceneObject> AddImage(SceneObject& parent, std::string_view name, Ref<Sprite> sprite, Vec2 center, Vec2 size);
  void BuildKeysGrid(const std::vector<std::string>& keys, float centerX, float topY, float cell, int perRow,
                     int maxRows);
  Ref<Sprite> CountrySprite(std::string_view code);
  std::vector<std::string> CountryMarkings(std::string_view code);
  Text& AddLabel(SceneObject& parent, std::string_view text, float size, Color color, Align align);

  struct Tab {
    std::string code;
    Ref<SceneObject> outline;
    Ref<UiImage> image;
    Ref<SceneObject> badge;
  };
  struct Row {
    Ref<UiImage> background;
    Ref<Text> label;
  };
  struct Dialog {
    Ref<SceneObject> root;
    Ref<SceneObject> box;
    Ref<SceneObject> preview;
    Ref<Text> message, line, cancelLabel;
    Ref<SceneObject> unlockButton;
  };

  std::string _selectedColor;
  int _categoryIndex = 0;
  std::string _insigniaCountry;
  std::vector<std::string> _countryOrder;
  std::vector<Tab> _tabs;
  std::vector<std::pair<std::string, Ref<SceneObject>>> _swatchOutlines;
  std::vector<Row> _rows;
  Ref<SceneObject> _strip;
  Ref<ScrollView> _stripScroll;
  Vec2 _scrollTopOffset;
  Dialog _dialog;
};

}  // namespace velkor
