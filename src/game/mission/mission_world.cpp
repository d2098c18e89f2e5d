/*
 * Builds and changes a script's objects from JSON options, and gives the script its frames.
 * `Create` checks the limits, makes the object and passes it to `Apply`, which sets each property
 * in turn and serves existing objects as well; an option left out therefore keeps what the object
 * has. `_made` holds references to objects and watchers for the limits, and loses the dead ones
 * when it fills up. Contacts travel the other way: `Watch` adds a component that queues them as
 * events under the object's handle.
 */
#include "game/mission/mission_world.h"

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/stage.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/mission_sandbox.h"

namespace velkor {
namespace {

using namespace ScriptValue;

constexpr std::string_view UNLIT_SHADER = "shaders/unlit";
constexpr int CAMERA_DEPTH = 99;
constexpr float MIN_MEASURE = 1e-4f;  // of a size, a scale or a mass: physics divides by them

// The shapes that come with a mesh. "empty" and "camera" are valid names too, but `MeshOf` handles
// them apart.
constexpr std::pair<std::string_view, Primitive> SHAPES[] = {
    {"cube", Primitive::Cube},         {"sphere", Primitive::Sphere}, {"capsule", Primitive::Capsule},
    {"cylinder", Primitive::Cylinder}, {"plane", Primitive::Plane},   {"quad", Primitive::Quad}};

/// What the script last said of a collider's surface, since it may set one figure without the other.
struct ScriptSurface final : Component {
  // Starting values for the figure the script has not named: a first `bounce` of 0.8 alone gives
  // friction 0.6 and bounce 0.8.
  float friction = 0.6f;
  float bounce = 0;
};

// An empty result means a valid shape without a mesh, while an unknown name throws. The two must
// stay distinct, since `Create` makes a bare object for the first.
std::optional<Primitive> MeshOf(std::string_view shape) {
  for (const auto& [name, primitive] : SHAPES) {
    if (name == shape) return primitive;
  }
  if (shape == "empty" || shape == "camera") return {};
  throw MissionApiException(fmt::format("unknown shape '{}'", shape));
}

// Reads a measure that must stay above zero: 0 or -3 becomes 0.0001. The fallback is raised in the
// same way.
float Size(const Json& options, std::string_view key, float fallback) {
  return Max(Num(options, key, fallback), MIN_MEASURE);
}

void AddShapeCollider(SceneObject& object, Primitive shape) {
  switch (shape) {
    case Primitive::Cube: object.AddComponent<BoxCollider>(); break;
    case Primitive::Sphere: object.AddComponent<SphereCollider>(); break;
    case Primitive::Capsule: object.AddComponent<CapsuleCollider>(); break;
    // A cylinder collides as a capsule, so `colliderRadius` works on it through the capsule branch
    // of `ApplyColliderShape`.
    case Primitive::Cylinder: object.AddComponent<CapsuleCollider>()->SetShape({}, 0.5f, 1); break;
    // The plane and the quad come here and collide with their own mesh. `ApplyColliderShape` has
    // no branch for a mesh collider, so size and radius leave it as it is.
    default: object.AddComponent<MeshCollider>()->SetShape(PrimitiveMesh(shape));
  }
}

void AddCamera(SceneObject& object) {
  const auto camera = object.AddComponent<Camera>();
  camera->depth = CAMERA_DEPTH;
  camera->clear = CameraClear::Color;
}

// `dir` wins over the angles when both are given. It sets the rotation in the scene, while the
// angles are local to the parent and keep the present value of any that is left out.
void ApplyRotation(SceneObject& object, const Json& options) {
  if (options["dir"].IsObject()) {
    const Vec3 direction = Components(options["dir"], Vec3::FORWARD);
    // A direction no longer than 0.0001 has no usable heading, so the rotation stays as it was.
    if (direction.LengthSquared() > 1e-8f) object.SetRotation(Quat::LookRotation(direction));
  } else if (HasComponents(options, "r")) {
    object.SetLocalRotation(Quat::Euler(Components(options, object.LocalRotation().EulerAngles(), "r")));
  }
}

/// Scales multiply down a tree.
bool HasUsableScales(const SceneObject& object) {
  // The world scale is what counts: a child scaled by 0.01 under a parent scaled by 100 has a
  // world scale of 1. The sign is dropped, as mirrored objects are allowed.
  const Vec3 scale = Abs(object.WorldScale());
  const auto [least, most] = std::minmax({scale.x, scale.y, scale.z});
  return least >= 1 / MAX_MEASURE && most <= MAX_MEASURE &&
         std::ranges::all_of(object.Children(), [](Ref<SceneObject> child) { return HasUsableScales(*child); });
}

void ApplyScale(SceneObject& object, const Json& options) {
  if (!options.Has("scale") && !HasComponents(options, "s")) return;
  const Vec3 before = object.LocalScale();
  // `scale` gives the fallback for all three axes, and single components override it. With
  // components alone, the other axes keep their present scale.
  Vec3 scale = Components(options, options.Has("scale") ? Vec3::ONE * Num(options, "scale", 1) : before, "s");
  // Raises the size of each axis but keeps its sign: -0.00001 becomes -0.0001, and 0 becomes
  // 0.0001.
  for (int axis = 0; axis < 3; ++axis)
    scale[axis] = std::copysign(Max(std::abs(scale[axis]), MIN_MEASURE), scale[axis]);
  object.SetLocalScale(scale);
  if (HasUsableScales(object)) return;
  // The new scale had to be set before the world scales of the object and its children could be
  // read, so a refusal puts the old one back first.
  object.SetLocalScale(before);
  throw MissionApiException("the scale is out of range");
}

void ApplyColliderShape(Ref<Collider> collider, const Json& options) {
  if (const auto box = collider.As<BoxCollider>(); box && options["colliderSize"].IsObject()) {
    // Negative sizes are turned positive before the lower bound is applied: (-2, 0, 3) gives (2,
    // 0.0001, 3).
    box->SetShape({}, Max(Abs(Components(options["colliderSize"], Vec3::ONE)), Vec3::ONE * MIN_MEASURE));
  }
  if (!options.Has("colliderRadius")) return;
  if (const auto sphere = collider.As<SphereCollider>()) {
    sphere->SetShape({}, Size(options, "colliderRadius", sphere->Radius()));
  } else if (const auto capsule = collider.As<CapsuleCollider>()) {
    capsule->SetShape({}, Size(options, "colliderRadius", capsule->Radius()), capsule->Height());
  }
}

// Changes the collider the object has, or adds one if the options ask for it. "none" removes it
// and skips all other collider options; any kind besides "none", "trigger" and "solid" changes
// nothing by itself.
void ApplyCollider(SceneObject& object, const Json& options) {
  const std::string kind = options["collider"].StringOr();
  Ref<Collider> collider = object.GetComponent<Collider>();
  if (kind == "none") return DestroyImmediate(collider);

  const bool namesKind = kind == "trigger" || kind == "solid";
  // With no collider yet, a radius alone makes a sphere. A size makes a box, and so does a named
  // kind without a radius. If both size and radius are given the box is made, and the radius has
  // no effect on it.
  if (!collider && options.Has("colliderRadius") && !options.Has("colliderSize")) {
    collider = object.AddComponent<SphereCollider>();
  } else if (!collider && (namesKind || options.Has("colliderSize"))) {
    collider = object.AddComponent<BoxCollider>();
  }
  if (!collider) return;
  if (namesKind) collider->SetTrigger(kind == "trigger");
  ApplyColliderShape(collider, options);
  if (!options.Has("bounce") && !options.Has("friction")) return;
  // Both figures are set together on the collider, so the one not named comes from what was
  // stored. Bounce 0.8 now and friction 0.2 in a later call give 0.2 and 0.8, not a bounce back at
  // 0.
  ScriptSurface& surface = *object.GetOrAddComponent<ScriptSurface>();
  surface.bounce = Clamp01(Num(options, "bounce", surface.bounce));
  surface.friction = Max(Num(options, "friction", surface.friction), 0);
  collider->SetSurface(surface.friction, surface.bounce);
}

void ApplyBody(SceneObject& object, const Json& options) {
  Ref<Rigidbody> body = object.GetComponent<Rigidbody>();
  if (!body) {
    body = object.AddComponent<Rigidbody>();
    // Set just when the body is first added; later calls change only what their options name.
    body->SetInterpolate(true);
    body->SetContinuous(true);
  }
  if (options.Has("mass")) body->SetMass(Size(options, "mass", body->Mass()));
  if (options.Has("gravity")) body->SetUseGravity(ToBool(options["gravity"]));
  if (options.Has("kinematic")) body->SetKinematic(ToBool(options["kinematic"]));
  body->SetLinearDamping(Max(Num(options, "drag", body->LinearDamping()), 0));
}

void ApplyCamera(Camera& camera, const Json& options) {
  // `fov` decides for perspective even beside `ortho`. With neither of them the projection stays
  // as it is.
  if (options.Has("ortho") || options.Has("fov")) camera.orthographic = !options.Has("fov");
  camera.orthographicSize = Size(options, "ortho", camera.orthographicSize);
  camera.fieldOfView = UsableFieldOfView(Num(options, "fov", camera.fieldOfView));
  camera.nearClip = Size(options, "near", camera.nearClip);
  // The near plane is set first because the far one must lie beyond it: near 10 with far 5 gives a
  // far plane of 10.1.
  camera.farClip = Max(Num(options, "far", camera.farClip), camera.nearClip * 1.01f);
  camera.background = ColorOf(options["background"]).value_or(camera.background);
}

}  // namespace

// Two materials serve all the shapes. Colours go into each renderer's own properties, so painting
// one object does not tint the others.
void MissionWorld::Awake() {
  _opaque = Material::Create(UNLIT_SHADER);
  _translucent = Material::Create(UNLIT_SHADER, BlendMode::Alpha);
  _opaque->cull = _translucent->cull = CullMode::None;
}

void MissionWorld::Update() {
  // Reset before the early return, so the allowance of new objects is fresh each frame even when
  // no script runs.
  _madeThisFrame = 0;
  // Script frames come from the current world alone, and cease once the stage's game over is done.
  if (MissionApi::CurrentWorld() != this || (Stage::Instance && Stage::Instance->gameOverDone)) return;
  // The local pointer keeps the sandbox alive until `Frame` returns, even if `current` is reset
  // during it.
  if (const auto sandbox = MissionSandbox::Current()) sandbox->Frame();
}

void MissionWorld::OnDestroy() {
  Destroy(_opaque);
  Destroy(_translucent);
}

// What is destroyed is freed at the end of the frame: until then it counts, or one frame could make objects without
// end.
void MissionWorld::RequireRoom() {
  // Destroyed objects leave null references behind. They are swept out only when the list looks
  // full, which spares most calls the search.
  if (_made.size() >= MissionApi::MAX_OBJECTS) std::erase(_made, nullptr);
  MissionApi::RequireRoom(_made.size(), MissionApi::MAX_OBJECTS, "objects");
  // Counts up even when it refuses, and `Create` does not take the count back if the options turn
  // out bad.
  MissionApi::RequireRoom(_madeThisFrame++, MissionApi::MAX_OBJECTS_A_FRAME, "objects in one frame");
}

Ref<SceneObject> MissionWorld::Create(std::string_view shape, const Json& options, Ref<SceneObject> parent) {
  // Comes first, so a misspelt shape throws before it uses up any of the frame's allowance.
  const std::optional<Primitive> mesh = MeshOf(shape);
  RequireRoom();
  if (shape == "camera") {
    std::erase(_cameras, nullptr);
    MissionApi::RequireRoom(_cameras.size(), MissionApi::MAX_CAMERAS, "cameras");
  }
  if (!parent) parent = Node();
  const auto object = mesh ? CreatePrimitive(*mesh, parent) : SceneObject::Create("", parent);
  _made.push_back(object);
  object->SetName(fmt::format("Mission_{}", shape));
  if (mesh) {
    MeshRenderer& renderer = *object->GetComponent<MeshRenderer>();
    renderer.shadows = ShadowMode::Off;
    renderer.receiveShadows = false;
    renderer.SetMaterial(_opaque);
    AddShapeCollider(*object, *mesh);
  }
  // The list of cameras serves their own, separate limit. The camera must be there before `Apply`,
  // which passes it the `camera` options.
  if (shape == "camera") AddCamera(*object), _cameras.push_back(object);
  try {
    Apply(*object, options);
  } catch (const MissionApiException&) {
    DestroyImmediate(object);  // the script has no handle of it
    throw;
  }
  return object;
}

// The steps run in this order and any may throw. On an existing object, what the earlier steps
// have set then stays; `Create` destroys a new object instead.
void MissionWorld::Apply(SceneObject& object, const Json& options) {
  if (options.Has("name")) object.SetName("Mission_" + ToLabel(options["name"]));
  if (HasComponents(options)) ApplyPosition(object, options);
  ApplyRotation(object, options);
  ApplyScale(object, options);
  if (const auto renderer = object.GetComponent<MeshRenderer>()) Paint(*renderer, options["color"]);
  if (options.Has("visible")) object.SetActive(ToBool(options["visible"]));
  ApplyCollider(object, options);
  if (options["body"].IsObject()) ApplyBody(object, options["body"]);
  if (const auto camera = object.GetComponent<Camera>()) ApplyCamera(*camera, options["camera"]);
  // Last, because the bounds depend on the scale and the collider set above.
  RefuseLargeColliders(object);
}

// A size or a scale may make any collider below the object too large; those go, and the script is told.
void MissionWorld::RefuseLargeColliders(SceneObject& object) {
  bool refused = false;
  // Inactive children are searched too, since they can be shown later. All oversized colliders are
  // removed before the throw, so none is left behind by the first one found.
  for (const auto collider : object.GetComponentsInChildren<Collider>(Search::IncludeInactive)) {
    const Vec3 size = collider->WorldBounds().Size();
    if (Max(size.x, Max(size.y, size.z)) <= MissionApi::MAX_COLLIDER_SIZE) continue;
    DestroyImmediate(collider);
    refused = true;
  }
  if (refused) {
    throw MissionApiException(fmt::format("a collider is more than {} m across", MissionApi::MAX_COLLIDER_SIZE));
  }
}

void MissionWorld::ApplyPosition(SceneObject& object, const Json& options) const {
  // Direct children of this node are placed in absolute coordinates, which stay the same when the
  // floating origin moves; deeper ones are placed relative to their parent. An axis left out keeps
  // its value: y = 50 on an object at (1000, 20, 3000) gives (1000, 50, 3000).
  if (object.Parent() == &Node()) {
    const Vec3d now = FloatingOrigin::ToAbsolutePrecise(object.Position());
    const auto pick = [&](const char* key, double old) {
      return options[key].IsNull() ? old : ToMeasure(options[key]);
    };
    object.SetPosition(FloatingOrigin::ToScene(Vec3d{pick("x", now.x), pick("y", now.y), pick("z", now.z)}));
  } else {
    object.SetLocalPosition(Components(options, object.LocalPosition()));
  }
  // The body holds a position of its own, so it is told of the move as well.
  if (const auto body = object.GetComponent<Rigidbody>()) body->SetPosition(object.Position());
}

void MissionWorld::Paint(MeshRenderer& renderer, const Json& color) const {
  const std::optional<Color> paint = ColorOf(color);
  if (!paint) return;
  renderer.properties.SetColor("_BaseColor", *paint);
  // Any alpha below 1 needs the blended material; painting with full alpha later goes back to the
  // opaque one. Without a colour neither is touched.
  renderer.SetMaterial(paint->a < 1 ? _translucent : _opaque);
}

Rigidbody& MissionWorld::BodyOf(SceneObject& object) const {
  if (const auto body = object.GetComponent<Rigidbody>()) return *body;
  throw MissionApiException("this object has no body (create it with body: {...})");
}

// A watcher takes a place in `_made` like an object does, so a watched object counts twice against
// the limit. Each call adds another component; the prelude asks for one at an object's first
// contact handler.
void MissionWorld::Watch(SceneObject& object, int handle) {
  RequireRoom();
  const auto watcher = object.AddComponent<MissionObjectEvents>();
  watcher->handle = handle;
  _made.push_back(watcher);
}

void MissionWorld::HideScreenLayer() {
  if (_hudRoot) _hudRoot->SetActive(false);
  // Disables the cameras below this node, even on hidden objects, so that showing such an object
  // later does not bring its view back.
  for (const auto camera : Node().GetComponentsInChildren<Camera>(Search::IncludeInactive)) camera->SetEnabled(false);
}

void MissionObjectEvents::OnTriggerEnter(Collider& other) { Queue("trigger", other); }
void MissionObjectEvents::OnTriggerExit(Collider& other) { Queue("triggerExit", other); }
void MissionObjectEvents::OnContactEnter(const Collision& collision) { Queue("collision", collision.collider); }

void MissionObjectEvents::Queue(std::string_view kind, Ref<Collider> other) const {
  // `Partner` supplies the fields that describe the other object. The prelude finds the handler by
  // `k` and `h`, so the kinds must match its own names: "trigger", "triggerExit" and "collision".
  Json event = MissionApi::Partner(other);
  event.Set("k", kind);
  event.Set("h", handle);
  MissionApi::QueueEvent(std::move(event));
}

}  // namespace velkor
