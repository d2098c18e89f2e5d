#include "engine/render/draw_list.h"

#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace velkor {
namespace {

// A list with nothing in it yet takes a batch's storage as it is; one that has some adds the batch after it, with its
// indices moved on past what was there. Either way the batch's vectors are left empty for the next.
TEST(DrawList, TakesABatchWholeOnlyWhileItHasNone) {
  TestWorld world;
  std::vector<Vertex> quad(4);
  for (std::size_t i = 0; i < quad.size(); ++i) quad[i].position = {static_cast<float>(i), 0, 0};
  const std::vector<std::uint32_t> corners{0, 1, 2, 0, 2, 3};

  DrawList list;
  std::vector<Vertex> vertices = quad;
  std::vector<std::uint32_t> indices = corners;
  const Vertex* storage = vertices.data();
  list.Take({}, vertices, indices);
  EXPECT_EQ(list.Vertices().data(), storage);
  EXPECT_TRUE(vertices.empty() && indices.empty());

  vertices = quad;
  indices = corners;
  list.Take({}, vertices, indices);
  EXPECT_TRUE(vertices.empty() && indices.empty());
  ASSERT_EQ(list.Items().size(), 2u);
  ASSERT_EQ(list.Vertices().size(), 8u);
  EXPECT_EQ(list.Vertices()[5].position.x, 1);
  const auto [first, count] = list.Items()[1].indices;
  EXPECT_EQ(std::vector(list.Indices().begin() + first, list.Indices().begin() + first + count),
            (std::vector<std::uint32_t>{4, 5, 6, 4, 6, 7}));
}

}  // namespace
}  // namespace velkor
