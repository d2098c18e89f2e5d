/*
 * Stores the phrases a voice can say and works out how soon each may be repeated.
 */
#include "game/audio/warnings/vws_clip_pool.h"

#include <ranges>

#include "engine/audio/audio_clip.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<VWSClipPool> registered;
}  // namespace

// Counted from the start: a 1.5 s clip with 0.5 s extra gives 2 s, or 0.5 s when absolute.
float VWSClipPool::PhraseClip::TotalCooldown() const {
  return extraCooldown + (clip && !absoluteCooldown ? clip->Length() : 0);
}

void VWSClipPool::PhraseClip::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, phrase, clip, priority, extraCooldown, absoluteCooldown);
}

void VWSClipPool::Describe(Fields& fields) { VELKOR_FIELDS(fields, phrases); }

const VWSClipPool::PhraseClip* VWSClipPool::Get(VWSPhrase phrase) const {
  // Searching backwards lets a later entry override an earlier one.
  for (const PhraseClip& entry : std::views::reverse(phrases)) {
    if (entry.phrase == phrase && entry.clip) return &entry;
  }
  return nullptr;
}

}  // namespace velkor
