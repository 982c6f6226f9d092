// The converter's commands end to end on small documents: the load step's checks and texts, what
// "convert" runs and reports, the release of the MIF copy, "mapping" and "exiting", the driver's
// up-to-date test and the texts recorded when a step fails.
#include "app/frameConverter.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <filesystem>

#include "app/frameBusy.h"
#include "app/frameDefaultTemplate.h"
#include "app/frameMifDriver.h"
#include "support/vApp.h"
#include "support/vFileSystem.h"
#include "support/vMessageSink.h"
#include "template/kdtFileSet.h"
#include "tests/support/vMessageCapture.h"
#include "tests/support/vTestScratch.h"

namespace {

namespace fs = std::filesystem;
using Messages = std::vector<std::pair<vMessageKind, std::string>>;

// One paragraph of body text on one body page.
constexpr const char* kSmallMif =
    "<MIFFile 5.00> # a small document\n"
    "<Units Uin> <Document <DPageSize 8.5\" 11.0\"> <DUnknown <Deeper `x'>>>\n"
    "<Page <PageType BodyPage> <TextRect <ID 7>>>\n"
    "<TextFlow <Para <PgfTag `Body'> <ParaLine <TextRectID 7> <String `Hello'>>>>\n"
    "# End of MIFFile\n";

// Stores each call as text in the order it arrives, so one vector comparison catches a missing, an
// extra and a misplaced call. PostQuit adds its code, as in "PostQuit 0".
class RecordingView : public frameConverterView {
 public:
  void ShowWindow() override { calls.push_back("ShowWindow"); }
  void RefreshLists() override { calls.push_back("RefreshLists"); }
  void SyncSelection() override { calls.push_back("SyncSelection"); }
  void PostQuit(int code) override { calls.push_back("PostQuit " + std::to_string(code)); }
  std::vector<std::string> calls;
};

// Member order matters here: the scratch profile directory exists before the environment variable
// names it, and the variable is set before vApp is constructed. The view is declared before the
// converter that holds a pointer to it, so it is destroyed after the converter.
class frameConverterTest : public testing::Test {
 protected:
  frameConverterTest()
      : profile_("KORVANE_PROFILE_DIR", profileDir_.path()),
        app_(frameProduct, frameEdition, frameVersion) {
    // A new file set has no document entry yet. Normalising it appends the empty entry 1 that
    // document() and the load step work on.
    auto fileSet = std::make_shared<kdtFileSet>();
    frameNormaliseTemplate(*fileSet);
    converter_ = std::make_unique<frameConverter>(fileSet, &view_);
  }

  // Looks entry 1 up on each call, so a test sees whatever entry stands there after a load or a
  // book run. Entry 0 holds the defaults.
  kdtFile& document() { return *converter_->FileSet().files()->file(1); }
  std::string write(const std::string& name, const std::string& text) {
    return dir_.write(name, text);
  }
  // The files of the document folder, by name.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(dir_.path())) {
      names.push_back(item.path().filename().string());
    }
    // A directory iterator gives no fixed order. Sorting makes the result comparable with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
  }

  vScratchDirectory profileDir_;
  vScopedEnvironment profile_;
  vApp app_;
  vScratchDirectory dir_;
  RecordingView view_;
  std::unique_ptr<frameConverter> converter_;
  vMessageCapture messages_;

  // What a user is shown in boxes: every message but the progress texts.
  Messages shown() const {
    Messages boxes;
    // Progress texts have the kind kStatus and are dropped, so tests can compare the complete list
    // of boxes without depending on how progress is reported.
    for (const auto& message : messages_.messages()) {
      if (message.first != vMessageKind::kStatus) boxes.push_back(message);
    }
    return boxes;
  }
};

TEST_F(frameConverterTest, MissingMifFileIsNamedInThreeLines) {
  // Neither file exists, but the message names the MIF file: it is the one the load has to read.
  EXPECT_FALSE(converter_->LoadDocument(dir_ / "doc.fm", dir_ / "none.mif"));
  EXPECT_EQ(shown(), (Messages{{vMessageKind::kError,
                                "The specified file `none.mif'\nin the directory `" + dir_.path() +
                                    "'\ndoes not exist or could not be found.\n"}}));
  EXPECT_TRUE(document().fileInfo()->name().empty()) << "the document entry is not rebuilt";
}

TEST_F(frameConverterTest, FilesOfOtherTypesAreRefusedByType) {
  // Each text is paired with the type of the same index in `types`. The last one is built with an
  // explicit length of 3, because it starts with a null byte and would otherwise be an empty
  // string.
  const std::pair<std::string, std::string> cases[] = {
      {"notes.mif", "some text\n"},
      {"book.mif", "<Book 7.0>\n"},
      {"page.html", "<html></html>\n"},
      {"binary.mif", std::string("\0\1\2", 3)},
  };
  const char* types[] = {"ascii", "mifbook", "html", "binary"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Without this the messages of earlier cases would still be in the list, and the comparison
    // with exactly one box would fail from the second case on.
    messages_.clear();
    const std::string path = write(cases[i].first, cases[i].second);
    EXPECT_FALSE(converter_->LoadDocument(path, path));
    EXPECT_EQ(shown(),
              (Messages{{vMessageKind::kError,
                         std::string("Cannot process files of type `") + types[i] + "'.\n"}}));
  }
}

TEST_F(frameConverterTest, ConvertWritesHtmlNextToTheMifFileAndKeepsTheDocument) {
  const std::string mif = write("small.mif", kSmallMif);
  // The same path is given as document and as MIF file, which is how a MIF file is converted
  // directly. The release step must then forget the file but not delete it.
  EXPECT_TRUE(converter_->RunConvert(mif, mif));
  EXPECT_EQ(shown(), (Messages{{vMessageKind::kInfo, "HTML conversion complete."}}));
  EXPECT_TRUE(fs::exists(mif)) << "a document that is its own MIF file is never deleted";
  EXPECT_GT(files().size(), 1u) << "no HTML file next to the MIF file";
  // Normalisation left DestDir empty, so this value was set by the command itself.
  EXPECT_EQ(converter_->FileSet().options()->destDir()->fullPath(), dir_.path());
  EXPECT_EQ(document().converted, 1);
  EXPECT_TRUE(document().mifFileInfo().name().empty()) << "released after the command";
  // RefreshLists belongs to the load and SyncSelection to the end of the conversion, hence this
  // order. "convert" does not ask for the window to be shown.
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"RefreshLists", "SyncSelection"}));
  // The busy count has to be back at zero once the command returns, otherwise the program would
  // still count as busy.
  EXPECT_EQ(frameBusy::Count(), 0);
}

// The output folder is the MIF file's own folder even when its name looks like a variable.
TEST_F(frameConverterTest, PagesGoToTheMifFilesFolderWhateverItsName) {
  fs::create_directories(dir_ / "doc$DOCWEAVE_UNSET");
  // If the unset variable in the name were expanded to nothing, the pages would land in "doc". The
  // folder exists so that such a mistake shows as a file in it.
  fs::create_directories(dir_ / "doc");
  const std::string mif = write("doc$DOCWEAVE_UNSET/small.mif", kSmallMif);
  EXPECT_TRUE(converter_->RunConvert(vFile(vString(mif), vFile(), vString()),
                                     vFile(vString(mif), vFile(), vString())));
  EXPECT_EQ(converter_->FileSet().options()->destDir()->fullPath(), dir_ / "doc$DOCWEAVE_UNSET");
  EXPECT_TRUE(fs::is_empty(dir_ / "doc"));
  // The two entries are the MIF file and its one page.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "doc$DOCWEAVE_UNSET"), {}), 2);
}

TEST_F(frameConverterTest, TheMifCopyOfAnotherDocumentIsDeleted) {
  const std::string documentPath = write("doc.fm", "<MakerFile 5.0>\n");
  const std::string mif = write("doc.mif", kSmallMif);
  // Here the two paths differ, so the MIF file is only a copy made from the document. It is
  // deleted after the command, and the document stays.
  EXPECT_TRUE(converter_->RunConvert(documentPath, mif));
  EXPECT_FALSE(fs::exists(mif));
  EXPECT_TRUE(fs::exists(documentPath));
}

TEST_F(frameConverterTest, ReleaseKeepsTheMifFileOfAnEntryWithoutDocument) {
  const std::string mif = write("doc.mif", kSmallMif);
  document().mifFileInfo() = vFile(vString(mif));
  // Without FileInfo there is nothing to compare the MIF file with, so it could be the user's own
  // document. The release therefore only empties the entry's MIF file name.
  document().removeField(kdtTok::FileInfo);
  frameMifDriver::ReleaseMifFile(document());
  EXPECT_TRUE(fs::exists(mif));
  EXPECT_TRUE(document().mifFileInfo().name().empty());

  // The counterpart: with a document of another name the same call deletes the file. doc.fm is not
  // written to disk, so the decision rests on the names and not on whether the document exists.
  document().put(kdtTok::FileInfo, std::make_shared<vFile>(vString(dir_ / "doc.fm")));
  document().mifFileInfo() = vFile(vString(mif));
  frameMifDriver::ReleaseMifFile(document());
  EXPECT_FALSE(fs::exists(mif));
}

// A failed load ends the command: the document of the previous command is not converted again
// and no success is reported.
TEST_F(frameConverterTest, FailedLoadEndsTheCommandWithItsError) {
  const std::string mif = write("small.mif", kSmallMif);
  ASSERT_TRUE(converter_->RunConvert(mif, mif));
  const std::vector<std::string> written = files();
  // Entry 1 still describes small.mif after the first command. Removing its pages makes a repeated
  // conversion visible, because it would write them again.
  for (const std::string& name : written) {
    if (name != "small.mif") fs::remove(dir_ / name);
  }
  messages_.clear();
  const std::string text = write("notes.txt", "plain text\n");
  EXPECT_FALSE(converter_->RunConvert(text, text));
  EXPECT_EQ(shown(), (Messages{{vMessageKind::kError, "Cannot process files of type `ascii'.\n"}}));
  EXPECT_EQ(files(), (std::vector<std::string>{"notes.txt", "small.mif"}));
}

TEST_F(frameConverterTest, OneLineCommandReportsTheTypeOfTheCurrentDirectoryOnce) {
  // The command has no lines for the two paths, and the empty paths resolve to the current
  // directory. The return value is 0 although the load fails; the failure shows only in the
  // message.
  EXPECT_EQ(converter_->HandleCommand("convert"), 0);
  EXPECT_EQ(shown(),
            (Messages{{vMessageKind::kError, "Cannot process files of type `directory'.\n`" +
                                                 fs::current_path().string() +
                                                 "' is a directory, not a regular file.\n"}}));
}

// A device has no type to name: the message says what it is instead.
TEST_F(frameConverterTest, ADeviceIsNotARegularFile) {
  // Compare the directory case above: there the message begins with a type line, here only the
  // sentence about the device remains.
  EXPECT_FALSE(converter_->RunConvert("/dev/null", "/dev/null"));
  EXPECT_EQ(shown(), (Messages{{vMessageKind::kError,
                                "`/dev/null' is a character device, not a regular file.\n"}}));
}

TEST_F(frameConverterTest, AScanThatFailsIsReportedWithTheMifFileNamed) {
  const std::string mif = write("small.mif", kSmallMif);
  ASSERT_TRUE(converter_->LoadDocument(mif, mif));
  fs::remove(mif);
  messages_.clear();
  frameMifDriver driver(converter_->FileSet());
  // The load has already scanned the file and cleared the flag. Setting it again makes ScanFile
  // read the file, which is gone by now.
  document().scanNeeded = 1;
  // The driver returns 0 for a failed step and leaves the reason in LastError. It is the caller
  // that decides whether to show it.
  EXPECT_EQ(driver.ScanFile(1), 0);
  EXPECT_EQ(frameMifDriver::LastError(converter_->FileSet()),
            "The MIF file `" + mif + "'\ndoes not exist or could not be read.\n");
}

// A file cut short converts nothing: its pages would look complete and are not.
TEST_F(frameConverterTest, TruncatedMifFileFailsAndWritesNoPage) {
  // The first cut keeps one of the four closing brackets before the end comment, so String is
  // closed but ParaLine, Para and TextFlow stay open. The second ends after "<T", in the middle of
  // a statement name. The third ends inside Page, before its text rectangle.
  const std::string full = kSmallMif;
  for (const std::size_t cut :
       {full.find("# End") - 4, full.find("<ParaLine") + 12, full.find("<TextRect")}) {
    messages_.clear();
    const std::string mif = write("cut.mif", full.substr(0, cut));
    EXPECT_FALSE(converter_->RunConvert(mif, mif)) << cut;
    EXPECT_EQ(shown(),
              (Messages{{vMessageKind::kError,
                         "The MIF file `" + mif +
                             "'\nends inside a statement: it is truncated or damaged.\n"}}))
        << cut;
    // Each pass overwrites cut.mif, so the list must hold that one name every time; a page from
    // any cut would appear next to it.
    EXPECT_EQ(files(), (std::vector<std::string>{"cut.mif"})) << cut;
  }
}

// A file that ends cleanly between two statements may still be cut short: without the end comment
// of saved MIF it converts, with a warning that names the file and its last line.
TEST_F(frameConverterTest, AFileWithoutItsEndCommentConvertsWithAWarning) {
  const std::string full = kSmallMif;
  const std::string mif = write("cut.mif", full.substr(0, full.find("# End")));
  EXPECT_TRUE(converter_->RunConvert(mif, mif));
  EXPECT_EQ(shown(), (Messages{{vMessageKind::kWarning,
                                mif + ":5: warning: the file does not end with \"# End of "
                                      "MIFFile\" as saved MIF files do: it may be truncated"},
                               {vMessageKind::kInfo, "HTML conversion complete."}}));
}

// The file is cut short after its scan: the page in progress when the parse fails is not written
// (nor does it replace the page of an earlier conversion).
TEST_F(frameConverterTest, AConversionThatFailsLeavesNoUnfinishedPage) {
  const std::string mif = write("small.mif", kSmallMif);
  // The load scans the complete file, so the damage made below is met by the conversion and not by
  // an earlier step.
  ASSERT_TRUE(converter_->LoadDocument(mif, mif));
  // The empty template names the page after the document with the extension "new".
  const std::string page = write("small.new", "an earlier, complete page\n");
  const std::string full = kSmallMif;
  // Cutting before String leaves ParaLine, Para and TextFlow open. The parse gets as far as the
  // paragraph, so a page is in progress when it fails.
  write("small.mif", full.substr(0, full.find("<String")));
  frameMifDriver driver(converter_->FileSet());
  EXPECT_EQ(driver.ConvertFile(1), 0);
  EXPECT_EQ(document().converted, 0);
  EXPECT_EQ(frameMifDriver::LastError(converter_->FileSet()),
            "The MIF file `" + mif + "'\nends inside a statement: it is truncated or damaged.\n");
  EXPECT_EQ(vFileSystem::readPrefix(page, 100), "an earlier, complete page\n");
  // The exact list also rules out a leftover temporary file from the abandoned page.
  EXPECT_EQ(files(), (std::vector<std::string>{"small.mif", "small.new"}));
}

TEST_F(frameConverterTest, AStaleErrorTextIsNotShownForANewFailure) {
  // LastError returns a reference, which lets the test plant a text. The run that follows succeeds
  // and must show its completion message alone.
  frameMifDriver::LastError(converter_->FileSet()) = "an old reason";
  const std::string mif = write("small.mif", kSmallMif);
  EXPECT_TRUE(converter_->RunConvert(mif, mif));
  EXPECT_EQ(shown(), (Messages{{vMessageKind::kInfo, "HTML conversion complete."}}));
}

TEST_F(frameConverterTest, MappingLoadsShowsAndReleases) {
  const std::string documentPath = write("doc.fm", "<MakerFile 5.0>\n");
  const std::string mif = write("doc.mif", kSmallMif);
  // Mapping ends with the same release as "convert": the MIF file is not the document, so it is
  // deleted once the load has scanned it. The window is shown before the lists are refilled.
  converter_->Mapping(documentPath, mif);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"ShowWindow", "RefreshLists"}));
  EXPECT_EQ(document().fileInfo()->fullPath(), documentPath);
  EXPECT_EQ(document().scanNeeded, 0);
  EXPECT_FALSE(fs::exists(mif));
  EXPECT_EQ(files(), (std::vector<std::string>{"doc.fm"})) << "mapping writes no HTML";
}

TEST_F(frameConverterTest, ExitingPostsQuitWithCodeZero) {
  // The line break after the command word is accepted. Quitting goes through the view, so
  // HandleCommand still returns normally and the event loop can finish the current message.
  EXPECT_EQ(converter_->HandleCommand("exiting\n"), 0);
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"PostQuit 0"}));
  EXPECT_EQ(frameBusy::Count(), 0);
}

void setModificationTime(const std::string& path, long seconds) {
  // The first value is the access time and the second the modification time. Setting whole seconds
  // by hand avoids depending on the clock and on how finely the file system stores times.
  const timeval times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0);
}

TEST_F(frameConverterTest, LoadedDocumentIsCurrentUntilItsFilesChange) {
  const std::string documentPath = write("doc.fm", "<MakerFile 5.0>\n");
  const std::string mif = write("doc.mif", kSmallMif);
  // Both files get the same time, the limiting case of the comparison: a MIF file as old as its
  // document still counts as current.
  setModificationTime(documentPath, 1'000'000'000);
  setModificationTime(mif, 1'000'000'000);
  ASSERT_TRUE(converter_->LoadDocument(documentPath, mif));
  EXPECT_EQ(frameMifDriver::IsCurrent(document()), 1) << "equal times count as current";

  setModificationTime(documentPath, 1'000'000'100);
  EXPECT_EQ(frameMifDriver::IsCurrent(document()), 0) << "the document changed";

  // Loading again does not help while the document is 100 seconds newer than the MIF file. Only a
  // newer MIF file, set below, makes the entry current.
  ASSERT_TRUE(converter_->LoadDocument(documentPath, mif));
  EXPECT_EQ(frameMifDriver::IsCurrent(document()), 0) << "the MIF file is older than the document";

  setModificationTime(mif, 1'000'000'200);
  ASSERT_TRUE(converter_->LoadDocument(documentPath, mif));
  EXPECT_EQ(frameMifDriver::IsCurrent(document()), 1);
  // The flag alone is enough: the times still fit, but an entry that needs a scan is not current.
  document().scanNeeded = 1;
  EXPECT_EQ(frameMifDriver::IsCurrent(document()), 0);
}

TEST_F(frameConverterTest, StepsOnTheDefaultsEntryAreBrokenInvariants) {
  // Entry 0 holds defaults and has no document to scan or convert. Each EXPECT_EXIT runs its step
  // in a child process, so the three exits can be checked one after the other in one test.
  frameMifDriver driver(converter_->FileSet());
  EXPECT_EXIT(driver.ScanFile(0), testing::ExitedWithCode(255), "");
  EXPECT_EXIT(driver.ScanFileAndDependents(0), testing::ExitedWithCode(255), "");
  EXPECT_EXIT(driver.ConvertFile(0), testing::ExitedWithCode(255), "");
}

// A template's stored page name leads nowhere but into the output folder: beside the document,
// and in an output folder of the run.
TEST_F(frameConverterTest, PagesOutsideTheOutputFolderAreRefused) {
  fs::create_directories(dir_ / "doc");
  fs::create_directories(dir_ / "out");
  const std::string mif = write("doc/small.mif", kSmallMif);
  auto item = std::make_shared<kdtExternFile_Data>();
  // Both forms of the name lead outside, so the test does not depend on which of them the page
  // name is taken from.
  item->put(kdtTok::UseDOSFileInfo, std::make_shared<vInt>(1));
  item->put(kdtTok::RegFileInfo, std::make_shared<vFile>(vString("../escape.htm")));
  item->put(kdtTok::DOSFileInfo, std::make_shared<vFile>(vString("../escape.htm")));
  // The name is stored in entry 0, which frameNewDocumentEntry copies, so a document entry made
  // from it carries the name too.
  converter_->FileSet()
      .files()
      ->file(0)
      ->externFiles()
      ->entry(kdtTok::NewFiles)
      ->AddAtEnd("0", item);
  // The first pass uses the MIF file's own folder, the second a folder set for the run.
  // "../escape.htm" leads to the same place from both, so only the folder in the message changes.
  for (const std::string folder : {"doc", "out"}) {
    if (folder == "out") converter_->SetOutputFolder(vFile(vString(dir_ / "out")));
    messages_.clear();
    EXPECT_FALSE(converter_->RunConvert(mif, mif));
    EXPECT_EQ(
        shown(),
        (Messages{{vMessageKind::kError, "The HTML file `" + dir_.path() +
                                             "/escape.htm'\nlies outside the output folder `" +
                                             dir_.path() + "/" + folder + "'.\n"}}));
  }
  EXPECT_EQ(files(), (std::vector<std::string>{"doc", "out"}));
  EXPECT_EQ(fs::directory_iterator(dir_ / "doc")->path().filename(), "small.mif");
  EXPECT_TRUE(fs::is_empty(dir_ / "out"));
}

// A document that the converted one links to is scanned too when it is not current.
TEST_F(frameConverterTest, LinkedDocumentsThatAreNotCurrentAreScanned) {
  const std::string linked = write("b.mif", kSmallMif);
  const std::string mif = write("a.mif",
                                "<MIFFile 5.00>\n<Page <PageType BodyPage> <TextRect <ID 7>>>\n"
                                "<TextFlow <Para <PgfTag `Body'> <ParaLine <TextRectID 7>\n"
                                " <Marker <MType 8> <MText `gotolink b.mif:Intro'>>\n"
                                " <String `see b'>>>>\n");
  // At this point the file set has no entry for b.mif, so the link in a.mif cannot lead to one
  // yet.
  ASSERT_TRUE(converter_->LoadDocument(mif, mif));
  // The linked document becomes entry 2. A new entry starts with scanNeeded 1, which the last
  // steps use to tell whether it was scanned.
  auto other = frameNewDocumentEntry(converter_->FileSet());
  other->put(kdtTok::FileInfo, std::make_shared<vFile>(vString(linked)));
  other->mifFileInfo() = vFile(vString(linked));
  converter_->FileSet().files()->add("", other);
  ASSERT_EQ(other->scanNeeded, 1);

  frameMifDriver driver(converter_->FileSet());
  // The load has scanned entry 1 already. It must be scanned again because only now is there an
  // entry that the link can be matched with.
  document().scanNeeded = 1;
  ASSERT_EQ(driver.ScanFile(1), 1);  // now the link to entry 2 is known
  EXPECT_EQ(other->scanNeeded, 1) << "a scan does not scan what it links to";
  EXPECT_EQ(driver.ScanFileAndDependents(1), 1);
  EXPECT_EQ(other->scanNeeded, 0);
  EXPECT_TRUE(fs::exists(linked)) << "scanning a linked document releases nothing";
}

// The "Foundry" steps need the host automation; until it answers they fail with the pass's own
// text, which the driver keeps. Any other edition is a broken invariant.
TEST_F(frameConverterTest, EditionsDecideTheScanSteps) {
  const std::string mif = write("small.mif", kSmallMif);
  ASSERT_TRUE(converter_->LoadDocument(mif, mif));
  frameMifDriver driver(converter_->FileSet());
  document().scanNeeded = 1;
  {
    // While this object lives, its edition replaces the fixture's one and decides which steps
    // ScanFile runs. The scope ends it before the next edition is tried.
    vApp foundry(frameProduct, "Foundry", frameVersion);
    EXPECT_EQ(driver.ScanFile(1), 0);
    const vString& error = frameMifDriver::LastError(converter_->FileSet());
    EXPECT_FALSE(error.empty());
    // The driver's own texts begin with "The MIF file". A different beginning shows that it did
    // not overwrite the reason given by the pass.
    EXPECT_FALSE(error.startsWith("The MIF file")) << "the pass's reason is kept: " << error;
  }
  // The application object is created inside the tested statement, so it exists only in the child
  // process that exits.
  EXPECT_EXIT(
      {
        vApp other(frameProduct, "Vintage", frameVersion);
        driver.ScanFile(1);
      },
      testing::ExitedWithCode(255), "");
}

// A book run converts its chapters as one (the links between them: golden case books/). A document
// converted after it loads into entry 1 again, not behind the chapters' entries.
TEST_F(frameConverterTest, BookRunLeavesEntryOneForTheNextDocument) {
  // Builds a chapter with a link target "here" and a link to "here" in the other chapter. The
  // links are mutual, so whichever chapter comes first refers to one that comes later.
  auto chapter = [](const char* target) {
    return std::string("<MIFFile 5.00>\n<Page <PageType BodyPage> <TextRect <ID 7>>>\n"
                       "<TextFlow <Para <Unique 9> <PgfTag `Body'> <ParaLine <TextRectID 7> "
                       "<Marker <MType 8> <MText `newlink here'> <Unique 1>> <Marker <MType 8> "
                       "<MText `gotolink ") +
           target + ":here'> <Unique 2>> <String `x'>>>>\n# End of MIFFile\n";
  };
  // The links say TWO.FM and one.fm while the files are Two.mif and One.mif: letter case and
  // extension both differ between a link and its chapter.
  const vFile one{vString(write("One.mif", chapter("TWO.FM")))};
  const vFile two{vString(write("Two.mif", chapter("one.fm")))};
  const vFile book{vString(write("book.mif", "<Book 5.00>\n# End of Book\n"))};
  int pages = 0;
  EXPECT_EQ(converter_->RunBook(book, {one, two}, &pages), 2);
  EXPECT_EQ(pages, 2);
  // Only the defaults entry is left. If the chapters stayed, the next document would be added
  // behind them and document() would return a chapter.
  EXPECT_EQ(converter_->FileSet().files()->count(), 1u) << "the chapters' entries are set aside";
  const vFile other{vString(write("other.mif", kSmallMif))};
  EXPECT_TRUE(converter_->RunConvert(other, other));
  EXPECT_TRUE(document().fileInfo()->isEqual(other)) << "the document is entry 1";
  // The sort compares character codes, so names with a capital come first. The pages have
  // lower-case names, and the MIF files of the chapters and the book are still there after the
  // run.
  EXPECT_EQ(files(), (std::vector<std::string>{"One.mif", "Two.mif", "book.mif", "one.new",
                                               "other.mif", "other.new", "two.new"}));
}

}  // namespace
