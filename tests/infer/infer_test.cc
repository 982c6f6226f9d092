// `kdt infer` as a user runs it: the inferred mapping of a document shown as lines, and written
// into a template that converts the document to the same pages as inference does.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/testRun.h"

namespace {

namespace fs = std::filesystem;

const fs::path kKdt = fs::path(DOCWEAVE_BINARY_DIR) / "bin/kdt";
const fs::path kConverter = fs::path(DOCWEAVE_BINARY_DIR) / "fmhome/docweave";
const fs::path kDefault = fs::path(DOCWEAVE_BINARY_DIR) / "fmhome/fminit/docweave/vintner.kdt";
const fs::path kCorpus = fs::path(DOCWEAVE_SHARED_DIR) / "corpus/files";
const fs::path kLooks =
    fs::path(DOCWEAVE_SOURCE_DIR) / "tests/golden/cases/default/inferred_by_format/looks.mif";

class KdtInfer : public ::testing::Test {
 protected:
  // A scratch folder of the test's own, with the document copied in as doc/NAME.
  fs::path Scratch(const fs::path& document, const std::string& name) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = fs::path(DOCWEAVE_BINARY_DIR) / "infer-scratch" / info->name();
    fs::remove_all(scratch_);
    fs::create_directories(scratch_ / "doc");
    fs::create_directories(scratch_ / "profile");
    fs::copy_file(document, scratch_ / "doc" / name);
    return scratch_ / "doc";
  }
  testrun::RunResult Run(const std::vector<std::string>& argv, const fs::path& dir) {
    return testrun::run(argv, dir, scratch_,
                        {{"KORVANE_PROFILE_DIR", (scratch_ / "profile").string()}, {"VLOG", ""}});
  }
  // The pages a conversion writes into `out`, by name.
  std::map<std::string, std::string> Convert(const fs::path& doc, const std::string& name,
                                             const std::string& templatePath,
                                             const std::string& out) {
    std::vector<std::string> argv = {kConverter.string(), "convert", "-q", "-o", out};
    if (!templatePath.empty()) {
      argv.push_back("--template");
      argv.push_back(templatePath);
    }
    argv.push_back(name);
    const testrun::RunResult run = Run(argv, doc);
    EXPECT_EQ(run.status, 0) << run.err;
    return testrun::readTree(doc / out);
  }
  // Converting with the template that --write makes gives the pages inference gives, and that
  // template leaves inference nothing to do.
  void ExpectRoundTrip(const fs::path& doc, const std::string& name) {
    const auto inferred = Convert(doc, name, "", "inferred");
    ASSERT_FALSE(inferred.empty());
    testrun::RunResult write =
        Run({kKdt.string(), "infer", name, "--template", kDefault.string(), "--write", "mine.kdt"},
            doc);
    ASSERT_EQ(write.status, 0) << write.err;
    EXPECT_NE(write.out.find("inferred mapping entries added"), std::string::npos) << write.out;
    const auto written = Convert(doc, name, "mine.kdt", "written");
    EXPECT_EQ(inferred.size(), written.size());
    for (const auto& [page, bytes] : inferred) {
      auto other = written.find(page);
      ASSERT_NE(other, written.end()) << page;
      EXPECT_TRUE(bytes == other->second) << page << " differs";
    }
    testrun::RunResult again = Run({kKdt.string(), "infer", name, "--template", "mine.kdt"}, doc);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("every format is mapped or suggests no style"), std::string::npos)
        << again.out;
  }

  fs::path scratch_;
};

TEST_F(KdtInfer, WrittenTemplateConvertsAsInferenceDoes) {
  const fs::path doc = Scratch(kLooks, "looks.mif");
  testrun::RunResult shown =
      Run({kKdt.string(), "infer", "looks.mif", "--template", kDefault.string()}, doc);
  ASSERT_EQ(shown.status, 0) << shown.err;
  for (const char* line : {"paragraph format `Alpha' -> Heading2 (bold, larger than the body "
                           "text (16 > 11), space above, level 1 of 3",
                           "paragraph format `Gamma' -> Heading4 (bold, space above, level 3 of 3",
                           "paragraph format `Lettered' -> Indented",
                           "character format `Raised' -> Superscript (superscript)"})
    EXPECT_NE(shown.out.find(line), std::string::npos) << line << "\n" << shown.out;
  EXPECT_EQ(shown.out.find("`Aside'"), std::string::npos) << shown.out;
  ExpectRoundTrip(doc, "looks.mif");
}

TEST_F(KdtInfer, CorpusBillByNamesAndLooks) {
  const fs::path bill = kCorpus / "robertbrook__miffy__ChannelTunnelClauses.mif";
  if (!fs::exists(bill)) GTEST_SKIP() << "no corpus at " << kCorpus;
  const fs::path doc = Scratch(bill, "bill.mif");
  testrun::RunResult shown =
      Run({kKdt.string(), "infer", "bill.mif", "--template", kDefault.string()}, doc);
  ASSERT_EQ(shown.status, 0) << shown.err;
  // The title page: the 30 pt "Bill" is the title, the small "A" and "To" stay body text.
  EXPECT_NE(shown.out.find("`Bill' -> Title (bold, larger than the body text (30 > 11), centred"),
            std::string::npos)
      << shown.out;
  for (const char* small : {"`A' ->", "`To' ->"})
    EXPECT_EQ(shown.out.find(small), std::string::npos) << small;
  for (const char* heading :
       {"`ClauseTitle' -> Heading", "`PartTitle' -> Heading", "`_CrossHeading.sch' -> Heading"})
    EXPECT_NE(shown.out.find(heading), std::string::npos) << heading;
  // Sub-paragraphs keep their printed (a), (i) as indented paragraphs.
  EXPECT_NE(shown.out.find("`_Paragraph' -> Indented"), std::string::npos);
  ExpectRoundTrip(doc, "bill.mif");
}

// A document whose inferred headings the scan raises so that none skips a level: the written
// template holds the raised levels.
TEST_F(KdtInfer, CorpusRoundTripWithRaisedHeadings) {
  const fs::path lbx = kCorpus / "NetBSD__xsrc__lbx.mif";
  if (!fs::exists(lbx)) GTEST_SKIP() << "no corpus at " << kCorpus;
  const fs::path doc = Scratch(lbx, "lbx.mif");
  testrun::RunResult shown =
      Run({kKdt.string(), "infer", "lbx.mif", "--template", kDefault.string()}, doc);
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("raised to nest"), std::string::npos) << shown.out;
  ExpectRoundTrip(doc, "lbx.mif");
}

TEST_F(KdtInfer, SaysWhatIsWrong) {
  const fs::path doc = Scratch(kLooks, "looks.mif");
  EXPECT_EQ(Run({kKdt.string(), "infer"}, doc).status, 2);
  EXPECT_EQ(Run({kKdt.string(), "infer", "looks.mif", "--bogus"}, doc).status, 2);
  testrun::RunResult missing =
      Run({kKdt.string(), "infer", "absent.mif", "--template", kDefault.string()}, doc);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("absent.mif"), std::string::npos) << missing.err;
  testrun::RunResult badTemplate =
      Run({kKdt.string(), "infer", "looks.mif", "--template", "looks.mif"}, doc);
  EXPECT_EQ(badTemplate.status, 1);
  EXPECT_NE(badTemplate.err.find("not a template"), std::string::npos) << badTemplate.err;
  EXPECT_FALSE(fs::exists(doc / "looks.htm"));  // inference writes no pages
}

}  // namespace
