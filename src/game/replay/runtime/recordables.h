#pragma once

// Which recorders each kind of object gets. The same are made for the original in the match and for its stand-in.

#include "engine/recording/recorder.h"
#include "game/replay/files/replay_save_data.h"

namespace velkor {

class DropBomb;
class IUnit;

/// Whether it is there, its pose, and its controls.
RecordedObject RecordablesOfUnit(IUnit& unit);

/// A missile, a gun or a trailer.
RecordedObject RecordablesOfChild(SceneObject& child);

RecordedObject RecordablesOfBomb(DropBomb& bomb);
RecordedObject RecordablesOfTrail(SceneObject& trail);

SavedReplayObjectRef MakeSavedRef(const RecordedObject& object, std::string path = {});

/// Gives a stand-in the identities of its original. If their recorders differ, it warns and changes nothing.
bool AssignSavedIdentities(RecordedObject& object, const SavedReplayObjectRef& saved);

}  // namespace velkor
