// The Foundry edition's host automation seam: the record under "FileSet Command" and the
// intermediate MIF step on it.
#include "passes/frameHostCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mif/frameMif.h"
#include "mif/frameMifTracePass.h"
#include "passes/frameConvertPass.h"
#include "passes/frameScanPass.h"
#include "support/vApp.h"
#include "template/kdtFileSet.h"
#include "tests/support/frameTestDocument.h"
#include "tests/support/vTestScratch.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Saves "the document on screen" as MIF: a fixed text, or with `copies` the MIF file it opened as
// it stands; records the calls.
class FakeHost : public frameHostCommand {
 public:
  // With copies set, writes is not looked at; with both false, SaveAsMif records its call but
  // leaves no file.
  FakeHost(const vFile& directory, bool writes, bool copies = false)
      : directory_(directory), writes_(writes), copies_(copies) {}
  const vFile& WorkingDirectory() const override { return directory_; }
  // Zero means the host started, so a missing file is reported by its name and not as a failed
  // connection.
  int Failed() const override { return 0; }
  void Open(const vFile& f) override {
    calls.push_back("open " + f.name().str());
    // Kept for SaveAsMif, which has no source argument; it relies on Open having been called
    // first, as frameGenerateIntermediateMIF does.
    opened_ = f.fullPath().str();
  }
  void Close(const vFile& f) override { calls.push_back("close " + f.name().str()); }
  void Print(const vFile& f) override { calls.push_back("print " + f.name().str()); }
  void SaveAsMif(const vFile& f) override {
    calls.push_back("save");
    if (copies_) {
      std::ofstream(f.fullPath().str(), std::ios::binary) << vScratchDirectory::read(opened_);
    } else if (writes_) {
      // This one line is enough for the file to be recognised as type "miffile".
      std::ofstream(f.fullPath().str()) << "<MIFFile 5.00>\n";
    }
  }
  vClassID classID() const override { return 1795; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<FakeHost>(directory_, writes_);
  }

  std::vector<std::string> calls;

 private:
  vFile directory_;
  bool writes_, copies_;
  std::string opened_;
};

class frameHostCommandTest : public ::testing::Test {
 protected:
  frameHostCommandTest() : tmpl_(dir_ / "doc.fm"), app_("Korvane", "Foundry", "1.5") {
    dir_.write("doc.fm", "<MakerFile 5.0>\n");
    tmpl_.set().options()->put(kdtTok::DestDir,
                               std::make_shared<vFile>(vString(dir_.path()), vString("directory")));
    // The name points to no file, so the intermediate step takes its branch for a missing
    // destination and picks a temporary name.
    tmpl_.entry().mifFileInfo() = vFile(vString(dir_ / "missing.mif"));
  }
  // The maker is shared by the whole process and its lambda holds this fixture's address, so it
  // must be removed before the fixture goes away.
  ~frameHostCommandTest() override { frameHostCommand::SetMaker(nullptr); }
  void Install(bool writes, bool copies = false) {
    frameHostCommand::SetMaker([this, writes, copies](const vFile& directory) {
      ++made_;
      auto host = std::make_shared<FakeHost>(directory, writes, copies);
      // Only a raw pointer is kept; the shared pointer returned below is what owns the host.
      last_ = host.get();
      return host;
    });
  }
  // Reads the reason a pass left in the run-time dictionary. No entry, or one that isn't a
  // vString, gives an empty string.
  vString LastError() {
    auto error = std::dynamic_pointer_cast<vString>(
        tmpl_.set().runtime().findShared(vString(frameLastErrorKey)));
    return error ? *error : vString();
  }

  // Members are initialized in the order declared here, and the template's path is built from
  // dir_, so dir_ must stay before tmpl_.
  vScratchDirectory dir_;
  frameTestTemplate tmpl_;
  vApp app_;
  int made_ = 0;
  FakeHost* last_ = nullptr;
};

TEST_F(frameHostCommandTest, TheHostWritesTheIntermediateMifFile) {
  Install(true);
  {
    // The inner scope destroys this pass before its results are checked and before the second pass
    // starts.
    frameScanPass scan(tmpl_.set(), 1);
    EXPECT_EQ(scan.ok(), 1) << LastError().view();
  }
  vFile& mif = tmpl_.entry().mifFileInfo();
  EXPECT_EQ(mif.type(), "miffile");
  EXPECT_NE(mif.fullPath(), vString(dir_ / "missing.mif"));  // a new temporary name
  ASSERT_NE(last_, nullptr);
  // The source document is opened and closed around one save; the save entry carries no file name
  // because the temporary one can't be known beforehand.
  EXPECT_EQ(last_->calls, (std::vector<std::string>{"open " + dir_ / "doc.fm", "save",
                                                    "close " + dir_ / "doc.fm"}));
  // The record is kept for the next pass in the same directory.
  { frameScanPass again(tmpl_.set(), 1); }
  // Two passes ran but the maker was called once, so the second pass reused the first one's host.
  EXPECT_EQ(made_, 1);
}

// SaveAsMif is called but creates nothing, so the check on the destination fails although the host
// reports no failure of its own.
TEST_F(frameHostCommandTest, NothingWrittenIsAReasonNamingTheFile) {
  Install(false);
  frameScanPass scan(tmpl_.set(), 1);
  EXPECT_EQ(scan.ok(), 0);
  // Only the directory is compared, since the rest of the path is a generated temporary name.
  EXPECT_TRUE(LastError().startsWith("Unable to create intermediate file: " + dir_.path()))
      << LastError().view();
}

// Install isn't called, so there is no maker and frameHostCommand::Make returns null.
TEST_F(frameHostCommandTest, WithoutHostAutomationTheStepRefuses) {
  frameScanPass scan(tmpl_.set(), 1);
  EXPECT_EQ(scan.ok(), 0);
  EXPECT_TRUE(LastError().startsWith("Unable to connect to FrameMaker")) << LastError().view();
}

// On the command line the document is the MIF file itself. Both Foundry scans then read
// temporary files of ours: the host's copy of the document, and that copy through the condition
// filter (every condition as the template's lists say, the show-all switch off), saved again.
class frameFoundryTest : public ::testing::Test {
 protected:
  // The conditions here are the reverse of the template's lists: Secret is hidden, Draft is shown
  // and the show-all switch is on, so each filtered value differs from its original. The flow's
  // ATbl 3 refers to TblID 3, and that table's Unique 40 is the key the tests look it up by.
  static constexpr const char* kDocument =
      "<MIFFile 5.00>\n"
      "<Document <DShowAllConditions Yes>>\n"
      "<ConditionCatalog \n"
      " <Condition <CTag `Secret'> <CState CHidden>>\n"
      " <Condition <CTag `Draft'> <CState CShown>>\n"
      ">\n"
      "<Tbls <Tbl <TblID 3> <Unique 40> <TblNumColumns 1>\n"
      " <TblBody <Row <Cell <CellContent <Para <Unique 9> <PgfTag `Body'>\n"
      "  <ParaLine <String `in the cell'>>>>>>>>>\n"
      "<Page <PageType BodyPage> <TextRect <ID 7>>>\n"
      "<TextFlow <Para <Unique 5> <PgfTag `Body'>\n"
      " <ParaLine <TextRectID 7> <ATbl 3> <String `body text'>\n"
      "  <Conditional <InCondition `Secret'>> <String `secret'>\n"
      "  <Conditional <InCondition `Draft'>> <String `draft'> <Unconditional>>>>\n";

  frameFoundryTest()
      : path_(dir_.write("doc.mif", kDocument)), tmpl_(path_), app_("Korvane", "Foundry", "1.5") {
    tmpl_.set().options()->put(kdtTok::DestDir,
                               std::make_shared<vFile>(vString(dir_.path()), vString("directory")));
    kdtConditions* conditions = tmpl_.entry().conditions();
    // Secret goes on the show list and Draft on the hide list, each against its state in
    // kDocument.
    conditions->entry(kdtTok::Show)->AddSorted("Secret", kdtInt(1));
    conditions->entry(kdtTok::Hide)->AddSorted("Draft", kdtInt(0));
    // The host runs in copy mode, so the scans read the real document's content. host_ is set
    // again whenever the maker is called.
    frameHostCommand::SetMaker([this](const vFile& directory) {
      auto host = std::make_shared<FakeHost>(directory, true, true);
      host_ = host.get();
      return host;
    });
  }
  ~frameFoundryTest() override { frameHostCommand::SetMaker(nullptr); }

  // Does runs 0 and 1 with one parser and a new pass for each. ASSERT macros return only from this
  // function, so it must stay void, and a failure here doesn't by itself end the calling test.
  void Scan() {
    frameMif parser(&tmpl_.set());
    for (int run : {0, 1}) {
      frameScanPass scan(tmpl_.set(), 1, run);
      ASSERT_EQ(scan.ok(), 1) << LastError().view();
      ASSERT_EQ(parser.ScanMIF(scan), 1);
    }
  }
  vString LastError() {
    auto error = std::dynamic_pointer_cast<vString>(
        tmpl_.set().runtime().findShared(vString(frameLastErrorKey)));
    return error ? *error : vString();
  }
  // Null when the document has no Tables entry, so callers assert on the result before using it.
  kdtExternFile_Data* Table(const std::string& name) {
    kdtExternFiles_Entry* tables = tmpl_.entry().externFiles()->entry(kdtTok::Tables);
    return tables ? tables->valueAs(name) : nullptr;
  }

  // The order matters: dir_ writes the document, path_ receives its name and tmpl_ is built from
  // that name.
  vScratchDirectory dir_;
  std::string path_;
  frameTestTemplate tmpl_;
  vApp app_;
  FakeHost* host_ = nullptr;
};

TEST_F(frameFoundryTest, ScansThroughTheConditionFilterAndLeaveTheDocumentAlone) {
  Scan();
  EXPECT_EQ(vScratchDirectory::read(path_), kDocument);
  const vFile& mif = tmpl_.entry().mifFileInfo();
  // The template's MIF file is no longer the document itself, so what is read next is the
  // intermediate copy.
  EXPECT_NE(mif.fullPath(), vString(path_));
  std::string intermediate = vScratchDirectory::read(mif.fullPath().str());
  // The switch was Yes in the document; below, Secret goes from CHidden to CShown and Draft from
  // CShown to CHidden.
  EXPECT_THAT(intermediate, HasSubstr("<DShowAllConditions No>"));
  EXPECT_THAT(intermediate, HasSubstr("<CTag `Secret'> <CState CShown>"));
  EXPECT_THAT(intermediate, HasSubstr("<CTag `Draft'> <CState CHidden>"));
  // The filtered file was opened by the host and is gone; only the intermediate file remains.
  ASSERT_NE(host_, nullptr);
  // Six calls are two rounds of open, save and close: one for the document and one for the
  // filtered copy.
  ASSERT_EQ(host_->calls.size(), 6u);
  EXPECT_EQ(host_->calls[0], "open " + path_);
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
    files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

TEST_F(frameFoundryTest, TableAsAMifFileTheParserReadsAgain) {
  Scan();
  kdtExternFile_Data* table = Table("40");
  ASSERT_NE(table, nullptr);
  // Overrides the table's default use type, which is PostScript, before the convert pass reads it.
  table->put(kdtTok::UsesType, kdtStr("MIF File"));
  const vFile* out = table->effectiveFile();
  ASSERT_NE(out, nullptr);
  {
    // The scope ends the pass before its output file is parsed again.
    frameConvertPass convert(tmpl_.set(), 1);
    EXPECT_EQ(convert.ok(), 1) << LastError().view();
  }
  std::ostringstream trace;
  // Parsing the extracted file with a trace pass shows that it is readable MIF and lists its
  // content as text to search.
  frameMifTracePass pass(*out, trace);
  frameMif parser;
  ASSERT_EQ(parser.ScanMIF(pass), 1) << out->fullPath().view();
  EXPECT_THAT(trace.str(), HasSubstr("\"in the cell\""));
  // The extracted file has a paragraph line that anchors table 3, so the table is placed in a flow
  // of its own; the main flow's text must be missing.
  EXPECT_THAT(trace.str(), HasSubstr("ParaLine_ATbl\t3\n"));
  EXPECT_THAT(trace.str(), Not(HasSubstr("body text")));
  EXPECT_EQ(vScratchDirectory::read(path_), kDocument);
}

// A host that prints nothing: the conversion fails naming the PostScript file, the host was
// given the extracted object to print, and the extraction's temporary file is gone.
TEST_F(frameFoundryTest, APrintThatNeverComesFailsNamingTheFile) {
  Scan();
  kdtExternFile_Data* table = Table("40");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->stringField(kdtTok::UsesType), "PostScript");
  frameConvertPass convert(tmpl_.set(), 1);
  // FakeHost::Print only records the call, so no PostScript file ever appears.
  EXPECT_EQ(convert.ok(), 0);
  EXPECT_EQ(LastError(),
            "Unable to generate PostScript for: " + table->effectiveFile()->fullPath());
  ASSERT_NE(host_, nullptr);
  // The printed name begins with "mif" in the scratch directory, so it is a temporary file and not
  // doc.mif.
  EXPECT_THAT(host_->calls, testing::Contains(testing::StartsWith("print " + dir_ / "mif")));
  // The pass is still in scope, so its cleanup is requested explicitly before the files are
  // counted.
  convert.Abandon();
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
    files += e.is_regular_file();
  EXPECT_EQ(files, 2);  // the document and its intermediate MIF file
}

}  // namespace
