#pragma once

// The templates from which the backend's windows and rows are made.

#include "engine/scene/scene_object.h"
#include "game/backend/core/assets/qrv_scriptable.h"

namespace velkor::backend {

class AuthPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/AuthPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> LoginForm, RegisterForm, RecoveryForm, Background;

  void Describe(Fields& fields);
};

class CommonPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/CommonPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> Canvas, BaseTab, IconsPanel, PurchaseButton, SimpleIcon, GameContext;

  void Describe(Fields& fields);
};

class EventsPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/EventsPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> EventWindow, EventSlot;

  void Describe(Fields& fields);
};

class NotificationPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/NotificationPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> NotificationWindow, NotificationTitle;

  void Describe(Fields& fields);
};

class PopupPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/PopupPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> SimplePopup, YesNoPopup, EditTextPopup, ChangeRolePopup, UserInfoForm, ClanInfoForm, LoadingPopup,
      RewardPopup, ItemPopup, MessagePopup, StickersPopup, ItemsPopup;

  void Describe(Fields& fields);
};

class ProfilePrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/ProfilePrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> ProfileIcon, AccountForm, AvatarState;

  void Describe(Fields& fields);
};

/// The tournament feature's template set, which holds none: nothing opens a tournament window.
class TournamentPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/TournamentPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  void Describe(Fields&) {}
};

}  // namespace velkor::backend
