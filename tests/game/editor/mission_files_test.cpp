/*
 * Plays the editor's saving, copying, pasting and opening of missions against a fake edit that
 * records what it is asked. A save runs from the edit's script into the store, with a question in
 * between when the name is taken. A load runs the other way: the script is checked for a map and a
 * readable format, then handed to Rebuild, whose result decides whether the edit ends clean or
 * dirty. The list of names and the scripts themselves both lie in Preferences, so a test can set
 * up or inspect the store from either side.
 */
#include "game/editor/files/mission_files.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/base/preferences.h"
#include "engine/platform/clipboard.h"
#include "engine/ui/text.h"
#include "game/editor/files/mission_edit.h"
#include "game/editor/files/mission_editor_files.h"
#include "game/menus/popups/file_list_popup.h"
#include "game/mission/text/mission_text.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

constexpr std::string_view KUWAIT =
    "// MissionFormatVersion: 1\nasync function Init() { await mission.loadMap(\"Kuwait\"); }\n";
// Differs from KUWAIT in the version alone, so a refusal can't be blamed on the map.
constexpr std::string_view TOO_NEW =
    "// MissionFormatVersion: 2\nasync function Init() { await mission.loadMap(\"Kuwait\"); }\n";

/// The edit as the editor's screen keeps it, reduced to what its files touch.
class FakeEdit final : public MissionEdit {
 public:
  std::string script = "// grid";
  // EndCarry and ConvertToJS share this one log so that the order between them can be compared.
  std::vector<std::string> calls;
  std::vector<std::string> alerts;
  // Holds one question at a time: a newer popup replaces the older, and null means that nothing
  // waits for an answer.
  std::function<void()> pendingConfirm;
  std::string pendingMessage;
  bool dirty = false;
  // The result that Rebuild reports; false plays a script of which only a part could be rebuilt.
  bool rebuildCompletes = true;
  std::string rebuilt;

  std::string ConvertToJS() override {
    calls.push_back("convert");
    return script;
  }
  std::string ParseMapName(std::string_view text) override {
    const size_t at = text.find("loadMap(\"");
    if (at == std::string_view::npos) return "";
    // The searched text is nine characters long, so in loadMap("Kuwait") the name starts nine past
    // the match and ends before the next quote.
    const size_t start = at + 9;
    return std::string(text.substr(start, text.find('"', start) - start));
  }
  std::vector<std::string> MapNames() const override { return {"Kuwait", "Seoul"}; }
  // Calls done before it returns, so the outcome of a load can be checked on the very next line.
  // The text is recorded even when the rebuild is to fail.
  void Rebuild(std::string text, std::function<void(bool)> done) override {
    rebuilt = std::move(text);
    done(rebuildCompletes);
  }
  void EndCarry() override { calls.push_back("end carry"); }
  bool IsDirty() const override { return dirty; }
  void MarkDirty() override { dirty = true; }
  void ClearDirty() override { dirty = false; }
  void ShowConfirmPopup(std::string message, std::function<void()> onConfirm) override {
    pendingMessage = std::move(message);
    pendingConfirm = std::move(onConfirm);
  }
  void ShowAlertPopup(std::string message) override { alerts.push_back(std::move(message)); }
  void SetCameraMovesEnabled(bool) override {}

  void Confirm() {
    // Emptied before the call, so a question that the answer itself opens is kept, and a second
    // Confirm does nothing.
    auto confirm = std::exchange(pendingConfirm, nullptr);
    if (confirm) confirm();
  }
};

class MissionFilesTest : public ::testing::Test {
 protected:
  MissionFilesTest() {
    files = world.Add<MissionEditorFiles>();
    files->Bind(&edit);
  }

  TestWorld world;
  FakeEdit edit;
  Ref<MissionEditorFiles> files;
};

TEST(MissionFilenames, AreSanitisedIntoOneKeyOfTheList) {
  // The comma has to go because it separates the names in the stored list. Underscores at either
  // end are trimmed: "x\ty?.js" keeps the one for its tab but none before the extension. A stem
  // with nothing left becomes "unnamed".
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a.b.js", "a_b.js"}, {".js", "js"},          {"__.js", "unnamed.js"},        {"raid:1.js", "raid_1.js"},
      {"a,b", "a_b"},       {"x\ty?.js", "x_y.js"}, {"_kept_ok_.js", "kept_ok.js"}, {"", "unnamed"},
  };
  for (const auto& [typed, stored] : cases) EXPECT_EQ(MissionFiles::SanitizeFilename(typed), stored) << typed;
}

TEST_F(MissionFilesTest, SavedNamesKeepTheirOrderAndADeleteTakesTheFirst) {
  // The doubled comma reads as an empty name and the repeated a.js as a second entry; neither is
  // dropped.
  Preferences::SetString(MissionFiles::SAVE_KEYS_PREFS, "a.js,,b.js,a.js");
  EXPECT_EQ(MissionFiles::GetSavedFilenames(), (std::vector<std::string>{"a.js", "", "b.js", "a.js"}));
  // Already listed, so the list doesn't grow; c.js is new and goes to the end.
  MissionFiles::AddSavedFilename("b.js");
  MissionFiles::AddSavedFilename("c.js");
  Preferences::SetString("a.js", "// a");
  MissionFiles::Delete("a.js");
  // From "a.js,,b.js,a.js,c.js" only the first a.js is taken, which leaves the empty name in
  // front. The script is gone although the second entry still names it.
  EXPECT_EQ(Preferences::GetString(MissionFiles::SAVE_KEYS_PREFS), ",b.js,a.js,c.js");
  EXPECT_FALSE(Preferences::Has("a.js"));
}

TEST_F(MissionFilesTest, SavingAgainAsksBeforeItOverwrites) {
  edit.dirty = true;
  files->OnSaveAction("raid.js");
  EXPECT_EQ(MissionFiles::Read("raid.js"), "// grid");
  EXPECT_EQ(files->CurrentFilename(), "raid.js");
  EXPECT_FALSE(edit.dirty);

  edit.script = "// second";
  // Without its extension this is another key, so it is written at once and raid.js keeps the
  // first script.
  files->OnSaveAction("raid");
  // The save just made would have cleared the flag; it is set again to show that an open question
  // leaves it alone.
  edit.dirty = true;
  files->OnSaveAction("raid.js");
  EXPECT_EQ(edit.pendingMessage, "File already exists. Overwrite?");
  EXPECT_EQ(MissionFiles::Read("raid.js"), "// grid") << "nothing is written before the answer";
  EXPECT_TRUE(edit.dirty);
  edit.Confirm();
  EXPECT_EQ(MissionFiles::Read("raid.js"), "// second");
  // Overwriting adds no second entry for the name.
  EXPECT_EQ(MissionFiles::GetSavedFilenames(), (std::vector<std::string>{"raid.js", "raid"}));
  EXPECT_FALSE(edit.dirty);
}

TEST_F(MissionFilesTest, ACarriedUnitIsPutBackBeforeTheMissionIsWritten) {
  files->SaveToFile("raid.js");
  files->OnSaveCopyClicked();
  files->OnUploadToCommunityClicked();
  // One pair comes from the save and one from the copy. The upload stops at its alert and adds
  // neither call.
  EXPECT_EQ(edit.calls, (std::vector<std::string>{"end carry", "convert", "end carry", "convert"}));
  EXPECT_EQ(Clipboard::Text(), "// grid");
  EXPECT_EQ(edit.alerts, (std::vector<std::string>{"Community service not available."})) << "no hub, nothing converted";
}

TEST_F(MissionFilesTest, OnlyAScriptThisGameCanReadOpens) {
  // Each script fails one check: no map call at all, a map that MapNames doesn't list, and a known
  // map under a later format.
  const std::pair<std::string_view, std::string_view> refused[] = {
      {"not a mission", "Invalid data.\nNo map info found."},
      {"async function Init() { await mission.loadMap(\"Atlantis\"); }", "Invalid data.\nMap not found: Atlantis"},
      {TOO_NEW, "Invalid data.\nThis mission requires a game update."},
  };
  // Unsaved changes make the paste ask first, which is why each round has to call Confirm.
  edit.dirty = true;
  files->SetCurrentFilename("raid.js");
  for (const auto& [script, alert] : refused) {
    Clipboard::SetText(script);
    files->OnLoadPasteClicked();
    edit.Confirm();
    // Must stop the test on failure, as front() of an empty vector is undefined.
    ASSERT_EQ(edit.alerts.size(), 1) << script;
    EXPECT_EQ(edit.alerts.front(), alert);
    EXPECT_TRUE(edit.rebuilt.empty()) << "the edit stays as it was";
    EXPECT_TRUE(edit.dirty);
    EXPECT_EQ(files->CurrentFilename(), "raid.js");
    edit.alerts.clear();
  }

  Clipboard::SetText("");
  files->OnLoadPasteClicked();
  EXPECT_EQ(edit.alerts, (std::vector<std::string>{"Clipboard is empty."}));

  Clipboard::SetText(KUWAIT);
  files->OnLoadPasteClicked();
  EXPECT_EQ(edit.pendingMessage, "Unsaved changes. Load from clipboard anyway?");
  edit.Confirm();
  EXPECT_EQ(edit.rebuilt, KUWAIT);
  EXPECT_FALSE(edit.dirty);
  EXPECT_EQ(files->CurrentFilename(), "") << "a pasted mission has no name yet";
}

TEST_F(MissionFilesTest, AMissionThatCannotBeRebuiltWholeIsReportedAndLeftUnsaved) {
  MissionFiles::Save("raid.js", KUWAIT);
  edit.rebuildCompletes = false;
  files->LoadFromJS(std::string(KUWAIT), "raid.js");
  EXPECT_EQ(edit.rebuilt, KUWAIT);
  EXPECT_EQ(edit.alerts, (std::vector<std::string>{"The mission could not be opened whole."}));
  // The edit began clean, so it is the incomplete rebuild that marks it. The name passed to
  // LoadFromJS isn't taken over either.
  EXPECT_TRUE(edit.dirty);
  EXPECT_EQ(files->CurrentFilename(), "mission");
}

TEST_F(MissionFilesTest, AScriptOfALaterFormatIsListedDimmedAndDoesNotOpen) {
  files->loadFileListPopup = world.Spawn("menus/popups/file-list")->GetComponent<FileListPopup>();
  ASSERT_TRUE(files->loadFileListPopup);
  MissionFiles::Save("new.js", TOO_NEW);
  MissionFiles::Save("old.js", KUWAIT);
  MissionFiles::Save("bare.js", "async function Init() { await mission.loadMap(\"Seoul\"); }");
  files->ShowLoadPopup();
  world.Step();
  std::vector<std::string> labels;
  // Inactive rows are searched too, so a row counts whether or not it is showing.
  for (const auto& row : FindComponents<FileListRow>(Search::IncludeInactive)) labels.push_back(row->label->GetText());
  EXPECT_NE(std::ranges::find(labels, "new.js (requires game update)"), labels.end());

  // The row's whole text comes back, suffix included, and that is no stored name.
  files->OnLoadAction("new.js (requires game update)");
  EXPECT_TRUE(edit.rebuilt.empty());
  EXPECT_TRUE(edit.alerts.empty()) << "a dimmed row only does nothing";

  // The edit is still clean here, so the script opens without a question.
  files->OnLoadAction("bare.js");
  EXPECT_EQ(files->CurrentFilename(), "bare.js") << "a script without a format line is of the first format";
  EXPECT_EQ(edit.rebuilt.find("Seoul") != std::string::npos, true);
}

}  // namespace
}  // namespace velkor
