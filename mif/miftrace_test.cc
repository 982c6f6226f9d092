// miftrace as its users run it: output formats, the echo, exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/vTestScratch.h"

namespace {

struct Result {
  int status;
  std::string out;
};

Result Miftrace(const std::string& args) {
  std::string command = std::string(DOCWEAVE_BINARY_DIR) + "/bin/miftrace " + args + " 2>/dev/null";
  Result r{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
  int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class miftraceTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) {
    std::string path = dir_ / "in.mif";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  vScratchDirectory dir_;
};

TEST_F(miftraceTest, ParseTrace) {
  Result r =
      Miftrace(Write("<MIFFile 7.00>\n<TextFlow <Para <ParaLine <String `a\\\\\"\t\x01'>\n"
                     "<AFrame x>>>>"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "MifFile\nSetStatement\t22\nParaLine_String\t\"a\\\\\\\\\\\"\\t\\x01\"\nAfterString\n"
            "ParaLine_AFrame\tnull\nParaLine_End\nPara_End\nEndPara\nTextFlow_End\n"
            "SetStatement\t0\n");
}

TEST_F(miftraceTest, Tokens) {
  Result r = Miftrace("--tokens " + Write("<MIFFile 7.00>\n <TextFlow\n>"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "1\t1\t7\t\"<MIFFile \"\n1\t10\t2\t\"7.00\"\n2\t2\t22\t\"<TextFlow\\n\"\n"
            "3\t1\t4\t\">\"\n3\t2\t0\t\"\"\n");
  std::string big;
  while (big.size() < 3000) big += "<Unknown 1>\n";
  r = Miftrace("--tokens --scanner prep " + Write(big + "<Page <PageType BodyPage>>"));
  EXPECT_EQ(r.status, 0);
  // A code 1 line shows the buffer's length: "line, column, 1, length".
  int line = 0, column = 0, code = 0, length = 0;
  ASSERT_EQ(std::sscanf(r.out.c_str(), "%d\t%d\t%d\t%d\n", &line, &column, &code, &length), 4);
  EXPECT_EQ(code, 1);
  EXPECT_GE(length, 1024);
  EXPECT_EQ(line, 86);  // 85 lines of 12 characters and the 86th statement make 1031
  EXPECT_EQ(column, 12);
  EXPECT_NE(r.out.find("\t4\t\"\"\n"), std::string::npos);
  EXPECT_NE(r.out.find("\t5\t\"BodyPage\"\n"), std::string::npos);
}

TEST_F(miftraceTest, BufferAfterAValueWhoseCodeIsValueFollows) {
  // ReferencePage is value 4 in frameMifPrepscan, the code that also announces a value.
  std::string big;
  while (big.size() < 1100) big += "<Unknown 1>\n";
  Result r =
      Miftrace("--tokens --scanner prep " + Write("<Page <PageType ReferencePage>\n" + big + ">"));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("1\t17\t4\t\"\"\n1\t17\t4\t\"ReferencePage\"\n"), std::string::npos)
      << r.out;
  std::size_t full = r.out.find("\t1\t");
  ASSERT_NE(full, std::string::npos) << r.out;
  EXPECT_NE(r.out[full + 3], '"') << r.out;  // a length, not a text
}

TEST_F(miftraceTest, EchoIsTheInput) {
  std::string text = "<MIFFile 7.00> # x\r\n<Tbls <Tbl <TblNumColumns 2> <TblID 3>>>\n<Page\n";
  for (const char* s : {"cond", "pass", "prep"}) {
    Result r = Miftrace(std::string("--echo --scanner ") + s + " " + Write(text));
    EXPECT_EQ(r.status, 0) << s;
    EXPECT_EQ(r.out, text) << s;
  }
}

TEST_F(miftraceTest, ExitStatuses) {
  EXPECT_EQ(Miftrace("").status, 2);
  EXPECT_EQ(Miftrace("--echo " + Write("x")).status, 2);  // frameMifscan copies nothing
  EXPECT_EQ(Miftrace("--tokens --scanner nope " + Write("x")).status, 2);
  EXPECT_EQ(Miftrace("--scanner cond " + Write("x")).status, 2);  // the trace reads with mif
  EXPECT_EQ(Miftrace(dir_ / "absent.mif").status, 1);
  EXPECT_EQ(Miftrace("--tokens " + (dir_ / "absent.mif")).status, 1);
  EXPECT_EQ(Miftrace(Write("not MIF at all")).status, 0);  // parsed, with messages
}

// What cannot be MIF text (missing, a directory, a device, empty) is refused with status 1 and
// nothing on standard output; help and version are answers on standard output.
TEST_F(miftraceTest, FilesThatCannotBeMifAndAnswers) {
  const std::string empty = Write("");
  for (const std::string& args :
       {dir_ / "absent.mif", dir_.path(), std::string("/dev/null"), empty,
        "--tokens " + (dir_ / "absent.mif"), "--tokens " + dir_.path(), "--echo --scanner cond " + empty}) {
    Result r = Miftrace(args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.out, "") << args;
  }
  Result help = Miftrace("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: miftrace FILE.mif\n", 0), 0u);
  Result version = Miftrace("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "miftrace (docweave) " DOCWEAVE_VERSION "\n");
  EXPECT_EQ(Miftrace("-- " + Write("<MIFFile 7.00>\n# End of MIFFile\n")).status, 0);
}

}  // namespace
