// Tests of the template tool as template authors use it.
#include "template/kdtTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/vTestScratch.h"

namespace {

// Runs the tool inside the test process and checks what a user would see: the exit status, the two
// output streams and the files left behind. Kdt adds the program name, calls kdtTool and returns
// the captured streams in a ToolRun, while Read fetches a written file's bytes. Each test has its
// own scratch directory, and later steps use files made by earlier ones, so the steps that write
// those files are asserted and end the test when they fail.
struct ToolRun {
  int status;
  std::string out, err;
};

ToolRun Kdt(std::vector<std::string> args) {
  args.insert(args.begin(), "kdt");
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so the program name has to be inserted before this
  // loop; a later insertion could move the strings and leave the pointers dangling.
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  // No extra commands are passed, so infer is an unknown word in these tests.
  int status = kdtTool(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

// A file that cannot be opened reads as an empty string, so check the status of the command that
// wrote it before comparing contents.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ToolTest, NewExportBuildCheckDump) {
  vScratchDirectory dir;
  ASSERT_EQ(Kdt({"new", "-o", dir / "a.kdt"}).status, 0);
  // rfind with position 0 can match only at the start, which makes this a test of how the file
  // begins.
  EXPECT_EQ(Read(dir / "a.kdt").rfind(":263\n\\[23\n\"veltrane-kdt-fileset-95\"\\]:1294\n", 0), 0u);
  ASSERT_EQ(Kdt({"export", dir / "a.kdt", "-o", dir / "a.kdts"}).status, 0);
  EXPECT_EQ(Read(dir / "a.kdts").rfind("# docweave template source", 0), 0u);
  ASSERT_EQ(Kdt({"build", dir / "a.kdts", "-o", dir / "b.kdt"}).status, 0);
  // Equal bytes show that the source text carries everything the file of a new template holds.
  EXPECT_EQ(Read(dir / "a.kdt"), Read(dir / "b.kdt"));

  ToolRun check = Kdt({"check", dir / "b.kdt"});
  EXPECT_EQ(check.status, 0);
  EXPECT_NE(check.out.find("template with 1 file entries, 1 style sets, 1 character map sets"),
            std::string::npos);
  EXPECT_NE(check.out.find("  style set Empty Style Set         ????\n"), std::string::npos);

  ToolRun dump = Kdt({"dump", dir / "a.kdt"});
  EXPECT_EQ(dump.status, 0);
  // The line feeds in the searched text pin the indents of two and four spaces as well as the
  // words.
  EXPECT_NE(dump.out.find("\n  kdtFileSet: 7\n    kdtFSToken: FileInfo\n"), std::string::npos);
  EXPECT_NE(dump.out.find("kdtGeometry: x=5, y=5, w=420, h=480\n"), std::string::npos);
}

TEST(ToolTest, ContentsFieldsSurviveBuildExportAndDump) {
  // A heading level on a paragraph style and a record of page macros on the NewFiles style are
  // fields like any other: built, exported by name, checked and dumped.
  vScratchDirectory dir;
  {
    // The inner block closes the stream at its end, so the source is fully written before build
    // reads it.
    std::ofstream source(dir / "c.kdts", std::ios::binary);
    // Only StyleSets is given here, although loading refuses a set without a defaults file entry
    // or options. The check that passes below shows that the built template has both.
    source << R"(kdtFileSet {
  StyleSets: kdtSelection_StyleSets {
    Data: kdtList_StyleSets [
      kdtStyleSet {
        NameInfo: kdtNameAndType [ "Web" "html" ]
        Paragraphs: kdtStyleSet_Entry {
          Hash: kdtStyleSet_Entry_Hash { "Head": kdtStyle_Data { HeadingLevel: 2 } }
        }
        NewFiles: kdtStyleSet_Entry {
          Hash: kdtStyleSet_Entry_Hash {
            "Page": kdtStyle_Data {
              Extension: "htm"
              ContentsPage: kdtStyle_Data { Macro: "$Contents;" Entry: "<li>$Contents;</li>" }
              IndexPage: kdtStyle_Data { Reference: "$Index;" }
            }
          }
        }
      }
    ]
  }
}
)";
  }
  ToolRun build = Kdt({"build", dir / "c.kdts", "-o", dir / "c.kdt"});
  ASSERT_EQ(build.status, 0) << build.err;
  EXPECT_EQ(Kdt({"check", dir / "c.kdt"}).status, 0);
  ASSERT_EQ(Kdt({"export", dir / "c.kdt", "-o", dir / "d.kdts"}).status, 0);
  const std::string exported = Read(dir / "d.kdts");
  for (const char* field : {"HeadingLevel: 2", "ContentsPage: kdtStyle_Data {",
                            "Entry: \"<li>$Contents;</li>\"", "IndexPage: kdtStyle_Data {",
                            "Reference: \"$Index;\""})
    EXPECT_NE(exported.find(field), std::string::npos) << field;
  ASSERT_EQ(Kdt({"build", dir / "d.kdts", "-o", dir / "d.kdt"}).status, 0);
  // The hand-written and the exported source may differ in layout, so the templates built from
  // them are compared instead.
  EXPECT_EQ(Read(dir / "c.kdt"), Read(dir / "d.kdt"));
  const std::string dump = Kdt({"dump", dir / "c.kdt"}).out;
  for (const char* token : {"kdtFSToken: HeadingLevel", "kdtFSToken: ContentsPage",
                            "kdtFSToken: IndexPage", "kdtFSToken: Entry", "kdtFSToken: Reference"})
    EXPECT_NE(dump.find(token), std::string::npos) << token;
}

TEST(ToolTest, RefusalsAndUsage) {
  vScratchDirectory dir;
  // The unnamed stream is destroyed at the end of the statement, which closes the file before the
  // tool opens it.
  std::ofstream(dir / "junk.kdt") << "not a template\n";
  ToolRun check = Kdt({"check", dir / "junk.kdt"});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.err.find("junk.kdt: the file is of type `ascii', not a template"),
            std::string::npos)
      << check.err;
  EXPECT_EQ(Kdt({"check", dir / "missing.kdt"}).status, 1);
  std::ofstream(dir / "bad.kdts") << "kdtFileSet {\n  Files: 3 4\n}\n";
  ToolRun build = Kdt({"build", dir / "bad.kdts", "-o", dir / "bad.kdt"});
  EXPECT_EQ(build.status, 1);
  EXPECT_NE(build.err.find("bad.kdts:3:1: expected ':' after a record key"), std::string::npos)
      << build.err;
  // Well-formed source of another class passes the parser and fails the class test in build, which
  // is failed work and so 1, not 2.
  std::ofstream(dir / "list.kdts") << "kdtList_vString [ ]\n";
  EXPECT_EQ(Kdt({"build", dir / "list.kdts", "-o", dir / "l.kdt"}).status, 1);
  EXPECT_EQ(Kdt({}).status, 2);
  EXPECT_EQ(Kdt({"new"}).status, 2);
  // The file does not exist in this directory, yet the status is 2: the missing -o is found before
  // a file is opened.
  EXPECT_EQ(Kdt({"export", dir / "a.kdt"}).status, 2);
  EXPECT_EQ(Kdt({"frobnicate"}).status, 2);
}

// Help and version are answers, not usage errors: standard output, status 0. A "--" ends the
// options, so a file named like an option can still be given.
TEST(ToolTest, HelpVersionAndEndOfOptions) {
  for (const char* ask : {"--help", "-h"}) {
    ToolRun help = Kdt({ask});
    EXPECT_EQ(help.status, 0) << ask;
    EXPECT_EQ(help.out.rfind("Usage: kdt new -o FILE\n", 0), 0u) << ask;
    EXPECT_EQ(help.err, "") << ask;
  }
  ToolRun version = Kdt({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "kdt (docweave) " DOCWEAVE_VERSION "\n");
  EXPECT_EQ(version.err, "");

  vScratchDirectory dir;
  // This argument begins with the directory, so it does not look like an option; a bare -o as a
  // file name needs the change of directory below.
  ASSERT_EQ(Kdt({"new", "-o", dir / "-o"}).status, 0);
  // The current directory belongs to the whole process, so it is put back before the results are
  // checked and before the scratch directory goes away.
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // Takes both markers: kdtTool drops the first and check the second, which leaves -o as the file
  // name.
  ToolRun checked = Kdt({"--", "check", "--", "-o"});
  ToolRun dumped = Kdt({"dump", "--", "-o"});
  // The first -o stands before the marker and names the output; the one after it is the input
  // file.
  ToolRun exported = Kdt({"export", "-o", "x.kdts", "--", "-o"});
  std::filesystem::current_path(previous);
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(dumped.status, 0) << dumped.err;
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "x.kdts"));
}

}  // namespace
