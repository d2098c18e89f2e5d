#include "game/units/ground/tracks.h"

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/mesh.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<TrackDeformer, TrackScroller> registered;

constexpr float TRACK_RADIUS = 5;            // metres
constexpr float LEAST_SCREEN_SHARE = 0.02f;  // of the picture's height

/// The tangent of half the field of view, which every track asks for in every frame and which seldom changes.
float HalfViewSlope(float fieldOfView) {
  static float lastFieldOfView = NAN;
  static float slope = NAN;
  if (fieldOfView != lastFieldOfView) {
    lastFieldOfView = fieldOfView;
    slope = TanDeg(fieldOfView / 2);
  }
  return slope;
}

/// Of the object that draws the track, which the track's components share.
bool IsWorthAnimating(const SceneObject& track) {
  const auto camera = Camera::Main();
  if (!camera) return true;
  const float halfView = Distance(camera->Position(), track.Position()) * HalfViewSlope(camera->fieldOfView);
  return TRACK_RADIUS > LEAST_SCREEN_SHARE * halfView &&
         camera->GetFrustum().Intersects(track.Position(), TRACK_RADIUS);
}

}  // namespace

void TrackDeformer::Describe(Fields& fields) { VELKOR_FIELDS(fields, anchorWheels); }

void TrackDeformer::Awake() {
  _renderer = GetComponent<MeshRenderer>();
  for (const auto wheel : anchorWheels) {
    if (wheel)
      _wheels.push_back({wheel, wheel->LocalPosition().x, Node().InverseTransformPoint(wheel->Position()), {}});
  }
  if (!_renderer || !_renderer->mesh || _wheels.empty()) SetEnabled(false);
}

/// Each vertex below the axles follows the nearest wheel.
void TrackDeformer::TakeOwnMesh() {
  _restMesh = _renderer->mesh;
  _renderer->mesh = _mesh = Assets::Create<Mesh>(_restMesh->Name());
  _mesh->positions = _restMesh->positions;
  _mesh->normals = _restMesh->normals;
  _mesh->uvs = _restMesh->uvs;
  _mesh->colors = _restMesh->colors;
  _mesh->indices = _restMesh->indices;
  _mesh->sections = _restMesh->sections;

  for (int i = 0; i < std::ssize(_mesh->positions); ++i) {
    const Vec3 vertex = _mesh->positions[i];
    const auto nearest = std::ranges::min_element(
        _wheels, {}, [&](const RoadWheel& each) { return std::abs(each.center.z - vertex.z); });
    if (vertex.y < nearest->center.y) nearest->vertices.push_back(i);
  }
}

float TrackDeformer::RiseOf(const RoadWheel& each) {
  return each.wheel ? each.wheel->LocalPosition().x - each.restHeight : 0;
}

void TrackDeformer::LateUpdate() {
  // Most tracks are out of view: asking that first spares a look at each of their wheels, far apart in memory.
  if (!IsWorthAnimating(Node())) return;
  if (std::ranges::all_of(_wheels, [](const RoadWheel& each) { return RiseOf(each) == each.bentRise; })) return;
  if (!_mesh) TakeOwnMesh();
  const std::vector<Vec3>& rest = _restMesh->positions;
  std::vector<Vec3>& positions = _mesh->positions;
  for (RoadWheel& each : _wheels) {
    each.bentRise = RiseOf(each);
    for (const int i : each.vertices) positions[i].y = rest[i].y + each.bentRise;
  }
  _mesh->Commit();
}

void TrackDeformer::OnDestroy() { Destroy(_mesh); }

void TrackScroller::FollowerWheel::Describe(Fields& fields) { VELKOR_FIELDS(fields, wheel, rate); }
void TrackScroller::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, referenceWheel, scrollRate, scrollYAxis, followerWheels);
}

void TrackScroller::Awake() {
  _renderer = GetComponent<MeshRenderer>();
  if (!referenceWheel) return;
  _previousRotation = referenceWheel->LocalRotation();
  _previousAngle = _previousRotation.EulerAngles().y;
}

void TrackScroller::LateUpdate() {
  static const PropertyId BASE_MAP_TRANSFORM("_BaseMap_ST");
  // The view first, as for the deformer: the renderer and the wheel lie elsewhere in memory.
  if (!IsWorthAnimating(Node()) || !_renderer || !referenceWheel) return;
  if (referenceWheel->LocalRotation() == _previousRotation) return;
  _previousRotation = referenceWheel->LocalRotation();
  const float angle = _previousRotation.EulerAngles().y;
  const float delta = DeltaAngle(angle, std::exchange(_previousAngle, angle));
  if (delta == 0) return;

  _offset = Repeat(_offset + delta * scrollRate, 1);
  _renderer->properties.SetVector(BASE_MAP_TRANSFORM, scrollYAxis ? Vec4{1, 1, 0, _offset} : Vec4{1, 1, _offset, 0});
  for (const auto& [wheel, rate] : followerWheels) {
    if (wheel) wheel->RotateLocal(Quat::AngleAxis(-delta * rate, Vec3::UP));
  }
}

}  // namespace velkor
