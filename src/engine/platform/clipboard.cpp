/*
 * Reads and writes text through SDL, or only through `ownText` while SDL's video is not
 * initialised.
 */
#include "engine/platform/clipboard.h"

#include <SDL.h>

namespace velkor::Clipboard {
namespace {

std::string ownText;

bool HasSystemClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

std::string Text() {
  if (!HasSystemClipboard()) return ownText;
  const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), &SDL_free);
  return text ? text.get() : "";
}

void SetText(std::string_view text) {
  // A view need not end in a null, which SDL relies on; this copy does.
  ownText = text;
  if (HasSystemClipboard()) SDL_SetClipboardText(ownText.c_str());
}

}  // namespace velkor::Clipboard
