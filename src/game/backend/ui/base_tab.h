#pragma once

// A tab of a backend window: a toggle that stands for one object (a chat, a friends list, a category) and tells its
// owner when the player turns it on.

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/toggle.h"

namespace velkor::backend {

template <class T>
class BaseTab : public Component {
 public:
  Ref<Text> Title;
  T tabObject{};  // NOLINT(readability-identifier-naming): the name the Part gives it
  std::function<void(const T&)> SelectAction;
  Ref<velkor::Toggle> Toggle;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, Title); }

  const T& TabObject() const { return tabObject; }
  /// Keeps the object and shows its text form.
  void SetTabObject(T object) {
    tabObject = std::move(object);
    if (Title) Title->SetText(TextOf(tabObject));
  }
  void SetSelectAction(std::function<void(const T&)> action) { SelectAction = std::move(action); }
  /// Shows the text of `key`, in the player's language, in place of the object's own words.
  void SetTitleKey(std::string_view key) {
    if (Title) Title->Node().GetOrAddComponent<LocalizedText>()->SetKey(key);
  }

 protected:
  void Awake() override {
    Toggle = GetComponent<velkor::Toggle>();
    if (Toggle) Listen(Toggle->changed, &BaseTab::OnToggle);
  }

 private:
  void OnToggle(bool on) {
    if (on && SelectAction) SelectAction(tabObject);
  }

  static std::string TextOf(const T& object) {
    if constexpr (std::convertible_to<const T&, std::string_view>) {
      return std::string(std::string_view(object));
    } else {
      return std::to_string(object);
    }
  }
};

/// The tab of the common templates, which stands for a text.
class TextTab final : public BaseTab<std::string> {};

}  // namespace velkor::backend
