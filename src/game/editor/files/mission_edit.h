#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velkor {

/// The mission open in the editor, as its files see it: the screen that owns the edit implements it.
class MissionEdit {
 public:
  virtual ~MissionEdit() = default;

  virtual std::string ConvertToJS() = 0;
  /// Runs the script's set-up and returns the map that it loads; empty for none.
  virtual std::string ParseMapName(std::string_view script) = 0;
  virtual std::vector<std::string> MapNames() const = 0;
  /// Clears the edit and lays the script out on the grid, over frames; `done` says whether all of it got there.
  virtual void Rebuild(std::string script, std::function<void(bool complete)> done) = 0;
  /// Puts a unit that is being carried back where it was taken from, so that it is saved.
  virtual void EndCarry() = 0;

  virtual bool IsDirty() const = 0;
  virtual void MarkDirty() = 0;
  virtual void ClearDirty() = 0;

  virtual void ShowConfirmPopup(std::string message, std::function<void()> onConfirm) = 0;
  virtual void ShowAlertPopup(std::string message) = 0;
  /// Off while a file dialog is open, so that dragging in it does not move the view.
  virtual void SetCameraMovesEnabled(bool enabled) = 0;
};

}  // namespace velkor
