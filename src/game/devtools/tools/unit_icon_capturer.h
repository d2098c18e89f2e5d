#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"

namespace velkor {

class Camera;
class Mesh;
class Renderer;
class Texture;

/// The heart of the icon studio: takes a picture of a unit's model on a transparent background. The background is
/// keyed out by drawing the model twice, once on black and once on white.
class UnitIconCapturer final : public Component {
 public:
  static constexpr float padding = 0.05f;  ///< of the picture's width, kept free on each side

  std::string folder = "Assets/Images/UnitIcon";  ///< "Assets" stands for the data folder
  int resolution = 1024;                          ///< pixels, square
  std::string fileName = "UnitIcon";
  Ref<SceneObject> target;    ///< the camera rig, or the object whose camera takes the picture
  Ref<SceneObject> subjects;  ///< where the models to capture are placed
  Ref<SceneObject> prefab;    ///< the unit template to capture
  Ref<Texture> previewTexture;

  void Describe(Fields& fields);

  /// Places a copy of `prefab` under `subjects`, in place of what was there.
  void CapturePrefab();
  /// Turns and moves the camera so that the model fills the picture but for `padding`.
  void AutoFrame();
  /// Draws the icon into `previewTexture`.
  void Preview();
  /// Draws the icon and writes it to `folder` as "<fileName>.png". The file, or none when it could not be written.
  std::optional<std::filesystem::path> Save();

  /// The vertices of the models under `root`, in the camera's own axes. The list is sized for every mesh, those on
  /// the unpictured layer included, whose places stay at zero. How many were written.
  static int CollectSilhouetteSamples(const SceneObject& root, const SceneObject& cam, std::vector<Vec3>& samples);
  static Ref<Mesh> TryGetMesh(const Renderer& r);
  static Ref<Texture> RenderWithAlphaKey(Camera& cam, int width, int height);
  /// "Assets/..." for a file in the data folder, else none.
  static std::optional<std::string> ToAssetPath(const std::filesystem::path& path);

  /// The colour and coverage of one pixel, from its two pictures: on black and on white, which the empty backgrounds
  /// show as `black` and `white`.
  static Color KeyPixel(Color onBlack, Color onWhite, Color black = Color::BLACK, Color white = Color::WHITE);

 private:
  void OnDisable() override;

  Ref<Camera> FindCamera() const;
};

/// Runs the icon capturer beside it over a list of templates, one icon each, and ends the run when done.
class IconStudio final : public Component {
 public:
  std::vector<Ref<SceneObject>> templates;
  bool quitWhenDone = true;

  void Describe(Fields& fields);

 private:
  void Start() override;
  Task<> CaptureAll();
};

}  // namespace velkor
