#pragma once

// Small behaviours of the backend's screens: press and hold, the islands of a lobby that open a feature's window,
// and the hook of a text field.

#include "engine/base/signal.h"
#include "engine/ui/pointer_handler.h"

namespace velkor {
class TextField;
}  // namespace velkor

namespace velkor::backend {

/// The feature windows that a lobby island can open.
enum class WindowID { NONE = 0, SHOP = 1, FRIENDS = 2, FORGE = 3, EVENTS = 4, MATCHMAKING = 5, CLAN = 6 };

/// Raises `OnLongClick` once a pointer has been held on its object for longer than `LongClickSeconds` of game time;
/// once a press, and never for a press that ends or turns into a drag sooner.
class LongClickTrigger final : public PointerHandler {
 public:
  float LongClickSeconds = 0.6f;
  Signal<> OnLongClick;
  float LastDownTime = 0;
  bool IsDown = false;

  void Describe(Fields& fields);

  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override { IsDown = false; }

 private:
  void LateUpdate() override;
};

/// Opens the window of its feature when the button on its object is clicked.
class LobbyIsland final : public Component {
 public:
  WindowID Window = WindowID::NONE;

  void Describe(Fields& fields);

  void ClickHandler();

 private:
  void Awake() override;
};

/// Bobs its object up and down by `Amount` around where it started, `Speed` times the frame's share of the way a
/// frame, turning at each end.
class IslandAnimation final : public Component {
 public:
  float Speed = 1;
  float Amount = 0.5f;
  bool Up = true;
  Vec2 StartPosition, UpBorder, BottomBorder;

  void Describe(Fields& fields);

 private:
  void Start() override;
  void Update() override;
};

/// Takes the text field on its object and hears the end of each edit.
class QRVInputField final : public Component {
 public:
  Ref<TextField> InputField;

  void Describe(Fields&) {}

 private:
  void Start() override;
};

}  // namespace velkor::backend
