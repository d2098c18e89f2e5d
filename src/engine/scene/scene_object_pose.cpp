#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace velkor {
namespace {

/// Axis by axis. What a scale of zero has flattened stays flat.
Vec3 Unscale(Vec3 v, Vec3 scale) {
  for (int axis = 0; axis < 3; ++axis) v[axis] = scale[axis] != 0 ? v[axis] / scale[axis] : 0;
  return v;
}

constexpr std::uint32_t ONE = 0x3f800000;  // 1.0f

/// Unmoved, unturned and unscaled, bit for bit.
bool IsIdentity(Vec3 position, Quat rotation, Vec3 scale) {
  const auto p = std::bit_cast<std::array<std::uint32_t, 3>>(position);
  const auto r = std::bit_cast<std::array<std::uint32_t, 4>>(rotation);
  const auto s = std::bit_cast<std::array<std::uint32_t, 3>>(scale);
  return (p[0] | p[1] | p[2] | r[0] | r[1] | r[2] | (r[3] ^ ONE) | (s[0] ^ ONE) | (s[1] ^ ONE) | (s[2] ^ ONE)) == 0;
}

/// True if the product of `matrix` and the identity gives `matrix` back to the bit: each entry of the product is the
/// entry of `matrix` plus zeros, which leave a number that is not zero as it is, and only the bottom row is made of
/// zeros alone, which must be the ones that the product gives.
bool KeepsUnderIdentity(const Mat4& matrix) {
  const auto m = std::bit_cast<std::array<std::uint32_t, 16>>(matrix);
  // Less one, the magnitude of a finite number lies below the greatest finite one's, unless the number is zero.
  const auto odd = [&m](int i) { return static_cast<std::uint32_t>((m[i] & 0x7fffffff) - 1 >= 0x7f7fffff); };
  return (odd(0) | odd(1) | odd(2) | odd(4) | odd(5) | odd(6) | odd(8) | odd(9) | odd(10) | odd(12) | odd(13) |
          odd(14) | m[3] | m[7] | m[11] | (m[15] ^ ONE)) == 0;
}

}  // namespace

// Most objects under a body stand where their parent does, as a collider's or a part's often does; their matrix is then
// the parent's, without working theirs out and multiplying.
void SceneObject::PlaceUnder(const Placement* parent, Placement& placement) const {
  if (!parent) {
    placement = {Mat4::Compose(_localPosition, _localRotation, _localScale), _localRotation, _localScale};
    return;
  }
  if (IsIdentity(_localPosition, _localRotation, _localScale) && KeepsUnderIdentity(parent->matrix)) {
    placement.matrix = parent->matrix;
  } else {
    placement.matrix = parent->matrix.TimesComposed(_localPosition, _localRotation, _localScale);
  }
  placement.rotation = parent->rotation * _localRotation;
  placement.scale = Scale(parent->scale, _localScale);
}

void SceneObject::UpdatePlacement() const {
  PlaceUnder(_parent ? &_parent->Placed() : nullptr, _placement);
  if (_parent) ++_parent->_childrenPlaced;
  _moved = false;
}

SceneObject::Placement SceneObject::PeekPlacement() const {
  if (!_moved) return _placement;
  Placement placement;
  if (!_parent) {
    PlaceUnder(nullptr, placement);
  } else {
    const Placement parent = _parent->PeekPlacement();
    PlaceUnder(&parent, placement);
  }
  return placement;
}

// Only the position is taken from the matrix, so the object's own is not made: its translation is the parent's matrix
// applied to the local position, summed in the order in which the product of the two would sum it.
Pose SceneObject::PeekPose() const {
  if (!_moved || !_parent) {
    const Placement placement = PeekPlacement();
    return {placement.matrix.Translation(), placement.rotation};
  }
  const Placement parent = _parent->PeekPlacement();
  const Quat rotation = parent.rotation * _localRotation;
  if (IsIdentity(_localPosition, _localRotation, _localScale) && KeepsUnderIdentity(parent.matrix)) {
    return {parent.matrix.Translation(), rotation};
  }
  return {parent.matrix.TransformPoint(_localPosition), rotation};
}

void SceneObject::MarkMoved() {
  if (_moved) return;
  // Marked by itself, it is one fewer for the parent's marking to look for.
  if (_parent && _parent->_childrenPlaced > 0) --_parent->_childrenPlaced;
  if (_movesOften) {
    if (std::exchange(_marking->stale, false)) {
      _marking->entries.clear();
      _marking->watchers.clear();
      if (WatchesBelow()) ListBelow(*_marking);
    }
    if (!_marking->entries.empty()) return MarkEntry(*_marking, 0);
  }
  _moved = true;
  // Children that nobody has placed since are marked already; visiting them would only fetch them from memory. So the
  // visits end with the last one that can be unmarked.
  int unmarked = std::exchange(_childrenPlaced, 0);
  for (auto child = _children.begin(); unmarked > 0 && child != _children.end(); ++child) {
    if (!(*child)->_moved) --unmarked;
    (*child)->MarkMoved();
  }
  // The watchers are counted, so the components after the last of them need not be fetched.
  int unseen = _poseWatchers;
  for (auto component = _components.begin(); unseen > 0 && component != _components.end(); ++component) {
    if (!(*component)->_life.watchesPose) continue;
    --unseen;
    (*component)->OnMoved();
  }
}

// The same watchers told in the same order as by `MarkMoved`, with the objects and watchers found in the list. A branch
// that watches nothing is marked as any other. Such branches come after the watched ones below an object, where the
// order of their marking tells nobody anything; there, one found placed moves up to the first place that the visit has
// passed, so that those that are placed often are found without fetching the many that nobody reads.
void SceneObject::MarkEntry(MarkingList& list, int index) {
  const MarkingList::Entry& entry = list.entries[index];
  SceneObject& object = *entry.object;
  object._moved = true;
  int unmarked = std::exchange(object._childrenPlaced, 0);
  int passed = -1;  // the first branch that watches nothing and was found marked, if any
  for (int child = index + 1; unmarked > 0 && child < entry.end; child = list.entries[child].end) {
    MarkingList::Entry& below = list.entries[child];
    if (below.object->_moved) {
      if (!below.watched && passed < 0) passed = child;
      continue;
    }
    --unmarked;
    if (below.watched) {
      MarkEntry(list, child);
      continue;
    }
    below.object->MarkMoved();
    if (passed >= 0) std::swap(below.object, list.entries[passed++].object);
  }
  for (int watcher = entry.firstWatcher; watcher < entry.endWatchers; ++watcher) {
    const MoveCall& moved = list.watchers[watcher];
    moved.call(moved.target);
  }
}

bool SceneObject::WatchesBelow() const {
  return _poseWatchers > 0 ||
         std::ranges::any_of(_children, [](const Ref<SceneObject>& child) { return child->WatchesBelow(); });
}

// A branch that watches nothing is one entry, with nothing below it; they follow the watched ones.
void SceneObject::ListBelow(MarkingList& list) const {
  const int index = static_cast<int>(list.entries.size());
  list.entries.push_back({const_cast<SceneObject*>(this), index + 1, 0, 0, true});
  for (const Ref<SceneObject>& child : _children) {
    if (child->WatchesBelow()) child->ListBelow(list);
  }
  for (const Ref<SceneObject>& child : _children) {
    const int at = static_cast<int>(list.entries.size());
    if (!child->WatchesBelow()) list.entries.push_back({child.Get(), at + 1, 0, 0, false});
  }
  MarkingList::Entry& entry = list.entries[index];
  entry.firstWatcher = static_cast<int>(list.watchers.size());
  for (const Ref<Component>& component : _components) {
    if (component->_life.watchesPose) list.watchers.push_back(component->OnMovedCall());
  }
  entry.endWatchers = static_cast<int>(list.watchers.size());
  entry.end = static_cast<int>(list.entries.size());
}

void SceneObject::ForgetMarkingAbove() {
  for (SceneObject* object = this; object; object = object->_parent) {
    if (object->_marking) object->_marking->stale = true;
  }
}

void SceneObject::SetMovesOften(bool often) {
  if (often) {
    if (!_marking) _marking = std::make_unique<MarkingList>();
    ++_marking->keepers;
  } else if (_marking && --_marking->keepers == 0) {
    _marking.reset();
  }
  _movesOften = _marking != nullptr;
}

void SceneObject::TakePlacement(const Placement& placement) {
  const Vec3 position = placement.matrix.Translation();
  _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
  _localRotation = _parent ? (_parent->Rotation().Inverse() * placement.rotation).Normalized() : placement.rotation;
  _localScale = _parent ? Unscale(placement.scale, _parent->WorldScale()) : placement.scale;
}

void SceneObject::SetLocalPosition(Vec3 position) {
  if (std::exchange(_localPosition, position) != position) MarkMoved();
}

void SceneObject::SetLocalRotation(Quat rotation) {
  if (std::exchange(_localRotation, rotation) != rotation) MarkMoved();
}

void SceneObject::SetLocalScale(Vec3 scale) {
  if (std::exchange(_localScale, scale) != scale) MarkMoved();
}

void SceneObject::SetPosition(Vec3 position) {
  SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

void SceneObject::SetRotation(Quat rotation) {
  SetLocalRotation(_parent ? (_parent->Rotation().Inverse() * rotation).Normalized() : rotation);
}

void SceneObject::SetPose(Vec3 position, Quat rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
  const Vec3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
  return Unscale(_localRotation.Inverse() * (inParent - _localPosition), _localScale);
}

}  // namespace velkor
