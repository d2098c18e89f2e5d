/*
 * Pins the arithmetic behind the missile statistics: whether a shot hit, whether a miss is a
 * decoy's, how near a path came to the origin, and the summary text built from the tallies. The
 * calls are static and take literal values, so no world or scene is needed.
 */
#include <gmock/gmock.h>

#include "game/devtools/probes/ir_missile_stat_probe.h"

namespace velkor {
namespace {

using Probe = IrMissileStatProbe;

TEST(IrMissileVerdict, AHitNeedsDamageOrABurstWithinThirtyMetres) {
  EXPECT_TRUE(Probe::IsHit(false, true, 29));
  EXPECT_FALSE(Probe::IsHit(false, true, 31));
  EXPECT_FALSE(Probe::IsHit(false, false, 5));  // still flying when its time ran out
  EXPECT_TRUE(Probe::IsHit(true, false, 500));  // the enemy was damaged
}

TEST(IrMissileVerdict, AMissIsADecoysWhenTheLastCaptureEndedWithinTwoSecondsOfTheClosestApproach) {
  EXPECT_TRUE(Probe::CaptureOverlapsCpa(1, 8.5f, 10));
  EXPECT_FALSE(Probe::CaptureOverlapsCpa(1, 7.5f, 10));
  EXPECT_TRUE(Probe::CaptureOverlapsCpa(2, 11, 10));  // still on a decoy when it passed the enemy
  // A first argument of 0 overrules the times: -999 and -998 are one second apart, yet the answer
  // is false.
  EXPECT_FALSE(Probe::CaptureOverlapsCpa(0, -999, -998));
}

TEST(IrMissileGeometry, TheClosestApproachIsTakenAlongThePathBetweenTwoSteps) {
  EXPECT_FLOAT_EQ(Probe::SegmentDistance({-10, 3, 0}, {10, 3, 0}), 3);  // passed between two samples
  EXPECT_FLOAT_EQ(Probe::SegmentDistance({10, 0, 0}, {20, 0, 0}), 10);  // still closing: the nearer end
  // A step without movement has zero length; the result must be the distance of that single point.
  EXPECT_FLOAT_EQ(Probe::SegmentDistance({0, 4, 0}, {0, 4, 0}), 4);
}

TEST(IrMissileSummary, OneLinePerDefenceWithZeroAveragesWhereNothingWasFired) {
  Probe::Tallies tallies;
  // Slots run AI+CM, AI_ONLY, CM_ONLY, NONE. Fired is 3 + 1 = 4 and divides the sums: 10 / 4 = 2.5
  // flares, 3 / 4 = 0.75 captures. The miss distance is divided by the one miss.
  tallies.hits = {3, 0, 0, 0};
  tallies.misses = {1, 0, 0, 0};
  tallies.decoyMisses = {1, 0, 0, 0};
  tallies.seducedShots = {2, 0, 0, 0};
  tallies.flareSum = {10, 0, 0, 0};
  tallies.captureSum = {3, 0, 0, 0};
  tallies.missDistSum = {42.5f, 0, 0, 0};
  tallies.noLaunch = {0, 0, 1, 0};
  EXPECT_EQ(Probe::SummaryText(tallies),
            "\n[IRSTAT] SUMMARY AI+CM: fired=4 hit=3 miss=1 (decoy=1 kinematic=0) seducedShots=2 avgFlares=2.5 "
            "avgCaptures=0.75 avgMissCpa=42.5m noLaunch=0"
            "\n[IRSTAT] SUMMARY AI_ONLY: fired=0 hit=0 miss=0 (decoy=0 kinematic=0) seducedShots=0 avgFlares=0.0 "
            "avgCaptures=0.00 avgMissCpa=0.0m noLaunch=0"
            "\n[IRSTAT] SUMMARY CM_ONLY: fired=0 hit=0 miss=0 (decoy=0 kinematic=0) seducedShots=0 avgFlares=0.0 "
            "avgCaptures=0.00 avgMissCpa=0.0m noLaunch=1"
            "\n[IRSTAT] SUMMARY NONE: fired=0 hit=0 miss=0 (decoy=0 kinematic=0) seducedShots=0 avgFlares=0.0 "
            "avgCaptures=0.00 avgMissCpa=0.0m noLaunch=0");
}

}  // namespace
}  // namespace velkor
