// The host program, its plug-in and the windowed converter together, as a user drives them:
// menu commands in the host start the converter (offscreen), which writes the pages; the
// information document opens in the host; quitting tells the converter. Each test has its own
// profile and runtime directory, feeds the script through a pipe as it goes, and ends every
// process by its id (the converter, which the host starts, is found by its socket's peer).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "channel/channelSocket.h"
#include "tests/support/vTestProcess.h"
#include "tests/support/vTestScratch.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kFmHome = std::string(DOCWEAVE_BINARY_DIR) + "/fmhome";
const std::string kDoc =
    "<MIFFile 5.00>\n<Page <PageType BodyPage> <TextRect <ID 7>>>\n"
    "<TextFlow <Para <PgfTag `Body'> <ParaLine <TextRectID 7> <String `Hello host'>>>>\n";

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class hostEndToEndTest : public testing::Test {
 protected:
  hostEndToEndTest() {
    // The converter outlives the host by a moment; as the subreaper this test collects it.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    ::chmod(runtime_.path().c_str(), 0700);
  }
  ~hostEndToEndTest() override {
    if (writer_ >= 0) ::close(writer_);
    host_.reset();  // killed by its id if a failed test left it running
    if (converter_ == 0) converter_ = Converter();
    if (converter_ > 0) {
      ::kill(converter_, SIGKILL);
      ::waitpid(converter_, nullptr, 0);
    }
  }

  // Starts the host reading its script from a pipe that Send writes to.
  void StartHost() {
    const std::string fifo = logs_ / "script";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    host_ = std::make_unique<Process>(
        std::vector<std::string>{kFmHome + "/frame"},
        std::vector<std::string>{"KORVANE_PROFILE_DIR=" + profile_.path(),
                                 "XDG_RUNTIME_DIR=" + runtime_.path(), "HOME=" + profile_.path(),
                                 "QT_QPA_PLATFORM=offscreen", "DOCWEAVE_SEND_ROUND_MS=250",
                                 "VLOG=" + (logs_ / "trace"), "VLOG_REGEXP=frameMainWindow"},
        logs_.path(), fifo);
    writer_ = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer_, 0);
  }
  void Send(const std::string& lines) {
    ASSERT_EQ(::write(writer_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  }
  Finished EndHost(const std::string& lastLines = "quit\n") {
    Send(lastLines);
    ::close(writer_);
    writer_ = -1;
    return host_->Wait();
  }
  // The converter answering on its socket, by the peer's process id; 0 when none answers.
  pid_t Converter() {
    vScopedEnvironment xdg("XDG_RUNTIME_DIR", runtime_.path());
    channelConnection probe;
    std::string error;
    if (!probe.Connect(channelConverterSocket, &error)) return 0;
    ucred peer{};
    socklen_t size = sizeof(peer);
    ::getsockopt(probe.fd(), SOL_SOCKET, SO_PEERCRED, &peer, &size);
    return peer.pid;
  }
  // Waits for the converter to end (it is this test's child once the host has gone).
  int ConverterStatus() {
    int status = -1;
    const bool ended = eventually([&] {
      int s = 0;
      if (::waitpid(converter_, &s, WNOHANG) != converter_) return false;
      status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
      return true;
    });
    if (ended) converter_ = 0;
    return status;
  }
  bool Exists(const std::string& path) { return fs::exists(path); }

  vScratchDirectory runtime_, profile_, docs_, logs_;
  std::unique_ptr<Process> host_;
  int writer_ = -1;
  pid_t converter_ = 0;
};

TEST_F(hostEndToEndTest, ConvertStartsTheConverterOnceAndQuittingEndsIt) {
  const std::string doc = docs_.write("chapter.fm", kDoc);
  StartHost();
  Send("open " + doc + "\nmenu HTMLConvert\n");
  ASSERT_TRUE(eventually([&] { return Exists(docs_ / "chapter.htm"); })) << host_->Wait(0ms).err;
  EXPECT_NE(vScratchDirectory::read(docs_ / "chapter.htm").find("Hello host"), std::string::npos);
  converter_ = Converter();
  ASSERT_GT(converter_, 0);

  // An untitled document saved through the dialog, converted by the converter already running.
  Send("new\nsave-answer " + (docs_ / "fresh.fm") + "\nmenu HTMLConvert\n");
  ASSERT_TRUE(eventually([&] { return Exists(docs_ / "fresh.htm"); }));
  EXPECT_EQ(Converter(), converter_);

  const Finished host = EndHost();
  EXPECT_EQ(host.status, 0) << host.err;
  EXPECT_EQ(host.out.find("alert:"), std::string::npos) << host.out;
  // The MIF copies were written beside the documents (the converter removes them when done).
  for (const char* saved : {"chapter.mif (MIF)", "fresh.fm", "fresh.mif (MIF)"}) {
    EXPECT_NE(host.out.find("save: " + (docs_ / saved) + "\n"), std::string::npos) << host.out;
  }
  EXPECT_EQ(ConverterStatus(), 0);  // "exiting" reached it
}

TEST_F(hostEndToEndTest, MappingsBringsTheWindowUp) {
  const std::string doc = docs_.write("chapter.fm", kDoc);
  StartHost();
  const auto sent = std::chrono::steady_clock::now();
  Send("open " + doc + "\nmenu HTMLMappings\n");
  // Sooner than the start-up timer would show it.
  EXPECT_TRUE(eventually(
      [&] {
        return vScratchDirectory::read(logs_ / "trace").find("The window is shown.") !=
               std::string::npos;
      },
      6s));
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 7s);
  converter_ = Converter();
  EXPECT_EQ(EndHost().status, 0);
  EXPECT_EQ(ConverterStatus(), 0);
}

TEST_F(hostEndToEndTest, InfoOpensTheMoreInfoDocumentInTheHostWithoutAConverter) {
  const std::string doc = docs_.write("chapter.fm", kDoc);
  StartHost();
  const Finished host = EndHost("open " + doc + "\nmenu HTMLInfo\nquit\n");
  EXPECT_EQ(host.status, 0) << host.err;
  EXPECT_NE(host.out.find("open: " + kFmHome + "/fminit/docweave/moreinfo.doc\n"),
            std::string::npos)
      << host.out;
  EXPECT_FALSE(Exists(runtime_ / "korvane/KorvaneVintner"));
}

TEST_F(hostEndToEndTest, AlertsWithoutADocumentAndForACancelledSaveAndQuitStartsNothing) {
  StartHost();
  const Finished host = EndHost(
      "menu HTMLConvert\nnew\nsave-answer cancel\nmenu HTMLConvert\nmenu HTMLMappings\n"
      "quit\n");
  EXPECT_EQ(host.status, 0) << host.err;
  EXPECT_NE(host.out.find("menu: HTMLConvert HTML Convert\n"), std::string::npos) << host.out;
  const std::string alerts =
      "alert: This command requires an open document.\n"
      "new: untitled 1\n"
      "alert: This document has not been saved.  Save the document and try again.\n"
      "alert: This document has not been saved.  Save the document and try again.\n";
  EXPECT_NE(host.out.find(alerts), std::string::npos) << host.out;
  EXPECT_NE(host.err.find("had no answer"), std::string::npos) << host.err;  // the second save
  EXPECT_FALSE(Exists(runtime_ / "korvane/KorvaneVintner"));
  int status = 0;
  EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);  // nobody else was started
}

TEST_F(hostEndToEndTest, TheProgramsUsageAndItsExitStatuses) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"--help"}, 0, "usage: frame"},
      {{"--bogus"}, 2, "unexpected argument \"--bogus\""},
      {{"--script", docs_ / "none"}, 2, "cannot read the script"},
      {{"--script", docs_.write("bad", "open\nquit\n")}, 1, "line 1"},
      {{"--home", docs_.path(), "--script", docs_.write("ok", "quit\n")},
       0,
       "maker.ini is missing"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{kFmHome + "/frame"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Finished run =
        Process(argv, {"XDG_RUNTIME_DIR=" + runtime_.path(), "HOME=" + profile_.path()},
                logs_.path())
            .Wait();
    EXPECT_EQ(run.status, c.status) << c.args[0];
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
  }
}

}  // namespace
