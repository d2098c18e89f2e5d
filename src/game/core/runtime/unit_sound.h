#pragma once

namespace velkor {

/// Marks a component on a unit's object as one that sounds for it: an engine, a propeller, the cockpit's voice. The
/// simulation finds them by this, without knowing the audio: a unit shown behind the menus is kept silent, and the
/// switch of the cockpit's voice is offered only beside a unit that has one.
class UnitSound {
 public:
  /// It warns the crew by voice.
  virtual bool Speaks() const { return false; }

 protected:
  ~UnitSound() = default;
};

}  // namespace velkor
