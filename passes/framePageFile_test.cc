// Pages written whole or not at all: what is under the page's name and what else is left in its
// directory after success, failure half-way and abandon.
#include "passes/framePageFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/frameTestFileSizeLimit.h"
#include "tests/support/vTestScratch.h"

namespace {

// Hidden names count too, since the directory iterator skips only "." and "..": a leftover
// temporary file, whose name starts with a dot, shows up as an extra entry.
std::set<std::string> Names(const vScratchDirectory& dir) {
  std::set<std::string> names;
  for (const auto& f : std::filesystem::directory_iterator(dir.path()))
    names.insert(f.path().filename().string());
  return names;
}

// The mask keeps the set-id and sticky bits, so a stray one would fail the comparison. A file that
// cannot be examined gives 0, which matches none of the modes expected here.
unsigned Permissions(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The umask can only be read by setting it, so it is 0 for a moment and then put back. It belongs
// to the whole process: a file made by another thread in between would escape the mask.
mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

TEST(framePageFile, CommitPutsEveryByteUnderThePageNameAndNothingElse) {
  vScratchDirectory dir;
  const std::string page = dir / "a.htm";
  // The explicit length carries the text past its inner NUL: 8 + 6 + 1 + 4 = 19 bytes, and the
  // literal's own terminator as the 20th.
  const std::string text("<P>one\r\n</P>\r\n\0tail", 20);
  {
    framePageFile file(page);
    ASSERT_TRUE(file.isOpen());
    // The bytes go elsewhere in the same directory until the page is complete.
    std::filesystem::path temporary(file.temporaryPath());
    EXPECT_EQ(temporary.parent_path(), std::filesystem::path(dir.path()));
    EXPECT_EQ(temporary.filename().string().rfind(".a.htm.", 0), 0u) << temporary;
    // The cut after 7 bytes falls between the first CR and its LF, so a write that translated line
    // ends or stopped at a NUL would change the page.
    EXPECT_TRUE(file.write(text.substr(0, 7)));
    EXPECT_TRUE(file.write(text.substr(7)));
    EXPECT_FALSE(std::filesystem::exists(page));
    EXPECT_TRUE(file.commit());
    EXPECT_TRUE(file.temporaryPath().empty());
    EXPECT_FALSE(file.commit());  // once
  }
  EXPECT_EQ(vScratchDirectory::read(page), text);
  EXPECT_EQ(Names(dir), std::set<std::string>{"a.htm"});
  // An ordinary new file, as any program creates one: not private to its owner.
  EXPECT_EQ(Permissions(page), 0666u & ~CurrentUmask());
}

TEST(framePageFile, AReplacedPageKeepsItsPermissions) {
  vScratchDirectory dir;
  const std::string page = dir.write("a.htm", "old");
  ::chmod(page.c_str(), 0640);
  // The constructor copies the mode while the old page still has its name. It uses fchmod, which
  // the umask does not touch, so 0640 arrives exactly.
  framePageFile file(page);
  ASSERT_TRUE(file.write("new"));
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(vScratchDirectory::read(page), "new");
  EXPECT_EQ(Permissions(page), 0640u);
}

TEST(framePageFile, AbandonedPageLeavesTheOldOneAndNoTemporaryFile) {
  vScratchDirectory dir;
  const std::string page = dir.write("a.htm", "old page");
  {
    framePageFile file(page);
    ASSERT_TRUE(file.isOpen());
    EXPECT_TRUE(std::filesystem::exists(file.temporaryPath()));
    EXPECT_TRUE(file.write("half of a new"));
  }
  EXPECT_EQ(vScratchDirectory::read(page), "old page");
  EXPECT_EQ(Names(dir), std::set<std::string>{"a.htm"});
}

TEST(framePageFile, AWriteFailingHalfWayKeepsTheOldPage) {
  vScratchDirectory dir;
  const std::string page = dir.write("a.htm", "old page");
  const std::string text(4096, 'x');
  // Both start as true, so only calls that really return false satisfy the expectations below.
  bool wrote = true, committed = true;
  {
    framePageFile file(page);
    ASSERT_TRUE(file.isOpen());
    {
      // The limit's scope closes before the next write, so that refusal comes from the remembered
      // failure and not from the limit.
      frameTestFileSizeLimit limit(100);
      wrote = file.write(text);
    }
    EXPECT_FALSE(file.write("more"));  // a failed page stays failed
    committed = file.commit();
  }
  EXPECT_FALSE(wrote);
  EXPECT_FALSE(committed);
  EXPECT_EQ(vScratchDirectory::read(page), "old page");
  EXPECT_EQ(Names(dir), std::set<std::string>{"a.htm"});
}

TEST(framePageFile, NothingIsMadeWhereNoFileCanBe) {
  vScratchDirectory dir;
  // The NUL is appended as a string of length 1 because a literal would end there. Passed on as a
  // C string, that path would name `a`, so the constructor refuses it before opening anything.
  for (const std::string& path :
       {dir / "missing/a.htm", dir / "", std::string(), (dir / "a") + std::string(1, '\0') + "b"}) {
    framePageFile file(path);
    EXPECT_FALSE(file.isOpen()) << path;
    EXPECT_FALSE(file.write("x")) << path;
    EXPECT_FALSE(file.commit()) << path;
  }
  EXPECT_TRUE(Names(dir).empty());
}

TEST(framePageFile, ADirectoryUnderThePageNameStaysAndTheTemporaryFileGoes) {
  vScratchDirectory dir;
  std::filesystem::create_directory(dir / "a.htm");
  framePageFile file(dir / "a.htm");
  ASSERT_TRUE(file.write("page"));
  // A file cannot be renamed over a directory, so this takes commit()'s last branch, which
  // discards the temporary file.
  EXPECT_FALSE(file.commit());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a.htm"));
  EXPECT_EQ(Names(dir), std::set<std::string>{"a.htm"});
}

TEST(framePageFile, TwoWritersOfOnePageNeverShareATemporaryFile) {
  vScratchDirectory dir;
  // Both names carry the same process id and differ only in their random characters. The second
  // constructor's stale sweep must spare the first's file, as its process is still running.
  framePageFile first(dir / "a.htm"), second(dir / "a.htm");
  ASSERT_TRUE(first.isOpen() && second.isOpen());
  EXPECT_NE(first.temporaryPath(), second.temporaryPath());
  ASSERT_TRUE(first.write("first") && second.write("second"));
  ASSERT_TRUE(first.commit() && second.commit());
  EXPECT_EQ(vScratchDirectory::read(dir / "a.htm"), "second");
  EXPECT_EQ(Names(dir), std::set<std::string>{"a.htm"});
}

TEST(framePageFile, ALongestPageNameStillGetsATemporaryFile) {
  vScratchDirectory dir;
  // The temporary name keeps 200 bytes of the page's name. With three dots, eight random
  // characters and, say, a 7-digit process id it takes 218 bytes, within the limit of 255.
  const std::string name(255, 'n');
  framePageFile file(dir / name);
  ASSERT_TRUE(file.isOpen());
  ASSERT_TRUE(file.write("page"));
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(Names(dir), std::set<std::string>{name});
}

// What converters that no longer run left of this page goes when the page is written again;
// anything else, a running converter's file included, stays.
TEST(framePageFile, StaleTemporariesOfThePageAreRemoved) {
  vScratchDirectory dir;
  const std::string dead = "999999999";  // beyond any process number the system gives
  const std::string own = std::to_string(::getpid());
  // Each name misses the stale pattern in one way: a running process, another page, a suffix of
  // three characters, no leading dot, a process id that is not all digits.
  const std::set<std::string> kept = {".a.htm." + own + ".ABCDEFGH", ".b.htm." + dead + ".ABCDEFGH",
                                      ".a.htm." + dead + ".ABC", "a.htm." + dead + ".ABCDEFGH",
                                      ".a.htm.x" + dead + ".ABCDEFGH"};
  for (const std::string& name : kept) dir.write(name, "kept");
  dir.write(".a.htm." + dead + ".ABCDEFGH", "stale");
  dir.write(".a.htm.1" + dead + ".zz99ZZ00", "stale");
  framePageFile file(dir / "a.htm");
  ASSERT_TRUE(file.write("page") && file.commit());
  std::set<std::string> expected = kept;
  expected.insert("a.htm");
  EXPECT_EQ(Names(dir), expected);
}

// A converter stopped by SIGINT or SIGTERM while it writes a page leaves no temporary file, and
// still ends by that signal.
TEST(framePageFile, AnInterruptedWriteLeavesNoTemporaryFile) {
  for (int sig : {SIGINT, SIGTERM}) {
    vScratchDirectory dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGINT, SIG_DFL);
      ::signal(SIGTERM, SIG_DFL);
      // The file is still open when the signal comes and no destructor runs, so only the signal
      // handling can remove it. Reaching _exit(0) would mean the signal did not end the child,
      // which the parent's status check reports.
      framePageFile file(dir / "a.htm");
      file.write(std::string(1 << 20, 'x'));
      ::kill(::getpid(), sig);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_TRUE(Names(dir).empty()) << sig;
  }
}

TEST(framePageFile, ARelativePageNameIsWrittenInTheCurrentDirectory) {
  vScratchDirectory dir;
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  bool committed = false;
  {
    // The temporary name is relative as well, so the object must be gone before the working
    // directory is changed back; a later discard would look for it in the wrong place.
    framePageFile file("a.htm");
    committed = file.write("page") && file.commit();
  }
  std::filesystem::current_path(previous);
  EXPECT_TRUE(committed);
  EXPECT_EQ(vScratchDirectory::read(dir / "a.htm"), "page");
  EXPECT_EQ(Names(dir), std::set<std::string>{"a.htm"});
}

}  // namespace
