// Dump lines of the split table.
#include "passes/frameDump.h"

#include <gtest/gtest.h>

#include <sstream>

#include "passes/frameFileSplit.h"
#include "support/vDump.h"

namespace {

TEST(frameDump, SplitTableLines) {
  frameAddDumpDescriber();
  frameFileSplit split;
  split.Register(vString("doc.mif"), "101", 1, "0", "101");
  std::ostringstream out;
  vDump::describe(out, &split, 0, 10);
  // The two blank lines at the end close the inner entry at level 1 and then the outer entry at
  // level 0, since both levels are below the depth limit of 10.
  EXPECT_EQ(out.str(),
            "frameFileSplit: 1\n"
            "  vString: \"doc.mif\"\n"
            "  frameHash_vIntAndvString: 1\n"
            "    vString: \"101\"\n"
            "    framevIntAndvString: 1, 0,101\n"
            "\n"
            "\n");
}

}  // namespace
