// Every file of the shared MIF corpus through `docweave convert`, as a user would run it on a
// copy: documents convert (status 0, at least one page), books copied alone tell their chapters
// missing, files that are not MIF documents are refused with their type, and nothing ends in a
// crash or a sanitizer report.
#include <algorithm>
#include <filesystem>
#include <string>
#include <sstream>
#include <vector>

#include "gtest/gtest.h"
#include "tests/testRun.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCorpusDir = fs::path(DOCWEAVE_SHARED_DIR) / "corpus/files";
const fs::path kConverter = fs::path(DOCWEAVE_BINARY_DIR) / "fmhome/docweave";
const fs::path kTemplateTool = fs::path(DOCWEAVE_BINARY_DIR) / "bin/kdt";
const fs::path kTemplateSource =
    fs::path(DOCWEAVE_SOURCE_DIR) / "tests/golden/templates/basic.kdts";
const fs::path kScratchRoot = fs::path(DOCWEAVE_BINARY_DIR) / "corpus-scratch";

std::vector<std::string> corpusFiles() {
  std::vector<std::string> names;
  if (!fs::is_directory(kCorpusDir)) return {""};  // one test, which skips
  for (const auto& item : fs::directory_iterator(kCorpusDir)) {
    if (item.is_regular_file() && item.path().extension() == ".mif") {
      names.push_back(item.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string testName(const std::string& file) {
  std::string name = file.empty() ? "absent" : file.substr(0, file.size() - 4);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class CorpusConversion : public testing::TestWithParam<std::string> {};

TEST_P(CorpusConversion, ConvertsOrSaysWhyNot) {
  if (GetParam().empty()) GTEST_SKIP() << "no corpus at " << kCorpusDir;
  ASSERT_TRUE(fs::exists(kConverter)) << kConverter << " is not built";
  const fs::path scratch = kScratchRoot / testName(GetParam());
  fs::remove_all(scratch);
  fs::create_directories(scratch / "doc");
  fs::create_directories(scratch / "profile");
  const fs::path templateFile = scratch / "basic.kdt";
  const testrun::RunResult built = testrun::run(
      {kTemplateTool.string(), "build", kTemplateSource.string(), "-o", templateFile.string()},
      scratch, scratch, {});
  ASSERT_EQ(built.status, 0) << built.err;

  const fs::path copy = scratch / "doc" / GetParam();
  fs::copy_file(kCorpusDir / GetParam(), copy);
  fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
  const testrun::RunResult converted = testrun::run(
      {kConverter.string(), "convert", "--template", templateFile.string(), GetParam()},
      scratch / "doc", scratch,
      {{"KORVANE_PROFILE_DIR", (scratch / "profile").string()}, {"VLOG", ""}});

  ASSERT_TRUE(converted.status == 0 || converted.status == 1) << converted.description << "\n"
                                                              << converted.err;
  EXPECT_EQ(converted.err.find("Sanitizer"), std::string::npos) << converted.err;
  EXPECT_EQ(converted.err.find("runtime error"), std::string::npos) << converted.err;
  EXPECT_TRUE(fs::exists(copy)) << "the document was deleted";
  std::size_t pages = 0;
  for (const auto& item : fs::directory_iterator(scratch / "doc")) {
    if (item.path().extension() == ".htm") ++pages;
  }
  if (converted.status == 0) {
    EXPECT_EQ(converted.out, "HTML conversion complete.\n");
    // Only warnings: what was worked round in a document that converted.
    std::istringstream lines(converted.err);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_NE(line.find(": warning: "), std::string::npos) << line;
    }
    EXPECT_GE(pages, 1u);
  } else if (GetParam().find("_Book") != std::string::npos) {
    // A book copied alone: each of its chapters is told missing by name, and nothing is written.
    std::istringstream lines(converted.err);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_NE(line.find("', which is not found"), std::string::npos) << line;
    }
    EXPECT_FALSE(converted.err.empty());
    EXPECT_EQ(pages, 0u);
  } else {
    // Only files that are not MIF documents are refused, by their type.
    EXPECT_TRUE(converted.err == "Cannot process files of type `mifbook'.\n" ||
                converted.err == "Cannot process files of type `ascii'.\n")
        << converted.err;
    EXPECT_EQ(pages, 0u);
  }
  if (!HasFailure()) fs::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(, CorpusConversion, testing::ValuesIn(corpusFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return testName(info.param);
                         });

}  // namespace
