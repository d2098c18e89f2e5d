/*
 * Draws the wire behind a missile as a line of nodes that sink to the ground. The trail component
 * looks at its missile and spawns a separate line object when it finds the rocket lit; from then
 * on the line runs itself. During the flight its Update adds nodes at the missile's tail;
 * afterwards it waits, fades and destroys its own object. Each node's ground height is looked up
 * once, when the node is made.
 */
#include "game/weapons/missiles/missile_wire.h"

#include <array>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/effects/line_renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/weapons/missiles/missile_orva.h"

namespace velkor {
namespace {

const RegisterTypes<MissileWireLine, MissileWireTrail> registered;

constexpr float FALL_ACCEL = 3;        // m/s²
constexpr float MAX_FALL_SPEED = 9;    // m/s
constexpr float WIRE_WIDTH = 0.06f;    // metres
constexpr float CLEARANCE = 0.05f;     // metres at which it lies above the ground
constexpr float VOID_HEIGHT = -10000;  // absolute
constexpr Color WIRE_COLOR{0.13f, 0.12f, 0.11f, 1};
constexpr LayerMask GROUND_MASK = LayerMask::Of(DEFAULT_LAYER, GROUND_LAYER, WATER_LAYER, FAR_TERRAIN_LAYER);

Vec3 TailOf(const MissileORVA& missile) { return missile.nozzle ? missile.nozzle->Position() : missile.Position(); }

}  // namespace

void MissileWireTrail::RocketLit(MissileORVA& missile) {
  if (const auto trail = missile.GetComponent<MissileWireTrail>()) trail->WakeUpdate(UpdateKind::Frame);
}

void MissileWireTrail::Update() {
  if (!_missile) _missile = GetComponent<MissileORVA>();
  const auto missile = _missile;
  if (!missile || !missile->rocketIsOn) {
    // Letting go of the old wire does not end it, as the line fades by itself. The empty reference
    // lets the next flight start a new one.
    _wire = {};
    RestUpdate(UpdateKind::Frame);
  } else if (!_wire) {
    _wire = MissileWireLine::Spawn(*missile);
  }
}

void MissileWireLine::WireNode::Fall(float dt) {
  if (position.y <= groundY) return;
  fallSpeed = Min(fallSpeed + FALL_ACCEL * dt, MAX_FALL_SPEED);
  position.y = Max(groundY, position.y - fallSpeed * dt);
}

void MissileWireLine::WireNode::Shift(Vec3 delta) {
  position += delta;
  // The ground height is a scene coordinate too; left unshifted, it would stop nodes too high or
  // too low once the origin has moved.
  groundY += delta.y;
}

Ref<MissileWireLine> MissileWireLine::Spawn(MissileORVA& missile) {
  const auto stage = Stage::Instance ? Ref(Stage::Instance->Node()) : Ref<SceneObject>();
  const auto wire = SceneObject::Create("TOW Wire", stage)->AddComponent<MissileWireLine>();
  wire->_missile = missile;
  wire->_carrier = missile.LaunchingUnit();
  wire->_anchor.position = wire->_tip = TailOf(missile);
  return wire;
}

void MissileWireLine::Awake() {
  _line = Node().AddComponent<LineRenderer>();
  _line->width = WIRE_WIDTH;
  Listen(FloatingOrigin::Shifted(), &MissileWireLine::OnOriginShift);
}

void MissileWireLine::OnOriginShift(Vec3 delta) {
  _tip += delta;
  _anchor.Shift(delta);
  for (WireNode& node : _nodes) node.Shift(delta);
}

void MissileWireLine::Update() {
  if (!_finishedAt && _missile && _missile->rocketIsOn && _missile->Node().IsActive()) {
    PayOut();
  } else if (!_finishedAt) {
    _finishedAt = Time::Now();
    // Until now the anchor's groundY was INF, so Fall left it hanging at the launcher. A real
    // height lets it drop.
    _anchor = NodeAt(_anchor.position);
  }
  _anchor.Fall(Time::Delta());
  for (WireNode& node : _nodes) node.Fall(Time::Delta());

  // At 5.5 s after the end this gives (5.5 - 4) / 3 = 0.5, so half opacity; at 7 s the object
  // goes.
  const float fade = _finishedAt ? Clamp01((Time::Now() - *_finishedAt - LINGER_SECONDS) / FADE_SECONDS) : 0;
  fade < 1 ? Draw(1 - fade) : Destroy(Node());
}

void MissileWireLine::PayOut() {
  if (_missile->laucherSlot) _anchor.position = _missile->laucherSlot->Position();
  _tip = TailOf(*_missile);
  if (Distance(_tip, (_nodes.empty() ? _anchor : _nodes.back()).position) < _spacing) return;
  _nodes.push_back(NodeAt(_tip));
  if (_nodes.size() <= MAX_NODES) return;

  // Of 201 nodes 101 are kept, those at 0, 2 and so on up to 200, so the newest stays at the back,
  // where the next distance is measured from. The first thinning doubles the spacing from 12 to 24
  // m to match.
  const std::size_t kept = (_nodes.size() + 1) / 2;
  for (std::size_t i = 1; i < kept; ++i) _nodes[i] = _nodes[2 * i];
  _nodes.resize(kept);
  _spacing *= 2;
}

MissileWireLine::WireNode MissileWireLine::NodeAt(Vec3 position) const {
  return {position, GroundHeightAt(position) + CLEARANCE};
}

float MissileWireLine::GroundHeightAt(Vec3 position) const {
  std::array<RayHit, 8> buffer;
  // The ray starts 2 m higher, so a point slightly under the surface still finds it. Hits on the
  // missile or its carrier are passed over, or the wire would come to rest on the launcher.
  for (const RayHit& hit :
       Physics::RaycastAll({position + Vec3::UP * 2, Vec3::DOWN}, 5000, buffer, {GROUND_MASK, Triggers::Ignore})) {
    const SceneObject& object = hit.collider->Node();
    if (!(_missile && object.IsUnder(_missile->Node())) && !(_carrier && object.IsUnder(_carrier->Node())))
      return hit.point.y;
  }
  return FloatingOrigin::SceneY(VOID_HEIGHT);
}

void MissileWireLine::Draw(float opacity) const {
  _line->color = WIRE_COLOR;
  _line->color.a = opacity;
  _line->points.assign(1, _anchor.position);
  for (const WireNode& node : _nodes) _line->points.push_back(node.position);
  _line->points.push_back(_tip);
}

}  // namespace velkor
