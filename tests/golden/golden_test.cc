// The golden-conversion runner: every case folder below tests/golden/cases is one test that builds
// its template with `kdt build`, runs `docweave convert` on its documents in a scratch folder and
// compares every file the run wrote, byte for byte, with the case's expected files (README.md).
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/testRun.h"

namespace fs = std::filesystem;

namespace {

using testrun::readFile;
using testrun::readTree;
using testrun::run;
using testrun::RunResult;
using testrun::writeFile;

// Cases and templates come from the source tree, while both programs and the scratch folders live
// in the build tree. A normal run writes below kScratchRoot; an update run also rewrites files
// beside the case itself.
const fs::path kCasesDir = fs::path(DOCWEAVE_SOURCE_DIR) / "tests/golden/cases";
const fs::path kTemplatesDir = fs::path(DOCWEAVE_SOURCE_DIR) / "tests/golden/templates";
const fs::path kConverter = fs::path(DOCWEAVE_BINARY_DIR) / "fmhome/docweave";
const fs::path kTemplateTool = fs::path(DOCWEAVE_BINARY_DIR) / "bin/kdt";
const fs::path kScratchRoot = fs::path(DOCWEAVE_BINARY_DIR) / "golden-scratch";

// One line of a file as the diff shows it: control bytes made visible, so CR LF against LF shows.
std::string visible(const std::string& line) {
  std::string shown;
  // The byte is taken as unsigned so that UTF-8 bytes from 0x80 up do not turn negative and fall
  // under the test for control bytes; they pass through unchanged.
  for (unsigned char c : line) {
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      char hex[8];
      // Four characters and the terminator at most, as "\x1B" for an escape byte, so the buffer
      // has room to spare.
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

// Cuts at line feeds and drops them, leaving a carriage return on its line. Empty input gives no
// lines, and a final line feed adds no empty line after it: "a\nb\n" gives two lines.
std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < bytes.size()) {
    std::size_t end = bytes.find('\n', begin);
    if (end == std::string::npos) {
      // The marker becomes part of the line's text, so "b" at the end of one file and "b\n" in the
      // other compare unequal in the diff instead of looking alike.
      lines.push_back(bytes.substr(begin) + "\\ (no line feed at the end)");
      break;
    }
    lines.push_back(bytes.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

// A line diff of expected against actual ("-" expected only, "+" actual only, with line numbers),
// from a longest common subsequence; very long files get only their first differing line.
std::string lineDiff(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> a = splitLines(expected);
  const std::vector<std::string> b = splitLines(actual);
  std::ostringstream out;
  // The table below needs about one cell for each pair of lines, so time and memory grow with the
  // product. Two files of 2000 lines still get the full diff; one more line in either takes the
  // short way.
  if (a.size() * b.size() > 4'000'000) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    // When one file is the beginning of the other, i stops at the shorter one's end and just the
    // longer file's line is printed.
    out << "first difference at line " << i + 1 << ":\n";
    if (i < a.size()) out << "-" << visible(a[i]) << "\n";
    if (i < b.size()) out << "+" << visible(b[i]) << "\n";
    return out.str();
  }
  // common[i][j] is the length of the longest common subsequence of a from line i and b from line
  // j. The extra row and column stand for an exhausted file and stay 0.
  std::vector<std::vector<unsigned>> common(a.size() + 1, std::vector<unsigned>(b.size() + 1, 0));
  // Filled from the back, because a cell depends on its neighbours at i + 1 and j + 1. The walk
  // that follows can then go forwards and print in file order.
  for (std::size_t i = a.size(); i-- > 0;) {
    for (std::size_t j = b.size(); j-- > 0;) {
      common[i][j] =
          a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      out << " " << visible(a[i]) << "\n";
      ++i, ++j;
    } else if (i < a.size() && (j == b.size() || common[i + 1][j] >= common[i][j + 1])) {
      out << "-" << visible(a[i]) << "    [expected line " << i + 1 << "]\n";
      ++i;
    } else {
      // Reached only with a line of b left: either a is used up, and the loop condition then
      // guarantees one, or the test above has ruled out j == b.size().
      out << "+" << visible(b[j]) << "    [actual line " << j + 1 << "]\n";
      ++j;
    }
  }
  return out.str();
}

// The `template` value that runs the converter without --template, on its default template below
// the build's FMHome.
constexpr const char* kDefaultTemplate = "default";

// What readSettings found for one case. A non-empty error means reading stopped early and the
// other fields may be unset, so it has to be checked before they are used.
struct CaseSettings {
  std::string templateSource;        // absolute path of the .kdts file, or kDefaultTemplate
  std::vector<std::string> convert;  // document names, relative to the doc folder
  std::vector<std::string> options;  // given to `docweave convert` before the documents
  int status = 0;
  std::string error;  // a malformed case file
};

// The carriage return counts as blank, so a case file with CR LF line ends reads the same as one
// with LF. Text that is all blank gives an empty string.
std::string trim(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// Reads the optional "case" file of "key: value" lines. Without one, the case uses the basic
// template, converts every .mif file directly in its folder and expects status 0.
CaseSettings readSettings(const fs::path& caseDir) {
  CaseSettings settings;
  std::string templateName = "basic";
  std::string text;
  if (readFile(caseDir / "case", &text)) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
      ++number;
      // A "#" starts a comment anywhere in the line, so no value can contain one.
      line = trim(line.substr(0, line.find('#')));
      if (line.empty()) continue;
      const std::size_t colon = line.find(':');
      // A line without a colon becomes a key with an empty value, which no branch below accepts,
      // so it ends as an error and is not silently ignored.
      const std::string key = colon == std::string::npos ? line : trim(line.substr(0, colon));
      const std::string value = colon == std::string::npos ? "" : trim(line.substr(colon + 1));
      if (key == "template" && !value.empty()) {
        templateName = value;
      } else if ((key == "convert" || key == "options") && !value.empty()) {
        std::istringstream words(value);
        // Words are appended, so repeated convert or options lines add up, whereas a later
        // template or status line replaces the earlier one. The split is at white space, so a
        // listed name cannot contain a space.
        auto& list = key == "convert" ? settings.convert : settings.options;
        for (std::string word; words >> word;) list.push_back(word);
      } else if (key == "status" && !value.empty() && value.size() <= 3 &&
                 value.find_first_not_of("0123456789") == std::string::npos) {
        // The check for one to three digits ensures that stoi can neither throw nor overflow.
        settings.status = std::stoi(value);
      } else {
        settings.error = "case:" + std::to_string(number) + ": cannot read \"" + line + "\"";
        return settings;
      }
    }
  }
  // Three forms: "default" builds no template, "own.kdts" is a file in the case's own folder, and
  // a bare name such as "basic" is basic.kdts in the shared templates folder.
  if (templateName == kDefaultTemplate) {
    settings.templateSource = kDefaultTemplate;
  } else if (templateName.ends_with(".kdts")) {
    settings.templateSource = (caseDir / templateName).string();
  } else {
    settings.templateSource = (kTemplatesDir / (templateName + ".kdts")).string();
  }
  // Documents below inputs/ are not picked up here; one that is to be converted must be named on a
  // convert line.
  if (settings.convert.empty()) {
    for (const auto& item : fs::directory_iterator(caseDir)) {
      if (item.is_regular_file() && item.path().extension() == ".mif") {
        settings.convert.push_back(item.path().filename().string());
      }
    }
    // Directory order is unspecified, and the order of the arguments could show in the compared
    // output, so it is fixed by sorting.
    std::sort(settings.convert.begin(), settings.convert.end());
  }
  return settings;
}

// Either a "case" file or a .mif document directly in the folder makes a case; folders with
// neither merely group cases.
bool isCaseDir(const fs::path& dir) {
  if (fs::exists(dir / "case")) return true;
  for (const auto& item : fs::directory_iterator(dir)) {
    if (item.is_regular_file() && item.path().extension() == ".mif") return true;
  }
  return false;
}

// Runs while the tests are being registered, before any of them starts. The names are paths
// relative to kCasesDir with forward slashes, sorted so that the test order is stable.
std::vector<std::string> discoverCases() {
  std::vector<std::string> cases;
  if (!fs::is_directory(kCasesDir)) return cases;
  for (auto it = fs::recursive_directory_iterator(kCasesDir); it != fs::end(it); ++it) {
    if (!it->is_directory()) continue;
    if (isCaseDir(it->path())) {
      cases.push_back(fs::relative(it->path(), kCasesDir).generic_string());
      it.disable_recursion_pending();  // a case's expected/ and inputs/ are not cases
    }
  }
  std::sort(cases.begin(), cases.end());
  return cases;
}

// GoogleTest accepts only letters, digits and underscores here, so "a/b-c" becomes "a_b_c". The
// result also names the scratch folder, so two cases must not differ in punctuation alone.
std::string testName(const std::string& casePath) {
  std::string name;
  for (char c : casePath) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// Stands for the scratch document folder in the compared standard output and error, whose
// absolute path differs from run to run.
constexpr const char* kDocPlaceholder = "@DOC@";

// Stands for the seconds of the summary line after a run of several files, which differ too.
constexpr const char* kSecondsPlaceholder = "@SECONDS@";

// Puts both placeholders into captured output, so that it can be compared with, or saved as, the
// case's files. docDir must not be empty, or the search would match without end.
std::string withPlaceholder(std::string text, const std::string& docDir) {
  for (std::size_t at = 0; (at = text.find(docDir, at)) != std::string::npos;) {
    text.replace(at, docDir.size(), kDocPlaceholder);
    // Continues after the inserted placeholder, so replaced text is not searched again.
    at += std::strlen(kDocPlaceholder);
  }
  // The summary line is the one ending in ", SECONDS s" after "N converted, N failed, ".
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t comma = line.rfind(", ");
    // The text between the last comma and the final " s" must be digits and dots only. "3
    // converted, 1 failed, 0.52 s" becomes "3 converted, 1 failed, @SECONDS@ s"; other lines stay
    // as they are.
    if (line.find(" converted, ") != std::string::npos && comma != std::string::npos &&
        line.ends_with(" s") &&
        line.find_first_not_of("0123456789.", comma + 2) == line.size() - 2) {
      line = line.substr(0, comma + 2) + kSecondsPlaceholder + " s";
    }
    out += line;
    // getline reaches the end of the stream only on a last line without a line feed, so the output
    // ends with one exactly when the input did.
    if (!lines.eof()) out += '\n';
  }
  return out;
}

class GoldenCase : public testing::TestWithParam<std::string> {};

// Sets up a fresh scratch folder, converts there, removes the inputs from what is found afterwards
// and then either saves or compares the rest. The case folder is read but not written unless
// updating.
TEST_P(GoldenCase, ConvertsExactly) {
  const fs::path caseDir = kCasesDir / GetParam();
  // The variable's presence is what counts; even an empty value turns updating on.
  const bool update = std::getenv("DOCWEAVE_GOLDEN_UPDATE") != nullptr;
  ASSERT_TRUE(fs::exists(kConverter)) << kConverter << " is not built";
  ASSERT_TRUE(fs::exists(kTemplateTool)) << kTemplateTool << " is not built";

  const CaseSettings settings = readSettings(caseDir);
  ASSERT_TRUE(settings.error.empty()) << caseDir.string() << "/" << settings.error;
  ASSERT_FALSE(settings.convert.empty()) << "no document to convert in " << caseDir;

  const fs::path scratch = kScratchRoot / testName(GetParam());
  // A failed run leaves its folder behind for inspection, so leftovers are cleared before
  // starting.
  fs::remove_all(scratch);
  const fs::path docDir = scratch / "doc";
  const fs::path templateDir = scratch / "template";
  const fs::path profileDir = scratch / "profile";
  for (const fs::path& dir : {docDir, templateDir, profileDir}) fs::create_directories(dir);

  for (const auto& item : fs::directory_iterator(caseDir)) {
    if (item.is_regular_file() && item.path().extension() == ".mif") {
      fs::copy_file(item.path(), docDir / item.path().filename());
    }
  }
  if (fs::is_directory(caseDir / "inputs")) {
    fs::copy(caseDir / "inputs", docDir, fs::copy_options::recursive);
  }
  // Taken after all inputs are in place and before the converter runs; this snapshot is what later
  // separates inputs from files the run made.
  const std::map<std::string, std::string> inputs = readTree(docDir);

  std::vector<std::string> argv = {kConverter.string(), "convert"};
  if (settings.templateSource != kDefaultTemplate) {
    // The built template goes beside the document folder, not into it, so it is not counted as a
    // file the conversion wrote.
    const fs::path templateFile =
        templateDir / fs::path(settings.templateSource).filename().replace_extension(".kdt");
    const RunResult built =
        run({kTemplateTool.string(), "build", settings.templateSource, "-o", templateFile.string()},
            scratch, scratch, {});
    // A template that does not build ends the test here, before an update could replace any
    // expected file.
    ASSERT_EQ(built.status, 0) << "kdt build " << settings.templateSource << ": "
                               << built.description << "\n"
                               << built.err;
    argv.insert(argv.end(), {"--template", templateFile.string()});
  }
  argv.insert(argv.end(), settings.options.begin(), settings.options.end());
  argv.insert(argv.end(), settings.convert.begin(), settings.convert.end());
  const RunResult converted =
      run(argv, docDir, scratch,
          {{"KORVANE_PROFILE_DIR", profileDir.string()}, {"VLOG", ""}, {"VLOG_REGEXP", ""}});
  const std::string out = withPlaceholder(converted.out, docDir.string());
  const std::string err = withPlaceholder(converted.err, docDir.string());

  std::map<std::string, std::string> written = readTree(docDir);
  for (const auto& [name, bytes] : inputs) {
    auto found = written.find(name);
    if (found == written.end()) {
      ADD_FAILURE() << "input " << name << " is gone after the run";
      continue;
    }
    EXPECT_TRUE(found->second == bytes) << "input " << name << " was changed by the run";
    // Inputs leave the map even if changed, so what remains is exactly the set of new files and
    // expected/ never has to hold a copy of an input.
    written.erase(found);
  }

  if (update) {
    // The old folder goes first, so files the converter no longer writes do not linger as
    // expected. The exit status is not saved: a case that ends with anything but 0 needs its
    // status line written by hand.
    fs::remove_all(caseDir / "expected");
    for (const auto& [name, bytes] : written) writeFile(caseDir / "expected" / name, bytes);
    writeFile(caseDir / "stdout", out);
    if (!err.empty()) {
      writeFile(caseDir / "stderr", err);
    } else {
      fs::remove(caseDir / "stderr");
    }
    std::printf("updated %s (%s)\n", GetParam().c_str(), converted.description.c_str());
    return;
  }

  EXPECT_EQ(converted.status, settings.status)
      << "docweave convert ended with " << converted.description << "\nstderr:\n"
      << converted.err;
  std::string expectedOut;
  // A case without a stdout file leaves standard output unchecked. The comparison is a plain true
  // or false so that a failure shows the line diff, which is computed only then.
  if (readFile(caseDir / "stdout", &expectedOut)) {
    EXPECT_TRUE(out == expectedOut) << "standard output differs:\n" << lineDiff(expectedOut, out);
  }
  std::string expectedErr;
  // The result is ignored on purpose: without a stderr file the expected text stays empty, so any
  // error output fails the case. An update removes the file for the same reason.
  readFile(caseDir / "stderr", &expectedErr);
  EXPECT_TRUE(err == expectedErr) << "standard error differs:\n" << lineDiff(expectedErr, err);

  const std::map<std::string, std::string> expected = readTree(caseDir / "expected");
  for (const auto& [name, bytes] : expected) {
    auto found = written.find(name);
    if (found == written.end()) {
      ADD_FAILURE() << "expected file " << name << " was not written";
      continue;
    }
    EXPECT_TRUE(found->second == bytes) << name << " differs from expected/" << name << ":\n"
                                        << lineDiff(bytes, found->second);
  }
  // The loop above finds missing and differing files; this one finds extra ones, so the two sets
  // of names must match exactly.
  for (const auto& [name, bytes] : written) {
    if (!expected.count(name)) {
      ADD_FAILURE() << "the run wrote " << name << ", which is not in expected/ (" << bytes.size()
                    << " bytes)";
    }
  }
  if (!HasFailure()) fs::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(, GoldenCase, testing::ValuesIn(discoverCases()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return testName(info.param);
                         });
// With no case folders the parameter list is empty, which GoogleTest would otherwise report as a
// failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenCase);

// The runner's own diff is what a failing case shows; it must make line-ending faults visible.
TEST(GoldenDiff, ShowsCarriageReturnsAndMissingFinalLineFeed) {
  // The two texts share no line: the first pair differs by the carriage return, the second also by
  // the missing line feed. The searched strings hold a backslash and an "r", as visible() writes
  // them, not the control byte.
  const std::string diff = lineDiff("<P>a</P>\r\n<P>b</P>\r\n", "<P>a</P>\n<P>b</P>");
  EXPECT_NE(diff.find("-<P>a</P>\\r"), std::string::npos) << diff;
  EXPECT_NE(diff.find("+<P>a</P>    [actual line 1]"), std::string::npos) << diff;
  EXPECT_NE(diff.find("+<P>b</P>\\ (no line feed at the end)"), std::string::npos) << diff;
}

// At "b" against "x" both ways keep one common line, "c", so this also pins the tie rule that
// prints the expected line first.
TEST(GoldenDiff, KeepsCommonLinesAndNumbersChanges) {
  const std::string diff = lineDiff("a\nb\nc\n", "a\nx\nc\n");
  EXPECT_EQ(diff, " a\n-b    [expected line 2]\n+x    [actual line 2]\n c\n");
}

}  // namespace
