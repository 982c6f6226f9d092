// Path operations in both styles: the Windows style with the examples written as users give
// them, and the POSIX style with their counterparts.
#include "support/vPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/vLog.h"

namespace {

// Runs the path operations over tables of cases, one row per input, in the Windows and POSIX
// styles. The style is passed explicitly, so both sets of rules are checked on whichever platform
// builds the tests. Two tests use very long inputs to exercise the operations at scale. The tests
// for environment references and trace output change process-wide variables and put them back, so
// they must not run in parallel threads of one process.
constexpr vPathStyle W = vPathStyle::kWindows;
constexpr vPathStyle P = vPathStyle::kPosix;

std::string styleName(vPathStyle s) {
  return s == W ? "windows" : "posix";
}

TEST(vPathTest, NormaliseSeparators) {
  struct Case {
    vPathStyle style;
    std::string in, out;
  };
  // "C:" and the empty path have no components and so end in the root separator. "C:x\\y" keeps
  // "x" directly behind the drive, because no separator stood there to be rewritten.
  const Case cases[] = {
      {W, "C:/a//b/", "C:\\a\\b"},
      {W, "a/b", "a\\b"},
      {W, "C:/", "C:\\"},
      {W, "C:", "C:\\"},
      {W, "C:x\\\\y", "C:x\\y"},
      {W, "//server/share", "\\server\\share"},
      {W, "a\\.\\..\\b", "a\\.\\..\\b"},  // "." and ".." are left alone
      {W, "", "\\"},
      {P, "/a//b/", "/a/b"},
      {P, "a\\b", "a/b"},
      {P, "/", "/"},
      {P, "//", "/"},
      {P, "C:/x", "C:/x"},  // no drives: C: is a component
      {P, "a/./../b/", "a/./../b"},
  };
  for (const Case& c : cases) {
    // normaliseSeparators edits its argument in place, so each row works on its own copy.
    vString path(c.in);
    vPath::normaliseSeparators(path, c.style);
    EXPECT_EQ(path.view(), c.out) << styleName(c.style) << " " << c.in;
  }
}

TEST(vPathTest, IsRelative) {
  EXPECT_TRUE(vPath::isRelative("a\\b", W));
  EXPECT_TRUE(vPath::isRelative("..\\b", W));
  // The empty path has neither a leading separator nor a drive, so it counts as relative.
  EXPECT_TRUE(vPath::isRelative("", W));
  EXPECT_FALSE(vPath::isRelative("\\a", W));
  EXPECT_FALSE(vPath::isRelative("/a", W));
  EXPECT_FALSE(vPath::isRelative("C:\\a", W));
  // A drive alone makes a path non-relative here, even with no separator after it.
  EXPECT_FALSE(vPath::isRelative("c:a", W));
  EXPECT_FALSE(vPath::isRelative("/a", P));
  EXPECT_FALSE(vPath::isRelative("\\a", P));
  EXPECT_TRUE(vPath::isRelative("C:\\a", P));
  EXPECT_TRUE(vPath::isRelative("a/b", P));
}

TEST(vPathTest, Resolve) {
  struct Case {
    vPathStyle style;
    std::string directory, name, out;
  };
  // Since the result is rebuilt with a separator before each component, the relative directory
  // "work" with name "a" gives "\work\a". In the POSIX style "C:\x" has no drive and is joined
  // below the directory as two ordinary components.
  const Case cases[] = {
      {W, "C:\\work", "..\\docs\\.\\a.fm", "C:\\docs\\a.fm"},
      {W, "C:\\work", "\\tmp\\x", "C:\\tmp\\x"},
      {W, "C:\\work", "D:\\x", "D:\\x"},
      {W, "C:\\a", "..\\..\\..\\x", "C:\\x"},
      {W, "C:\\a", ".", "C:\\a"},
      {W, "C:\\a", "..", "C:\\"},
      {W, "C:\\a", "", "C:\\a"},
      {W, "C:/Work/", "Sub//File.FM", "C:\\Work\\Sub\\File.FM"},  // case is kept
      {W, "work", "a", "\\work\\a"},
      {W, "\\work", "/x/../y", "\\y"},
      {P, "/work", "../docs/./a.fm", "/docs/a.fm"},
      {P, "/work", "/tmp/x", "/tmp/x"},
      {P, "/work", "\\tmp\\x", "/tmp/x"},
      {P, "/a", "../../../x", "/x"},
      {P, "/a", ".", "/a"},
      {P, "/a", "..", "/"},
      {P, "/work", "C:\\x", "/work/C:/x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vPath::resolve(c.directory, c.name, c.style).view(), c.out)
        << styleName(c.style) << " " << c.directory << " + " << c.name;
}

TEST(vPathTest, ResolveSurvivesDeepAndLongNames) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "d/";
  // One more ".." than there are "d" components, to remove the "r" of the directory as well; the
  // stack is then empty and "x" lands at the root.
  for (int i = 0; i < 100001; ++i) deep += "../";
  EXPECT_EQ(vPath::resolve("/r", deep + "x", P).view(), "/x");
}

TEST(vPathTest, FileNameDirectoryAndExtension) {
  struct Case {
    std::string path, file, directory, extension;
  };
  // The rows cover a last separator at the very end, which gives an empty file name, and a final
  // dot, which gives an empty extension. The directory of "C:\x" is "C:" without its separator.
  const Case cases[] = {
      {"C:\\x", "x", "C:", ""},
      {"C:\\my.dir\\file", "file", "C:\\my.dir", "dir\\file"},
      {"readme", "readme", "", ""},
      {"a/b\\c.gif", "c.gif", "a/b", "gif"},
      {"/site/a.html", "a.html", "/site", "html"},
      {"dir/", "", "dir", ""},
      {"file.", "file.", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vPath::fileName(c.path).view(), c.file) << c.path;
    EXPECT_EQ(vPath::directoryOf(c.path).view(), c.directory) << c.path;
    EXPECT_EQ(vPath::extension(c.path).view(), c.extension) << c.path;
  }
}

// Turns the elements into standard strings so that a whole list can be compared at once.
std::vector<std::string> strings(const std::vector<vString>& v) {
  std::vector<std::string> out;
  for (const vString& s : v) out.push_back(s.str());
  return out;
}

TEST(vPathTest, SplitPath) {
  using V = std::vector<std::string>;
  EXPECT_EQ(strings(vPath::splitPath("C:\\site\\a.html", W)), (V{"C:", "\\site", "\\a.html"}));
  // A relative path's first element gets a separator too, so the elements alone do not tell
  // whether the path was relative; relativePath has to ask isRelative for that.
  EXPECT_EQ(strings(vPath::splitPath("..\\img//a.gif", W)), (V{"\\..", "\\img", "\\a.gif"}));
  EXPECT_EQ(strings(vPath::splitPath("C:", W)), (V{"C:"}));
  EXPECT_EQ(strings(vPath::splitPath("", W)), V{});
  EXPECT_EQ(strings(vPath::splitPath("/site\\a.html", P)), (V{"/site", "/a.html"}));
  EXPECT_EQ(strings(vPath::splitPath("C:/x", P)), (V{"/C:", "/x"}));
}

TEST(vPathTest, RelativePath) {
  struct Case {
    vPathStyle style;
    std::string from, to;
    bool fromIsFile;
    std::string out;
  };
  // From /site/a/x.html to /other/y.gif nothing is common once the file name is dropped, but the
  // shared POSIX root still allows "../../other/y.gif". The Windows row with "\a" and "\b" has no
  // such root and returns the target. A target equal to the starting file's directory gives the
  // empty string.
  const Case cases[] = {
      {W, "C:\\site\\a\\x.html", "C:\\site\\b\\y.gif", true, "..\\b\\y.gif"},
      {W, "C:\\site\\a\\x.html", "C:\\site\\a\\img\\p.gif", true, "img\\p.gif"},
      {W, "C:\\site\\a\\x.html", "D:\\site\\a\\y.gif", true, "D:\\site\\a\\y.gif"},
      {W, "C:\\SITE\\A\\x.html", "c:\\site\\a\\y.gif", true, "y.gif"},  // case ignored
      {W, "C:\\site\\a", "C:\\site\\b\\y.gif", false, "..\\b\\y.gif"},
      {W, "C:\\site\\a\\x.html", "C:\\other\\y.gif", true, "..\\..\\other\\y.gif"},
      {W, "C:\\site\\a\\x.html", "C:\\site\\a", true, ""},
      {W, "\\a\\x.html", "\\b\\y.gif", true, "\\b\\y.gif"},
      {W, "C:\\a\\x.html", "b\\y.gif", true, "b\\y.gif"},
      {P, "/site/a/x.html", "/site/b/y.gif", true, "../b/y.gif"},
      {P, "/site/a/x.html", "/site/a/img/p.gif", true, "img/p.gif"},
      {P, "/site/a/x.html", "/other/y.gif", true, "../../other/y.gif"},  // the root is shared
      {P, "/site/A/x.html", "/site/a/y.gif", true, "../a/y.gif"},        // case counts
      {P, "/site/a/x.html", "img/p.gif", true, "img/p.gif"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vPath::relativePath(c.from, c.to, c.fromIsFile, c.style).view(), c.out)
        << styleName(c.style) << " " << c.from << " -> " << c.to;
}

// Sets (or, with nullptr, unsets) an environment variable for one test and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    // Copied before the variable is changed, because setenv or unsetenv may invalidate the pointer
    // that getenv returned.
    if (old != nullptr) old_ = old;
    // Kept apart from old_, so a variable that was set to the empty string is restored as empty
    // and not removed.
    had_ = old != nullptr;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  // A copy would restore the variable a second time, possibly after another test had set it.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

TEST(vPathTest, ExpandEnvironment) {
  ScopedEnv home("VELTRANEHOME", "C:\\K");
  ScopedEnv a("A", "1");
  ScopedEnv b("B", "2");
  // The value itself looks like references, which shows whether inserted text is scanned again.
  ScopedEnv self("VPATHTEST_SELF", "$A%B%");
  // Removed explicitly, so the row that relies on it does not depend on the caller's environment.
  ScopedEnv unset("UNSET_VARIABLE", nullptr);
  struct Case {
    std::string in, out;
  };
  // In "$A=1" the name runs to the end and is "A=1"; the "=" rules it out, so the whole reference
  // vanishes instead of giving A's value. "100%" stays because no second "%" closes it.
  const Case cases[] = {
      {"$VELTRANEHOME\\fminit", "C:\\K\\fminit"},
      {"%VELTRANEHOME%\\fminit", "C:\\K\\fminit"},
      {"$UNSET_VARIABLE\\x", "\\x"},
      {"%A%%B%", "12"},
      {"a/$A/b$B", "a/1/b2"},
      {"$A$B", "12"},
      {"%%", "%%"},
      {"100%", "100%"},
      {"$", "$"},
      {"x$VPATHTEST_SELF/y", "x$A%B%/y"},  // a value is not expanded again
      {"no references", "no references"},
      {"$A=1", ""},  // not a name the environment can hold
  };
  for (const Case& c : cases) {
    vString path(c.in);
    vPath::expandEnvironment(path);
    EXPECT_EQ(path.view(), c.out) << c.in;
  }
  // The length is given so that the zero byte stays in the text. The name is then "A", a zero byte
  // and "x"; cutting it at the zero byte would wrongly yield "1".
  vString withNul(std::string_view("$A\0x", 4));
  vPath::expandEnvironment(withNul);
  EXPECT_EQ(withNul.view(), "");
}

TEST(vPathTest, ExpandEnvironmentIsLinearOnHostileText) {
  ScopedEnv x("X", nullptr);
  std::string text;
  // The text has no "%", so a scan that forgot this would read to the end again for each of the
  // 200000 references. X is unset, so only the slashes remain.
  for (int i = 0; i < 200000; ++i) text += "$X/";
  vString path(text);
  vPath::expandEnvironment(path);
  EXPECT_EQ(path.view(), std::string(200000, '/'));
}

TEST(vPathTest, Translate) {
  struct Case {
    vPathStyle style;
    std::string name;
    int notation;
    std::string out;
  };
  const Case cases[] = {
      {W, "..\\img\\a.gif", 2, "../img/a.gif"},
      {W, "..\\img\\a.gif", 1, "<u\\><c\\>img<c\\>a.gif"},
      {W, "..\\img\\a.gif", 3, "../img/a.gif"},
      {W, "..\\img\\a.gif", 4, "../img/a.gif"},
      {W, "..\\img\\a.gif", 5, "..\\img\\a.gif"},
      {W, "C:\\site\\a.html", 2, "/C|/site/a.html"},
      {W, "C:\\site\\a.html", 3, "file:///C|/site/a.html"},
      {W, "C:\\site\\a.html", 1, "<v\\><c\\>C:<c\\>site<c\\>a.html"},
      {W, "C:\\site\\a.html", 4, "/C:/site/a.html"},
      {W, "C:\\site\\a.html", 5, "\\C:\\site\\a.html"},
      {W, "C:\\site\\a.html", 0, "C:\\site\\a.html"},
      {W, "C:\\site\\a.html", 6, ""},
      {W, "C:\\site\\a.html", -3, ""},
      {W, "a\\..\\b", 1, "<c\\>a<u\\><c\\>b"},
      {W, "img/a.gif", 2, "img/a.gif"},
      {W, "img\\a.gif", 1, "<c\\>img<c\\>a.gif"},
      {W, "\\site\\a.html", 3, "file:///site/a.html"},
      {W, "", 2, ""},
      {P, "../img/a.gif", 2, "../img/a.gif"},
      {P, "../img/a.gif", 1, "<u\\><c\\>img<c\\>a.gif"},
      {P, "/site/a.html", 2, "/site/a.html"},
      {P, "/site/a.html", 3, "file:///site/a.html"},
      {P, "/site/a.html", 1, "<v\\><c\\>site<c\\>a.html"},
      {P, "/site/a.html", 5, "\\site\\a.html"},
      {P, "..\\img\\a.gif", 4, "../img/a.gif"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vPath::translate(c.name, c.notation, c.style).view(), c.out)
        << styleName(c.style) << " " << c.name << " in " << c.notation;
}

TEST(vPathTest, TranslateWritesItsTraceLines) {
  const char* oldVlog = std::getenv("VLOG");
  // Saved as a copy, with oldVlog kept only to tell unset from empty.
  std::string vlog = oldVlog ? oldVlog : "";
  const char* oldRegexp = std::getenv("VLOG_REGEXP");
  std::string regexp = oldRegexp ? oldRegexp : "";
  setenv("VLOG_REGEXP", "vFileTrans", 1);
  vLogRestart("stdout");
  // Capture begins after the restart, so it holds only what translate and its log lines write.
  testing::internal::CaptureStdout();
  vPath::translate("..\\img", 2, W);
  std::string out = testing::internal::GetCapturedStdout();
  if (oldRegexp)
    setenv("VLOG_REGEXP", regexp.c_str(), 1);
  else
    unsetenv("VLOG_REGEXP");
  // Passes on the earlier VLOG value, or null when there was none, so later tests do not keep
  // logging to standard output.
  vLogRestart(oldVlog ? vlog.c_str() : nullptr);
  // The filter line is expected before each of the six trace lines, since every log statement asks
  // for the category anew. "First component is" appears for "img" as well, because translate
  // writes it for each component.
  const std::string f = "***Filtering on \"vFileTrans\"***\n";
  EXPECT_EQ(out,
            f + "Translating: ..\\img to: 2\n" +                                               //
                f + "  First component is: ..\n" +                                             //
                f + "  Translation in process is: ..\n" + f + "  First component is: img\n" +  //
                f + "  Translation in process is: ../img\n" + f + "Final translation is: ../img\n");
}

}  // namespace
