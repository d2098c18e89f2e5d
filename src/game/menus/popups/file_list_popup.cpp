/*
 * Fills one dialog with a list to open from, a list to save into, or the hub's browser. `Show` and
 * `ShowCommunityTab` first store the listing and then call `Open`, which resets what the last
 * showing left behind and reads the new listing to decide what is visible. Rows and entries share
 * their indexes, and the click handlers hold such an index instead of a reference. Choices go out
 * through the caller's callbacks, which may show another list while they run, so they are invoked
 * through `Call`.
 */
#include "game/menus/popups/file_list_popup.h"

#include <cctype>

#include "engine/base/text.h"
#include "engine/render/texture.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/core/services/online.h"

namespace velkor {
namespace {

const RegisterTypes<FileListRow, FileListPopup> registered;

// The test for ASCII comes first, so the locale has no say in what counts as a letter. In UTF-8,
// both bytes of "é" are 128 or more and are refused.
bool IsFilenameCharacter(unsigned char c) { return c < 128 && (std::isalnum(c) || c == ' ' || c == '-' || c == '_'); }

/// Through a copy, since the call may show another list and so replace the original.
template <class Callback, class... Args>
// NOLINTNEXTLINE(performance-unnecessary-value-param): the copy is the point
void Call(Callback callback, const Args&... args) {
  if (callback) callback(args...);
}

void Clear(SceneObject& container) {
  for (const auto child : container.Children()) child->SetActive(false);
  container.DestroyChildren();
}

}  // namespace

std::string_view StripJs(std::string_view name) {
  return name.ends_with(".js") ? name.substr(0, name.size() - 3) : name;
}

void FileListRow::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, button, label, meta, trashButton, actionButton, bg, meta2, actionLabel, actionIcon, thumb);
}

void FileListPopup::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, titleText, countText, filterBar, filterButtonTemplate, listArea, fileListContent, fileItemRow,
                emptyText);
  VELKOR_FIELDS(fields, detailThumb, detailTitleText, detailBodyText, communityTabContent, communityOfflineNote,
                filenameInput);
  VELKOR_FIELDS(fields, actionButton, cancelButton, extraButton, confirmOverlay, confirmMessageText, confirmYesButton,
                confirmNoButton);
}

void FileListPopup::Show(Frame frame, Listing listing) {
  // Must come before `Open`, which looks at `isSave` to show or hide the name field.
  _listing = std::move(listing);
  Open(std::move(frame), /*community=*/false);
  for (int index = 0; index < std::ssize(_listing.entries); ++index) AddRow(index);
  emptyText->SetText(_rows.empty() ? Localization::Get(_listing.emptyText) : "");
  actionButton->SetLabelKey(_listing.isSave ? "Files-Save" : "Files-Open");
  // Saving works with an empty list, since the name can be typed; opening needs a row.
  actionButton->interactable = _listing.isSave || !_rows.empty();
  if (_listing.isSave) {
    filenameInput->SetValue(StripJs(_listing.defaultFilename), Notify::No);
    // Marks the file that would be overwritten, but selects nothing: `_selectedIndex` stays -1
    // until a row is clicked.
    HighlightByFilename(_listing.defaultFilename);
  } else if (!_rows.empty()) {
    OnItemClicked(0);
  }
}

void FileListPopup::ShowCommunityTab(Frame frame, const std::function<void(UiRect&)>& hubOpener, bool needsHub) {
  // An empty listing is no save, so `Open` hides the name field, and no entries of an earlier list
  // remain.
  _listing = {};
  Open(std::move(frame), /*community=*/true);
  const bool offline = needsHub && !Hub::Get().IsAvailable();
  communityOfflineNote->SetActive(offline);
  if (offline) return;
  UiRect& area = UiRect::Of(*communityTabContent);
  hubOpener ? hubOpener(area) : Hub::Get().ShowHubEmbedded(area);
}

void FileListPopup::Hide() {
  Node().SetActive(false);
  // Called after hiding, so a callback that shows the popup again is not undone.
  Call(_frame.onHide);
}

void FileListPopup::Awake() {
  // These buttons last as long as the popup and are connected once. Rows and filters come and go
  // with each list, so their connections are kept in `_clicks`.
  Listen(actionButton->clicked, &FileListPopup::OnActionClicked);
  Listen(cancelButton->clicked, &FileListPopup::Hide);
  Listen(extraButton->clicked, [this] { Call(_frame.onExtra); });
  Listen(filenameInput->changed, &FileListPopup::OnFilenameEdited);
  Listen(confirmNoButton->clicked, [this] { confirmOverlay->SetActive(false); });
  Listen(confirmYesButton->clicked, [this] {
    // The question is taken down before the action runs, since the action may show a new list.
    confirmOverlay->SetActive(false);
    Call(_actionToConfirm);
  });
}

void FileListPopup::Open(Frame frame, bool community) {
  _frame = std::move(frame);
  _selectedIndex = -1;
  // The old handlers hold indexes into the earlier entries, so they must go before new rows are
  // made.
  _clicks.clear();
  _rows.clear();
  Clear(*fileListContent);
  // Blanks the pane and also raises the request number, so a thumbnail still loading for the
  // previous list is dropped.
  ShowDetail({});
  Node().SetActive(true);
  confirmOverlay->SetActive(false);
  communityTabContent->SetActive(community);
  listArea->SetActive(!community);
  actionButton->Node().SetActive(!community);
  filenameInput->Node().SetActive(_listing.isSave);
  extraButton->Node().SetActive(static_cast<bool>(_frame.onExtra));
  if (!_frame.extraLabel.empty()) extraButton->SetLabelKey(_frame.extraLabel);
  titleText->SetText(Localization::Get(_frame.title));
  countText->SetText(_frame.countLabel);
  countText->color = _frame.countFull ? Theme::DANGER : Theme::MUTED;
  BuildFilterBar();
}

void FileListPopup::BuildFilterBar() {
  Clear(*filterBar);
  filterBar->SetActive(!_frame.filters.empty());
  for (int index = 0; index < std::ssize(_frame.filters); ++index) {
    const auto button = Instantiate(filterButtonTemplate, filterBar);
    button->SetLabelKey(_frame.filters[index]);
    // The mark is set when the bar is built. A click merely reports the index, and the caller
    // shows the popup again to move the mark. With the default of -1 no filter is marked.
    button->SetSelected(index == _frame.activeFilter);
    _clicks.push_back(button->clicked.Connect([this, index] { Call(_frame.onFilterSelected, index); }));
  }
}

void FileListPopup::AddRow(int index) {
  const Entry& entry = _listing.entries[index];
  const auto row = _rows.emplace_back(Instantiate(fileItemRow, fileListContent));
  row->label->SetText(StripJs(entry.label));
  if (entry.dim) row->label->color = Theme::MUTED;
  row->meta->SetText(entry.meta);
  row->meta->Node().SetActive(!entry.meta.empty());
  _clicks.push_back(row->button->clicked.Connect([this, index] { OnItemClicked(index); }));

  // A row gets an action button when there is something to call and something to show on it, an
  // icon or a label.
  if (!entry.onRowAction || (!entry.useTrashIcon && entry.actionLabel.empty())) return;
  const auto action = entry.useTrashIcon ? row->trashButton : row->actionButton;
  action->Node().SetActive(true);
  if (!entry.useTrashIcon) action->SetLabel(entry.actionLabel);
  action->SetSelected(entry.prominentAction);
  _clicks.push_back(action->clicked.Connect([this, index] { OnRowActionClicked(_listing.entries[index]); }));
}

// Selects a row without acting on it; the action button does that. When saving, the row's name is
// copied into the field, ready to be overwritten or changed.
void FileListPopup::OnItemClicked(int index) {
  _selectedIndex = index;
  if (_listing.isSave) filenameInput->SetValue(StripJs(SelectedFilename()), Notify::No);
  SetHighlight(index);
  ShowDetail(_listing.entries[index]);
}

void FileListPopup::SetHighlight(int index) {
  for (int row = 0; row < std::ssize(_rows); ++row) _rows[row]->button->SetSelected(row == index);
}

void FileListPopup::HighlightByFilename(std::string_view name) {
  // Searches from the end, so of several equal labels the last one wins, and gives -1 if there is
  // none.
  const auto lastNamed = [this](std::string_view label) {
    int index = static_cast<int>(_rows.size()) - 1;
    while (index >= 0 && _listing.entries[index].label != label) --index;
    return index;
  };
  const int exact = lastNamed(name);
  // With rows "a.js" and "b.js", typing "b" finds no exact label, then finds "b.js" at index 1. If
  // neither is found, -1 clears the highlight.
  SetHighlight(exact >= 0 ? exact : lastNamed(fmt::format("{}.js", name)));
}

void FileListPopup::ShowDetail(const Entry& entry) {
  detailTitleText->SetText(entry.detailTitle.empty() ? StripJs(entry.label) : entry.detailTitle);
  detailBodyText->SetText(entry.detailBody);
  detailThumb->Node().SetActive(false);
  // Each call takes a new number, even for an entry without a thumbnail. If request 5 is still
  // loading when another row makes it 6, the late picture no longer matches and is ignored. The
  // captured reference covers a popup that is gone by then.
  const int request = ++_thumbRequest;
  if (!entry.loadThumb) return;
  entry.loadThumb([self = Ref<FileListPopup>(this), request](Ref<Texture> thumb) {
    if (!self || request != self->_thumbRequest || !thumb) return;
    self->detailThumb->texture = thumb;
    self->detailThumb->Node().SetActive(true);
  });
}

void FileListPopup::OnFilenameEdited(const std::string& text) {
  std::string name = text;
  // The name of a file that exists may hold what could not be typed.
  if (_listing.fileNames && _selectedIndex < 0 && std::erase_if(name, std::not_fn(IsFilenameCharacter)) > 0)
    filenameInput->SetValue(name, Notify::No);
  // Uses the cleaned name: "a/b?" typed as a file name becomes "ab", and that is looked up.
  HighlightByFilename(name);
}

void FileListPopup::OnActionClicked() {
  // The field is trimmed for a save; otherwise the full label of the selected row is used, with
  // its ".js". With nothing selected the name is empty and nothing happens.
  std::string name = _listing.isSave ? std::string(Trim(filenameInput->Value())) : SelectedFilename();
  if (name.empty()) return;
  // With the default extension "tank" becomes "tank.js", while "tank.js" stays as it is.
  if (_listing.isSave && !name.ends_with(_listing.saveExtension)) name += _listing.saveExtension;
  Call(_listing.onAction, name);
}

void FileListPopup::OnRowActionClicked(const Entry& entry) {
  if (!entry.confirmRowAction) return Call(entry.onRowAction);
  // Kept as a copy until the player answers, independent of the entry it came from.
  _actionToConfirm = entry.onRowAction;
  confirmMessageText->SetText(entry.confirmMessage.empty() ? Localization::Get("Files-AreYouSure")
                                                           : entry.confirmMessage);
  confirmOverlay->SetActive(true);
}

}  // namespace velkor
