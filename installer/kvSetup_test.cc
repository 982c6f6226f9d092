// The installer as a user runs it: the installation set that `cmake --install` writes into a
// scratch prefix, kvsetup from there into a scratch FMHome named by a scratch profile, and the host
// stand-in started from that FMHome converting a document with the installed plug-in and
// converter. Every process started here has its own profile, runtime and data folders and is
// ended by its id.
#include "installer/kvSetup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "channel/channelSocket.h"
#include "installer/kvNotesEntry.h"
#include "support/vFileSystem.h"
#include "tests/support/vTestProcess.h"
#include "tests/support/vTestScratch.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The installation set, installed once for all tests.
class kvSetupTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    set_ = std::make_unique<vScratchDirectory>();
    const std::string command = std::string(DOCWEAVE_CMAKE_COMMAND) + " --install " +
                                DOCWEAVE_BINARY_DIR + " --prefix " + set_->path() + " >" +
                                (*set_ / "install.log") + " 2>&1";
    installed_ = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() { set_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(installed_) << vScratchDirectory::read(*set_ / "install.log");
    ::chmod(runtime_.path().c_str(), 0700);
    fs::create_directories(home_);
    profile_.write("win.ini", "[FrameMaker5]\nFMHome=" + home_ + "\n");
  }

  std::vector<std::string> Environment() const {
    return {"KORVANE_PROFILE_DIR=" + profile_.path(), "XDG_RUNTIME_DIR=" + runtime_.path(),
            "HOME=" + user_.path(), "XDG_DATA_HOME=" + (user_ / "data")};
  }
  // Runs kvsetup with `args`, answering the dialogs with `answers` (none: the null device).
  Finished RunSetup(std::vector<std::string> args, const std::string& answers = "") {
    args.insert(args.begin(), *set_ / "kvsetup");
    const std::string input = answers.empty() ? "/dev/null" : logs_.write("answers", answers);
    return Process(args, Environment(), logs_.path(), input).Wait(30s);
  }
  std::string NotesEntry() const {
    return user_ / "data/applications/korvane-docweave-notes.desktop";
  }
  // True when nothing was installed: FMHome empty and no notes entry.
  bool NothingWritten() const { return fs::is_empty(home_) && !fs::exists(NotesEntry()); }

  static inline std::unique_ptr<vScratchDirectory> set_;
  static inline bool installed_ = false;
  vScratchDirectory profile_, runtime_, user_, logs_, docs_;
  const std::string home_ = docs_ / "maker5";  // FMHome, without a trailing separator
};

TEST_F(kvSetupTest, UnattendedInstallTwiceKeepsMakerIniAndTheHostConverts) {
  const std::string ini = home_ + "/maker.ini";
  std::ofstream(ini) << "[Preferences]\nUnits=cm\n\n[APIClients]\nOther=Standard,Other,o.so\n";
  for (int run = 0; run < 2; ++run) {
    const Finished setup = RunSetup({"--yes"});
    ASSERT_EQ(setup.status, 0) << setup.out << setup.err;
    EXPECT_NE(setup.out.find("Installed in " + home_ + "/\n"), std::string::npos) << setup.out;
  }
  EXPECT_EQ(vScratchDirectory::read(ini),
            "[Preferences]\nUnits=cm\n\n[APIClients]\nOther=Standard,Other,o.so\n"
            "KorvaneDocweave=Standard,Convert Frame documents to HTML,fminit/docweave.so\n");
  for (const char* file : {"docweave", "frame"}) {
    EXPECT_TRUE(vFileSystem::isExecutable(home_ + "/" + file)) << file;
  }
  for (const char* file :
       {"fminit/docweave.so", "fminit/docweave/moreinfo.doc", "fminit/docweave/vintner.toc",
        "fminit/docweave/readme.wri", "fminit/docweave/vintner.kdt"}) {
    EXPECT_TRUE(fs::is_regular_file(home_ + "/" + file)) << file;
  }
  for (const auto& entry : fs::recursive_directory_iterator(home_)) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << "left over: " << entry.path();
  }
  EXPECT_NE(vScratchDirectory::read(NotesEntry())
                .find("Exec=xdg-open \"" + home_ + "/fminit/docweave/readme.wri\"\n"),
            std::string::npos);

  // The host from that FMHome loads the installed plug-in, which starts the installed converter.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);  // the converter outlives the host: this test collects it
  fs::copy_file(std::string(DOCWEAVE_SOURCE_DIR) + "/examples/manual.mif", docs_ / "manual.mif");
  const std::string script =
      logs_.write("script", "open " + (docs_ / "manual.mif") + "\nmenu HTMLConvert\nquit\n");
  std::vector<std::string> env = Environment();
  env.insert(env.end(), {"QT_QPA_PLATFORM=offscreen", "DOCWEAVE_SEND_ROUND_MS=250"});
  Process host({home_ + "/frame", "--script", script}, env, logs_.path());
  pid_t converter = 0;
  {
    vScopedEnvironment xdg("XDG_RUNTIME_DIR", runtime_.path());
    channelConnection probe;
    std::string error;
    for (int i = 0; i < 1500 && converter == 0; ++i) {
      if (probe.Connect(channelConverterSocket, &error)) {
        ucred peer{};
        socklen_t size = sizeof(peer);
        ::getsockopt(probe.fd(), SOL_SOCKET, SO_PEERCRED, &peer, &size);
        converter = peer.pid;
      } else {
        std::this_thread::sleep_for(20ms);
      }
    }
  }
  const Finished ran = host.Wait(30s);
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  EXPECT_NE(ran.out.find("menu: HTMLConvert"), std::string::npos) << ran.out;
  ASSERT_GT(converter, 0) << ran.out << ran.err;
  int status = -1;
  for (int i = 0; i < 1500; ++i) {
    int s = 0;
    if (::waitpid(converter, &s, WNOHANG) == converter) {
      status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
      converter = 0;
      break;
    }
    std::this_thread::sleep_for(20ms);
  }
  if (converter > 0) {
    ::kill(converter, SIGKILL);
    ::waitpid(converter, nullptr, 0);
  }
  EXPECT_EQ(status, 0) << "the converter did not end after the host's quit";
  const std::string page = vScratchDirectory::read(docs_ / "manual.htm");
  EXPECT_NE(page.find("</html>"), std::string::npos) << ran.out << ran.err;
}

TEST_F(kvSetupTest, WithoutFMHomeSetupRefusesAndNamesTheKeyAndFile) {
  profile_.write("win.ini", "[FrameMaker5]\nOther=1\n");
  const Finished setup = RunSetup({"--yes"});
  EXPECT_EQ(setup.status, 2);
  EXPECT_NE(
      setup.err.find("Docweave Setup: The key FMHome of section [FrameMaker5] is missing in " +
                     (profile_ / "win.ini")),
      std::string::npos)
      << setup.err;
  EXPECT_NE(setup.out.find("(400)"), std::string::npos);
  EXPECT_TRUE(NothingWritten());
}

TEST_F(kvSetupTest, TheDialogsAnswers) {
  // Answers, one a line: the welcome (100), the ready dialog (150) and the question whether to
  // leave (200), where Exit leaves and anything else goes back to the dialog that asked.
  struct Case {
    const char* answers;
    int status;
    const char* last;  // the final dialog
  };
  for (const Case& c : {Case{"e\ne\n", 3, "(600)"}, Case{"c\nb\nexit\n", 3, "(600)"},
                        Case{"", 3, "(600)"},  // no input at all: leaving
                        Case{"b\nc\nwhat\n\nc\n\n", 0, "(700)"}}) {
    SCOPED_TRACE(c.answers);
    const Finished setup = RunSetup({}, c.answers[0] ? c.answers : "\x04");
    EXPECT_EQ(setup.status, c.status) << setup.out << setup.err;
    EXPECT_NE(setup.out.find(c.last), std::string::npos) << setup.out;
    EXPECT_EQ(NothingWritten(), c.status != 0);
    fs::remove_all(home_);
    fs::create_directories(home_);
    fs::remove_all(user_ / "data");
  }
}

TEST_F(kvSetupTest, FailuresEndWithTheirMessageAndOutcome) {
  const std::string set = *set_ / "";
  vScratchDirectory broken;  // a set whose [docs] names a file that is not there
  fs::copy(set_->path(), broken.path(), fs::copy_options::recursive);
  const std::string inf = vScratchDirectory::read(broken / "SMPSETUP.INF");
  broken.write("SMPSETUP.INF", inf + "extra.doc=missing/extra.doc\n");
  struct Case {
    std::string source;
    std::function<void()> prepare;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {docs_ / "no-such-folder", [] {}, 3, "The source directory " + (docs_ / "no-such-folder")},
      {logs_.path(), [] {}, 2, "Docweave Setup: Failed to read " + (logs_ / "SMPSETUP.INF")},
      // The converter's place is taken by a folder: its copy cannot be put there.
      {set, [&] { fs::create_directories(home_ + "/docweave/x"); }, 2,
       "C-Setup API Error: Failed: CopyFilesInCopyList (maker5, " + set + ", " + home_ + "/)"},
      {broken / "", [] {}, 2,
       "C-Setup API Error: Failed: AddSectionFilesToCopyList (docs, " + (broken / "") + ", " +
           home_ + "/fminit/docweave/)"},
      // FMHome names no folder: maker.ini cannot be written, and nothing is created.
      {set, [&] { fs::remove_all(home_); }, 2,
       "C-Setup API Error: Failed: WritePrivateProfileString (APIClients, KorvaneDocweave, "
       "Standard,Convert Frame documents to HTML,fminit/docweave.so, " +
           home_ + "/maker.ini)"},
      {set,
       [&] {
         fs::create_directories(home_ + "/fminit");
         std::ofstream(home_ + "/fminit/docweave");
       },
       2, "C-Setup API Error: Failed: CreateDir (" + home_ + "/fminit/docweave/)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    fs::remove_all(home_);
    fs::create_directories(home_);
    c.prepare();
    const Finished setup = RunSetup({"--yes", c.source});
    EXPECT_EQ(setup.status, c.status) << setup.out << setup.err;
    EXPECT_NE((setup.err + setup.out).find(c.message), std::string::npos) << setup.out << setup.err;
    EXPECT_NE(setup.out.find(c.status == 3 ? "(600)" : "(400)"), std::string::npos);
    if (!fs::exists(home_)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(home_)) {
      EXPECT_NE(entry.path().filename().string().front(), '.') << "left over: " << entry.path();
    }
  }
  EXPECT_FALSE(fs::exists(NotesEntry()));
}

TEST_F(kvSetupTest, WithoutATerminalThereIsNoMainWindow) {
  Process run({"/bin/sh", "-c", "exec " + (*set_ / "kvsetup") + " >&-"}, Environment(),
              logs_.path());
  const Finished setup = run.Wait(30s);
  EXPECT_EQ(setup.status, 1);
  EXPECT_EQ(setup.err, "Docweave Setup: No main window\n");
  EXPECT_TRUE(NothingWritten());
}

TEST_F(kvSetupTest, ARunFromATemporaryCopyRemovesWhatCopylistNames) {
  const std::string copy = docs_ / "copy";
  fs::create_directories(copy);
  for (const char* name : {"kvsetup", "mscuistf.so", "copylist.kvs"}) {
    std::ofstream(copy + "/" + name) << "x";
  }
  std::ofstream(docs_ / "keep") << "x";
  std::ofstream(copy + "/copylist.kvs") << "1 = kvsetup\n2=mscuistf.so\n3 = ../keep\n\n";
  // Whatever the outcome: here the source directory is refused.
  Process run({"/bin/sh", "-c", "cd " + copy + " && exec " + (*set_ / "kvsetup") + " -y nowhere"},
              Environment(), logs_.path());
  const Finished setup = run.Wait(30s);
  EXPECT_EQ(setup.status, 3) << setup.out << setup.err;
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_TRUE(fs::exists(docs_ / "keep"));
  EXPECT_NE(setup.err.find("not a file of this folder: ../keep"), std::string::npos);
}

TEST(kvNotesEntryTest, PathsAreQuotedForTheExecLine) {
  // Blanks, quotes, "$", "%", backslashes and backquotes reach xdg-open as they are.
  EXPECT_NE(kvNotesEntryText("/fm/a b/\"q\"$x%1\\`z")
                .find(R"(Exec=xdg-open "/fm/a b/\\"q\\"\\$x%%1\\\\\\`z")"
                      "\n"),
            std::string::npos);
  EXPECT_EQ(kvNotesEntryText("/fm/new\nline"), "");
}

}  // namespace
