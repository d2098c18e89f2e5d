/*
 * Pins the armour damage rules to worked figures, from the mesh a shot meets to the harm done
 * behind the plate. The plate tests build tables from small meshes and check which triangles join,
 * how a plate is classed and when a stored table is dropped. The others call the rule functions
 * with literal inputs, often just either side of a threshold or past a cap. Tests that create
 * assets or objects construct a TestWorld first.
 */
#include "engine/physics/collider.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh.h"
#include "game/damage/armor_profile.h"
#include "game/damage/armor_zone.h"
#include "game/damage/blast_model.h"
#include "game/damage/crew_figures.h"
#include "game/damage/penetration.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

TEST(Plates, JoinAcrossSeamsButNotRoundCorners) {
  TestWorld world;
  const PlateTable table = BuildPlateTable(*PrimitiveMesh(Primitive::Cube));
  ASSERT_EQ(table.plates.size(), 6u);
  for (const auto& plate : table.plates) EXPECT_LT(Distance(plate.center, plate.normal / 2), 1e-5f);
}

TEST(Plates, JoinOnlyCoplanarNeighboursAlongAnEdge) {
  // One right triangle in z = 0, and a second one laid against it in each case.
  const Vec3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
  struct Case {
    const char* name;
    std::vector<Vec3> second;
    int plates;
  };
  // The triangles meet along the edge from b to c. Raising the far corner by 0.1, at 0.707 from
  // that edge, folds the pair by atan(0.1 / 0.707), about 8 degrees, which is already too much to
  // join. The reversed winding of the second case faces the other way and still joins. The sliver
  // b, c, c touches the whole edge but has no facing, and stays apart.
  const Case cases[] = {
      {"coplanar, its own copies of the shared corners", {b, {1, 1, 0}, c}, 1},
      {"coplanar, back to back", {b, c, {1, 1, 0}}, 1},
      {"folded by 8 degrees", {b, {1, 1, 0.1f}, c}, 2},
      {"coplanar, one corner in common", {b, {2, 0, 0}, {2, 1, 0}}, 2},
      {"of no area", {b, c, c}, 2},
  };
  TestWorld world;
  for (const auto& [name, second, plates] : cases) {
    const auto mesh = Assets::Create<Mesh>();
    mesh->positions = {a, b, c};
    mesh->positions.insert(mesh->positions.end(), second.begin(), second.end());
    // All six indices differ, so the triangles have no vertex in common and can join only by
    // comparing positions.
    mesh->indices = {0, 1, 2, 3, 4, 5};
    const PlateTable table = BuildPlateTable(*mesh);
    ASSERT_EQ(table.plates.size(), static_cast<size_t>(plates)) << name;
    EXPECT_EQ(table.plateOfTriangle, (std::vector{0, plates - 1})) << name;
    EXPECT_EQ(table.plates[0].normal, Vec3::FORWARD) << name << ": the first triangle's";
  }

  // Here the corners are shared by index, and the second triangle collapses because position 3
  // repeats c. Its plate must carry zero vectors; a NaN from dividing by its zero area would equal
  // nothing.
  const auto flat = Assets::Create<Mesh>();
  flat->positions = {a, b, c, c};
  flat->indices = {0, 1, 2, 1, 2, 3};
  const PlateTable table = BuildPlateTable(*flat);
  EXPECT_EQ(table.plates.back().normal, Vec3::ZERO);
  EXPECT_EQ(table.plates.back().center, Vec3::ZERO);

  flat->indices = {0, 1};
  EXPECT_TRUE(BuildPlateTable(*flat).plates.empty());
}

TEST(Plates, OfAMeshThatIsGoneGoWhenAnotherMeshIsShot) {
  TestWorld world;
  const auto zone =
      world.SpawnJson(R"({"components": {"MeshCollider": {}, "ArmorZone": {}}})")->GetComponent<ArmorZone>();
  const auto cubeOf = [](std::string_view name) {
    const auto mesh = Assets::Create<Mesh>(name);
    mesh->positions = PrimitiveMesh(Primitive::Cube)->positions;
    mesh->indices = PrimitiveMesh(Primitive::Cube)->indices;
    return mesh;
  };
  const auto first = cubeOf("first");
  zone->ZoneCollider()->SetShape(first, false, false);
  EXPECT_EQ(zone->Plates().plates.size(), 6u);
  Assets::Unload(first);
  world.Step();

  zone->ZoneCollider()->SetShape(cubeOf("second"), false, false);
  EXPECT_EQ(zone->Plates().plates.size(), 6u);
  // The count is asked of the class, not of this zone. Two would mean that the unloaded cube's
  // table had stayed behind when the second was built.
  EXPECT_EQ(ArmorZone::PlateTableCount(), 1);
}

TEST(Plates, AreClassedByPlaceAndFacing) {
  using enum ArmorZoneKind;
  const Bounds hull{{-1, 0, -3}, {1, 1, 3}};
  const Vec3 nearlyFlat = Vec3{0, 1, 0.2f}.Normalized();
  // The hull runs from -3 to 3 in z and 0 to 1 in y. A plate about 11 degrees from level is front
  // armour at z = 2 but roof at z = 0, so place matters as well as facing. On the turret, a normal
  // 0.6 forward is still side and 0.8 is front. The track's centre lies far outside the hull and
  // it is classed as Track all the same.
  const std::tuple<ArmorPart, Vec3, Vec3, ArmorZoneKind> cases[] = {
      {ArmorPart::Hull, {0, 1, 2}, nearlyFlat, HullFront},
      {ArmorPart::Hull, {0, 1, 0}, nearlyFlat, HullRoof},
      {ArmorPart::Hull, {0, 1, -2}, Vec3::UP, EngineDeck},
      {ArmorPart::Hull, {0, 0, 3}, {0, -0.6f, 0.8f}, HullLowerFront},
      {ArmorPart::Hull, {1, 0.2f, 0}, Vec3::RIGHT, HullLowerSide},
      {ArmorPart::Turret, {}, Vec3::BACK, TurretRear},
      {ArmorPart::Hull, {1, 0.7f, 0}, Vec3::RIGHT, HullSide},
      {ArmorPart::Hull, {0, 0, 0}, Vec3::DOWN, HullRoof},
      {ArmorPart::Hull, {0, 0.5f, -3}, Vec3::BACK, HullRear},
      {ArmorPart::Turret, {}, Vec3::UP, TurretRoof},
      {ArmorPart::Turret, {}, Vec3::DOWN, TurretSide},
      {ArmorPart::Turret, {}, Vec3{0.8f, 0, 0.6f}, TurretSide},
      {ArmorPart::Turret, {}, Vec3{0.6f, 0, 0.8f}, TurretFront},
      {ArmorPart::Track, {5, 5, 5}, Vec3::UP, Track},
      {ArmorPart::Gun, {0, 0, 1.2f}, Vec3::UP, TurretFront},
      {ArmorPart::Gun, {0, 0, 1.4f}, Vec3::UP, Gun}};
  for (int i = 0; const auto& [part, center, normal, kind] : cases)
    EXPECT_EQ(ClassifyPlate(part, center, normal, hull, 0.5f).kind, kind) << "case " << i++;
  EXPECT_EQ(ClassifyPlate(ArmorPart::Hull, {1, 0.7f, 0}, Vec3::RIGHT, hull, 0.5f).axis, Vec3::RIGHT);
  EXPECT_EQ(ClassifyPlate(ArmorPart::Hull, {0, 1, 0}, nearlyFlat, hull, 0.5f).axis, Vec3::UP);

  TestWorld world;
  const auto profile = Assets::Create<TankArmorProfile>();
  EXPECT_EQ(profile->GetThickness(Exposed), profile->hullSide);
  EXPECT_EQ(profile->GetThickness(static_cast<ArmorZoneKind>(14)), profile->hullSide);
}

TEST(Outcomes, TheWorseIsTheMoreSevereAndTheFirstOfEquals) {
  using enum ArmorHitOutcome;
  for (const auto harmless : {None, Ricochet, NonPenetration, CrewHit, static_cast<ArmorHitOutcome>(33)})
    EXPECT_EQ(Severity(harmless), 0);
  EXPECT_EQ(Worse(Ricochet, CrewHit), Ricochet);
  EXPECT_EQ(Worse(VehicleKnockedOut, AmmoRackDetonated), VehicleKnockedOut);
  EXPECT_EQ(Worse(Penetration, BreechDamaged), BreechDamaged);
  EXPECT_EQ(Worse(Fire, GunnerKnockedOut), Fire);
  EXPECT_FALSE(IsEffect(Penetration));
  // Counting as an effect is separate from severity: CrewHit scores 0 and is still one.
  EXPECT_TRUE(IsEffect(CrewHit));
}

TEST(Modules, BurnAndBlowUpByTheirBoostedChances) {
  using enum ModuleKind;
  const InternalModule engine{.kind = Engine}, fuel{.kind = FuelTank, .fireChance = 0.2f}, crew{.kind = Gunner};
  // The fire figures fit three independent tries, 1 - (1 - p)^3. A p of 0.5 gives 0.875. The fuel
  // tank's 0.2 stands as it is for APFSDS, giving 0.488, and rises to 0.7 for HE and HEAT, giving
  // 0.973.
  EXPECT_FLOAT_EQ(engine.FireChance(AmmoKind::AP), 0.875f);
  EXPECT_FLOAT_EQ(fuel.FireChance(AmmoKind::HE), 1 - 0.3f * 0.3f * 0.3f);
  EXPECT_FLOAT_EQ(fuel.FireChance(AmmoKind::HEAT), 1 - 0.3f * 0.3f * 0.3f);
  EXPECT_FLOAT_EQ(fuel.FireChance(AmmoKind::APFSDS), 1 - 0.8f * 0.8f * 0.8f);
  EXPECT_EQ(crew.FireChance(AmmoKind::HE), 0);

  const InternalModule rack{.kind = AmmoRack, .detonationChance = 0.5f};
  // Again 1 - 0.5^3 = 0.875, then scaled by the argument held between 0 and 1: 2 counts as 1, 0.5
  // halves the chance to 0.4375 and -1 gives 0.
  EXPECT_FLOAT_EQ(rack.DetonationChance(2), 0.875f);
  EXPECT_FLOAT_EQ(rack.DetonationChance(0.5f), 0.4375f);
  EXPECT_EQ(rack.DetonationChance(-1), 0);
}

TEST(Penetration, ShotRicochetsAbove70DegreesAndDartsAbove78) {
  using enum AmmoKind;
  // The plate is 100 thick throughout. The dart at 79 degrees is past its limit, yet 150 of
  // penetration, 1.5 times the plate, keeps it from bouncing, where 140 does not. HEAT does not
  // bounce even at 81 degrees.
  const std::tuple<AmmoKind, float, float, bool> cases[] = {{AP, 69.9f, 140, false},     {AP, 70.1f, 140, true},
                                                            {APFSDS, 77.9f, 140, false}, {APFSDS, 78.1f, 140, true},
                                                            {APFSDS, 79, 150, false},    {HEAT, 81, 10, false}};
  for (const auto& [kind, angle, penetration, bounces] : cases)
    EXPECT_EQ(Ricochets(kind, angle, penetration, 100), bounces) << angle;
  // At 60 degrees the path is 100 / cos 60 = 200. A direction along the plate has a cosine of 0,
  // which is raised to 0.15, so 15 gives 100 instead of a division by zero.
  EXPECT_NEAR(EffectiveThickness(100, Quat::Euler(0, 60, 0).Forward(), Vec3::BACK, Vec3::FORWARD), 200, 0.01f);
  EXPECT_NEAR(EffectiveThickness(15, Vec3::RIGHT, Vec3::BACK, Vec3::FORWARD), 100, 0.01f);
}

TEST(Penetration, OvermatchSetsTheReachAndTheDamage) {
  // For an overmatch m, reach follows 0.5 + 1.5 (m - 1) and damage 1 + 0.5 (m - 1): 3 gives 3.5
  // and 2. Below 1 both hold their least value, and 20 shows the caps.
  const std::tuple<float, float, float> cases[] = {
      {0.5f, 0.5f, 1}, {1, 0.5f, 1}, {2, 2, 1.5f}, {3, 3.5f, 2}, {20, 6, 4}};
  for (const auto& [overmatch, reach, damage] : cases) {
    EXPECT_FLOAT_EQ(InteriorReach(overmatch), reach) << overmatch;
    EXPECT_FLOAT_EQ(OvermatchDamageFactor(overmatch), damage) << overmatch;
  }

  // However grazing, a plate counts as tilted by no more than arccos 0.15.
  const Vec3 grazing = Vec3{1, 0, -0.01f}.Normalized();
  EXPECT_NEAR(IncidenceDeg(grazing, Vec3::FORWARD), 81.37f, 0.01f);
  EXPECT_NEAR(EffectiveThickness(30, grazing, Vec3::FORWARD, Vec3::FORWARD), 200, 0.01f);
  EXPECT_FLOAT_EQ(EffectiveThickness(30, Vec3::BACK, Vec3::FORWARD, Vec3::FORWARD), 30);

  // A round 60 degrees off the plate's perpendicular.
  const Vec3 slanted = Quat::Euler(0, 60, 0).Forward();
  const Vec3 normal = Vec3::BACK;
  EXPECT_NEAR(Distance(BendThroughPlate(slanted, normal, 1), Vec3::FORWARD), 0, 1e-5f);
  EXPECT_NEAR(Distance(BendThroughPlate(slanted, normal, 0.5f), Vec3::FORWARD), 0, 1e-5f);
  // The round turns towards the perpendicular by its angle divided by the overmatch, at most the
  // whole way: 60 / 2 leaves 30 degrees, 60 / 100 turns it by 0.6.
  EXPECT_NEAR(Angle(BendThroughPlate(slanted, normal, 2), Vec3::FORWARD), 30, 0.01f);
  EXPECT_NEAR(Angle(BendThroughPlate(slanted, normal, 100), slanted), 0.6f, 0.01f);
}

TEST(Warheads, WeighTheirCasingAndFragments) {
  const Warhead he{.explosiveKg = 1}, shell{.explosiveKg = 1, .shell = true};
  EXPECT_FLOAT_EQ(he.CaseKg(), 1.6f);
  EXPECT_FLOAT_EQ(shell.CaseKg(), 5);
  EXPECT_FLOAT_EQ((Warhead{AmmoKind::AP, 0, 2}.CaseKg()), 3.6f);
  EXPECT_FLOAT_EQ((Warhead{AmmoKind::HEAT, 600, 2, true}.CaseKg()), 0.6f);
  EXPECT_EQ((Warhead{AmmoKind::HEAT, 600, 2}.FragmentMassG()), 0);
  EXPECT_NEAR(he.FragmentMassG(), 0.11f * std::pow(1.6f / 0.53f, 0.6f), 1e-6f);
  EXPECT_NEAR(shell.FragmentMassG(), 0.11f * std::pow(5 / 0.53f, 0.6f), 1e-6f);
}

TEST(Blast, MatchesItsReferenceFigures) {
  const Warhead kilo{.explosiveKg = 1};
  EXPECT_NEAR(BareCharge(kilo, 0, 0), 0.765f, 0.001f);
  EXPECT_NEAR(BareCharge(kilo, 2, 3), 0.382f, 0.001f);
  EXPECT_NEAR(BlastIndexMm(1, 0.5f, 1), 4.95f, 0.02f);
  EXPECT_NEAR(BlastIndexMm(10, 1, 1), 11.9f, 0.05f);
  // The pairs at 0.96 and 2.38 sit on either side of a change of formula. Across the second the
  // impulse drops from 114.585 to 111.795, while the tolerance is about 0.01, so a shifted
  // boundary fails.
  const std::pair<float, float> incident[] = {{0.5f, 166.199f}, {0.959f, 238.963f}, {0.96f, 238.660f},
                                              {1.5f, 177.425f}, {2.379f, 114.585f}, {2.38f, 111.795f},
                                              {10, 31.0358f}};
  for (const auto& [z, impulse] : incident) EXPECT_NEAR(IncidentImpulse(z), impulse, impulse * 1e-4f) << z;
  EXPECT_NEAR(ContactHoleMm(kilo), 14.2f, 0.05f);
  EXPECT_NEAR(LaunchSpeed({.explosiveKg = 1, .shell = true}), 1023, 1);
  EXPECT_NEAR(ShockImpulse({.explosiveKg = 10}, 7.65f, 300), 8.5f, 0.01f);

  // 10 kg of explosive on a hull of 40 t, then on its turret (0.29 of the mass).
  const Warhead bomb{.explosiveKg = 10};
  // An impulse of about 8.5 over 40 t gives 0.21. The turret takes the same impulse with less
  // mass, hence the division below: 0.21 / 0.29 is about 0.73.
  const float kick = ShockImpulse(bomb, BareCharge(bomb, 0, 0), 300) / 40;
  EXPECT_NEAR(kick, 0.21f, 0.005f);
  EXPECT_NEAR(ShockChance(kick, 0.3f), 0.059f, 0.001f);
  EXPECT_EQ(ShockChance(kick, 3), 0);
  EXPECT_NEAR(ShockChance(kick / 0.29f, 1), 0.096f, 0.001f);
  EXPECT_EQ(ShockChance(1.33f, 1), 1);
  EXPECT_FLOAT_EQ(PlateShare(0, 14), 0.5f);
  EXPECT_FLOAT_EQ(PlateShare(7, 14), 0.325f);
  EXPECT_FLOAT_EQ(PlateShare(28, 14), 0.15f);
  EXPECT_NEAR(FragmentPenetrationMm(1, 1000, 0), 2.784f, 1e-4f);
  EXPECT_NEAR(FragmentPenetrationMm(8, 1000, 76),
              0.6f * 4.64f * std::pow(8.0f, 0.375f) * std::pow(std::exp(-1.0f), 1.084f), 1e-4f);
  EXPECT_NEAR(OverpressureAt(1.37f, 1).killChance, 0.5f, 0.001f);
  EXPECT_NEAR(OverpressureAt(2.45f, 1).wound, 0.25f, 0.001f);
  EXPECT_NEAR(JetScale(600, 1.05f), 0.75f, 0.001f);
  const float heavy = FragmentPenetrationMm(4 * kilo.FragmentMassG(), LaunchSpeed(kilo), 2);
  // The plate is as thick as a fragment of four times the mean mass can just pierce, so its share
  // is that of the heavier ones: exp(-sqrt(4)) = exp(-2), about 0.135.
  EXPECT_NEAR(PerforatingShare(kilo, heavy, 2), std::exp(-2.0f), 0.001f);
}

TEST(CrewFigures, ShareABenchAndReclineUnderALowRoof) {
  EXPECT_EQ(SeatingIn(Mat4::Compose({1, 0, 0}, {}, {0.5f, 1, 2.2f})).count, 4);
  EXPECT_EQ(SeatingIn(Mat4::Compose({}, {}, {0.5f, 0.6f, 0.7f})).reclineDeg, 40);
}

}  // namespace
}  // namespace velkor
