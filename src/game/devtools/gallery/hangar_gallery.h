#pragma once

#include "engine/base/geometry.h"
#include "engine/scene/component.h"

namespace velkor {

class Camera;
class DrawList;
class Material;
class RenderTexture;
class SceneObject;

/// Stands baked models on the ground to be looked at: one from three sides, or all vehicles and weapons in rows. With
/// `stampLivery`, one vehicle is shown with a test livery stamped on its left and mirrored on its right, and the
/// livery is saved as the vehicle's own, so that the game shows it on that vehicle from then on.
class HangarGallery final : public Component {
 public:
  std::string vehicle;  ///< the file name of any model; empty for all
  bool stampLivery = false;

  void Describe(Fields& fields);

 private:
  /// A camera's picture, and its place as shares of the screen.
  struct Pane {
    Ref<RenderTexture> picture;
    Rect place;
  };

  void Start() override;
  void ShowOne(const std::string& model);
  void StampTestLivery(SceneObject& model, const Bounds& bounds);
  void ShowAll(const std::vector<std::string>& models);
  void AddPane(Rect place, const Bounds& subject, Vec3 viewAngles, float fieldOfView);
  void DrawPanes(DrawList& draws);

  std::vector<Pane> _panes;
  Ref<Material> _paneMaterial;
};

}  // namespace velkor
