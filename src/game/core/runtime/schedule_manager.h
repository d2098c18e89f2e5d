#pragma once

#include <deque>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

enum class ScheduleGroup { GroundAI, BombImpact, Sensor, SensorCleanup, TerrainCast, HudText };

class ISchedulable {
 public:
  virtual void OnScheduledUpdate(ScheduleGroup group) = 0;

 protected:
  ~ISchedulable() = default;
};

/// Spreads work that need not be done every frame over many frames. The members of a group are called in turn, each
/// about once in the group's interval, and never more than its cap in one frame.
class ScheduleManager final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -500;
  static inline Ref<ScheduleManager> Instance;

  /// `item` is a component that is also an `ISchedulable`. A group keeps the interval (seconds) and cap of its first
  /// registration. Without a manager, one is made.
  template <class T>
  static void Register(ScheduleGroup group, T& item, float interval, int maxPerFrame) {
    Add(group, {&item, &item}, interval, maxPerFrame);
  }
  static void Unregister(ScheduleGroup group, const Component& item);

 private:
  struct Member {
    Ref<Component> component;
    ISchedulable* schedulable;
  };

  struct GroupData {
    ScheduleGroup group;
    float interval;
    int maxPerFrame;
    std::vector<Member> items;
    float accumulator = 0;  ///< visits owed
    std::size_t nextIndex = 0;
  };

  static void Add(ScheduleGroup group, Member member, float interval, int maxPerFrame);
  static void VisitNext(GroupData& data);

  void Awake() override;
  void Update() override;
  GroupData* Find(ScheduleGroup group);

  std::deque<GroupData> _groups;  ///< a member may found a group while its own is being visited
};

}  // namespace velkor
