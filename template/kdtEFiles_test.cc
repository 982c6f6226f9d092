// Tests of the name tables and of keeping external-file records in line with scans.
#include "template/kdtEFiles.h"

#include <gtest/gtest.h>

namespace {

TEST(EFilesTest, NameTablesCountUses) {
  kdtHash_vString_vInt table;
  kdtAddName(table, "a.htm");
  kdtAddName(table, "a.htm");
  kdtReleaseName(table, "a.htm");
  EXPECT_TRUE(table.contains(vString("a.htm")));
  kdtReleaseName(table, "a.htm");
  EXPECT_FALSE(table.contains(vString("a.htm")));
  kdtReleaseName(table, "never.htm");
  EXPECT_TRUE(table.empty());
}

TEST(EFilesTest, ReleasedNamesAreReusedAndKeptItemsKeepTheirNames) {
  kdtFileSet set;
  kdtExternFiles record;
  kdtStyleSet styles;
  kdtScan_Files scan;
  vFile document(vString("/docs/chapter1.fm"));
  vFile destDir;
  auto sync = [&] {
    SyncExternFiles(record, document, scan, styles, destDir, 1, set.regNames(), set.dosNames(),
                    kdtEdition::kVintner);
  };
  kdtList_NameTypeList& tables = *scan.items(kdtTok::Tables);
  tables.append(std::make_shared<kdtNameTypeList>("t1", std::vector<std::string>{"A", "B"}));
  sync();
  kdtExternFiles_Entry& entry = *record.entry(kdtTok::Tables);
  ASSERT_EQ(entry.count(), 1u);
  kdtExternFile_Data* first = entry.valueAs("t1");
  EXPECT_EQ(first->effectiveFile()->name(), "chaptert.tbl");
  EXPECT_EQ(first->stringField(kdtTok::UsesType), "A");
  EXPECT_EQ(entry.line(0), "chaptert.tbl        A                 ");

  // The item stays: its types follow the scan, its names and chosen type do not change.
  tables.clear();
  tables.append(std::make_shared<kdtNameTypeList>("t1", std::vector<std::string>{"C"}));
  tables.append(std::make_shared<kdtNameTypeList>("t2"));
  sync();
  ASSERT_EQ(entry.count(), 2u);
  EXPECT_EQ(entry.valueAs("t1")->regFileInfo()->name(), "chapter1.fm.tbl.tbl");
  EXPECT_EQ(kdtText(entry.valueAs("t1")->get<kdtList_vString>(kdtTok::Types)->at(0)), "C");
  EXPECT_EQ(entry.valueAs("t1")->stringField(kdtTok::UsesType), "A");
  EXPECT_EQ(entry.valueAs("t2")->regFileInfo()->name(), "chapter1.fm.tbl1.tbl");
  EXPECT_EQ(entry.index(), 1);

  // t1 vanishes: its names are free for an item that takes its place.
  tables.clear();
  tables.append(std::make_shared<kdtNameTypeList>("t3"));
  sync();
  ASSERT_EQ(entry.count(), 1u);
  EXPECT_EQ(entry.valueAs("t3")->regFileInfo()->name(), "chapter1.fm.tbl.tbl");
  EXPECT_EQ(entry.valueAs("t3")->dosFileInfo()->name(), "chaptert.tbl");
  EXPECT_EQ(set.regNames().size(), 1u);
}

}  // namespace
