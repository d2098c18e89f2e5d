#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "game/placement/save/tessarel_save_system.h"

namespace velkor {

/// The scene's settings of the placement package's local save, with a switch for each of its two parts, and the
/// gathering and applying of each part. The grid input's and the placement panel's save and load go through it.
class GridSaveAndLoadManager final : public Component {
 public:
  std::string localSavePath = "/Drelloc/Tessarel/TSR Local Saves";  ///< under the application data folder
  std::string saveFileName = "/TSR Save";
  std::string saveExtention = ".txt";
  bool saveAndLoadGridSystemData = true;
  bool saveAndLoadBuiltObjectsData = true;

  void Describe(Fields& fields);

  void SetInputSave();
  void SetInputLoad();

  /// Fills the parts whose switches are on, from the live scene.
  void Save(GridSystemsSaveData& gridSystems, BuildableObjectsSaveData& builtObjects) const;
  /// Applies the parts whose switches are on.
  void Load(const std::vector<GridSaveData>& gridSystems, const std::vector<BuiltObjectSaveData>& builtObjects,
            SaveOutcome& outcome) const;

  const std::string& GetLocalSavePath() const { return localSavePath; }
  const std::string& GetSaveFileName() const { return saveFileName; }
  const std::string& GetSaveExtention() const { return saveExtention; }

 private:
  static void HandleLoadGridSystemData(const std::vector<GridSaveData>& gridSystems);
  static void HandleLoadBuiltObjectsData(const std::vector<BuiltObjectSaveData>& builtObjects, SaveOutcome& outcome);
};

}  // namespace velkor
