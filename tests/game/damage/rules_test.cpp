#include "engine/render/primitives.h"
#include "engine/scene/mesh.h"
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

TEST(Plates, AreClassedByPlaceAndFacing) {
  using enum ArmorZoneKind;
  const Bounds hull{{-1, 0, -3}, {1, 1, 3}};
  const Vec3 nearlyFlat = Vec3{0, 1, 0.2f}.Normalized();
  const std::tuple<ArmorPart, Vec3, Vec3, ArmorZoneKind> cases[] = {
      {ArmorPart::Hull, {0, 1, 2}, nearlyFlat, HullFront},
      {ArmorPart::Hull, {0, 1, 0}, nearlyFlat, HullRoof},
      {ArmorPart::Hull, {0, 1, -2}, Vec3::UP, EngineDeck},
      {ArmorPart::Hull, {0, 0, 3}, {0, -0.6f, 0.8f}, HullLowerFront},
      {ArmorPart::Hull, {1, 0.2f, 0}, Vec3::RIGHT, HullLowerSide},
      {ArmorPart::Turret, {}, Vec3::BACK, TurretRear},
      {ArmorPart::Gun, {0, 0, 1.2f}, Vec3::UP, TurretFront},
      {ArmorPart::Gun, {0, 0, 1.4f}, Vec3::UP, Gun}};
  for (const auto& [part, center, normal, kind] : cases)
    EXPECT_EQ(ClassifyPlate(part, center, normal, hull, 0.5f).kind, kind);
}

TEST(Penetration, ShotRicochetsAbove70DegreesAndDartsAbove78) {
  using enum AmmoKind;
  const std::tuple<AmmoKind, float, float, bool> cases[] = {{AP, 69.9f, 140, false},     {AP, 70.1f, 140, true},
                                                            {APFSDS, 77.9f, 140, false}, {APFSDS, 78.1f, 140, true},
                                                            {APFSDS, 79, 150, false},    {HEAT, 81, 10, false}};
  for (const auto& [kind, angle, penetration, bounces] : cases)
    EXPECT_EQ(Ricochets(kind, angle, penetration, 100), bounces) << angle;
  EXPECT_NEAR(EffectiveThickness(100, Quat::Euler(0, 60, 0).Forward(), Vec3::BACK, Vec3::FORWARD), 200, 0.01f);
  EXPECT_NEAR(EffectiveThickness(15, Vec3::RIGHT, Vec3::BACK, Vec3::FORWARD), 100, 0.01f);
}

TEST(Blast, MatchesItsReferenceFigures) {
  const Warhead kilo{.explosiveKg = 1};
  EXPECT_NEAR(BareCharge(kilo, 0, 0), 0.765f, 0.001f);
  EXPECT_NEAR(BareCharge(kilo, 2, 3), 0.382f, 0.001f);
  EXPECT_NEAR(BlastIndexMm(1, 0.5f, 1), 4.95f, 0.02f);
  EXPECT_NEAR(BlastIndexMm(10, 1, 1), 11.9f, 0.05f);
  EXPECT_NEAR(ContactHoleMm(kilo), 14.2f, 0.05f);
  EXPECT_NEAR(LaunchSpeed({.explosiveKg = 1, .shell = true}), 1023, 1);
  EXPECT_NEAR(ShockImpulse({.explosiveKg = 10}, 7.65f, 300), 8.5f, 0.01f);
  EXPECT_NEAR(OverpressureAt(1.37f, 1).killChance, 0.5f, 0.001f);
  EXPECT_NEAR(OverpressureAt(2.45f, 1).wound, 0.25f, 0.001f);
  EXPECT_NEAR(JetScale(600, 1.05f), 0.75f, 0.001f);
  const float heavy = FragmentPenetrationMm(4 * kilo.FragmentMassG(), LaunchSpeed(kilo), 2);
  EXPECT_NEAR(PerforatingShare(kilo, heavy, 2), std::exp(-2.0f), 0.001f);
}

TEST(CrewFigures, ShareABenchAndReclineUnderALowRoof) {
  EXPECT_EQ(SeatingIn(Mat4::Compose({1, 0, 0}, {}, {0.5f, 1, 2.2f})).count, 4);
  EXPECT_EQ(SeatingIn(Mat4::Compose({}, {}, {0.5f, 0.6f, 0.7f})).reclineDeg, 40);
}

}  // namespace
}  // namespace velkor
