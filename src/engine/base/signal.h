#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace velkor {
namespace detail {

/// The subscribers of one signal, whatever its arguments. Connections and running calls share it, so it may outlive the
/// signal.
class SlotList {
 public:
  struct Slot {
    virtual ~Slot() = default;
    std::uint64_t id = 0;
    bool connected = true;
  };

  std::uint64_t Add(std::unique_ptr<Slot> slot);
  void Remove(std::uint64_t id);
  void Clear();
  bool Empty() const;

  /// Takes the list by value to keep it alive while a subscriber destroys the signal.
  static void CallAll(std::shared_ptr<SlotList> list, void (*call)(Slot&, void* context), void* context);

 private:
  /// Drops the disconnected slots, unless a call is walking them.
  void Sweep();
  /// Closes the gaps that removed slots left, keeping the order.
  void CloseGaps();

  // A slot removed outside a call leaves a gap, with its id kept, so that the ids stay sorted and removing one costs
  // no shift of all those after it: a signal may have thousands of subscribers that come and go.
  std::vector<std::unique_ptr<Slot>> _slots;
  std::vector<std::uint64_t> _ids;  ///< of the slots, in order
  std::size_t _gaps = 0;
  std::uint64_t _lastId = 0;
  int _callDepth = 0;
  bool _hasDisconnected = false;
};

}  // namespace detail

/// A subscription, which ends with its holder.
class [[nodiscard]] Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::SlotList> list, std::uint64_t id) : _list(std::move(list)), _id(id) {}
  Connection(Connection&&) noexcept = default;
  Connection& operator=(Connection&& other) noexcept;
  ~Connection();

  void Disconnect();
  explicit operator bool() const { return !_list.expired(); }

 private:
  std::weak_ptr<detail::SlotList> _list;
  std::uint64_t _id = 0;
};

/// Tells its subscribers, in the order in which they subscribed. A subscriber may raise the signal again, connect
/// (heard from the next call on) or disconnect (at once). One that throws is logged and the rest are still told.
template <class... Args>
class Signal {
 public:
  Signal() = default;
  Signal(Signal&&) noexcept = default;
  Signal& operator=(Signal&&) noexcept = default;

  Connection Connect(std::function<void(Args...)> handler) {
    if (!_slots) _slots = std::make_shared<detail::SlotList>();
    return {_slots, _slots->Add(std::make_unique<Handler>(std::move(handler)))};
  }

  template <class T, class Base>
  Connection Connect(T* target, void (Base::*method)(Args...)) {
    return Connect([target, method](Args... args) { (target->*method)(args...); });
  }

  void operator()(Args... args) const {
    if (!_slots) return;
    auto call = [&](detail::SlotList::Slot& slot) { static_cast<Handler&>(slot).function(args...); };
    const auto forward = [](detail::SlotList::Slot& slot, void* f) { (*static_cast<decltype(call)*>(f))(slot); };
    detail::SlotList::CallAll(_slots, forward, &call);
  }

  bool HasSubscribers() const { return _slots && !_slots->Empty(); }
  void DisconnectAll() {
    if (_slots) _slots->Clear();
  }

 private:
  struct Handler final : detail::SlotList::Slot {
    explicit Handler(std::function<void(Args...)> f) : function(std::move(f)) {}
    std::function<void(Args...)> function;
  };

  std::shared_ptr<detail::SlotList> _slots;
};

}  // namespace velkor
