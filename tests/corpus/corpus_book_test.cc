// The corpus book whose chapters are there, converted as a user would: the chapters copied beside
// the book under the names the book gives them. Every chapter is written, the missing one is told,
// no link between the pages is broken and no link points at a path of the author's machine.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "gtest/gtest.h"
#include "tests/testRun.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCorpusDir = fs::path(DOCWEAVE_SHARED_DIR) / "corpus/files";
const fs::path kConverter = fs::path(DOCWEAVE_BINARY_DIR) / "fmhome/docweave";
constexpr const char* kPrefix = "robertbrook__miffy__Apprenticeships_Compare_";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CorpusBook, ChaptersConvertWithEveryLinkResolved) {
  if (!fs::exists(kCorpusDir / (std::string(kPrefix) + "Book.mif")))
    GTEST_SKIP() << "no corpus book at " << kCorpusDir;
  const fs::path scratch = fs::path(DOCWEAVE_BINARY_DIR) / "corpus-scratch/book";
  fs::remove_all(scratch);
  fs::create_directories(scratch / "doc");
  fs::create_directories(scratch / "profile");
  fs::copy_file(kCorpusDir / (std::string(kPrefix) + "Book.mif"), scratch / "doc/book.mif");
  // ClausesCMP, the second chapter, is not in the corpus.
  for (const char* chapter : {"ArrangementCMP", "SchedulesCMP", "EndorsementCMP"})
    fs::copy_file(kCorpusDir / (kPrefix + std::string(chapter) + ".mif"),
                  scratch / "doc" / (std::string(chapter) + ".mif"));
  const testrun::RunResult run =
      testrun::run({kConverter.string(), "convert", "book.mif"}, scratch / "doc", scratch,
                   {{"KORVANE_PROFILE_DIR", (scratch / "profile").string()}, {"VLOG", ""}});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("ClausesCMP.fm', which is not found"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("3 converted, 1 failed"), std::string::npos) << run.out;
  for (const char* first : {"arrangem.htm", "schedule.htm", "endorsem.htm"})
    EXPECT_TRUE(fs::exists(scratch / "doc" / first)) << first;

  std::map<std::string, std::set<std::string>> anchors;  // page -> its anchor names
  std::map<std::string, std::string> pages;
  const std::regex anchor(R"re((?:NAME|id)="([^"]*)")re", std::regex::icase);
  for (const auto& item : fs::directory_iterator(scratch / "doc")) {
    if (item.path().extension() != ".htm") continue;
    const std::string name = item.path().filename().string();
    pages[name] = ReadAll(item.path());
    for (std::sregex_iterator m(pages[name].begin(), pages[name].end(), anchor), end; m != end; ++m)
      anchors[name].insert((*m)[1]);
  }
  const std::regex link(R"re(HREF="([^"#]*)(?:#([^"]*))?")re", std::regex::icase);
  int resolved = 0;
  for (const auto& [name, text] : pages) {
    for (std::sregex_iterator m(text.begin(), text.end(), link), end; m != end; ++m) {
      const std::string file = (*m)[1].str().empty() ? name : (*m)[1].str();
      EXPECT_EQ(file.find_first_of("/%:"), std::string::npos) << name << ": " << m->str();
      if (!anchors.count(file)) continue;  // a document outside the book, told at the end
      const std::string fragment = (*m)[2];
      EXPECT_TRUE(fragment.empty() || anchors[file].count(fragment)) << name << ": " << m->str();
      ++resolved;
    }
  }
  EXPECT_GT(resolved, 0);
  if (!HasFailure()) fs::remove_all(scratch);
}

}  // namespace
