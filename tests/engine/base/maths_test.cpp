#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/base/curve.h"
#include "engine/base/geometry.h"
#include "engine/base/random.h"
#include "tests/support/near.h"

namespace velkor {
namespace {

TEST(Quat, TurnsAreLeftHanded) {
  EXPECT_THAT(Quat::Euler(0, 90, 0).Forward(), Near(Vec3::RIGHT));
  EXPECT_THAT(Quat::Euler(90, 0, 0).Forward(), Near(Vec3::DOWN));
  EXPECT_THAT(Quat::Euler(0, 0, 90).Right(), Near(Vec3::UP));
  EXPECT_NEAR(SignedAngle(Vec3::FORWARD, Vec3::RIGHT, Vec3::UP), 90, 1e-4);
}

TEST(Quat, EulerAnglesReadBackInZeroTo360) {
  EXPECT_THAT(Quat::Euler(-10, -20, -30).EulerAngles(), Near({350, 340, 330}));
  EXPECT_THAT(Quat::Euler(0, 123, 0).EulerAngles(), Near({0, 123, 0}));
  RandomStream random(3);
  for (const Quat q : {Quat::Euler(90, 40, 25), Quat::Euler(-90, 40, 25), random.Rotation(), random.Rotation()}) {
    EXPECT_NEAR(Angle(q, Quat::Euler(q.EulerAngles())), 0, 0.01);
  }
}

// To the bit, also straight up and down, where bank is read as heading.
TEST(Quat, HeadsAsItsEulerAnglesSay) {
  RandomStream random(5);
  std::vector<Quat> turns{Quat::Euler(90, 40, 25), Quat::Euler(-90, 40, 25), Quat::Euler(90, 0, 0),      Quat::IDENTITY,
                          Quat::Euler(0, 180, 0),  Quat::Euler(0, -0.0f, 0), Quat::Euler(89.999f, 10, 0)};
  for (int i = 0; i < 1000; ++i) turns.push_back(random.Rotation());
  for (const Quat q : turns) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(q.Heading()), std::bit_cast<std::uint32_t>(q.EulerAngles().y))
        << q.x << ", " << q.y << ", " << q.z << ", " << q.w;
  }
}

TEST(Quat, CopesWithDegenerateDirections) {
  EXPECT_EQ(Quat::LookRotation({}), Quat::IDENTITY);
  EXPECT_THAT(Quat::LookRotation(Vec3::UP).Forward(), Near(Vec3::UP));
  EXPECT_THAT(Quat::LookRotation({3, 0, -4}).Forward(), Near({0.6f, 0, -0.8f}));
  EXPECT_THAT(Quat::FromTo(Vec3::UP, Vec3::DOWN) * Vec3::UP, Near(Vec3::DOWN));
  EXPECT_NEAR(Angle(RotateTowards(Vec3::FORWARD, Vec3::BACK, 30), Vec3::FORWARD), 30, 1e-3);
}

TEST(Quat, BlendsTheShortWayRound) {
  const Quat from = Quat::Euler(0, 350, 0);
  const Quat to = Quat::Euler(0, 30, 0);
  for (const Quat q : {Lerp(from, to, 0.5f), Slerp(from, to, 0.5f), RotateTowards(from, to, 20)}) {
    EXPECT_NEAR(q.EulerAngles().y, 10, 1e-3);
  }
}

// The spans of the axes taken together are those of the axes asked for one by one, to the bit: with zeros of either
// sign, turns by right angles, numbers whose products vanish or overflow, and ones that are not numbers (which of those
// comes out is the compiler's choice of operands, so any will do).
TEST(Quat, SpansItsAxesAsEachAxisDoes) {
  const float odd[] = {0.0f, -0.0f, 1, -1, 0.5f, -0.5f, 1e-30f, -1e-40f, 1e30f, INFINITY, -INFINITY, NAN};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> spread(-1, 1);
  std::uniform_int_distribution<int> pick(0, std::size(odd) + 3);
  const auto bits = [](Vec3 v) {
    for (int axis = 0; axis < 3; ++axis) v[axis] = std::isnan(v[axis]) ? NAN : v[axis];
    return std::bit_cast<std::array<std::uint32_t, 3>>(v);
  };
  for (int i = 0; i < 200'000; ++i) {
    Quat turn;
    if (i % 3 == 0) {
      turn = Quat::Euler(90.0f * (i % 4), 90.0f * (i / 4 % 4), 90.0f * (i / 16 % 4));
    } else {
      for (float* part : {&turn.x, &turn.y, &turn.z, &turn.w}) {
        const int which = pick(random);
        *part = which < std::ssize(odd) ? odd[which] : spread(random);
      }
      if (i % 3 == 1) turn = turn.Normalized();
    }
    const Quat::Axes spans = turn.AxisSpans();
    SCOPED_TRACE(testing::Message() << turn.x << " " << turn.y << " " << turn.z << " " << turn.w);
    ASSERT_EQ(bits(spans.right), bits(Abs(turn.Right())));
    ASSERT_EQ(bits(spans.up), bits(Abs(turn.Up())));
    ASSERT_EQ(bits(spans.forward), bits(Abs(turn.Forward())));
  }
}

TEST(Mat4, AgreesWithPoseAndInverts) {
  const Pose pose{{1, 2, 3}, Quat::Euler(10, 20, 30)};
  const Mat4 matrix = Mat4::Compose(pose.position, pose.rotation, {2, 2, 2});
  EXPECT_THAT(matrix.TransformPoint({1, -1, 4}), Near(pose * Vec3{2, -2, 8}));
  EXPECT_THAT((matrix.Inverse() * matrix).TransformPoint({5, 6, 7}), Near({5, 6, 7}));
}

/// Mostly ordinary numbers, and often those whose arithmetic is odd: zeros of either sign, the smallest and the
/// largest, infinities and NaN.
struct OddNumbers {
  float operator()() {
    static constexpr float odd[] = {0.0f, -0.0f, 1, -1, 1e-30f, -1e-40f, 3e38f, INFINITY, -INFINITY, NAN};
    const int which = pick(random);
    return which < std::ssize(odd) ? odd[which] : spread(random);
  }
  std::mt19937 random{11};
  std::uniform_real_distribution<float> spread{-1e4f, 1e4f};
  std::uniform_int_distribution<int> pick{0, 40};
};

std::array<std::uint32_t, 16> BitsOf(const Mat4& m) {
  auto all = std::bit_cast<std::array<std::uint32_t, 16>>(m);
  for (std::uint32_t& each : all) each = std::isnan(std::bit_cast<float>(each)) ? 0x7fc00000 : each;
  return all;
}

// A matrix's axes must be the rotation's, zeros and their signs too, even where a turn about one axis makes them; and
// composed under a parent, it must give the product's bits.
TEST(Mat4, ComposesFromEachTurnedAxisToTheBit) {
  OddNumbers any;
  for (int i = 0; i < 50'000; ++i) {
    Quat turn;
    if (i % 3 == 0) {
      turn = Quat::Euler(90.0f * (i % 4), 90.0f * (i / 4 % 4), 45.0f * (i / 16 % 8));
    } else {
      turn = {any(), any(), any(), any()};
      if (i % 3 == 1) turn = turn.Normalized();
    }
    const Vec3 position{any(), any(), any()}, scale = i % 5 ? Vec3{any(), any(), any()} : Vec3::ONE;
    const auto column = [](Vec3 v, float w) { return Vec4{v.x, v.y, v.z, w}; };
    const Mat4 expected{{column(turn.Right() * scale.x, 0), column(turn.Up() * scale.y, 0),
                         column(turn.Forward() * scale.z, 0), column(position, 1)}};
    ASSERT_EQ(BitsOf(Mat4::Compose(position, turn, scale)), BitsOf(expected))
        << i << ": " << turn.x << " " << turn.y << " " << turn.z << " " << turn.w;
    const Mat4 parent{
        {{any(), any(), any(), 0}, {any(), any(), any(), 0}, {any(), any(), any(), 0}, {any(), any(), any(), 1}}};
    ASSERT_EQ(BitsOf(parent.TimesComposed(position, turn, scale)), BitsOf(parent * expected)) << i;
  }
}

std::array<std::uint32_t, 4> BitsOf(Quat q) {
  auto all = std::bit_cast<std::array<std::uint32_t, 4>>(q);
  for (std::uint32_t& each : all) each = std::isnan(std::bit_cast<float>(each)) ? 0x7fc00000 : each;
  return all;
}

// Turns are chained and applied part by part in the order of their formulas, whatever the numbers, so that a product
// worked out four parts at a time gives the bits of one worked out part by part.
TEST(Quat, MultipliesAndTurnsEachPartInOrderToTheBit) {
  OddNumbers any;
  const auto turn = [&any](int i) {
    if (i % 3 == 0) return Quat::Euler(90.0f * (i % 4), 90.0f * (i / 4 % 4), 45.0f * (i / 16 % 8));
    const Quat q{any(), any(), any(), any()};
    return i % 3 == 1 ? q.Normalized() : q;
  };
  for (int i = 0; i < 50'000; ++i) {
    const Quat a = turn(i), b = turn(i / 7);
    const Quat product{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    ASSERT_EQ(BitsOf(a * b), BitsOf(product)) << i << ": " << a.x << " " << a.y << " " << a.z << " " << a.w;

    const Vec3 v = i % 5 ? Vec3{any(), any(), any()} : Vec3::FORWARD;
    const Vec3 t{2 * (a.y * v.z - a.z * v.y), 2 * (a.z * v.x - a.x * v.z), 2 * (a.x * v.y - a.y * v.x)};
    const Vec3 turned{v.x + a.w * t.x + (a.y * t.z - a.z * t.y), v.y + a.w * t.y + (a.z * t.x - a.x * t.z),
                      v.z + a.w * t.z + (a.x * t.y - a.y * t.x)};
    ASSERT_EQ(BitsOf(Quat{(a * v).x, (a * v).y, (a * v).z, 0}), BitsOf(Quat{turned.x, turned.y, turned.z, 0})) << i;
  }
}

// Placing objects relies on a product that gives the same bits however it is worked out: each entry summed over the
// columns from the first, whatever the numbers.
TEST(Mat4, MultipliesEachEntryInOrderToTheBit) {
  OddNumbers any;
  for (int i = 0; i < 20'000; ++i) {
    Mat4 a, b;
    for (Mat4* m : {&a, &b}) {
      for (Vec4& column : m->columns) column = i % 2 ? Vec4{any(), any(), any(), any()} : Vec4{any(), any(), any(), 0};
    }
    if (i % 4 == 0) b = Mat4::Compose({any(), any(), any()}, Quat::Euler(90.0f * (i % 3), 45, 0), {any(), 1, 1});
    Mat4 expected;
    for (int j = 0; j < 4; ++j) {
      for (int row = 0; row < 4; ++row) {
        const auto at = [](const Mat4& m, int column, int r) { return (&m.columns[column].x)[r]; };
        float sum = at(a, 0, row) * at(b, j, 0);
        for (int k = 1; k < 4; ++k) sum = sum + at(a, k, row) * at(b, j, k);
        (&expected.columns[j].x)[row] = sum;
      }
    }
    ASSERT_EQ(BitsOf(a * b), BitsOf(expected)) << i;
  }
}

TEST(Scalar, RoundsHalvesToEvenAndSaturates) {
  EXPECT_EQ(RoundToInt(84.5f), 84);
  EXPECT_EQ(RoundToInt(85.5f), 86);
  EXPECT_EQ(FloorToInt(INF), std::numeric_limits<int>::max());
  EXPECT_EQ(CeilToInt(std::nanf("")), 0);
}

TEST(SmoothDamp, ArrivesWithoutOvershootAndHoldsAtZeroTime) {
  float value = 0;
  float velocity = 300;
  EXPECT_EQ(SmoothDamp(value, 10, velocity, 0.3f, 0), 0);
  for (int step = 0; step < 100; ++step) ASSERT_LE(value = SmoothDamp(value, 10, velocity, 0.3f, 0.02f), 10);
  EXPECT_NEAR(value, 10, 1e-2);
}

TEST(Bounds, RayEntersFromOutsideAndInside) {
  const Bounds box = Bounds::FromCenter({0, 0, 5}, {2, 2, 2});
  EXPECT_EQ(box.Raycast({{}, Vec3::FORWARD}), 4);
  EXPECT_EQ(box.Raycast({{0, 0, 5}, Vec3::UP}), 0);
  EXPECT_FALSE(box.Raycast({{}, Vec3::BACK}));
  EXPECT_FALSE(box.Raycast({{3, 0, 0}, Vec3::FORWARD}));
}

TEST(Curve, IsStraightUnlessGivenSlopesAndLevelOutside) {
  const Curve straight{{0, 0}, {2, 4}, {3, 0}};
  EXPECT_FLOAT_EQ(straight.Evaluate(0.5f), 1);
  EXPECT_FLOAT_EQ(straight.Evaluate(2.5f), 2);
  EXPECT_FLOAT_EQ(straight.Evaluate(9), 0);
  EXPECT_FLOAT_EQ(Curve::EaseInOut(0, 0, 1, 1).Evaluate(0.25f), SmoothStep(0.25f));
}

TEST(PerlinNoise, IsSmoothAndUsesItsRange) {
  float low = 1, high = 0;
  for (float x = -50; x < 50; x += 0.01f) {
    const float value = PerlinNoise(x, 0.37f * x);
    ASSERT_NEAR(value, PerlinNoise(x + 0.01f, 0.37f * x), 0.03);
    low = Min(low, value);
    high = Max(high, value);
  }
  EXPECT_LT(low, 0.2);
  EXPECT_GT(high, 0.8);
}

TEST(SubtractiveRandom, DependsOnTheSeedsMagnitudeAndIsEven) {
  SubtractiveRandom a(7), b(-7), extreme(std::numeric_limits<int>::min());
  int counts[4] = {};
  for (int i = 0; i < 4000; ++i) {
    ASSERT_EQ(a.Sample(), b.Sample());
    const int pick = extreme.Next(4);
    ASSERT_TRUE(pick >= 0 && pick < 4);
    ++counts[pick];
  }
  for (const int count : counts) EXPECT_NEAR(count, 1000, 120);
}

}  // namespace
}  // namespace velkor
