#pragma once

#include <memory>
#include <vector>

#include "game/placement/grid/grid_types.h"

namespace velkor {

/// A placement or removal that can be taken back and done again.
class ICommand {
 public:
  virtual ~ICommand() = default;
  virtual void Execute() = 0;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
};

/// The undo history of the grid core, owned by the hub. Executing a command records nothing: its caller records it
/// with `AddCommand` once it knows that the command did something, so a refused placement leaves no entry.
class GridCommandInvoker {
 public:
  using CommandList = std::vector<std::shared_ptr<ICommand>>;

  CommandList undoCommandLinkedList;  ///< oldest first
  CommandList redoCommandStack;       ///< its top, the next to redo, last

  using OnCommandStackChangedDelegate = void(int undoCount, int redoCount);
  /// After every add, undo and redo, with the counts after the change.
  GridEvent<OnCommandStackChangedDelegate> OnCommandStackChanged;

  /// `maxUndoRedoCount` is read at every `AddCommand`; without one the history is not capped.
  explicit GridCommandInvoker(const int* maxUndoRedoCount = nullptr) : _maxUndoRedoCount(maxUndoRedoCount) {}

  void ExecuteCommand(const std::shared_ptr<ICommand>& command);
  /// Appends, forgets what could be redone, and drops the oldest command when the list is over the cap: one per call,
  /// so lowering the cap shortens the history gradually.
  void AddCommand(std::shared_ptr<ICommand> command);
  void UndoCommand();
  void RedoCommand();

  /// Appends in order, uncapped and unannounced.
  void SetUndoCommandLinkedList(const CommandList& commands);
  /// Pushes the given stack's commands from its top down, so that its top ends deepest; unannounced.
  void SetRedoCommandStack(const CommandList& commands);
  void ClearUndoCommandLinkedList() { undoCommandLinkedList.clear(); }
  void ClearRedoCommandStack() { redoCommandStack.clear(); }
  const CommandList& GetUndoCommandLinkedList() const { return undoCommandLinkedList; }
  const CommandList& GetRedoCommandStack() const { return redoCommandStack; }

 private:
  void RaiseOnCommandStackChanged();

  const int* _maxUndoRedoCount;
};

}  // namespace velkor
