// The Foundry edition's host automation seam: the record under "FileSet Command" and the
// intermediate MIF step on it.
#include "passes/frameHostCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "passes/frameScanPass.h"
#include "support/vApp.h"
#include "tests/support/frameTestDocument.h"
#include "tests/support/vTestScratch.h"

namespace {

// Saves a fixed MIF text as "the document on screen" and records the calls.
class FakeHost : public frameHostCommand {
 public:
  FakeHost(const vFile& directory, bool writes) : directory_(directory), writes_(writes) {}
  const vFile& WorkingDirectory() const override { return directory_; }
  int Failed() const override { return 0; }
  void Open(const vFile& f) override { calls.push_back("open " + f.name().str()); }
  void Close(const vFile& f) override { calls.push_back("close " + f.name().str()); }
  void Print(const vFile& f) override { calls.push_back("print " + f.name().str()); }
  void SaveAsMif(const vFile& f) override {
    calls.push_back("save");
    if (writes_) std::ofstream(f.fullPath().str()) << "<MIFFile 5.00>\n";
  }
  vClassID classID() const override { return 1795; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<FakeHost>(directory_, writes_);
  }

  std::vector<std::string> calls;

 private:
  vFile directory_;
  bool writes_;
};

class frameHostCommandTest : public ::testing::Test {
 protected:
  frameHostCommandTest() : tmpl_(dir_ / "doc.fm"), app_("Korvane", "Foundry", "1.5") {
    dir_.write("doc.fm", "<MakerFile 5.0>\n");
    tmpl_.set().options()->put(kdtTok::DestDir,
                               std::make_shared<vFile>(vString(dir_.path()), vString("directory")));
    tmpl_.entry().mifFileInfo() = vFile(vString(dir_ / "missing.mif"));
  }
  ~frameHostCommandTest() override { frameHostCommand::SetMaker(nullptr); }
  void Install(bool writes) {
    frameHostCommand::SetMaker([this, writes](const vFile& directory) {
      ++made_;
      auto host = std::make_shared<FakeHost>(directory, writes);
      last_ = host.get();
      return host;
    });
  }
  vString LastError() {
    auto error = std::dynamic_pointer_cast<vString>(
        tmpl_.set().runtime().findShared(vString(frameLastErrorKey)));
    return error ? *error : vString();
  }

  vScratchDirectory dir_;
  frameTestTemplate tmpl_;
  vApp app_;
  int made_ = 0;
  FakeHost* last_ = nullptr;
};

TEST_F(frameHostCommandTest, TheHostWritesTheIntermediateMifFile) {
  Install(true);
  {
    frameScanPass scan(tmpl_.set(), 1);
    EXPECT_EQ(scan.ok(), 1) << LastError().view();
  }
  vFile& mif = tmpl_.entry().mifFileInfo();
  EXPECT_EQ(mif.type(), "miffile");
  EXPECT_NE(mif.fullPath(), vString(dir_ / "missing.mif"));  // a new temporary name
  ASSERT_NE(last_, nullptr);
  EXPECT_EQ(last_->calls, (std::vector<std::string>{"open " + dir_ / "doc.fm", "save",
                                                    "close " + dir_ / "doc.fm"}));
  // The record is kept for the next pass in the same directory.
  { frameScanPass again(tmpl_.set(), 1); }
  EXPECT_EQ(made_, 1);
}

TEST_F(frameHostCommandTest, NothingWrittenIsAReasonNamingTheFile) {
  Install(false);
  frameScanPass scan(tmpl_.set(), 1);
  EXPECT_EQ(scan.ok(), 0);
  EXPECT_TRUE(LastError().startsWith("Unable to create intermediate file: " + dir_.path()))
      << LastError().view();
}

TEST_F(frameHostCommandTest, WithoutHostAutomationTheStepRefuses) {
  frameScanPass scan(tmpl_.set(), 1);
  EXPECT_EQ(scan.ok(), 0);
  EXPECT_TRUE(LastError().startsWith("Unable to connect to FrameMaker")) << LastError().view();
}

}  // namespace
