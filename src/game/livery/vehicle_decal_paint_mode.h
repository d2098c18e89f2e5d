#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/quat.h"
#include "engine/base/vector.h"
#include "engine/render/image.h"
#include "engine/render/properties.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"
#include "game/core/game_types.h"
#include "game/livery/vehicle_decal_set.h"

namespace velkor {

class Camera;
class DrawList;
class IUnit;
class Material;
class Mesh;
class Renderer;
class Texture;
class VehicleDecalPaintable;
class Weather;

/// Where the studio's silhouette mask has coverage, each edge from -1 to 1 across the frame, the bottom and left
/// being -1. `found` is false, and the edges 0, for an empty mask.
struct StudioSilhouette {
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  bool found = false;
};

/// The editing of one livery on one vehicle in the hangar: the working livery, its stamps' selection and placement,
/// the edit commands of the editor panel, the history of whole-livery snapshots, and what stores, loads and replaces
/// the working livery. Every change repaints the vehicle through its paintable.
class VehicleDecalPaintMode final : public Component {
 public:
  // NOLINTBEGIN(readability-identifier-naming): the names that the editor panel knows these by
  static constexpr int MaxStamps = 50;
  static constexpr int maxUndoDepth = 60;
  static constexpr float radiusFraction = 0.06f;  ///< of the vehicle's largest bounds size: the default radius
  static constexpr float minRadiusFloor = 0.1f;
  static constexpr float maxRadiusScale = 3;
  static constexpr float tapMaxDrift = 24;    ///< pixels
  static constexpr float tapMaxTime = 0.35f;  ///< seconds
  static constexpr int studioDay = 21;
  static constexpr int studioMonth = 9;
  static constexpr float studioLatitude = 37.58f;
  static constexpr std::string_view studioWeatherName = "Clear Sky";
  static constexpr int studioSettleFrames = 6;

  // The studio picture: a long lens from above the front quarter, in a light of its own, far over the scene.
  static constexpr float studioFov = 11;       ///< degrees, vertical
  static constexpr float iconSurfaceYaw = 90;  ///< degrees more to the side for what stands on the ground
  static constexpr float studioSunIntensity = 1.5f;
  static constexpr float studioPadding = 0.04f;  ///< of the frame, left round the silhouette
  static constexpr float studioMinNearClip = 0.3f;
  static constexpr float studioAltitude = 50000;  ///< metres above the vehicle at which it is drawn
  static constexpr int fitMaskWidth = 256;        ///< texels of the silhouette mask that frames the picture
  static constexpr int fitMaskHeight = 144;
  static const Quat iconCameraRotation;  ///< down about 32.5 degrees, turned about -31.6
  static const Vec3 iconSunRotation;     ///< Euler angles, degrees
  static const Color studioBackground;
  // NOLINTEND(readability-identifier-naming)

  static inline VehicleDecalPaintMode* Instance = nullptr;

  /// A snapshot of the working livery, and the preset that it was when it was taken.
  struct Snapshot {
    std::string livery;
    std::string presetName;
  };

  // NOLINTBEGIN(readability-identifier-naming): the fields as the editor panel reads and writes them
  Ref<VehicleDecalPaintable> paintable;
  std::string vehicleID;
  Ref<Camera> raycastCamera;  ///< the main camera at entry
  VehicleDecalSet workingSet;
  float stampRadius = 1;
  float minRadiusNice = minRadiusFloor;
  float maxRadiusNice = 0.2f;
  Vec3 bodyCenterLocal;
  std::vector<Snapshot> undoStack, redoStack;
  std::string currentFlag, currentShape, currentColor;
  float pendingWidth = 1, pendingHeight = 1, pendingAngle = 0;
  int PlacingIndex = -1;
  float placingOpacity = 1;
  int placingUndoBase = 0;
  std::string currentPresetName;
  bool cameraLock = false;
  int SelectedIndex = -1;
  std::function<void()> onDirtyChanged, onSelectionChanged, onStampsChanged;

  // What the studio pictures keep between them.
  std::vector<Ref<Renderer>> studioRenderers;  ///< drawn in the last picture
  std::vector<int> studioSubmeshCounts;        ///< of each of them
  std::map<Ref<Renderer>, Ref<Mesh>> studioMeshCache;
  std::vector<Ref<Renderer>> studioHiddenLods;  ///< the coarser levels of detail, never drawn
  std::vector<Ref<Material>> studioMaterials;
  std::vector<Properties> studioBlocks;
  // NOLINTEND(readability-identifier-naming)

  void Describe(Fields& fields);

  /// Starts the mode on a unit that the hangar shows, with the livery that the vehicle wears.
  static Ref<VehicleDecalPaintMode> Enter(IUnit& unit, std::string_view vehicleId);
  /// The name of the first preset of the vehicle that looks like the livery; empty for a community livery too.
  static std::string FindPresetOf(std::string_view vehicleId, const VehicleDecalSet& set);
  /// The livery's country, or the player's own flag; empty for none.
  static std::string OwnCountryOf(const VehicleDecalSet& set);

  int StampCount() const { return static_cast<int>(workingSet.stamps.size()); }
  const DecalStamp* GetStamp(int index) const;
  const DecalStamp* SelectedStamp() const { return GetStamp(SelectedIndex); }
  bool HasSelection() const { return SelectedStamp() != nullptr; }
  bool IsPlacing() const { return PlacingIndex >= 0; }
  bool IsLocked() const { return workingSet.IsCommunity(); }
  bool IsDirty() const { return _dirty; }
  bool CanUndo() const { return !undoStack.empty(); }
  bool CanRedo() const { return !redoStack.empty(); }
  const VehicleDecalSet& CurrentSet() const { return workingSet; }
  float DefaultRadius() const { return stampRadius; }
  float MinRadius() const { return minRadiusNice; }
  float MaxRadius() const { return maxRadiusNice; }
  const std::string& LiverySource() const { return workingSet.source; }
  const std::string& VehicleID() const { return vehicleID; }
  Ref<SceneObject> UnitTransform() const { return _unit; }
  /// The camera of the screen's points: the one at entry, or the main camera should that be gone.
  Ref<Camera> RaycastCamera() const;
  std::string Country() const;

  void Select(int index);
  void Deselect() { Select(-1); }

  void StartPlacement();
  void CommitPlacement();
  void CancelPlacement();
  // The gestures, as each frame's input reports them; positions in pixels from the screen's lower left.
  void PointerPressed(Vec2 position, bool overUi);
  void PointerHeld(Vec2 position);
  void PointerReleased(Vec2 position);
  void SetPinching(bool pinching);

  /// The painted surface under a screen point: its point and normal in the world.
  bool TryRaycastVehicle(Vec2 screenPosition, Vec3& point, Vec3& normal) const;
  /// The stamp under a screen point nearest to the hit, the lower index of equals; -1 for none.
  int FindStampAt(Vec2 screenPosition) const;

  /// Moves the stamp being placed, or the selected one, onto a point of the surface, in the world.
  void MoveSelectedTo(Vec3 point, Vec3 normal);

  void SetSelectedWidth(float width);
  void SetSelectedHeight(float height);
  void SetSelectedAngle(float angle);
  void SetSelectedColor(std::string_view hex);
  void ToggleSelectedMirror();
  void ToggleSelectedFlip();
  void DeleteSelected();
  void DuplicateSelected();
  void MoveStamp(int index, int direction);
  void SetCountry(std::string_view code);

  void PushUndo();
  /// Records a snapshot once for the gesture under way: a whole drag or slider drag is one step.
  void PushGestureUndo();
  /// The pointer went up: the next gesture records its own step.
  void EndGesture() { _gestureUndoPushed = false; }
  void Undo();
  void Redo();
  void RestoreSnapshot(const Snapshot& snapshot);

  void ClearAll();
  void SaveAs(std::string_view presetName);
  bool LoadPresetIntoEditor(std::string_view presetName);
  void ApplyCommunityLivery(const VehicleDecalSet& livery, std::string_view itemId);
  /// Drops the stamps past the 50th and those of a size that cannot be drawn, and clamps the rest to this vehicle.
  void FitToEditorLimits(VehicleDecalSet& livery) const;
  std::string ExportJson() const;
  bool ImportJson(std::string_view text);
  void CancelAndExit();
  /// True from the sixth frame after entry, once the vehicle has settled in the studio.
  bool StudioReady() const;

  /// A picture of the vehicle alone, in the studio's pose and light, framed on its silhouette; with `livery`, wearing
  /// that one for the picture and the working livery again after it. The caller owns the texture.
  Ref<Texture> CaptureStudioTexture(const VehicleDecalSet* livery, int width, int height);
  /// The same as a JPEG, drawn at twice the size and scaled down.
  std::string CaptureStudioJpg(const VehicleDecalSet* livery, int width, int height, int quality);
  /// The turn of the studio's camera and sun about the vertical: the vehicle's heading, and a quarter more to the side
  /// for what stands on the ground or the sea, whose flanks say more than a plan view.
  static float StudioYaw(float heading, UnitType type);
  /// Where a mask's alpha is at least one half; rows from the top, as read back.
  static StudioSilhouette MeasureMask(const Image& mask);

  /// Clears the paint and paints the working livery, the stamp being placed at its blink's opacity.
  void Replay();

 private:
  void Setup(IUnit& unit, std::string_view vehicleId);
  void Update() override;
  void OnDestroy() override;
  bool HitsStamp(const DecalStamp& stamp, Vec3 point) const;
  /// On the surface at a point of the world, turned along the vehicle's up, or its back on a flat face.
  void SetSurfacePose(DecalStamp& stamp, Vec3 point, Vec3 normal) const;
  void ResolveTap(Vec2 position);
  void FrameCamera();
  void ApplyCameraFraming();
  void SetDirty(bool dirty);
  void Notify(const std::function<void()>& callback) const;
  DecalStamp* Selected();
  Snapshot TakeSnapshot() const;
  void SaveGame() const;
  void SetStudioSky();
  void RestoreSky();
  void CollectHiddenLods();
  Image RenderStudio(int width, int height);
  void CollectStudioRenderers(Bounds& bounds, LayerMask& layers);
  void FitStudioCamera(Camera& camera, const Bounds& bounds);
  StudioSilhouette MeasureSilhouette(const Camera& camera);
  void SubmitStudioDraws(DrawList& draws, Vec3 offset);

  Ref<SceneObject> _unit;
  bool _dirty = false;
  bool _gestureUndoPushed = false;
  Vec2 _downPos;
  float _downTime = 0;
  bool _pointerDown = false, _draggingSelected = false, _dragMoved = false, _pinching = false,
       _pinchedDuringPress = false;
  int _framingDelayFrames = 0;
  Vec3 _framingFocus;
  float _framingDistance = 15;
  float _framingYaw = 0;
  float _pulseTimer = 0;
  std::string _placingStart;  ///< the livery as it was when the running placement began
  int _enterFrame = 0;

  /// The sky as the hangar had it; a time of day below zero when none was saved.
  float _savedTimeOfDay = -1;
  std::chrono::year_month_day _savedDate;
  float _savedLatitude = 0;
  Ref<Weather> _savedWeather;
};

}  // namespace velkor
