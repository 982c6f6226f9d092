// The host automation against the host stand-in: a Foundry conversion whose intermediate MIF
// file, condition filter and table print are all the host's work, and the bounded start of a
// host that never answers. Each test has its own profile and runtime directory and ends the host
// it started by its id.
#include "app/frameCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "channel/channelSocket.h"
#include "mif/frameMif.h"
#include "passes/frameConvertPass.h"
#include "passes/frameScanPass.h"
#include "support/vApp.h"
#include "template/kdtFileSet.h"
#include "tests/support/frameTestDocument.h"
#include "tests/support/vTestProcess.h"
#include "tests/support/vTestScratch.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kFmHome = std::string(DOCWEAVE_BINARY_DIR) + "/fmhome";

constexpr const char* kDocument =
    "<MIFFile 5.00>\n"
    "<ConditionCatalog \n"
    " <Condition <CTag `Secret'> <CState CShown>>\n"
    ">\n"
    "<Tbls <Tbl <TblID 3> <Unique 40> <TblNumColumns 1>\n"
    " <TblBody <Row <Cell <CellContent <Para <Unique 9> <PgfTag `Body'>\n"
    "  <ParaLine <String `in the cell'>>>>>>>>>\n"
    "<Page <PageType BodyPage> <TextRect <ID 7>>>\n"
    "<TextFlow <Para <Unique 5> <PgfTag `Body'>\n"
    " <ParaLine <TextRectID 7> <ATbl 3> <String `body text'>\n"
    "  <Conditional <InCondition `Secret'>> <String `secret words'> <Unconditional>>>>\n"
    "# End of MIFFile\n";

class frameCommandTest : public ::testing::Test {
 protected:
  frameCommandTest() {
    ::chmod(runtime_.path().c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    ::setenv("KORVANE_PROFILE_DIR", profile_.path().c_str(), 1);
    timings_.roundMs = 5;
    timings_.startLimitMs = 400;
  }
  ~frameCommandTest() override {
    frameHostCommand::SetMaker(nullptr);
    ::unsetenv("XDG_RUNTIME_DIR");
    ::unsetenv("KORVANE_PROFILE_DIR");
  }
  // The host stand-in, serving its socket in this test's runtime directory.
  std::unique_ptr<Process> StartHost() {
    auto host = std::make_unique<Process>(
        std::vector<std::string>{kFmHome + "/frame", "--serve"},
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime_.path()}, logs_.path());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string error;
    while (!channelConnection().Connect(channelHostSocket, &error) &&
           std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return host;
  }
  // The process that answers on the host's socket, or 0.
  static pid_t HostPid() {
    channelConnection connection;
    std::string error;
    if (!connection.Connect(channelHostSocket, &error)) return 0;
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(connection.fd(), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 ? peer.pid
                                                                                       : 0;
  }

  vScratchDirectory runtime_, profile_, logs_, dir_;
  frameCommandTimings timings_;
};

TEST_F(frameCommandTest, FoundryConversionThroughTheHost) {
  auto host = StartHost();
  const std::string path = dir_.write("doc.mif", kDocument);
  frameTestTemplate tmpl(path);
  vApp app("Korvane", "Foundry", "1.5");
  tmpl.set().options()->put(kdtTok::DestDir,
                            std::make_shared<vFile>(vString(dir_.path()), vString("directory")));
  // The template hides "Secret", and the table's macro runs a command for each file written.
  tmpl.entry().conditions()->entry(kdtTok::Hide)->AddSorted("Secret", kdtInt(0));
  tmpl.Style(kdtTok::Paragraphs, "Default", frameTestStyle("<P>$Default;</P>\n"));
  tmpl.Style(kdtTok::Tables, "Default",
             frameTestStyle("@EXECUTE(sh -c \"echo ran >> " + dir_ / "ran" + "\");"));
  std::shared_ptr<frameCommand> command;
  frameHostCommand::SetMaker([&](const vFile& directory) {
    command = std::make_shared<frameCommand>(directory, timings_);
    return command;
  });
  frameMif parser(&tmpl.set());
  for (int run : {0, 1}) {
    frameScanPass scan(tmpl.set(), 1, run);
    ASSERT_EQ(scan.ok(), 1);
    ASSERT_EQ(parser.ScanMIF(scan), 1);
  }
  const vFile& intermediate = tmpl.entry().mifFileInfo();
  EXPECT_NE(intermediate.fullPath(), vString(path));
  EXPECT_THAT(vScratchDirectory::read(intermediate.fullPath().str()),
              Not(HasSubstr("secret words")));
  {
    frameConvertPass convert(tmpl.set(), 1);
    ASSERT_EQ(convert.ok(), 1);
    ASSERT_EQ(parser.ScanMIF(convert), 1);
    convert.Finish();
  }
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->Failed(), 0);
  EXPECT_TRUE(command->OpenFiles().empty());
  const std::string html = vScratchDirectory::read(dir_ / "doc.new");
  EXPECT_THAT(html, HasSubstr("body text"));
  EXPECT_THAT(html, Not(HasSubstr("secret words")));
  const kdtExternFile_Data* table =
      tmpl.entry().externFiles()->entry(kdtTok::Tables)->valueAs("40");
  ASSERT_NE(table, nullptr);
  const std::string printed = vScratchDirectory::read(table->effectiveFile()->fullPath().str());
  EXPECT_TRUE(printed.starts_with("%!PS")) << printed.substr(0, 40);
  EXPECT_THAT(printed, HasSubstr("%%EOF"));
  EXPECT_EQ(vScratchDirectory::read(dir_ / "ran"), "ran\n");
  EXPECT_EQ(vScratchDirectory::read(path), kDocument);
  // Only the document, its intermediate MIF file, the page, the table's file and the command's
  // record remain: the filtered and printed temporaries are gone.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
    files += e.is_regular_file();
  EXPECT_EQ(files, 5);
  command.reset();
  frameHostCommand::SetMaker(nullptr);
  tmpl.set().runtime().remove(vString(frameCommandKey));
  EXPECT_EQ(host->Wait(std::chrono::milliseconds(500)).status, -1);  // the user's host stays
}

TEST_F(frameCommandTest, OperationsAndTheirKeys) {
  auto host = StartHost();
  const std::string path = dir_.write("a+b (1).mif", kDocument);
  frameCommand command(vFile(vString(dir_.path()), vString("directory")), timings_);
  ASSERT_EQ(command.Failed(), 0);
  const vFile doc{vString(path)};
  command.Close(doc);  // never opened: nothing is sent
  command.Open(doc);
  command.Open(doc);  // already open: not sent again
  ASSERT_EQ(command.OpenFiles().size(), 1u);
  const vFile saved{vString(dir_ / "saved.mif")};
  command.SaveAsMif(saved);
  EXPECT_EQ(vScratchDirectory::read(saved.fullPath().str()), kDocument);
  command.Print(doc);
  EXPECT_THAT(vScratchDirectory::read(dir_ / "a+b (1).ps"), HasSubstr("%%EOF"));
  EXPECT_EQ(command.Printing(), 0);
  command.Close(doc);
  EXPECT_TRUE(command.OpenFiles().empty());
  EXPECT_TRUE(command.LastDocument().fullPath().empty());  // a MIF file is not remembered
  command.Exit();
  const Finished ended = host->Wait(std::chrono::seconds(10));
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_THAT(ended.out, HasSubstr("open: " + path));
  EXPECT_THAT(ended.out, HasSubstr("print: " + dir_ / "a+b (1).ps"));
  EXPECT_EQ(frameCommand::PostScriptName("/d/x.y.mif"), "/d/x.y.ps");
  EXPECT_EQ(frameCommand::PostScriptName("/d.e/x"), "/d.e/x.ps");
  EXPECT_EQ(frameCommand::PostScriptName("x."), "x.ps");
}

// A host that never answers: the start is given up after the bound, every operation then does
// nothing, and the intermediate step says the host could not be reached.
TEST_F(frameCommandTest, AHostThatNeverAnswersIsGivenUp) {
  // FMHome names a directory whose `frame` exits at once.
  const std::string home = dir_.path() + "/home";
  std::filesystem::create_directory(home);
  dir_.write("home/frame", "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(home + "/frame", std::filesystem::perms::owner_all);
  profile_.write("win.ini", "[FrameMaker5]\nFMHome=" + home + "\n");
  const auto start = std::chrono::steady_clock::now();
  frameCommand command(vFile(vString(dir_.path()), vString("directory")), timings_);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(command.Failed(), 1);
  const std::string path = dir_.write("doc.mif", kDocument);
  vFile destination;
  vString error;
  EXPECT_FALSE(frameGenerateIntermediateMIF(vFile(vString(path)), &destination, command, &error));
  EXPECT_EQ(error, "Unable to connect to FrameMaker");
  EXPECT_TRUE(command.OpenFiles().empty());
}

// From the command line with no host running: the converter starts the host from FMHome, has it
// make the intermediate MIF file and print the table, and tells it to exit at the end.
TEST_F(frameCommandTest, TheCommandLineStartsTheHostAndEndsIt) {
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);  // the host outlives the converter by a moment
  const std::string path = dir_.write("doc.mif", kDocument);
  Process docweave({kFmHome + "/docweave", "convert", "--edition", "Foundry", path},
                   {"XDG_RUNTIME_DIR=" + runtime_.path(), "KORVANE_PROFILE_DIR=" + profile_.path(),
                    "DOCWEAVE_HOST_ROUND_MS=2", "DOCWEAVE_HOST_START_MS=10000"},
                   logs_.path());
  const Finished run = docweave.Wait();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(vScratchDirectory::read(path), kDocument);
  std::string printed;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
    if (e.path().extension() == ".tbl") printed = vScratchDirectory::read(e.path().string());
  EXPECT_THAT(printed, HasSubstr("%%EOF"));
  // The host it started is gone; one left running would be ended here by its id.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  pid_t left = HostPid();
  while (left > 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    left = HostPid();
  }
  if (left > 0) ::kill(left, SIGKILL);
  EXPECT_EQ(left, 0);
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
