// Every real MIF file of the shared corpus: the parser reads it to the end, and each filter
// scanner's echo is the file byte for byte. Skipped when the corpus is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mif/frameMif.h"
#include "mif/frameMifCondscan.h"
#include "mif/frameMifPassscan.h"
#include "mif/frameMifPrepscan.h"
#include "mif/frameMifTokenDump.h"
#include "mif/frameMifTracePass.h"
#include "mif/frameMifscan.h"

namespace {

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  std::filesystem::path dir = std::filesystem::path(DOCWEAVE_SHARED_DIR) / "corpus" / "files";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  return files;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(frameMifCorpus, EveryFileParsesToItsEnd) {
  std::vector<std::string> files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no MIF corpus at " << DOCWEAVE_SHARED_DIR << "/corpus";
  for (const std::string& path : files) {
    std::ostringstream trace;
    frameMifTracePass pass(vFile{vString(path)}, trace);
    frameMif parser;
    EXPECT_EQ(parser.ScanMIF(pass), 1) << path;
    EXPECT_TRUE(frameMifscan().AtEnd()) << path;
    EXPECT_EQ(frameMifscan().FileDepth(), 0) << path;
    // Books list their components; every other file but the headerless fragment has text.
    if (path.find("_Book") != std::string::npos) {
      EXPECT_NE(trace.str().find("BookComponent_FileName"), std::string::npos) << path;
    } else if (path.find("autotrace") == std::string::npos) {
      EXPECT_NE(trace.str().find("TextFlow_End"), std::string::npos) << path;
    }
  }
}

TEST(frameMifCorpus, FilterEchoIsTheFile) {
  std::vector<std::string> files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no MIF corpus at " << DOCWEAVE_SHARED_DIR << "/corpus";
  for (const std::string& path : files) {
    std::string bytes = Contents(path);
    for (frameMifScanner* s : {&frameMifCondscan(), &frameMifPassscan(), &frameMifPrepscan()}) {
      ASSERT_EQ(s->BeginFile(path), 1) << path;
      s->BeginScanner();
      std::ostringstream out;
      frameMifEcho(*s, out);
      EXPECT_TRUE(out.str() == bytes) << s->Rules().prefix << " " << path;
    }
  }
}

}  // namespace
