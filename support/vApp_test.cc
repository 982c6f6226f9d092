// The application object: identity, install directory from the profile, VELTRANEHOME, user and
// home from the environment, and its three operations.
#include "support/vApp.h"

#include <gtest/gtest.h>

#include "support/vInt.h"
#include "support/vMessageSink.h"
#include "support/vRunProgram.h"
#include "tests/support/vMessageCapture.h"
#include "tests/support/vTestScratch.h"

namespace {

// A profile directory of the test's own, and the environment the constructor writes put back.
class vAppTest : public testing::Test {
 protected:
  // Must stay the first member: the next one's initializer calls path() on it. Members are
  // destroyed in reverse, so the environment is put back before the directory object goes.
  vScratchDirectory profile_;
  vScopedEnvironment profileDir_{"KORVANE_PROFILE_DIR", profile_.path()};
  vScopedEnvironment home_{"VELTRANEHOME", std::nullopt};
};

// No korvane.ini is written here, so the install directory has to come from the built-in default.
TEST_F(vAppTest, IdentityAndDefaultInstallDirectory) {
  vApp app("Korvane", "Vintner", "1.5");
  EXPECT_EQ(vApp::current(), &app);
  EXPECT_EQ(app.product(), "Korvane");
  EXPECT_EQ(app.edition(), "Vintner");
  EXPECT_EQ(app.version(), "1.5");
  EXPECT_EQ(app.settingsName(), "");
  EXPECT_EQ(app.profileSection(), "Korvane Vintner version 1.5");
  EXPECT_EQ(app.installDirectory(), "/opt/korvane");
  EXPECT_STREQ(getenv("VELTRANEHOME"), "/opt/korvane");
  EXPECT_TRUE(app.environmentRead());
  EXPECT_EQ(app.operatingSystem(), "linux");
  EXPECT_FALSE(app.processor().empty());
  EXPECT_EQ(app.created().julian(), vDate().julian());
  EXPECT_TRUE(app.empty());
}

TEST_F(vAppTest, InstallDirectoryFromProfileReachesStartedPrograms) {
  // The file must exist before vApp is made, since the constructor reads it. It shows that the
  // same key in an earlier section is passed over, that section and key match without regard to
  // case, that blanks around the value are dropped and that backslashes are kept.
  profile_.write("korvane.ini",
                 "[Other]\nInstallDirectory=wrong\n"
                 "[korvane vintner VERSION 1.5]\ninstalldirectory = D:\\Tools\\K \n");
  vApp app("Korvane", "Vintner", "1.5");
  EXPECT_EQ(app.installDirectory(), "D:\\Tools\\K");
  std::string out = profile_ / "seen";
  // The command writes the variable's value to a file, which proves that the setting made in this
  // process reached the started command.
  ASSERT_FALSE(vRunProgram(vString("sh -c \"echo \\\"$VELTRANEHOME\\\" >" + out + "\""), true));
  EXPECT_EQ(vScratchDirectory::read(out), "D:\\Tools\\K\n");
}

// The edition is part of the section name, so a lone Foundry section leaves Vintner with the
// default. Each temporary vApp is gone at the end of its statement, so the two never exist
// together.
TEST_F(vAppTest, OtherEditionReadsItsOwnSection) {
  profile_.write("korvane.ini", "[Korvane Foundry version 1.5]\nInstallDirectory=/srv/k\n");
  EXPECT_EQ(vApp("Korvane", "Vintner", "1.5").installDirectory(), "/opt/korvane");
  EXPECT_EQ(vApp("Korvane", "Foundry", "1.5").installDirectory(), "/srv/k");
}

// USERNAME wins over USER. HOMEDRIVE and HOMEPATH are joined if either is set, so "C:" alone beats
// HOME; HOME counts only when both are unset, and with nothing set both results are empty.
TEST_F(vAppTest, UserAndHomeFromEnvironment) {
  using Env = std::optional<std::string>;
  struct Case {
    Env username, user, drive, path, home;
    const char* expectedUser;
    const char* expectedHome;
  } cases[] = {
      {"writer", "unix", "C:", Env(), "/home/u", "writer", "C:"},
      {Env(), "unix", "C:", "\\Users\\w", "/home/u", "unix", "C:\\Users\\w"},
      {Env(), Env(), Env(), "\\Users\\w", "/home/u", "", "\\Users\\w"},
      {"writer", Env(), Env(), Env(), "/home/u", "writer", "/home/u"},
      {Env(), Env(), Env(), Env(), Env(), "", ""},
  };
  for (const Case& c : cases) {
    // These are set before vApp is made, because its constructor reads them, and are rebuilt for
    // each row so that no row sees another's values.
    vScopedEnvironment a("USERNAME", c.username), b("USER", c.user), d("HOMEDRIVE", c.drive),
        p("HOMEPATH", c.path), h("HOME", c.home);
    vApp app("Korvane", "Vintner", "1.5");
    EXPECT_EQ(app.userName(), c.expectedUser);
    EXPECT_EQ(app.homeDirectory(), c.expectedHome);
  }
}

TEST_F(vAppTest, AccessorFollowsLifetimeAndDefaultsAreCopied) {
  vHash defaults;
  defaults.insert(std::make_shared<vString>("Mode"), std::make_shared<vInt>(3));
  {
    vApp app("Korvane", "Vintner", "1.5", "settings", &defaults);
    EXPECT_EQ(app.settingsName(), "settings");
    ASSERT_EQ(app.size(), 1u);
    EXPECT_NE(app.find(vString("Mode")), defaults.find(vString("Mode")));  // a copy
  }
  EXPECT_EQ(vApp::current(), nullptr);
}

TEST_F(vAppTest, MessageGoesThroughTheSink) {
  vApp app("Korvane", "Vintner", "1.5");
  vMessageCapture capture;
  app.message("Attempting to start FrameMaker 4.0...");
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_EQ(capture.messages()[0].first, vMessageKind::kStatus);
  EXPECT_EQ(capture.messages()[0].second, "Attempting to start FrameMaker 4.0...");
}

TEST_F(vAppTest, ExitEndsWithStatusZero) {
  EXPECT_EXIT(vApp("Korvane", "Vintner", "1.5").exit(), testing::ExitedWithCode(0), "");
}

// The status -1 reaches the parent as 255, because only its low eight bits are kept. EXPECT_EXIT
// matches standard error only, hence the file for standard output; if it can't be opened, the
// abort makes the test fail.
TEST_F(vAppTest, FatalErrorTextOnStandardOutput) {
  vScratchDirectory dir;
  std::string out = dir / "stdout";
  // The child writes its standard output into a file that the parent then reads.
  EXPECT_EXIT(
      {
        if (!freopen(out.c_str(), "w", stdout)) std::abort();
        vApp("Korvane", "Vintner", "1.5").fatalError();
      },
      testing::ExitedWithCode(255), "");
  EXPECT_EQ(vScratchDirectory::read(out), "Sorry, a fatal error occured.  Exiting...\n");
}

}  // namespace
