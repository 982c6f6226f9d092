// The dump: its lines per class, depth limit, describers, and silence without a trace log.
#include "support/vDump.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/vHash.h"
#include "support/vInt.h"
#include "support/vLog.h"
#include "support/vMime.h"
#include "support/vPair.h"
#include "support/vSlist.h"
#include "tests/support/vTestScratch.h"

namespace {

// Sends the trace log to a scratch file with the category let through, for one test.
class TraceToFile {
 public:
  // filter_ is a member, so it is constructed before this body runs and the variable is set by the
  // time the log restarts.
  TraceToFile() : filter_("VLOG_REGEXP", std::string("dumptest")) { vLogRestart(path_.c_str()); }
  // The body runs before the members are destroyed, so the log has left the scratch file when dir_
  // goes.
  ~TraceToFile() { vLogRestart(std::getenv("VLOG")); }
  std::string text() {
    vLog.flush();
    return vScratchDirectory::read(path_);
  }

 private:
  vScratchDirectory dir_;
  // Built from dir_, so it must stay declared after it.
  std::string path_ = dir_ / "trace.log";
  vScopedEnvironment filter_;
};

class vDumpTest : public testing::Test {
 protected:
  // One entry whose list holds an integer, a null and a pair, so a dump has to handle nesting, a
  // missing object and two-member classes.
  vHash tree() {
    vHash h;
    auto list = std::make_shared<vSlist>();
    list->append(std::make_shared<vInt>(5));
    list->append(nullptr);
    list->append(std::make_shared<vPair>(std::make_shared<vString>("a"),
                                         std::make_shared<vMime>("text", "html")));
    h.insert(std::make_shared<vString>("key"), list);
    return h;
  }
};

TEST_F(vDumpTest, LinesPerClassIndentedByLevel) {
  TraceToFile trace;
  vHash h = tree();
  // The count covers the whole process, so the expected number is taken relative to it; earlier
  // tests may have dumped already.
  unsigned long n = vDump::count() + 1;
  vDump::dump("dumptest", &h, 10);
  // The root is written at level 1, hence two spaces, and the pair's members reach level 4, well
  // inside the limit of 10.
  EXPECT_EQ(trace.text(), "***Filtering on \"dumptest\"***\n(" + std::to_string(n) +
                              ")dumptest\n"
                              "  vHash: 1\n"
                              "    vString: \"key\"\n"
                              "    vSlist: 3\n"
                              "      vInt: \"5\"\n"
                              "      nil\n"
                              "      vPair: \n"
                              "        vString: \"a\"\n"
                              "        vMime: \"text/html\"\n"
                              "\n");
}

TEST_F(vDumpTest, DepthLimitCutsLevelsAndTheEmptyLine) {
  TraceToFile trace;
  vHash h = tree();
  vDump::dump("dumptest", &h, 1);
  std::string text = trace.text();
  // Searching from 20 starts inside the filter line, past its own mention of the category; adding
  // 9 skips "dumptest" and its newline.
  EXPECT_EQ(text.substr(text.find("dumptest\n", 20) + 9), "  vHash: 1\n");
}

TEST_F(vDumpTest, UnknownClassesGoToDescribersThenHex) {
  class Other : public vCollectable {
   public:
    explicit Other(vClassID id) : id_(id) {}
    vClassID classID() const override { return id_; }
    std::unique_ptr<vCollectable> copy() const override { return std::make_unique<Other>(id_); }

   private:
    vClassID id_;
  };
  // The describer takes 1294 only, so the second object, 0x51f (1311), is declined and falls
  // through to the hex line.
  vDump::addDescriber([](std::ostream& log, const vCollectable& o, int level, int) {
    if (o.classID() != 1294) return false;
    log << std::string(2 * level, ' ') << "kdtFileSet: " << std::endl;
    return true;
  });
  TraceToFile trace;
  vSlist list;
  list.append(std::make_shared<Other>(1294));
  list.append(std::make_shared<Other>(0x51f));
  vDump::dump("dumptest", &list, 5);
  std::string text = trace.text();
  EXPECT_NE(text.find("  vSlist: 2\n    kdtFileSet: \n    51f????:\n"), std::string::npos) << text;
}

TEST_F(vDumpTest, NothingWithoutATraceLog) {
  // With no log, dump() must return before it counts.
  vLogRestart(nullptr);
  unsigned long before = vDump::count();
  vHash h = tree();
  vDump::dump("dumptest", &h, 5);
  EXPECT_EQ(vDump::count(), before);
  vLogRestart(std::getenv("VLOG"));
}

}  // namespace
