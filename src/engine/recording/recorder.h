#pragma once

#include <memory>

#include "engine/recording/recording.h"
#include "engine/scene/scene_object.h"

namespace velkor {

/// Where a playback is, and how it got there.
struct Playhead {
  double time = 0;
  double step = 0;      ///< seconds since it was last shown; 0 while paused, and after a jump
  bool jumped = false;  ///< at the start and after a seek: what lay between is not to be shown
};

/// One aspect of an object as a few numbers. The same class notes it while recording and sets it in a playback.
class Recorder {
 public:
  virtual ~Recorder() = default;

  /// A sample visits every recorder of the match, and they are small: they lie together in blocks of their own, not
  /// scattered over the heap among what others use. A large one, or one that needs more than the usual alignment,
  /// comes from the heap.
  static void* operator new(std::size_t bytes);
  static void operator delete(void* recorder, std::size_t bytes);
  static void* operator new(std::size_t bytes, std::align_val_t alignment) { return ::operator new(bytes, alignment); }
  static void operator delete(void* recorder, std::size_t bytes, std::align_val_t alignment) {
    ::operator delete(recorder, bytes, alignment);
  }

  RecordId id = 0;

  /// Stored with recordings, to tell that an object still has the recorders that it had.
  virtual std::string_view TypeName() const = 0;

  /// Steps to the unit, for each column. A change of less than a step is not recorded.
  virtual std::span<const int> Resolutions() const = 0;

  /// None while there is nothing to note. A playback never blends across such a gap.
  virtual std::optional<Sample> Capture() const = 0;
  virtual void Apply(const SamplePair& samples, const Playhead& playhead) = 0;
};

/// An object with its recorders, which are applied in their order.
struct RecordedObject {
  Ref<SceneObject> node;
  bool transient = false;  ///< its recording ends when it is deactivated, and not only when it is destroyed
  RecordId id = 0;
  std::vector<std::unique_ptr<Recorder>> recorders;

  template <class T, class... Args>
  void Add(Args&&... args) {
    recorders.push_back(std::make_unique<T>(std::forward<Args>(args)...));
  }
};

}  // namespace velkor
