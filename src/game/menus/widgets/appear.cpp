#include "engine/base/scalar.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/canvas.h"

namespace velkor {

/// Fades its object in whenever it is shown. With a `lifetime` it fades out again and switches the object off.
class Appear final : public Component {
 public:
  float fadeSeconds = 0.15f;
  float lifetime = 0;  ///< real seconds

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, fadeSeconds, lifetime); }

 private:
  void OnEnable() override { StartTask(Run()); }

  Task<> Run() {
    co_await Fade(0, 1);
    if (lifetime <= 0) co_return;
    co_await RealSeconds(lifetime);
    co_await Fade(1, 0);
    Node().SetActive(false);
  }

  Task<> Fade(float from, float to) {
    const auto group = Node().GetOrAddComponent<CanvasGroup>();
    for (float elapsed = 0; elapsed < fadeSeconds; elapsed += Time::UnscaledDelta()) {
      group->alpha = Lerp(from, to, elapsed / fadeSeconds);
      co_await NextFrame();
    }
    group->alpha = to;
  }
};

namespace {
const RegisterTypes<Appear> registered;
}  // namespace

}  // namespace velkor
