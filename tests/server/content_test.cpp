/*
 * Checks that the shipped content loads and how lookups answer for unknown names, then writes
 * small catalogues into temporary folders to see that broken ones end the load with a ContentError
 * whose text points at the trouble.
 */
#include "server/content/server_content.h"

#include <gtest/gtest.h>

#include "engine/base/files.h"

namespace velkor::server {
namespace {

TEST(ServerContent, TheShippedContentLoads) {
  const auto content = ServerContent::Load(ServerContent::DefaultFolder());
  EXPECT_TRUE(content.Catalog("").IsArray());
  // Addresses are compared, so both names must lead to the same stored catalogue and not to equal
  // copies.
  EXPECT_EQ(&content.Catalog(""), &content.Catalog("Main")) << "the empty version is the default one";
  // An unknown version still gives an array, while an unknown file gives null.
  EXPECT_TRUE(content.Catalog("NoSuchVersion").IsArray());
  EXPECT_TRUE(content.File("no_such_file").IsNull());
}

TEST(ServerContent, ABrokenFileStopsTheLoadNamingIt) {
  // A null complaint marks the catalogue that must load; otherwise it is a piece of text the error
  // has to contain.
  const struct {
    const char* catalog;
    const char* complaint;
  } cases[] = {
      {R"({"DefaultVersion": "Main", "Versions": {"Main": [{"ItemId": "a"}, {"ItemId": "b"}]}})", nullptr},
      {"{", "catalog.json"},
      {R"([])", "is an object"},
      {R"({"DefaultVersion": "Other", "Versions": {"Main": []}})", "DefaultVersion"},
      {R"({"DefaultVersion": "Main", "Versions": {"Main": {}}})", "array of items"},
      {R"({"DefaultVersion": "Main", "Versions": {"Main": [{"DisplayName": "x"}]}})", "ItemId"},
      {R"({"DefaultVersion": "Main", "Versions": {"Main": [{"ItemId": "a"}, {"ItemId": "a"}]}})", "twice"},
  };
  for (const auto& each : cases) {
    TemporaryFolder folder;
    ASSERT_TRUE(Files::Write(folder.Path() / "catalog.json", each.catalog));
    if (!each.complaint) {
      EXPECT_EQ(ServerContent::Load(folder.Path()).Catalog("").Size(), 2);
      continue;
    }
    try {
      ServerContent::Load(folder.Path());
      // Reached when the load did not throw, which would otherwise pass unnoticed.
      ADD_FAILURE() << each.catalog;
    } catch (const ContentError& error) {
      EXPECT_NE(std::string(error.what()).find(each.complaint), std::string::npos) << error.what();
    }
  }
  TemporaryFolder empty;
  EXPECT_THROW(ServerContent::Load(empty.Path()), ContentError) << "the catalogue is needed";
  EXPECT_THROW(ServerContent::Load(empty.Path() / "missing"), ContentError);
}

}  // namespace
}  // namespace velkor::server
