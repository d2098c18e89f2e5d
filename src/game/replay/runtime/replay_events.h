#pragma once

// Hits, flares and blasts: what is over in a moment, and is shown again just as it was told.

#include "game/core/match_events.h"
#include "game/replay/files/replay_save_data.h"

namespace velkor {

// They show the effect, and do no harm.
void Execute(const ImpactEvent& hit);
void Execute(const FlareEvent& flare);
void Execute(const BlastEvent& blast);

SavedEvent ToSaved(const ImpactEvent& hit);
SavedEvent ToSaved(const FlareEvent& flare);
SavedEvent ToSaved(const BlastEvent& blast);

/// With as many of its assets as are found. False for a flare that has none.
bool CanExecute(const SavedEvent& event);
void Execute(const SavedEvent& event);

/// A unit's or a munition's template by its bare name.
Ref<SceneObject> FindReplayTemplate(std::string_view name);

/// A building's, for one that a mission placed.
Ref<SceneObject> FindPropTemplate(std::string_view name);

/// The name by which `FindReplayTemplate` finds what the object is a copy of.
std::string TemplateNameOf(const SceneObject& copy);

}  // namespace velkor
