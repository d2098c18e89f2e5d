#pragma once

// The menu panel of the cloud account: the logged-in view with its two buttons, or one of the three account forms.

#include <vector>

#include "engine/scene/component.h"
#include "game/backend/core/auth/auth_records.h"

namespace velkor {
class Button;
class Sprite;
class Text;
class TextField;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

class CloudLoginUI final : public Component {
 public:
  static inline Ref<CloudLoginUI> Instance;

  Ref<SceneObject> LoggedInform;
  Ref<SceneObject> LoginForm, RegistrationForm, RecoveryForm;
  Ref<TextField> DisplayNameInput;
  /// Who is logged in, on the logged-in view.
  Ref<Text> AccountName;
  Ref<Button> RecoverButton, SignOutButton, ToCreateAccountButton, ToRecoveryButton;
  std::vector<Ref<Button>> CancelButtons;

  void Describe(Fields& fields);

  void OnLogined(const QRVLoginResult& result);
  void OnRegistered();
  void OnAccountCreated();
  void OnToCreateAccountForm_Clicked();
  void SetGUIDAsDisplayName();
  void OnToRecoveryForm_Clicked();
  void OnCancel_Clicked();
  void OnRecoverDataFromCloud_Clicked();
  void OnSignOut_Clicked();

 private:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  void ShowOnly(const Ref<SceneObject>& view);
  void ShowAccountName();
};

/// The account button of the menus: its icon shows whether the game is logged in.
class AccountButton final : public Component {
 public:
  Ref<UiImage> icon;
  Ref<UiImage> badge;  ///< the small dot of the state
  Ref<Sprite> connected, disconnected;

  void Describe(Fields& fields);

 private:
  void OnEnable() override { Show(); }
  void Update() override { Show(); }
  void Show();

  int _shown = -1;
};

}  // namespace velkor::backend
