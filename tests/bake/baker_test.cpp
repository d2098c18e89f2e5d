/*
 * Runs the whole baker on small throwaway recipes and checks what it bakes again, takes from the
 * cache, removes and reports. A tiny recipe kind is registered before the tests start, and the
 * fixture gives each test a new folder for content, assets and cache. The tests write recipes, run
 * the baker, then compare the baked sources, the errors or the files left in assets.
 */
#include "bake/baker.h"

#include <gmock/gmock.h>

#include <thread>

#include "bake/recipe_kind.h"
#include "engine/base/files.h"

namespace velkor::bake {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// Writes its "text", and a second file if it has a "copy".
void BakeNote(BakeJob& job) {
  const Recipe recipe = job.ReadRecipe();
  // The width is read and dropped: reading a field is what makes it known, so a misspelt one, such
  // as widht in lines[1], is left over to be reported.
  for (const Recipe& line : recipe["lines"].Items()) line["width"].Float(1);
  job.Write(job.Name() + ".txt", recipe["text"].String());
  if (recipe["copy"]) job.Write(recipe["copy"].String(), recipe["text"].String());
}

const RegisterKind registered({.suffix = ".note.json", .bake = BakeNote});

class Baker : public testing::Test {
 protected:
  void Put(const std::string& file, std::string_view text) {
    ASSERT_TRUE(Files::Write(_root / "content" / file, text));
  }
  std::string Asset(const std::string& file) const { return Files::Read(_root / "assets" / file).value_or("(none)"); }

  BakeResult Run(std::string only = {}, const std::string& assets = "assets") const {
    return BakeAll({.content = _root / "content", .assets = _root / assets, .cache = _root / "cache", .only = only});
  }

  std::vector<std::string> Baked(std::string only = {}) const {
    const BakeResult result = Run(std::move(only));
    EXPECT_THAT(result.errors, IsEmpty());
    std::vector<std::string> sources;
    for (const auto& baked : result.baked) sources.push_back(baked.source);
    return sources;
  }

  // Must stay above _root, which is initialised from it in order of declaration.
  TemporaryFolder _folder;
  std::filesystem::path _root = _folder.Path();
};

TEST_F(Baker, BakesAgainOnlyWhatAChangeReaches) {
  Put("_base.note.json", R"({"text": "old"})");
  Put("a.note.json", R"({"extends": "_base"})");
  Put("b.note.json", R"({"text": "b"} // a comment)");
  EXPECT_THAT(Baked(), ElementsAre("a.note.json", "b.note.json"));
  EXPECT_THAT(Baked(), IsEmpty());

  Put("_base.note.json", R"({"text": "new"})");
  EXPECT_THAT(Baked(), ElementsAre("a.note.json"));
  EXPECT_EQ(Asset("a.txt"), "new");

  // This content was baked before, so its result comes back from the cache: a.txt changes though
  // nothing is listed as baked.
  Put("_base.note.json", R"({"text": "old"})");
  EXPECT_THAT(Baked(), IsEmpty());
  EXPECT_EQ(Asset("a.txt"), "old");
}

TEST_F(Baker, RemovesWhatIsNoLongerMadeButKeepsWhatWasLeftOut) {
  Put("a.note.json", R"({"text": "a", "copy": "extra/a.txt"})");
  Put("b.note.json", R"({"text": "b"})");
  Put("c.note.json", R"({"text": "c"})");
  Baked();
  Put("a.note.json", R"({"text": "a"})");
  Put("b.note.json", R"({"text": "changed"})");
  std::filesystem::remove(_root / "content/c.note.json");
  // Only a is selected. Its dropped copy goes, b keeps its old asset although its recipe changed,
  // and c's asset goes because its recipe no longer exists.
  EXPECT_THAT(Baked("a.note"), ElementsAre("a.note.json"));
  EXPECT_EQ(Asset("extra/a.txt"), "(none)");
  EXPECT_EQ(Asset("b.txt"), "b");
  EXPECT_EQ(Asset("c.txt"), "(none)");
}

TEST_F(Baker, BakersThatShareACacheBakeEachThingOnce) {
  constexpr std::size_t RECIPES = 12;
  for (std::size_t i = 0; i < RECIPES; ++i) Put(fmt::format("{}.note.json", i), R"({"text": "x"})");
  std::atomic<std::size_t> baked = 0;
  {
    // Leaving this scope joins the threads, so the sum checked below is complete. The bakers write
    // to separate assets folders, and the shared cache must keep the sum at 12, not 36.
    std::vector<std::jthread> bakers;
    for (const char* assets : {"one", "two", "three"}) {
      bakers.emplace_back([&, assets] { baked += Run({}, assets).baked.size(); });
    }
  }
  EXPECT_EQ(baked, RECIPES);
  for (const char* assets : {"one", "two", "three"}) EXPECT_EQ(Files::Read(_root / assets / "7.txt"), "x");
}

TEST_F(Baker, NamesTheFileAndFieldOfAFaultAndBakesTheRest) {
  Put("a.note.json", R"({"text": "fine"})");
  // Each recipe replaces the last bad one and must give exactly one error. In x/../../up.txt the
  // first .. cancels x and the second leaves the assets folder; a.txt collides with the output of
  // the good recipe.
  for (const auto& [recipe, error] : std::initializer_list<std::pair<const char*, const char*>>{
           {R"({})", "bad.note.json: text: is missing"},
           {R"({"text": 3})", "bad.note.json: text: must be a text"},
           {R"({"text": "", "lines": [{}, {"widht": 2}]})", "bad.note.json: lines[1].widht: unknown field"},
           {R"({"extends": "gone"})", "bad.note.json: extends: there is no gone.note.json"},
           {R"({"extends": "bad"})", "bad.note.json: extends: goes round in a circle"},
           {R"({"text": "", "copy": "x/../../up.txt"})", "outside the assets folder"},
           {R"({"text": "", "copy": "a.txt"})", "a.note.json also makes a.txt"},
           {R"({"text": )", "bad.note.json: "},
       }) {
    Put("bad.note.json", recipe);
    EXPECT_THAT(Run().errors, ElementsAre(HasSubstr(error))) << recipe;
    EXPECT_EQ(Asset("a.txt"), "fine");
  }
}

}  // namespace
}  // namespace velkor::bake
