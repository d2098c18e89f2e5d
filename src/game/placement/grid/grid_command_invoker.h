#pragma once

#include <memory>
#include <vector>

namespace velkor {

/// A placement or removal that can be taken back and done again.
class ICommand {
 public:
  virtual ~ICommand() = default;
  virtual void Execute() = 0;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
};

/// The undo history of the grid core, owned by the hub. TODO(placement): executing, undoing and redoing commands.
class GridCommandInvoker {
 public:
  using CommandList = std::vector<std::shared_ptr<ICommand>>;

  CommandList undoCommandLinkedList;  ///< oldest first
  CommandList redoCommandStack;       ///< the next to redo last
};

}  // namespace velkor
