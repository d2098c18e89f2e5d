/*
 * Keeps an undo list and a redo stack and moves commands between them. Running a command and
 * recording it are separate calls: the caller runs it first, then adds it, and adding empties the
 * redo stack. Undo and redo each take the last entry of one list, run it, append it to the other,
 * then raise the change event.
 */
#include "game/placement/grid/grid_command_invoker.h"

namespace velkor {

void GridCommandInvoker::ExecuteCommand(const std::shared_ptr<ICommand>& command) {
  if (command) command->Execute();
}

void GridCommandInvoker::AddCommand(std::shared_ptr<ICommand> command) {
  if (!command) return;
  undoCommandLinkedList.push_back(std::move(command));
  redoCommandStack.clear();
  // With a cap of 20, the 21st add brings the size to 21 and the oldest entry goes, leaving 20.
  if (_maxUndoRedoCount && static_cast<int>(undoCommandLinkedList.size()) > *_maxUndoRedoCount) {
    undoCommandLinkedList.erase(undoCommandLinkedList.begin());
  }
  RaiseOnCommandStackChanged();
}

void GridCommandInvoker::UndoCommand() {
  if (undoCommandLinkedList.empty()) return;
  // Taken out before it runs, so during the undo the command is in neither list.
  std::shared_ptr<ICommand> command = std::move(undoCommandLinkedList.back());
  undoCommandLinkedList.pop_back();
  command->Undo();
  redoCommandStack.push_back(std::move(command));
  RaiseOnCommandStackChanged();
}

void GridCommandInvoker::RedoCommand() {
  if (redoCommandStack.empty()) return;
  std::shared_ptr<ICommand> command = std::move(redoCommandStack.back());
  redoCommandStack.pop_back();
  command->Redo();
  undoCommandLinkedList.push_back(std::move(command));
  RaiseOnCommandStackChanged();
}

void GridCommandInvoker::SetUndoCommandLinkedList(const CommandList& commands) {
  // Appending a vector to itself while iterating would invalidate the loop's iterators on
  // reallocation.
  if (&commands == &undoCommandLinkedList) return;
  for (const auto& command : commands) {
    if (command) undoCommandLinkedList.push_back(command);
  }
}

void GridCommandInvoker::SetRedoCommandStack(const CommandList& commands) {
  if (&commands == &redoCommandStack) return;
  // For a, b, c with c on top, the pushes are c, b, a, so a is redone first.
  for (auto command = commands.rbegin(); command != commands.rend(); ++command) {
    if (*command) redoCommandStack.push_back(*command);
  }
}

void GridCommandInvoker::RaiseOnCommandStackChanged() {
  OnCommandStackChanged(static_cast<int>(undoCommandLinkedList.size()), static_cast<int>(redoCommandStack.size()));
}

}  // namespace velkor
