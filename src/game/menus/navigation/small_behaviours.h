#pragma once

#include <string>

#include "engine/scene/component.h"

// What a screen can do with no code of its own.

namespace velkor {

/// Makes the button on its object open a panel or, without one, go back.
class PanelButton final : public Component {
 public:
  std::string panel;

  void Describe(Fields& fields);

 private:
  void Awake() override;
};

/// Makes the button on its object open an address in the browser: `url`, or else what its label says.
class OpenURL final : public Component {
 public:
  std::string url;

  void Describe(Fields& fields);

 private:
  void Awake() override;
};

/// Escape and the gamepad's east button click the button on its object, unless something covers it.
class CancelButton final : public Component {
 private:
  void Awake() override;
  void OnCancelled();
};

class HideOnMobile final : public Component {
 private:
  void Awake() override;
};

class HideOnNonMobile final : public Component {
 private:
  void Awake() override;
};

}  // namespace velkor
