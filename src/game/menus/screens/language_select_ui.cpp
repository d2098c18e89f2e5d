/*
 * Builds the buttons once in Awake, one for each language, and marks the chosen ones whenever the
 * screen is enabled. Entry i of _buttons belongs to entry i of languages, so that list must keep
 * its order and length after Awake.
 */
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/widgets/button.h"
#include "game/menus/navigation/ui_state_manager.h"

namespace velkor {

struct Language {
  std::string name;    ///< in the language itself
  std::string locale;  ///< several languages may share one

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, name, locale); }
};

/// A button for each language. A click chooses it and goes back.
class LanguageSelectUI final : public Component {
 public:
  std::vector<Language> languages;
  Ref<Button> buttonPrefab;
  Ref<SceneObject> parent;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, languages, buttonPrefab, parent); }

 private:
  void Awake() override {
    for (const Language& language : languages) {
      const auto button = _buttons.emplace_back(Instantiate(buttonPrefab, parent));
      button->SetLabel(language.name);
      // Holds its own copy of the locale, independent of the list.
      Listen(button->clicked, [locale = language.locale] {
        Localization::SetLocale(locale);
        UIStateManager::Instance->Back();
      });
    }
  }

  void OnEnable() override {
    // Languages that share a locale are all marked together, since only the locale is compared.
    for (std::size_t i = 0; i < _buttons.size(); ++i)
      _buttons[i]->SetSelected(languages[i].locale == Localization::Locale());
  }

  std::vector<Ref<Button>> _buttons;
};

namespace {
const RegisterTypes<LanguageSelectUI> registered;
}  // namespace

}  // namespace velkor
