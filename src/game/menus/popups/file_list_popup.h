#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class Button;
class Text;
class TextField;
class Texture;
class UiImage;
class UiRect;

/// The look of one row of a list of files. The hub's lists make their rows, cards, tabs and chips of it too, and
/// reach the parts that a plain file row may lack (a background, a second meta text, a thumbnail).
class FileListRow final : public Component {
 public:
  Ref<Button> button;
  Ref<Text> label;
  Ref<Text> meta;
  Ref<Button> trashButton;
  Ref<Button> actionButton;
  Ref<UiImage> bg;
  Ref<Text> meta2;
  Ref<Text> actionLabel;
  Ref<UiImage> actionIcon;
  Ref<UiImage> thumb;

  void Describe(Fields& fields);
};

/// The name without a trailing ".js".
std::string_view StripJs(std::string_view name);

/// The dialog for choosing a file by name, or for naming one. It touches no storage, and it is the caller who hides it
/// after an action.
class FileListPopup final : public Component {
 public:
  struct Entry {
    std::string label;  ///< also its key; a trailing ".js" is not shown
    std::string meta;
    bool dim = false;

    std::function<void()> onRowAction;
    bool useTrashIcon = false;
    std::string actionLabel;  ///< of an action that is no trash icon
    bool prominentAction = false;
    bool confirmRowAction = false;
    std::string confirmMessage;

    std::string detailTitle;  ///< the label unless set
    std::string detailBody;
    std::function<void(std::function<void(Ref<Texture>)>)> loadThumb;
  };

  /// What surrounds the list. Titles, labels and filters are keys of the string table, or plain text.
  struct Frame {
    std::string title;
    std::vector<std::string> filters;
    int activeFilter = -1;
    std::function<void(int)> onFilterSelected;
    std::string countLabel;
    bool countFull = false;
    std::function<void()> onExtra;
    std::string extraLabel;
    std::function<void()> onHide;
  };

  struct Listing {
    std::vector<Entry> entries;
    std::function<void(std::string name)> onAction;
    std::string emptyText;  ///< stands in for a list with no entries
    bool isSave = false;
    std::string defaultFilename;
    std::string saveExtension = ".js";
    /// What is typed keeps to the letters, digits, blanks, "-" and "_" that a file name may hold; off for names that
    /// are no file's, which the caller cleans itself.
    bool fileNames = true;
  };

  Ref<Text> titleText;
  Ref<Text> countText;
  Ref<SceneObject> filterBar;
  Ref<Button> filterButtonTemplate;
  Ref<SceneObject> listArea;  ///< the list and the detail pane
  Ref<SceneObject> fileListContent;
  Ref<FileListRow> fileItemRow;
  Ref<Text> emptyText;
  Ref<UiImage> detailThumb;
  Ref<Text> detailTitleText;
  Ref<Text> detailBodyText;
  Ref<SceneObject> communityTabContent;
  Ref<SceneObject> communityOfflineNote;
  Ref<TextField> filenameInput;
  Ref<Button> actionButton;
  Ref<Button> cancelButton;
  Ref<Button> extraButton;
  Ref<SceneObject> confirmOverlay;
  Ref<Text> confirmMessageText;
  Ref<Button> confirmYesButton;
  Ref<Button> confirmNoButton;

  void Describe(Fields& fields);

  void Show(Frame frame, Listing listing);

  /// The hub's browser in place of the list, put there by `hubOpener` if that is given. With `needsHub`, an offline
  /// game shows only that the hub cannot be reached; without, the opener shows what the device has all the same.
  void ShowCommunityTab(Frame frame, const std::function<void(UiRect&)>& hubOpener = {}, bool needsHub = true);
  void Hide();

  int SelectedIndex() const { return _selectedIndex; }  ///< -1 for none
  std::string SelectedFilename() const { return _selectedIndex < 0 ? "" : _listing.entries[_selectedIndex].label; }

 private:
  void Awake() override;
  void Open(Frame frame, bool community);
  void BuildFilterBar();
  void AddRow(int index);
  void OnItemClicked(int index);
  void SetHighlight(int index);
  void HighlightByFilename(std::string_view name);
  void ShowDetail(const Entry& entry);
  void OnFilenameEdited(const std::string& text);
  void OnActionClicked();
  void OnRowActionClicked(const Entry& entry);

  Frame _frame;
  Listing _listing;
  std::vector<Ref<FileListRow>> _rows;
  std::vector<Connection> _clicks;  ///< of the rows and filters
  std::function<void()> _actionToConfirm;
  int _selectedIndex = -1;
  int _thumbRequest = 0;
};

}  // namespace velkor
