#include "game/audio/ambience/menu_music.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/velkor.h"

namespace velkor {
namespace {

const RegisterTypes<MenuMusic> registered;

bool InMenus() {
  const GameState state = Velkor::CurrentState();
  return Velkor::Instance && (state == GameState::Main || state == GameState::Result);
}

}  // namespace

void MenuMusic::Describe(Fields& fields) { VELKOR_FIELDS(fields, music, fadeSeconds); }

void MenuMusic::Start() {
  if (!music) return;
  _volume = music->volume;
  music->Node().SetActive(false);
}

// Switched on, the playlist starts where it left off. Going into a match it fades and is switched off, which stops it.
void MenuMusic::Update() {
  if (!music) return;
  const bool wanted = InMenus();
  if (wanted && !_on) {
    _on = true;
    music->volume = _volume;
    music->Node().SetActive(true);
  } else if (!wanted && _on) {
    music->volume = MoveTowards(music->volume, 0, _volume / Max(fadeSeconds, 0.01f) * Time::UnscaledDelta());
    if (music->volume > 0) return;
    _on = false;
    music->Node().SetActive(false);
  }
}

}  // namespace velkor
