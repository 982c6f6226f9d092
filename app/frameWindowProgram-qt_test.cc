// The docweave program as the plug-in and scripts see it: the windowed converter started
// offscreen, `docweave send` driving it, the exit statuses of start-up. Every process a test
// starts gets its own profile and runtime directory and is ended by its id.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/vTestProcess.h"
#include "tests/support/vTestScratch.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the built program as separate processes and checks it from outside: exit status, captured
// output and written pages. The fixture's scratch directories serve as FMHome, profile, runtime,
// document and log directories, so a `docweave send` meets the converter of its own test.
// docweave() runs a command to its end, while startConverter() returns with the process still
// running; a test that has one running sends it "exiting" and then waits for its end.
const std::string kDocweave = std::string(DOCWEAVE_BINARY_DIR) + "/fmhome/docweave";

class frameWindowProgramTest : public testing::Test {
 protected:
  // The template folder is copied rather than used in place, so a test can delete a style set
  // without harming the build tree. win.ini in the profile directory names the copy's parent as
  // FMHome.
  frameWindowProgramTest() {
    fs::create_directories(fs::path(fmHome_.path()) / "fminit");
    fs::copy(fs::path(DOCWEAVE_BINARY_DIR) / "fmhome/fminit/docweave",
             fs::path(fmHome_.path()) / "fminit/docweave", fs::copy_options::recursive);
    profile_.write("win.ini", "[FrameMaker5]\nFMHome=" + fmHome_.path() + "\n");
  }
  // Built anew for each process, so a change to roundMs_ applies to those started afterwards. With
  // `offscreen` false no display variable is in the list, which is what the start-up display check
  // looks for.
  std::vector<std::string> env(bool offscreen = true) const {
    std::vector<std::string> vars{"KORVANE_PROFILE_DIR=" + profile_.path(),
                                  "XDG_RUNTIME_DIR=" + runtime_.path(),
                                  "HOME=" + profile_.path(),
                                  "DOCWEAVE_SEND_ROUND_MS=" + std::to_string(roundMs_),
                                  "DOCWEAVE_HOST_ROUND_MS=2",
                                  "DOCWEAVE_HOST_START_MS=5000"};
    if (offscreen) vars.push_back("QT_QPA_PLATFORM=offscreen");
    return vars;
  }
  // Blocks until the process ends, so it suits commands and failing start-ups, not a converter
  // that is meant to stay up.
  Finished docweave(const std::vector<std::string>& args, bool offscreen = true) {
    std::vector<std::string> argv{kDocweave};
    argv.insert(argv.end(), args.begin(), args.end());
    return Process(argv, env(offscreen), logs_.path()).Wait();
  }
  // Waits up to 500 times 10 ms, about 5 seconds, for the Vintner socket file to appear. It
  // returns the process even when the file never does; the test's next command then shows the
  // failure.
  std::unique_ptr<Process> startConverter(const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv{kDocweave};
    argv.insert(argv.end(), args.begin(), args.end());
    auto converter = std::make_unique<Process>(argv, env(), logs_.path());
    // Up when its socket answers.
    for (int i = 0; i < 500 && !fs::exists(runtime_ / "korvane/KorvaneVintner"); ++i) {
      std::this_thread::sleep_for(10ms);
    }
    return converter;
  }

  vScratchDirectory fmHome_, profile_, runtime_, docs_, logs_;
  // Milliseconds for each round of `docweave send`: with 20, the 20 rounds without an answer take
  // about 0.4 seconds.
  int roundMs_ = 20;
};

TEST_F(frameWindowProgramTest, WithoutADisplayItSaysSoInOneLine) {
  const Finished run = docweave({}, false);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
}

TEST_F(frameWindowProgramTest, AMissingTemplateEndsStartUpWith255) {
  fs::remove(fmHome_ / "fminit/docweave/vintner.kdt");
  const Finished run = docweave({});
  EXPECT_EQ(run.status, 255);
  EXPECT_NE(run.err.find("Nonexistent or invalid default style set\n" +
                         (fmHome_ / "fminit/docweave/vintner.kdt") + " specified.  Exiting."),
            std::string::npos)
      << run.err;
}

TEST_F(frameWindowProgramTest, SendDrivesTheConverterUntilItExits) {
  std::unique_ptr<Process> converter = startConverter();
  const std::string mif =
      docs_.write("doc.mif",
                  "<MIFFile 5.00>\n<Page <PageType BodyPage> <TextRect <ID 7>>>\n"
                  "<TextFlow <Para <PgfTag `Body'> <ParaLine <TextRectID 7> <String `Hello'>>>>\n");
  // --wait matters here: the page is read right after, and without it the command might only have
  // been delivered.
  Finished run = docweave({"send", "--wait", "convert", mif, mif});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(vScratchDirectory::read(docs_ / "doc.htm").find("Hello"), std::string::npos);

  // A second converter finds the first and leaves.
  run = docweave({});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("running already"), std::string::npos) << run.err;

  // Garbage on the socket costs that connection only.
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s",
                  (runtime_ / "korvane/KorvaneVintner").c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // The 24 bytes are the text without its terminating null. MSG_NOSIGNAL turns a connection
    // closed by the converter into an error return instead of a SIGPIPE that would end the test
    // program.
    ASSERT_GT(::send(fd, "garbage, no frame at all", 24, MSG_NOSIGNAL), 0);
    ::close(fd);
  }
  // Shows that the same converter still takes commands after the bad connection.
  run = docweave({"send", "--wait", "mapping", mif, mif});
  EXPECT_EQ(run.status, 0) << run.err;

  run = docweave({"send", "exiting"});
  EXPECT_EQ(run.status, 0) << run.err;
  const Finished ended = converter->Wait();
  EXPECT_EQ(ended.status, 0) << ended.err;
  // Offscreen, information boxes are printed to standard output instead of waiting for a click, so
  // the result of the conversion can be found there.
  EXPECT_NE(ended.out.find("HTML conversion complete."), std::string::npos) << ended.out;
}

// The windowed converter of the Foundry edition has the host write the intermediate MIF file,
// waiting on its event loop, and leaves the user's document as it was.
TEST_F(frameWindowProgramTest, TheFoundryWindowDrivesTheHost) {
  // An unknown edition is a usage error, checked before the host and the converter are started.
  EXPECT_EQ(docweave({"--edition", "Bogus"}).status, 2);
  Process host({std::string(DOCWEAVE_BINARY_DIR) + "/fmhome/frame", "--serve"}, env(),
               logs_.path());
  // The host must be listening before the converter needs it; its socket file is the sign.
  for (int i = 0; i < 500 && !fs::exists(runtime_ / "korvane/FrameFamily4.0MdiFrame"); ++i)
    std::this_thread::sleep_for(10ms);
  std::unique_ptr<Process> converter = startConverter({"--edition", "Foundry"});
  const std::string text =
      "<MIFFile 5.00>\n<Page <PageType BodyPage> <TextRect <ID 7>>>\n"
      "<TextFlow <Para <PgfTag `Body'> <ParaLine <TextRectID 7> <String `Hello'>>>>\n"
      "# End of MIFFile\n";
  const std::string mif = docs_.write("doc.mif", text);
  Finished run = docweave({"send", "--wait", "convert", mif, mif});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(vScratchDirectory::read(docs_ / "doc.htm").find("Hello"), std::string::npos);
  // The document was also passed as the MIF path, so an intermediate file written over it would
  // show here as changed text.
  EXPECT_EQ(vScratchDirectory::read(mif), text);
  run = docweave({"send", "exiting"});
  EXPECT_EQ(converter->Wait().status, 0);
  ::kill(host.pid(), SIGTERM);
  // The host's output is complete only once it has ended, hence the signal first and the wait
  // after it.
  const Finished served = host.Wait();
  EXPECT_NE(served.out.find("open: " + mif), std::string::npos) << served.out;
  EXPECT_NE(served.out.find(" (MIF)"), std::string::npos) << served.out;
}

TEST_F(frameWindowProgramTest, SendStartsTheConverterWhenNoneAnswers) {
  // --start runs the program found in FMHome, and the scratch FMHome holds only the templates
  // until this link is made.
  fs::create_symlink(kDocweave, fmHome_ / "docweave");
  roundMs_ = 500;  // a converter may take a while to start on a loaded machine
  Finished run = docweave({"send", "--start", "--wait", "mapping"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The converter it started, found by the socket's peer, ends by "exiting" or by its id.
  for (int i = 0; i < 1000 && !fs::exists(runtime_ / "korvane/KorvaneVintner"); ++i) {
    std::this_thread::sleep_for(10ms);
  }
  // The converter was started by `docweave send`, so the test has no Process object for it. The
  // socket's peer credentials give its process id, which must be fetched before "exiting" closes
  // the socket.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s",
                (runtime_ / "korvane/KorvaneVintner").c_str());
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ucred peer{};
  socklen_t size = sizeof(peer);
  ASSERT_EQ(::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size), 0);
  ::close(fd);
  run = docweave({"send", "exiting"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The state letter follows the program name's closing parenthesis: in "123 (docweave) S" the
  // match is at 13 and the letter at 15. A process that has ended but was not yet collected by its
  // parent shows Z and counts as ended, as does text without the parenthesis.
  auto alive = [&] {
    const std::string stat = vScratchDirectory::read("/proc/" + std::to_string(peer.pid) + "/stat");
    const auto state = stat.find(") ");
    return state != std::string::npos && stat[state + 2] != 'Z';
  };
  for (int i = 0; i < 500 && alive(); ++i) std::this_thread::sleep_for(10ms);
  // After about 5 seconds the process is killed, so that a failed test leaves no converter behind.
  if (alive()) {
    ::kill(peer.pid, SIGKILL);
    ADD_FAILURE() << "the started converter did not end";
  }
}

TEST_F(frameWindowProgramTest, SendStatuses) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // The last case makes a text of 7 + 1 + 1100 + 1 = 1109 bytes, with an empty MIF path. Only the
  // first case tries to reach a converter; the others fail while the arguments are checked.
  const Case cases[] = {
      {{"send", "mapping"}, 1, "no converter answered within 20 rounds"},
      {{"send"}, 2, "no command given"},
      {{"send", "--soon", "mapping"}, 2, "unknown option --soon"},
      {{"send", "convert", "a", "b", "c"}, 2, "too many arguments"},
      {{"send", "convert", std::string(1100, 'a')}, 2, "at most 1023"},
  };
  for (const Case& c : cases) {
    const Finished run = docweave(c.args);
    EXPECT_EQ(run.status, c.status) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

}  // namespace
