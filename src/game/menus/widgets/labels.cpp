#include "engine/base/log.h"
#include "engine/scene/asset.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "game/core/game_types.h"

namespace velkor {

// Labels that fill themselves in.

/// Shows a text file in the `Text` on its object.
class TextLoader final : public Component {
 public:
  Ref<TextAsset> textAsset;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, textAsset); }

 private:
  void Start() override {
    if (!textAsset) return Log::Error("TextLoader: No TextAsset assigned.");
    GetComponent<Text>()->SetText(textAsset->text);
  }
};

/// Gives the game's version to the `LocalizedText` on its object.
class VersionText final : public Component {
 private:
  void Start() override {
    const auto label = GetComponent<LocalizedText>();
    if (!label) return Log::Warning("Version Text is not assigned!");
    label->SetKey(std::string(label->Key()), {std::string(GAME_VERSION)});
  }
};

namespace {
const RegisterTypes<TextLoader, VersionText> registered;
}  // namespace

}  // namespace velkor
