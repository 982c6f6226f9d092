// Tests of the template data model: defaults, links, sorted insertion, removal, display lines.
#include "template/kdtFileSet.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/vFactory.h"
#include "template/kdtDump.h"
#include "template/kdtLookups.h"
#include "tests/support/vTestScratch.h"

namespace {

// Exercises the template model through its public methods, without a document or a conversion. The
// tests cover class registration, the defaults of new records, sorted insertion and removal,
// linking by name, and the exact text of display rows and dumps. Most build records directly and
// compare rows character by character, so a changed column width or default text fails here. Where
// a name, link or table is changed behind a list's back, the test calls refreshAll before reading
// its rows. Only the marker test needs a real file, which it writes to a scratch directory.
TEST(FileSetTest, EveryClassIsRegisteredUnderItsIdentifier) {
  // The range is contiguous: a gap among these 40 identifiers fails the test. The name check also
  // ties each identifier to an entry for dumps.
  for (vClassID id = 1280; id <= 1319; ++id) {
    std::unique_ptr<vCollectable> made = vFactory::create(id);
    ASSERT_TRUE(made) << id;
    EXPECT_EQ(made->classID(), id);
    EXPECT_EQ(made->copy()->classID(), id);
    EXPECT_FALSE(kdtClassName(id).empty()) << id;
  }
}

TEST(FileSetTest, NewFileSetHoldsOneLinkedEntryOfEach) {
  kdtFileSet set;
  // The counts are asserted first because the lines below dereference entry 0 of each list.
  ASSERT_EQ(set.files()->count(), 1u);
  ASSERT_EQ(set.styleSets()->count(), 1u);
  ASSERT_EQ(set.charMapSets()->count(), 1u);
  kdtFile* file = set.files()->file(0);
  EXPECT_EQ(file->fileInfo()->name(), "Default");
  EXPECT_EQ(file->fileInfo()->type(), "veltrane-kdt-fileset-95");
  EXPECT_EQ(set.styleSets()->set(0)->nameInfo()->name(), "Empty Style Set");
  EXPECT_EQ(set.styleSets()->set(0)->nameInfo()->type(), "????");
  EXPECT_EQ(set.charMapSets()->set(0)->nameInfo()->name(), "Empty Character Map Set");
  EXPECT_EQ(file->linkedStyleSet(), set.styleSets()->set(0));
  EXPECT_EQ(set.styleSets()->set(0)->linkedCharMapSet(), set.charMapSets()->set(0));
  EXPECT_EQ(set.geometry()->w, 420);
  // An empty selection has no current item, shown by -1 rather than 0.
  EXPECT_EQ(kdtSelection_FSToken().index(), -1);
}

TEST(FileSetTest, DefaultStylesOfEachKind) {
  kdtStyleSet set;
  struct {
    int kind, options;
    const char *macro, *extension;
  } cases[] = {{kdtTok::Paragraphs, 5, "$Default;", ""},
               {kdtTok::Characters, 0, "$Default;", ""},
               {kdtTok::Markers, 1, "", ""},
               {kdtTok::NewFiles, 0, "$Default;", "new"},
               {kdtTok::Tables, 0, "", "tbl"},
               {kdtTok::AnchoredFrames, 0, "", "anc"},
               {kdtTok::UnanchoredFrames, 0, "", "unanc"}};
  for (const auto& c : cases) {
    // The pointer is asserted before use, so a kind without a "Default" style stops the test
    // instead of crashing it.
    kdtStyle_Data* style = set.entry(c.kind)->style("Default");
    ASSERT_TRUE(style) << c.kind;
    EXPECT_EQ(style->options(), c.options) << c.kind;
    EXPECT_EQ(style->macro(), c.macro) << c.kind;
    EXPECT_EQ(style->extension(), c.extension) << c.kind;
    EXPECT_EQ(style->intField(kdtTok::Level), -1);
  }
  // User macros are the exception: a new style set has no style of that kind.
  EXPECT_EQ(set.entry(kdtTok::User)->count(), 0u);
}

// The bulk insertion against one insertion after another: the same names, order, lines, values
// and current item, over a sorted list, an empty one and one out of order.
TEST(FileSetTest, AddSortedAllEqualsAddSortedOneByOne) {
  const std::vector<std::vector<std::string>> starts = {
      {}, {"Body", "Heading1", "heading1", "Title"}, {"Zeta", "alpha", "Body"}};
  std::vector<std::string> added;
  // A fixed seed with unsigned arithmetic, which wraps by definition, yields the same names on
  // each run.
  unsigned seed = 17;
  for (int i = 0; i < 400; ++i) {
    seed = seed * 1103515245u + 12345u;
    // With 150 numbers and two spellings of the first letter there are at most 300 names, so 400
    // draws hold at least 100 repeats, along with many pairs that can differ by case alone.
    std::string name = "Tag" + std::to_string((seed >> 8) % 150);
    if (seed & 0x10000) name[0] = 't';
    added.push_back(name);
  }
  // "Body" is already in two of the starting lists and must be refused there, while "body" differs
  // by case and counts as new.
  added.push_back("Body");
  added.push_back("body");
  for (const auto& start : starts) {
    kdtMappings_Entry one, all;
    for (const std::string& name : start) {
      // AddAtEnd keeps the given order, which is what leaves the third list unsorted. The value
      // "x" differs from the empty value added later, so an overwritten item would show.
      one.AddAtEnd(name, kdtStr("x"));
      all.AddAtEnd(name, kdtStr("x"));
    }
    int oneAdded = 0;
    // AddSorted returns 1 for an insertion and 0 for a known name, so the sum is the number of new
    // items that the bulk call must report.
    for (const std::string& name : added) oneAdded += one.AddSorted(name, kdtStr(""));
    // The views point into the strings of added, which must stay alive and unchanged during the
    // call.
    const std::vector<std::string_view> views(added.begin(), added.end());
    EXPECT_EQ(all.AddSortedAll(views, vString()), oneAdded);
    ASSERT_EQ(all.count(), one.count());
    for (std::size_t i = 0; i < one.count(); ++i) {
      EXPECT_EQ(all.nameAt(i), one.nameAt(i)) << i;
      EXPECT_EQ(all.line(i), one.line(i)) << i;
      EXPECT_EQ(kdtText(all.value(one.nameAt(i).view())), kdtText(one.value(one.nameAt(i).view())));
    }
    EXPECT_EQ(all.index(), one.index());
  }
}

TEST(FileSetTest, AddSortedOrdersIgnoringCaseThenExactly) {
  kdtMacros_Entry e;
  // "apple" goes before "Body" when case is ignored; "Body" and "body" then tie, and the exact
  // comparison puts the capital first. The second "Body" is an exact duplicate and returns 0.
  EXPECT_EQ(e.AddSorted("Body", kdtStr("1")), 1);
  EXPECT_EQ(e.AddSorted("apple", kdtStr("2")), 1);
  EXPECT_EQ(e.AddSorted("body", kdtStr("3")), 1);
  EXPECT_EQ(e.AddSorted("Body", kdtStr("4")), 0);
  ASSERT_EQ(e.count(), 3u);
  EXPECT_EQ(e.nameAt(0), "apple");
  EXPECT_EQ(e.nameAt(1), "Body");
  EXPECT_EQ(e.nameAt(2), "body");
  // Row 2 is "body", the last item really added; the refused "Body" did not move the current item
  // to row 1.
  EXPECT_EQ(e.index(), 2);
  // The first value stays: the refused call did not replace "1" with "4".
  EXPECT_EQ(kdtText(e.value("Body")), "1");
  EXPECT_EQ(e.display()->size(), 3u);

  // A name already in the dictionary (here without a value, as a file may hold it) is added
  // neither sorted nor at the end: Data and Hash stay in step.
  kdtExternFiles_Entry ext;
  ext.table()->insert(kdtStr("7"), nullptr);
  EXPECT_EQ(ext.AddAtEnd("7", std::make_shared<kdtExternFile_Data>()), 0);
  EXPECT_EQ(ext.AddSorted("7", std::make_shared<kdtExternFile_Data>()), 0);
  EXPECT_EQ(ext.count(), 0u);
}

TEST(FileSetTest, RemoveItemKeepsIndexValidAndEntryZero) {
  kdtFileSet set;
  set.files()->add("", std::make_shared<kdtFile>());
  // Entry 0 holds the defaults and must survive, and the positions 5 and -1 lie outside the list.
  // All three calls have to leave both entries in place.
  set.files()->RemoveItem(0);
  set.files()->RemoveItem(5);
  set.files()->RemoveItem(-1);
  EXPECT_EQ(set.files()->count(), 2u);
  // Removing the last row leaves entry 0 as the current item.
  set.files()->RemoveItem(1);
  EXPECT_EQ(set.files()->count(), 1u);
  EXPECT_EQ(set.files()->index(), 0);

  kdtConditions_Entry c;
  c.AddSorted("A", kdtInt(1));
  c.AddSorted("B", kdtInt(0));
  // Removing "B" has to drop its value and its display row too, and leave the index on the
  // remaining row 0.
  c.RemoveItem(1);
  EXPECT_EQ(c.index(), 0);
  EXPECT_FALSE(c.value("B"));
  EXPECT_EQ(c.display()->size(), 1u);
}

TEST(FileSetTest, UnknownStyleSetLinksToTheFirst) {
  kdtFileSet set;
  auto other = std::make_shared<kdtStyleSet>();
  other->nameInfo()->set("Web", "html");
  set.styleSets()->AddSorted(other);
  // A new style set bears the same default name and type as the one already in the list, so it is
  // refused as a duplicate.
  EXPECT_EQ(set.styleSets()->AddSorted(std::make_shared<kdtStyleSet>()), 0);
  kdtFile* file = set.files()->file(0);
  file->usesStyleSet()->set("Web", "html");
  set.LinkStyleSet(*file);
  EXPECT_EQ(file->linkedStyleSet()->nameInfo()->name(), "Web");
  // The file is linked to "Web" at this point, so the check below shows that an unknown name goes
  // back to set 0 rather than keeping the old link.
  file->usesStyleSet()->set("Nothing", "");
  set.LinkStyleSet(*file);
  EXPECT_EQ(file->linkedStyleSet(), set.styleSets()->set(0));
}

TEST(FileSetTest, DisplayLines) {
  kdtFileSet set;
  // The name fills 22 columns and a gap of two follows, so the type starts at offset 24.
  EXPECT_EQ(set.styleSets()->line(0), "Empty Style Set         ????");
  kdtMappings_Entry m;
  m.AddSorted("ABCDEFGHIJKLMNOPQRSTUVWXY", kdtStr("Heading"));
  // The 25 letters are cut after T, the twentieth, and two spaces separate them from the value.
  EXPECT_EQ(m.line(0), "ABCDEFGHIJKLMNOPQRST  Heading");
  kdtMappings_Entry fonts;
  fonts.AddSorted("Symbol", kdtStr("Greek\tiso"));
  // The tab inside the font target appears as four spaces.
  EXPECT_EQ(fonts.line(0), "Symbol                Greek    iso");
  kdtCharMapSet_Entry cm;
  cm.AddSorted("&", kdtStr("&amp;"));
  EXPECT_EQ(cm.line(0), "&                   &amp;");
  cm.passThrough()->insert(kdtStr("&"), kdtStr("&"));
  // The pass-through table was changed directly, so the row must be rebuilt before it shows the
  // new column.
  cm.refreshAll();
  // Both leading columns are 20 wide: "&" takes 19 spaces and the five characters of "&amp;" take
  // 15.
  EXPECT_EQ(cm.line(0), "&" + std::string(19, ' ') + "&amp;" + std::string(15, ' ') + "&");
  kdtStyleSet_Entry styles;
  styles.AddSorted("", std::make_shared<kdtStyle_Data>());
  EXPECT_EQ(styles.line(0), "New Style");
  kdtConditions_Entry cond;
  cond.AddSorted("", kdtInt(0));
  EXPECT_EQ(cond.line(0), "Unnamed Condition");
  // Three marker columns come first, then the file name in 17, a gap of two, the style set name in
  // 20, another gap and the type.
  EXPECT_EQ(set.files()->line(0), "   Default            Empty Style Set       ????");
  kdtMacros_Entry macros;
  macros.AddSorted("Footer", kdtStr("<hr>"));
  macros.AddSorted("", kdtStr(""));
  // The empty name sorts before "Footer", so the placeholder is row 0 although it was added
  // second.
  EXPECT_EQ(macros.line(0), "New Macro");
  EXPECT_EQ(macros.line(1), "Footer                <hr>");
  kdtExternFiles_Entry ext;
  ext.AddAtEnd("", std::make_shared<kdtExternFile_Data>());
  EXPECT_EQ(ext.line(0), "Unnamed File");
}

TEST(FileSetTest, ColumnsOfExternalFileAndFileLines) {
  // The effective file by name as written, its type and style, each column cut or filled.
  struct Row {
    int useDOS;
    const char* type;
    const char* mapTo;
    const char* line;
  } rows[] = {
      {0, "Format A", "Wide", "chapter1.fm.tbl.tb  Format A          Wide"},
      {1, "", "", "chaptert.tbl                          "},
      {1, "A very long table format", "Wide", "chaptert.tbl        A very long tabl  Wide"},
  };
  for (const Row& r : rows) {
    kdtExternFiles_Entry ext;
    auto data = std::make_shared<kdtExternFile_Data>();
    data->put(kdtTok::RegFileInfo, std::make_shared<vFile>(vString("chapter1.fm.tbl.tbl")));
    data->put(kdtTok::DOSFileInfo, std::make_shared<vFile>(vString("chaptert.tbl")));
    data->put(kdtTok::UseDOSFileInfo, kdtInt(r.useDOS));
    data->put(kdtTok::UsesType, kdtStr(r.type));
    data->put(kdtTok::MapTo, kdtStr(r.mapTo));
    // The item name "0" appears in none of the expected lines, since the row shows the effective
    // file's name.
    ext.AddAtEnd("0", data);
    EXPECT_EQ(ext.line(0), r.line) << r.type;
  }

  kdtFileSet set;
  set.styleSets()->set(0)->nameInfo()->set("A style set with a rather long name", "HTML 3.2");
  auto doc = std::make_shared<kdtFile>();
  // The path does not exist, which puts "*" in the first marker column.
  doc->put(kdtTok::FileInfo, kdtNamedFile("/no/such/dir/a-very-long-chapter-name.fm", ""));
  set.files()->add("", doc);
  // The new entry has an empty UsesStyleSet and so links to set 0, the set renamed above. Rows
  // built before the rename and the link are out of date until both lists are refreshed.
  set.LinkAll();
  set.files()->refreshAll();
  set.styleSets()->refreshAll();
  EXPECT_EQ(set.files()->line(1), "*  a-very-long-chapt  A style set with a r  HTML 3.2");
  EXPECT_EQ(set.styleSets()->line(0), "A style set with a rat  HTML 3.2");
}

TEST(FileSetTest, DocumentEntryMarkers) {
  vScratchDirectory dir;
  // The temporary stream closes at the end of this statement, so the file is on disk before any
  // row is built.
  std::ofstream(dir / "there.fm") << "x";
  kdtFileSet set;
  auto there = std::make_shared<kdtFile>();
  there->put(kdtTok::FileInfo, std::make_shared<vFile>(vString(dir / "there.fm")));
  // A non-zero UsesDefault in the mappings is what puts the "D" in the second marker column.
  there->mappings()->put(kdtTok::UsesDefault, kdtInt(1));
  auto gone = std::make_shared<kdtFile>();
  gone->put(kdtTok::FileInfo, std::make_shared<vFile>(vString(dir / "gone.fm")));
  set.files()->add("", there);
  set.files()->add("", gone);
  EXPECT_EQ(set.files()->line(1).str().substr(0, 12), " D there.fm ");
  EXPECT_EQ(set.files()->line(2).str().substr(0, 11), "*  gone.fm ");
  // Each add makes the new entry current, here the last of three.
  EXPECT_EQ(set.files()->index(), 2);
}

TEST(FileSetTest, DumpLines) {
  std::ostringstream out;
  kdtFileSet_Options options;
  kdtDumpTo(out, &options, 3);
  std::string text = out.str();
  // The number is the count of fields in the record: the options constructor stores five.
  EXPECT_EQ(text.substr(0, text.find('\n')), "  kdtFileSet_Options: 5");
  EXPECT_NE(text.find("    kdtFSToken: GenerationList\n"), std::string::npos);
  std::ostringstream geo;
  kdtGeometry g(5, 5, 420, 480);
  kdtDumpTo(geo, &g, 1);
  EXPECT_EQ(geo.str(), "  kdtGeometry: x=5, y=5, w=420, h=480\n");
}

TEST(FileSetTest, NewFileSetSyncsUserMacrosOfTheFirstStyleSet) {
  kdtStyleSet styles;
  styles.entry(kdtTok::User)->AddSorted("Footer", std::make_shared<kdtStyle_Data>());
  styles.entry(kdtTok::User)->style("Footer")->put(kdtTok::Macro, kdtStr("<hr>"));
  kdtMacros macros;
  // "Old" has no counterpart among the style set's user macros, so the sync must remove it as well
  // as bring in "Footer" with its text.
  macros.entry(kdtTok::User)->AddSorted("Old", kdtStr("x"));
  SyncUserMacros(macros, styles);
  ASSERT_EQ(macros.entry(kdtTok::User)->count(), 1u);
  EXPECT_EQ(kdtText(macros.entry(kdtTok::User)->value("Footer")), "<hr>");
}

}  // namespace
