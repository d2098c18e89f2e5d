/*
 * Takes square icons of unit models with a transparent background and writes them as PNG files.
 * The studio's task hands each template to the capturer beside it, which places a copy, waits a
 * frame, frames it and saves it. Framing works on the mesh vertices in camera space, while the
 * picture comes from four renders that are compared pixel by pixel. Camera settings changed for
 * those renders are put back, but the camera's new position remains.
 */
#include "game/devtools/tools/unit_icon_capturer.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/scene/mesh.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"
#include "game/core/game_types.h"

namespace velkor {
namespace {

const RegisterTypes<UnitIconCapturer, IconStudio> registered;

// The floor of both divisions in `KeyPixel`, which keeps an empty pixel or two equal backgrounds
// from dividing by zero.
constexpr float MIN_ALPHA = 0.0001f;
constexpr std::string_view ASSETS = "Assets";

}  // namespace

void UnitIconCapturer::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, folder, resolution, fileName, target, subjects, prefab, previewTexture);
}

void UnitIconCapturer::OnDisable() {
  if (previewTexture) DestroyImmediate(previewTexture);
  previewTexture = {};
}

Ref<Camera> UnitIconCapturer::FindCamera() const {
  if (target) {
    // An inactive camera under `target` still comes before the main one.
    if (const auto camera = target->GetComponentInChildren<Camera>(Search::IncludeInactive)) return camera;
  }
  return Camera::Main();
}

Ref<Mesh> UnitIconCapturer::TryGetMesh(const Renderer& r) {
  // Both passes of `CollectSilhouetteSamples` go through this test, so the second cannot write
  // more vertices than the first has counted.
  if (!r.IsEnabled()) return nullptr;
  if (const auto* meshRenderer = dynamic_cast<const MeshRenderer*>(&r)) return meshRenderer->mesh;
  return nullptr;
}

int UnitIconCapturer::CollectSilhouetteSamples(const SceneObject& root, const SceneObject& cam,
                                               std::vector<Vec3>& samples) {
  const auto renderers = root.GetComponentsInChildren<Renderer>();
  std::size_t total = 0;
  for (const auto renderer : renderers) {
    if (const auto mesh = TryGetMesh(*renderer)) total += mesh->positions.size();
  }
  // Callers must go by the returned count, not by the size of the list. With meshes of 100 and 40
  // vertices, the second on the unpictured layer, the list holds 140 and the count is 100; the
  // zeros at the end would otherwise pull the bounds towards the camera.
  samples.assign(total, Vec3{});
  const Mat4 toCamera = cam.LocalToWorld().Inverse();
  std::size_t written = 0;
  for (const auto renderer : renderers) {
    const auto mesh = TryGetMesh(*renderer);
    if (!mesh || renderer->Node().Layer() == UNPICTURED_LAYER) continue;
    const Mat4 m = toCamera * renderer->Node().LocalToWorld();
    for (const Vec3 vertex : mesh->positions) samples[written++] = m.TransformPoint(vertex);
  }
  return static_cast<int>(written);
}

Color UnitIconCapturer::KeyPixel(Color onBlack, Color onWhite, Color black, Color white) {
  // How much of the change of background shows through: none where the model is opaque, all of it where it is absent.
  const auto through = [](float b, float w, float bb, float wb) { return (w - b) / Max(wb - bb, MIN_ALPHA); };
  // The three channels are averaged into one coverage. A half-covered red pixel reads (0.5, 0, 0)
  // on black and (1, 0.5, 0.5) on white: half the change shows through in each channel, so alpha
  // is 0.5.
  const float alpha =
      Clamp01(1 - (through(onBlack.r, onWhite.r, black.r, white.r) + through(onBlack.g, onWhite.g, black.g, white.g) +
                   through(onBlack.b, onWhite.b, black.b, white.b)) /
                      3);
  const float divisor = Max(alpha, MIN_ALPHA);
  // What the picture on black holds is colour times coverage, so the division restores the full
  // colour: 0.5 / 0.5 gives a red of 1 in the same example.
  return {Clamp01((onBlack.r - black.r) / divisor), Clamp01((onBlack.g - black.g) / divisor),
          Clamp01((onBlack.b - black.b) / divisor), alpha};
}

Ref<Texture> UnitIconCapturer::RenderWithAlphaKey(Camera& cam, int width, int height) {
  const auto target = RenderTexture::Create(width, height, "Icon");
  const CameraClear clear = cam.clear;
  const Color background = cam.background;
  const auto previousTarget = cam.targetTexture;
  const LayerMask culling = cam.cullingMask;

  cam.clear = CameraClear::Color;
  cam.targetTexture = target;
  // The pixels are copied out after each render because the next one draws into the same target.
  const auto draw = [&](Color colour) {
    cam.background = colour;
    cam.Render();
    return target->ReadPixels();
  };
  const Image onBlack = draw(Color::BLACK);
  const Image onWhite = draw(Color::WHITE);
  // The picture's grading moves the backgrounds off pure black and white: see where they land with nothing before them.
  cam.cullingMask = LayerMask{};
  // With nothing drawn, one pixel stands for the whole background.
  const Color black = draw(Color::BLACK).At(0, 0);
  const Color white = draw(Color::WHITE).At(0, 0);

  // The camera goes back to its own settings before the temporary target is destroyed, so that it
  // does not keep pointing at it.
  cam.cullingMask = culling;
  cam.clear = clear;
  cam.background = background;
  cam.targetTexture = previousTarget;
  DestroyImmediate(target);

  Image keyed = Image::Filled(width, height, Color::CLEAR);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) keyed.Set(x, y, KeyPixel(onBlack.At(x, y), onWhite.At(x, y), black, white));
  }
  return Texture::Create(std::move(keyed));
}

std::optional<std::string> UnitIconCapturer::ToAssetPath(const std::filesystem::path& path) {
  // Both paths are made absolute and normal so that they can be compared as text. With a data
  // folder of /game/Data, /game/Data/Images/a.png becomes Assets/Images/a.png.
  const std::string data = std::filesystem::absolute(Files::DataFolder()).lexically_normal().string();
  const std::string full = std::filesystem::absolute(path).lexically_normal().string();
  if (!full.starts_with(data)) return std::nullopt;
  std::string rest = full.substr(data.size());
  std::ranges::replace(rest, '\\', '/');
  return std::string(ASSETS) + rest;
}

void UnitIconCapturer::CapturePrefab() {
  if (!prefab || !subjects) return Log::Warning("[Icon] no template or no place for it");
  subjects->DestroyChildren();
  Instantiate(prefab, subjects->Position(), subjects->Rotation(), subjects);
}

void UnitIconCapturer::AutoFrame() {
  const auto camera = FindCamera();
  if (!camera || !subjects) return;
  SceneObject& eye = camera->Node();
  std::vector<Vec3> samples;
  int count = CollectSilhouetteSamples(*subjects, eye, samples);
  if (count == 0) return;
  Bounds box;
  for (int i = 0; i < count; ++i) box.Include(samples[i]);
  // A zero z slides the camera sideways and up or down in its own plane, to face the middle of the
  // model; the distance is settled below.
  eye.SetPosition(eye.TransformPoint({box.Center().x, box.Center().y, 0}));

  // The samples are relative to the camera, so its move has made the first ones stale.
  count = CollectSilhouetteSamples(*subjects, eye, samples);
  // The icon is square, whatever the shape of the screen.
  const float tangent = TanDeg(camera->fieldOfView / 2) * (1 - 2 * padding);
  float back = -INF;
  for (int i = 0; i < count; ++i) {
    const Vec3 p = samples[i];
    // The step back that brings this vertex inside the padded view; the largest one wins. With a
    // tangent of 0.5, a vertex at (2, 1, 3) needs 2 / 0.5 - 3 = 1, which puts it at depth 4, where
    // the half-width is just 2. A negative result moves the camera forward.
    back = Max(back, Max(std::abs(p.x), std::abs(p.y)) / tangent - p.z);
  }
  eye.SetPosition(eye.Position() - eye.Forward() * back);
}

void UnitIconCapturer::Preview() {
  const auto camera = FindCamera();
  if (!camera) return Log::Warning("[Icon] no camera");
  if (previewTexture) DestroyImmediate(previewTexture);
  previewTexture = RenderWithAlphaKey(*camera, resolution, resolution);
}

std::optional<std::filesystem::path> UnitIconCapturer::Save() {
  Preview();
  if (!previewTexture) return std::nullopt;
  std::filesystem::path place = Files::DataFolder();
  const std::filesystem::path relative = std::filesystem::path(folder).lexically_normal();
  for (auto part = relative.begin(); part != relative.end(); ++part) {
    // A leading "Assets" is dropped because `place` already starts at the data folder:
    // "Assets/Images/UnitIcon" ends up as Images/UnitIcon below it.
    if (part == relative.begin() && *part == ASSETS) continue;
    place /= Files::SafeName(part->string());
  }
  const std::filesystem::path file = place / (Files::SafeName(fileName) + ".png");
  if (!Files::Write(file, previewTexture->ReadPixels().EncodePng())) return std::nullopt;
  Log::Info("[Icon] {} saved as {}", fileName, ToAssetPath(file).value_or(file.string()));
  return file;
}

void IconStudio::Describe(Fields& fields) { VELKOR_FIELDS(fields, templates, quitWhenDone); }

void IconStudio::Start() { StartTask(CaptureAll()); }

Task<> IconStudio::CaptureAll() {
  const auto capturer = GetComponent<UnitIconCapturer>();
  if (!capturer) {
    Log::Error("[Icon] the studio has no capturer");
    co_return;
  }
  int saved = 0;
  // The loop lives across frames, so `templates` must not be changed while the task runs.
  for (const auto each : templates) {
    if (!each) continue;
    capturer->prefab = each;
    // The icon is named after the template without its extension, so "Jet.prefab" gives "Jet".
    // Templates with the same stem share one file path.
    capturer->fileName = std::filesystem::path(each->Name()).stem().string();
    capturer->CapturePrefab();
    co_await NextFrame();  // the copy wakes and takes its pose
    capturer->AutoFrame();
    if (capturer->Save()) ++saved;
    co_await NextFrame();
  }
  Log::Info("[Icon] {} of {} icons saved", saved, templates.size());
  // An empty entry is skipped but still counted in the size, so it ends the run with 1, just as a
  // failed save does. An empty list ends with 0.
  if (quitWhenDone) World::RequestQuit(saved == static_cast<int>(templates.size()) ? 0 : 1);
}

}  // namespace velkor
