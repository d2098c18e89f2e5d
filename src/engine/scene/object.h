#pragma once

#include <cstdint>
#include <string>

namespace velkor {

class Fields;
class Object;
struct TypeInfo;

/// A place in the table of living objects, and which of its occupants is meant. Zero means nobody.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  constexpr auto operator<=>(const ObjectId&) const = default;
};

namespace detail {

class LifeCycle;

struct ObjectSlot {
  Object* object = nullptr;
  std::uint32_t generation = 0;
};

/// Slot 0 is always empty.
extern ObjectSlot* objectSlots;

inline Object* FindObject(ObjectId id) {
  const ObjectSlot& slot = objectSlots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

[[noreturn]] void ThrowDeadReference(ObjectId id);

}  // namespace detail

/// What a `Ref` can point at: a scene object, a component or an asset. It must be the first base of its class.
class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectId Id() const { return _id; }
  const TypeInfo& Type() const { return *_type; }

  /// A destroyed object's memory stays until the end of the frame, so the code that destroyed it can run out.
  bool IsDestroyed() const { return detail::FindObject(_id) != this; }

  /// Lists the fields that content may set. A class hides this with its own, which calls its base's first.
  void Describe(Fields&) {}

  /// Called once a template or asset is read. Throws `FieldError` for values that cannot work.
  virtual void Validate() const {}

 protected:
  Object();

  /// Makes every reference to this object false.
  void Retire();

 private:
  friend struct TypeInfo;
  friend class detail::LifeCycle;

  ObjectId _id;
  const TypeInfo* _type = nullptr;
};

}  // namespace velkor
