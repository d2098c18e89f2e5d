#pragma once

#include <string>
#include <vector>

#include "engine/ui/widgets/selectable.h"

namespace velkor {

class Button;

/// One of a list of options. An option that is a key of the string table is shown in the player's language.
class Choice : public Selectable {
 public:
  Ref<Text> caption;  ///< shows the chosen option

  void Describe(Fields& fields);

  const std::vector<std::string>& Options() const { return _options; }
  void SetOptions(std::vector<std::string> options);

  int Index() const { return _index; }
  void SetIndex(int index, Notify notify = Notify::Yes);  ///< clamped

  /// Shows other text until the next `SetIndex`.
  void ShowCaption(std::string_view text);

  Signal<int> changed;

 protected:
  void Awake() override;

 private:
  void Show();

  std::vector<std::string> _options;
  int _index = 0;
};

/// Steps through its options with an arrow on either side.
class Selector final : public Choice {
 public:
  Ref<Button> previous;
  Ref<Button> next;
  bool loop = true;

  void Describe(Fields& fields);
  void Step(int steps);

 private:
  void Awake() override;
  void OnSubmit() override { Step(1); }
  bool OnNavigate(Vec2 direction) override;
};

/// Opens a list of its options over everything else.
class Dropdown final : public Choice {
 public:
  Ref<SceneObject> listTemplate;  ///< has a `ScrollView`
  Ref<SceneObject> itemTemplate;  ///< has a `Button`
  float maxListHeight = 540;

  void Describe(Fields& fields);

  bool IsOpen() const { return static_cast<bool>(_popup); }
  void Open();
  void Close();

 private:
  void OnDisable() override;
  void OnClick(const PointerEvent&) override { OnSubmit(); }
  void OnSubmit() override;
  bool OnCancel() override;
  void PlaceList(SceneObject& list, float height);

  Ref<SceneObject> _popup;
};

}  // namespace velkor
