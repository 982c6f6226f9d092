// `docweave convert -j N`: a batch converted several files at once writes the pages, names
// included, and the messages of the same batch converted one file after the other (-j 1); a
// failing file costs only itself; an interrupted batch leaves no converting process behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "tests/testRun.h"

namespace {

namespace fs = std::filesystem;
using testrun::RunResult;

const fs::path kConverter = fs::path(DOCWEAVE_BINARY_DIR) / "fmhome/docweave";
const fs::path kTemplateTool = fs::path(DOCWEAVE_BINARY_DIR) / "bin/kdt";
const fs::path kCases = fs::path(DOCWEAVE_SOURCE_DIR) / "tests/golden/cases";

// A document of `paragraphs` paragraphs under headings that split it into pages, with a jump
// to `linkTo` (another document) when it is given.
std::string Document(int paragraphs, const std::string& linkTo = "") {
  std::string text =
      "<MIFFile 5.00> # made by the batch test\n"
      "<Page <PageType BodyPage> <TextRect <ID 7>>>\n<TextFlow <TFTag `A'>\n";
  for (int i = 1; i <= paragraphs; ++i) {
    const std::string tag = i % 10 == 1 ? "Heading" : "Body";
    text += " <Para <Unique " + std::to_string(i) + "> <PgfTag `" + tag +
            "'>\n  <ParaLine <TextRectID 7>";
    if (i == 2 && !linkTo.empty())
      text += " <Marker <MType 8> <MText `gotolink " + linkTo + ":firstpage'> <Unique 9" +
              std::to_string(i) + ">>";
    text += " <String `Paragraph " + std::to_string(i) + " of the document.'>>\n >\n";
  }
  return text + ">\n# End of MIFFile\n";
}

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = fs::path(DOCWEAVE_BINARY_DIR) / "batch-scratch" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(scratch_);
    fs::create_directories(scratch_ / "doc");
    fs::create_directories(scratch_ / "profile");
  }

  void Write(const std::string& name, const std::string& text) {
    testrun::writeFile(scratch_ / "doc" / name, text);
  }
  void CopyCase(const std::string& folder) {
    for (const auto& item : fs::directory_iterator(kCases / folder))
      if (item.path().extension() == ".mif")
        fs::copy_file(item.path(), scratch_ / "doc" / item.path().filename(),
                      fs::copy_options::overwrite_existing);
  }
  std::string BuildTemplate(const fs::path& source) {
    const fs::path built = scratch_ / "template.kdt";
    const RunResult result =
        testrun::run({kTemplateTool.string(), "build", source.string(), "-o", built.string()},
                     scratch_, scratch_, {});
    EXPECT_EQ(result.status, 0) << result.err;
    return built.string();
  }

  // Converts `files` into out-jJOBS/ with `options`.
  RunResult Convert(int jobs, const std::vector<std::string>& options,
                    const std::vector<std::string>& files) {
    std::vector<std::string> argv = {
        kConverter.string(),  "convert", "-j",
        std::to_string(jobs), "-o",      "out-j" + std::to_string(jobs)};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), files.begin(), files.end());
    return testrun::run(argv, scratch_ / "doc", scratch_,
                        {{"KORVANE_PROFILE_DIR", (scratch_ / "profile").string()}, {"VLOG", ""}});
  }
  std::map<std::string, std::string> Pages(int jobs) {
    return testrun::readTree(scratch_ / "doc" / ("out-j" + std::to_string(jobs)));
  }

  // Runs the batch with -j 1 and with several jobs: the same status, pages and messages (the
  // run's seconds and output folder aside). Returns the serial run.
  RunResult ExpectSameAsSerial(const std::vector<std::string>& options,
                               const std::vector<std::string>& files) {
    const RunResult serial = Convert(1, options, files);
    const std::map<std::string, std::string> serialPages = Pages(1);
    EXPECT_FALSE(serialPages.empty());
    for (int jobs : {2, 4}) {
      const RunResult parallel = Convert(jobs, options, files);
      EXPECT_EQ(parallel.status, serial.status) << "-j " << jobs << ": " << parallel.err;
      EXPECT_EQ(Comparable(parallel.out, jobs), Comparable(serial.out, 1)) << "-j " << jobs;
      EXPECT_EQ(Comparable(parallel.err, jobs), Comparable(serial.err, 1)) << "-j " << jobs;
      const std::map<std::string, std::string> pages = Pages(jobs);
      EXPECT_EQ(Names(pages), Names(serialPages)) << "-j " << jobs;
      for (const auto& [name, bytes] : serialPages) {
        auto found = pages.find(name);
        EXPECT_TRUE(found != pages.end() && found->second == bytes)
            << "-j " << jobs << ": " << name;
      }
    }
    return serial;
  }

  static std::string Comparable(const std::string& text, int jobs) {
    const std::string folder = "out-j" + std::to_string(jobs);
    std::string out = std::regex_replace(text, std::regex(folder), "OUT");
    return std::regex_replace(out, std::regex(R"(, [0-9]+\.[0-9] s\n)"), ", SECONDS s\n");
  }
  static std::set<std::string> Names(const std::map<std::string, std::string>& pages) {
    std::set<std::string> names;
    for (const auto& [name, bytes] : pages) names.insert(name);
    return names;
  }

  fs::path scratch_;
};

TEST_F(BatchTest, SeveralFilesAndABookGiveTheSerialPagesAndMessages) {
  // chapter1 and chapter10 share their 8.3 base name, so the names of the second depend on the
  // first; chapter1 comes twice and takes its own names back; the book lists a missing chapter;
  // cut.mif is cut short and fails; chapter10 links into the book, links.mif to chapter10.
  Write("chapter1.mif", Document(35));
  Write("chapter10.mif", Document(25, "intro.fm"));
  Write("links.mif", Document(12, "chapter10.fm"));
  const std::string whole = Document(15);
  Write("cut.mif", whole.substr(0, whole.size() / 2));
  CopyCase("books/three_chapters");
  const std::string templateFile = BuildTemplate(kCases.parent_path() / "templates/passes.kdts");
  const RunResult serial = ExpectSameAsSerial(
      {"--template", templateFile},
      {"chapter1.mif", "cut.mif", "chapter10.mif", "book.mif", "links.mif", "chapter1.mif"});
  EXPECT_EQ(serial.status, 1);
  EXPECT_NE(serial.err.find("cut.mif"), std::string::npos) << serial.err;
  EXPECT_NE(serial.out.find("7 converted, 2 failed,"), std::string::npos) << serial.out;
  const std::map<std::string, std::string> pages = Pages(1);
  // chapter10 gives way to chapter1's names.
  for (const char* page : {"chapter1.htm", "chapter4.htm", "chaptera.htm", "chaptera3.htm",
                           "intro1.htm", "setup2.htm", "referenc.htm", "links2.htm"})
    EXPECT_TRUE(pages.count(page)) << page;
  for (const auto& [name, bytes] : pages) EXPECT_FALSE(name.starts_with("cut")) << name;
  // A link to a document converted earlier in the run lands on its page, not on the page of the
  // name it would have had alone (chapter1's).
  EXPECT_NE(pages.at("links1.htm").find("HREF=\"chaptera.htm#\""), std::string::npos);
}

TEST_F(BatchTest, MacroErrorsAreToldOnceAsInASerialRun) {
  CopyCase("silence/bad_macro");
  const std::string templateFile = BuildTemplate(kCases / "silence/bad_macro/bad.kdts");
  const RunResult serial =
      ExpectSameAsSerial({"--template", templateFile}, {"a.mif", "b.mif", "a.mif", "b.mif"});
  EXPECT_EQ(serial.status, 1);
  std::size_t told = 0;
  for (std::size_t at = serial.err.find("(The errors were told above.)"); at != std::string::npos;
       at = serial.err.find("(The errors were told above.)", at + 1))
    ++told;
  EXPECT_EQ(told, 3u) << serial.err;
}

TEST_F(BatchTest, LongNamesAndSubBooksToo) {
  CopyCase("books/sub_book");
  CopyCase("books/outside_collision");
  Write("Clauses10.mif", Document(25, "Clauses.fm"));
  ExpectSameAsSerial({"--long-names"}, {"main.mif", "Clauses10.mif", "book.mif"});
}

// The processes whose parent is `pid`, from /proc.
std::vector<pid_t> Children(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child; in >> child;) children.push_back(child);
  return children;
}

// Starts `docweave convert -j JOBS -o out FILES` in the scratch folder, standard output and error
// going to files there; returns its process id.
pid_t StartConvert(const fs::path& scratch, int jobs, const std::vector<std::string>& files) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (::chdir((scratch / "doc").c_str()) != 0) ::_exit(127);
  ::setenv("KORVANE_PROFILE_DIR", (scratch / "profile").c_str(), 1);
  if (!::freopen((scratch / "run.stdout").c_str(), "w", stdout) ||
      !::freopen((scratch / "run.stderr").c_str(), "w", stderr))
    ::_exit(127);
  std::vector<std::string> argv = {kConverter.string(),  "convert", "-j",
                                   std::to_string(jobs), "-o",      "out"};
  argv.insert(argv.end(), files.begin(), files.end());
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  ::alarm(testrun::kTimeLimitSeconds);
  ::execv(args[0], args.data());
  ::_exit(127);
}

// The children of `pid` once there are `count` of them (or after five seconds, what there is).
std::vector<pid_t> WaitForChildren(pid_t pid, std::size_t count) {
  std::vector<pid_t> children;
  for (int i = 0; i < 500 && children.size() < count; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    children = Children(pid);
  }
  return children;
}

TEST_F(BatchTest, AChildThatDiesCostsOnlyItsOwnFile) {
  Write("big.mif", Document(60000));
  Write("small1.mif", Document(5));
  Write("small2.mif", Document(5));
  const pid_t pid = StartConvert(scratch_, 2, {"big.mif", "small1.mif", "small2.mif"});
  ASSERT_GT(pid, 0);
  // The first child converts big.mif: the next one starts only once it has scanned.
  const std::vector<pid_t> children = WaitForChildren(pid, 1);
  if (!children.empty()) ::kill(*std::min_element(children.begin(), children.end()), SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  std::string out, err;
  testrun::readFile(scratch_ / "run.stdout", &out);
  testrun::readFile(scratch_ / "run.stderr", &err);
  if (err.find("stopped") == std::string::npos)
    GTEST_SKIP() << "big.mif converted before its process could be ended";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_NE(err.find("the conversion of `big.mif' stopped: it was ended by signal 9"),
            std::string::npos)
      << err;
  EXPECT_NE(out.find("2 converted, 1 failed,"), std::string::npos) << out;
  const std::map<std::string, std::string> pages = testrun::readTree(scratch_ / "doc/out");
  EXPECT_TRUE(pages.count("small1.htm") && pages.count("small2.htm"));
}

TEST_F(BatchTest, AnInterruptEndsEveryChild) {
  // Large documents, so that the children are still converting when the interrupt comes.
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i) {
    files.push_back("big" + std::to_string(i) + ".mif");
    Write(files.back(), Document(60000));
  }
  const pid_t pid = StartConvert(scratch_, 3, files);
  ASSERT_GT(pid, 0);
  const std::vector<pid_t> children = WaitForChildren(pid, 2);
  ::kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  if (children.empty()) GTEST_SKIP() << "the batch ended before it could be interrupted";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  for (pid_t child : children) EXPECT_NE(::kill(child, 0), 0) << "child " << child << " lives on";
}

}  // namespace
