// Finding the default template below FMHome, refusing unusable template files, and the
// start-up normalisation of the file list.
#include "app/frameDefaultTemplate.h"

#include <gtest/gtest.h>

#include "support/vFileSystem.h"
#include "template/kdtFileSet.h"
#include "template/kdtTemplateFile.h"
#include "tests/support/vTestScratch.h"

namespace {

TEST(frameDefaultTemplateTest, FMHomeComesFromWinIniElseTheProgramsDirectory) {
  vScratchDirectory profile;
  // Points the profile lookup at the scratch directory. It holds no win.ini at first, so the first
  // check gets the fallback.
  vScopedEnvironment dir("KORVANE_PROFILE_DIR", profile.path());
  EXPECT_EQ(frameFMHome(), vString(vFileSystem::executableDirectory()));
  // Section and key differ in letter case from the names the code asks for, and the value has
  // blanks around it. Both must be accepted, and the blanks must not become part of the path.
  profile.write("win.ini", "[frameMaker5]\r\nfmhome = /opt/maker5 \r\n");
  EXPECT_EQ(frameFMHome(), "/opt/maker5");
}

TEST(frameDefaultTemplateTest, DefaultTemplateLiesBelowFMHome) {
  EXPECT_EQ(frameDefaultTemplateFile("/opt/maker5").fullPath(),
            "/opt/maker5/fminit/docweave/vintner.kdt");
  EXPECT_EQ(frameDefaultTemplateFile("/opt/maker5/").fullPath(),
            "/opt/maker5/fminit/docweave/vintner.kdt");
}

TEST(frameDefaultTemplateTest, ErrorTextNamesTheFullPath) {
  EXPECT_EQ(frameTemplateErrorText(frameDefaultTemplateFile("/opt/maker5")),
            "Nonexistent or invalid default style set\n/opt/maker5/fminit/docweave/vintner.kdt "
            "specified.  Exiting.");
}

TEST(frameDefaultTemplateTest, RefusesWhatIsNotATemplate) {
  vScratchDirectory dir;
  kdtFileSet valid;
  // The text of a valid, empty template is the base from which the damaged files are made.
  const std::string text = kdtTemplateText(valid);
  // The files fail in different ways: foreign text, MIF, a template cut in half, a template whose
  // first line is replaced by another header while the rest is unchanged, and no content at all.
  const std::pair<const char*, std::string> files[] = {
      {"text.kdt", "just some text\n"},
      {"mif.kdt", "<MIFFile 5.00>\n"},
      {"truncated.kdt", text.substr(0, text.size() / 2)},
      {"othertag.kdt", "23\n\"veltrane-v-app-94\\x20\"" + text.substr(text.find('\n') + 1)},
      {"empty.kdt", ""},
  };
  EXPECT_EQ(frameLoadTemplate(vFile(vString(dir / "missing.kdt"))), nullptr);
  EXPECT_EQ(frameLoadTemplate(vFile(vString(dir.path()))), nullptr) << "a directory";
  for (const auto& [name, bytes] : files) {
    EXPECT_EQ(frameLoadTemplate(vFile(vString(dir.write(name, bytes)))), nullptr) << name;
  }
  // The control case: the undamaged text loads, so the refusals above come from the damage and not
  // from the base text.
  EXPECT_NE(frameLoadTemplate(vFile(vString(dir.write("valid.kdt", text)))), nullptr);
}

// A stored template as a user's editor may leave it: three document entries, one with an
// external file, the mapping categories scrolled, other output options.
std::shared_ptr<kdtFileSet> storedAndLoaded(const vScratchDirectory& dir) {
  kdtFileSet stored;
  stored.files()->file(0)->mappings()->selection()->setIndex(2);
  // Entry 0 is already there, so these become entries 1 to 3, and the external file below belongs
  // to the middle one.
  for (int i = 0; i < 3; ++i) stored.files()->add("", std::make_shared<kdtFile>());
  auto item = std::make_shared<kdtExternFile_Data>();
  // The two names differ, so that the release can be checked separately in the lists of regular
  // and DOS names.
  item->put(kdtTok::RegFileInfo, std::make_shared<vFile>(vString("/out/doc.fm.new")));
  item->put(kdtTok::DOSFileInfo, std::make_shared<vFile>(vString("/out/doc.new")));
  stored.files()->file(2)->externFiles()->entry(kdtTok::NewFiles)->AddAtEnd("0", item);
  stored.options()->put(kdtTok::DestDir, std::make_shared<vFile>(vString("/out")));
  std::string error;
  // The function returns a value, so a fatal ASSERT cannot be used here. The callers check the
  // result for null instead.
  EXPECT_TRUE(kdtStoreTemplate(stored, vString(dir / "t.kdt"), &error)) << error;
  return frameLoadTemplate(vFile(vString(dir / "t.kdt")));
}

TEST(frameDefaultTemplateTest, LoadingLeavesTheDefaultsAndOneEmptyDocumentEntry) {
  vScratchDirectory dir;
  std::shared_ptr<kdtFileSet> fileSet = storedAndLoaded(dir);
  ASSERT_NE(fileSet, nullptr);
  const kdtSelection_Files& files = *fileSet->files();
  // Four entries were stored. Three are removed and one is added, which leaves two, and the added
  // one is selected.
  ASSERT_EQ(files.count(), 2u);
  EXPECT_EQ(files.index(), 1);
  EXPECT_EQ(fileSet->regNames().size(), 0u) << "the removed entries' names are released";
  EXPECT_EQ(fileSet->dosNames().size(), 0u);

  const kdtFileSet_Options& options = *fileSet->options();
  EXPECT_EQ(options.intField(kdtTok::UseDOSFileInfo), 1);
  EXPECT_EQ(options.stringField(kdtTok::LineEndings), "\r\n");
  ASSERT_NE(options.destDir(), nullptr);
  EXPECT_TRUE(options.destDir()->name().empty());

  const kdtFile& defaults = *files.file(0);
  EXPECT_EQ(defaults.mappings()->selection()->index(), 0);
  // The new entry loses two of the four categories, as checked below. That entry 0 still has four
  // shows that the copy does not share its list.
  EXPECT_EQ(defaults.mappings()->selection()->count(), 4u) << "entry 0 keeps every category";

  const kdtFile& document = *files.file(1);
  ASSERT_NE(document.fileInfo(), nullptr);
  EXPECT_TRUE(document.fileInfo()->name().empty());
  // mifFileInfo returns a reference that can be changed, so the cast is needed to read it through
  // a const entry.
  EXPECT_TRUE(const_cast<kdtFile&>(document).mifFileInfo().name().empty());
  const kdtSelection_FSToken& categories = *document.mappings()->selection();
  ASSERT_EQ(categories.count(), 2u);
  EXPECT_EQ(categories.tokenAt(0), kdtTok::Paragraphs);
  EXPECT_EQ(categories.tokenAt(1), kdtTok::Characters);
  EXPECT_EQ(document.scanNeeded, 1);
}

TEST(frameDefaultTemplateTest, NormalisingTwiceKeepsTwoEntries) {
  vScratchDirectory dir;
  std::shared_ptr<kdtFileSet> fileSet = storedAndLoaded(dir);
  ASSERT_NE(fileSet, nullptr);
  // The second run removes the document entry of the first and copies entry 0 again. The counts
  // therefore stay at two entries and two categories instead of growing or shrinking.
  frameNormaliseTemplate(*fileSet);
  EXPECT_EQ(fileSet->files()->count(), 2u);
  EXPECT_EQ(fileSet->files()->file(1)->mappings()->selection()->count(), 2u);
}

}  // namespace
