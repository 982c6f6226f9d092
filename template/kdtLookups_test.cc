// Tests of the lookups' fallback chains, character mapping and the upkeep after a scan.
#include "template/kdtLookups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "template/kdtEFiles.h"

namespace {

// Checks the lookups, the character mapping and the upkeep against a default kdtFileSet, which
// every test gets fresh and then alters through the accessors. Expected results are either written
// out or, for long texts, computed by MapByTheRule, a plain second implementation of the mapping
// rule. The larger tests run in steps that build on each other, so the order of their statements
// matters. The last test covers generation flags and linked document names, which come from the
// external file side.
class LookupsTest : public ::testing::Test {
 protected:
  kdtFileSet set;
  kdtFile& file() { return *set.files()->file(0); }
  kdtStyleSet& styles() { return *set.styleSets()->set(0); }
  kdtCharMapSet& charMap() { return *set.charMapSets()->set(0); }
};

// Covers the three ways through the chain: no mapping, a mapping to an existing style, and a
// mapping to a style that does not exist.
TEST_F(LookupsTest, ResolveStyleFallsBackToTheFirstStyle) {
  vString out;
  EXPECT_EQ(ResolveStyle(file(), kdtTok::Paragraphs, "Body", out),
            styles().entry(kdtTok::Paragraphs)->style("Default"));
  EXPECT_EQ(out, "Default");
  auto heading = std::make_shared<kdtStyle_Data>();
  kdtStyle_Data* h = heading.get();
  // "Heading" sorts behind "Default", so the first style, and with it the fallback, stays the
  // same.
  styles().entry(kdtTok::Paragraphs)->AddSorted("Heading", heading);
  kdtMappings_Entry* map = file().mappings()->entry(kdtTok::Paragraphs);
  map->AddSorted("Title", kdtStr("Heading"));
  map->AddSorted("Gone", kdtStr("Vanished"));
  EXPECT_EQ(ResolveStyle(file(), kdtTok::Paragraphs, "Title", out), h);
  EXPECT_EQ(out, "Heading");
  EXPECT_EQ(ResolveStyle(file(), kdtTok::Paragraphs, "Gone", out)->macro(), "$Default;");
  EXPECT_EQ(out, "Default");
  // Pruning empties the target "Vanished", which names no style, and leaves "Heading" alone.
  PruneMappings(*file().mappings(), styles(), *set.charMapSets());
  EXPECT_EQ(kdtText(map->value("Gone")), "");
  EXPECT_EQ(kdtText(map->value("Title")), "Heading");
}

TEST_F(LookupsTest, ResolveExternStyleFollowsMapTo) {
  auto wide = std::make_shared<kdtStyle_Data>();
  kdtStyle_Data* w = wide.get();
  styles().entry(kdtTok::Tables)->AddSorted("Wide", wide);
  auto data = std::make_shared<kdtExternFile_Data>();
  data->put(kdtTok::MapTo, kdtStr("Wide"));
  file().externFiles()->entry(kdtTok::Tables)->AddAtEnd("7", data);
  vString out;
  EXPECT_EQ(ResolveExternStyle(file(), kdtTok::Tables, "7", out), w);
  EXPECT_EQ(out, "Wide");
  // Item "8" was never recorded, so there is no MapTo to follow and the first table style answers.
  EXPECT_EQ(ResolveExternStyle(file(), kdtTok::Tables, "8", out)->extension(), "tbl");
  EXPECT_EQ(out, "Default");
}

TEST_F(LookupsTest, KindWithoutStylesResolvesToNull) {
  styles().entry(kdtTok::Markers)->RemoveItem(0);
  // Starts non-empty to show that a failed lookup clears it.
  vString out("x");
  EXPECT_EQ(ResolveStyle(file(), kdtTok::Markers, "Index", out), nullptr);
  EXPECT_EQ(out, "");
  styles().entry(kdtTok::Tables)->RemoveItem(0);
  EXPECT_EQ(ResolveExternStyle(file(), kdtTok::Tables, "1", out), nullptr);
}

TEST_F(LookupsTest, MapCharactersLongestFirstAndNeverAgain) {
  kdtCharMapSet_Entry* normal = charMap().entry(kdtTok::Normal);
  vString text("ccc");
  MapCharacters(text, charMap(), false);
  EXPECT_EQ(text, "ccc");  // MaxCharSize 0 maps nothing
  // With size 2, "ccc" first matches "cc" at position 0; one byte is then left, which matches "c".
  // The result "<cc>[c]" contains c again, and those are not mapped.
  normal->put(kdtTok::MaxCharSize, kdtInt(2));
  normal->AddSorted("c", kdtStr("[c]"));
  normal->AddSorted("cc", kdtStr("<cc>"));
  // "c" is now in both tables: the call without pass-through must ignore "C", and the call with it
  // must prefer "C" to "[c]".
  normal->passThrough()->insert(kdtStr("c"), kdtStr("C"));
  MapCharacters(text, charMap(), false);
  EXPECT_EQ(text, "<cc>[c]");
  vString again("xcx");
  MapCharacters(again, charMap(), true);
  EXPECT_EQ(again, "xCx");
}

// The mapping loop exactly as the rule states it: at each position the longest run that a
// table holds (pass-through first) is replaced and skipped, else one character is kept.
std::string MapByTheRule(std::string text, const kdtCharMapSet_Entry& normal, bool passThrough) {
  // A negative size is raised to 0 before the conversion to unsigned; with 0 the inner loop never
  // runs and the text comes back unchanged.
  const std::size_t m = static_cast<std::size_t>(std::max(normal.maxCharSize(), 0));
  std::size_t p = 0;
  while (p < text.size()) {
    std::size_t n = std::min(m, text.size() - p), k = n;
    const vCollectable* value = nullptr;
    // k is unsigned, so the loop has to end on k >= 1; counting on below 0 would wrap around.
    for (; k >= 1; --k) {
      if (passThrough) value = normal.passThrough()->find(vString(text.substr(p, k)));
      if (!value) value = normal.table()->find(vString(text.substr(p, k)));
      if (value) break;
    }
    if (!value) {
      ++p;
      continue;
    }
    std::string with = kdtText(value).str();
    text.replace(p, k, with);
    // Moving past the inserted text keeps it from being mapped again. An empty replacement leaves
    // p in place, but the text has become at least one byte shorter, so the outer loop still ends.
    p += with.size();
  }
  return text;
}

TEST_F(LookupsTest, MapCharactersOfLongTextsFollowTheRule) {
  kdtCharMapSet_Entry* normal = charMap().entry(kdtTok::Normal);
  // 70 lies between the two long keys below: the run of 66 can match, the run of 71 cannot.
  normal->put(kdtTok::MaxCharSize, kdtInt(70));
  for (const char* key : {"&", "<", ">", "\xd5", "ab", "abc", "\t", "q"})
    normal->AddSorted(key, kdtStr(std::string("{") + key + "}"));
  normal->AddSorted(std::string(66, 'z'), kdtStr("Z66"));    // longer than 64
  normal->AddSorted(std::string(71, 'y'), kdtStr("never"));  // longer than MaxCharSize
  normal->AddSorted("d", kdtStr("abc"));  // the inserted text is not mapped again
  // "q" is in both tables and "xy" only in this one, so the two passThrough settings must give
  // different results.
  normal->passThrough()->insert(kdtStr("q"), kdtStr("Q"));
  normal->passThrough()->insert(kdtStr("xy"), kdtStr("XY"));
  // Enough keys that a short text is mapped without walking the tables first.
  // (Appended rather than "k" + std::to_string(i): GCC 12 warns falsely on that insert at the front.)
  for (int i = 0; i < 200; ++i)
    normal->AddSorted(std::string("k").append(std::to_string(i)), kdtStr("K"));
  std::string text;
  // The fixed seed and the unsigned arithmetic, which wraps by definition, produce the same text
  // on every run, so a failure can be repeated.
  unsigned seed = 7;
  const char alphabet[] = "abcdqxyz&<> \t\xd5";
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The high bits are used because the low bits of such a generator repeat quickly. Subtracting
    // 1 from the size leaves out the terminating null.
    text += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
    // Plants keys that are prefixes of each other: at i = 97 it adds "k17", where "k1" is also a
    // key and the longer one must win.
    if (i % 97 == 0) text += "k1" + std::to_string(i % 30);
    // At i = 0, 1000 and 2000 it adds 66 times z, which is a key; at 500, 1500 and 2500 it adds 71
    // times y, which is one longer than the size limit.
    if (i % 500 == 0) text += std::string(i % 1000 == 0 ? 66 : 71, i % 1000 == 0 ? 'z' : 'y');
  }
  // Covers a short text, both sides of length 64, and the whole text.
  for (std::size_t length : {std::size_t{5}, std::size_t{63}, std::size_t{64}, text.size()})
    for (bool passThrough : {false, true}) {
      vString mapped(text.substr(0, length));
      MapCharacters(mapped, charMap(), passThrough);
      EXPECT_EQ(mapped.str(), MapByTheRule(text.substr(0, length), *normal, passThrough))
          << "length " << length << (passThrough ? ", pass-through" : "");
    }
  // Short texts, mapped without a walk over the tables.
  for (const char* shortText : {"abc", "qabc", "zabcd", "xy&"})
    for (bool passThrough : {false, true}) {
      vString mapped(shortText);
      MapCharacters(mapped, charMap(), passThrough);
      EXPECT_EQ(mapped.str(), MapByTheRule(shortText, *normal, passThrough)) << shortText;
    }
  // A key that is not text (as a hostile file may hold) matches nothing and turns no run away.
  normal->passThrough()->insert(kdtInt(5), kdtStr("five"));
  // Compares with the rule again, for a short and a long text, because the pass-through table now
  // holds a key that cannot be matched as text.
  for (std::size_t length : {std::size_t{5}, text.size()}) {
    vString mapped(text.substr(0, length));
    MapCharacters(mapped, charMap(), true);
    EXPECT_EQ(mapped.str(), MapByTheRule(text.substr(0, length), *normal, true)) << length;
  }
  // A text without any mapped character stays as it is.
  vString plain(std::string(200, 'w'));
  // "w" starts no key in either table, so MapRuns reports no change and the text is never
  // reassigned.
  MapCharacters(plain, charMap(), true);
  EXPECT_EQ(plain.str(), std::string(200, 'w'));
}

// Mapping keeps what it learns of the tables between calls: every change to them between two
// calls must show in the second.
TEST_F(LookupsTest, MapCharactersSeesEveryChangeOfTheTables) {
  kdtCharMapSet_Entry* normal = charMap().entry(kdtTok::Normal);
  normal->put(kdtTok::MaxCharSize, kdtInt(3));
  normal->AddSorted("a", kdtStr("1"));
  // Each call maps a new "abcab", so a difference between two results can come only from the
  // tables or the passThrough flag.
  auto mapped = [&](const kdtCharMapSet& set, bool passThrough = false) {
    vString text("abcab");
    MapCharacters(text, set, passThrough);
    return text.str();
  };
  EXPECT_EQ(mapped(charMap()), "1bc1b");
  normal->AddSorted("bc", kdtStr("2"));
  // "bc" is now replaced as one run: a, bc, a become 1, 2, 1, and the last b has no key.
  EXPECT_EQ(mapped(charMap()), "121b");
  normal->table()->insertOrAssign(kdtStr("a"), kdtStr("A"));
  EXPECT_EQ(mapped(charMap()), "A2Ab");
  normal->table()->findEntry(vString("bc"))->setValue(kdtStr("B"));  // changed behind the table
  EXPECT_EQ(mapped(charMap()), "ABAb");
  normal->RemoveName("bc");
  EXPECT_EQ(mapped(charMap()), "AbcAb");
  normal->passThrough()->insert(kdtStr("ab"), kdtStr("P"));
  // "ab" is longer than "a" and wins at both places, leaving only the c between them.
  EXPECT_EQ(mapped(charMap(), true), "PcP");
  EXPECT_EQ(mapped(charMap()), "AbcAb");
  // Taken before the table is replaced; the copy must go on answering from the old contents, as
  // checked below.
  const kdtCharMapSet copy(charMap());
  auto fresh = std::make_shared<kdtHash_vString>();
  fresh->insert(kdtStr("c"), kdtStr("3"));
  normal->put(kdtTok::Hash, fresh);  // another table in the same place
  EXPECT_EQ(mapped(charMap()), "ab3ab");
  EXPECT_EQ(mapped(copy), "AbcAb");
  // The table still held "ab"; if that were remembered after the clear, the result would be "P3P".
  normal->passThrough()->clear();
  EXPECT_EQ(mapped(charMap(), true), "ab3ab");
  // A value of the wrong type in the PassThrough field must act like having no pass-through table.
  normal->put(kdtTok::PassThrough, kdtStr("not a table"));
  EXPECT_EQ(mapped(charMap(), true), "ab3ab");
  // The index answers only for the entry's own tables.
  kdtHash_vString stranger;
  EXPECT_EQ(normal->index(&stranger, nullptr), nullptr);
  EXPECT_NE(normal->index(normal->table(), normal->passThrough()), nullptr);
}

TEST_F(LookupsTest, MapSymbolWithoutEntryIsEmpty) {
  kdtCharMapSet_Entry* symbolic = charMap().entry(kdtTok::Symbolic);
  symbolic->AddSorted("Bullet", kdtStr("&bull;"));
  vString a("Bullet"), b("Dagger");
  MapSymbol(a, charMap(), false);
  // A name without a translation does not survive as it is: "Dagger" becomes empty, even with
  // pass-through on.
  MapSymbol(b, charMap(), true);
  EXPECT_EQ(a, "&bull;");
  EXPECT_EQ(b, "");
}

TEST_F(LookupsTest, ResolveCharMapSetByFontMapping) {
  auto greek = std::make_shared<kdtCharMapSet>();
  greek->nameInfo()->set("Greek", "iso");
  kdtCharMapSet* g = greek.get();
  set.charMapSets()->AddSorted(greek);
  // A font target holds the set's name and type joined by a tab, and both must match the nameInfo
  // given above.
  file().mappings()->entry(kdtTok::Fonts)->AddSorted("Symbol", kdtStr("Greek\tiso"));
  file().mappings()->entry(kdtTok::Fonts)->AddSorted("Dingbats", kdtStr("Nope\tx"));
  EXPECT_EQ(ResolveCharMapSet(file(), *set.charMapSets(), "Symbol"), g);
  // "Nope" names no set, so the lookup falls back to the set linked to the style set.
  EXPECT_EQ(ResolveCharMapSet(file(), *set.charMapSets(), "Dingbats"), styles().linkedCharMapSet());
}

TEST_F(LookupsTest, AfterScanBringsTheEntryInLine) {
  auto doc = std::make_shared<kdtFile>(file());
  doc->put(kdtTok::FileInfo, std::make_shared<vFile>(vString("/tmp/chapter1.fm")));
  set.files()->add("", doc);
  styles().entry(kdtTok::Paragraphs)->AddSorted("Split", std::make_shared<kdtStyle_Data>());
  // 8 is the option bit CountNewFiles tests, so each "ChapterTitle" paragraph, mapped to "Split",
  // starts a new file.
  styles().entry(kdtTok::Paragraphs)->style("Split")->put(kdtTok::Options, kdtInt(8));
  doc->mappings()->entry(kdtTok::Paragraphs)->AddSorted("ChapterTitle", kdtStr("Split"));
  doc->mappings()->entry(kdtTok::Paragraphs)->AddSorted("Removed", kdtStr(""));
  kdtScan& scan = doc->scan();
  scan.styles()->names(kdtTok::Paragraphs)->insert(kdtStr("Body"));
  scan.paraCounts()->insert(kdtStr("ChapterTitle"), kdtInt(2));
  // The 40 "Body" paragraphs resolve to the first style, "Default", which lacks the bit, and so
  // add no items.
  scan.paraCounts()->insert(kdtStr("Body"), kdtInt(40));
  scan.conditions()->insert(kdtStr("Draft"), kdtInt(1));
  scan.conditions()->insert(kdtStr("Secret"), kdtInt(0));
  scan.files()
      ->items(kdtTok::Tables)
      ->append(std::make_shared<kdtNameTypeList>("12", std::vector<std::string>{"Format A"}));
  AfterScan(*doc, *set.options(), set.regNames(), set.dosNames(), kdtEdition::kVintner);

  // Item "0" plus one for each of the two "ChapterTitle" paragraphs.
  EXPECT_EQ(scan.files()->items(kdtTok::NewFiles)->size(), 3u);
  EXPECT_TRUE(doc->mappings()->entry(kdtTok::Paragraphs)->value("Body"));
  // "Removed" was not in the scan, yet its mapping stays: SyncMappings adds names and takes none
  // away.
  EXPECT_TRUE(doc->mappings()->entry(kdtTok::Paragraphs)->value("Removed"));
  EXPECT_TRUE(doc->conditions()->entry(kdtTok::Show)->value("Draft"));
  EXPECT_TRUE(doc->conditions()->entry(kdtTok::Hide)->value("Secret"));
  kdtExternFiles_Entry* newFiles = doc->externFiles()->entry(kdtTok::NewFiles);
  ASSERT_EQ(newFiles->count(), 3u);
  EXPECT_EQ(newFiles->valueAt(0)->regFileInfo()->name(), "chapter1.fm.new");
  EXPECT_EQ(newFiles->valueAt(0)->dosFileInfo()->name(), "chapter1.new");
  // Items after "0" need names of their own, here made by adding "a1" to the document's name.
  EXPECT_EQ(newFiles->valueAt(1)->dosFileInfo()->name(), "chaptera1.new");
  kdtExternFile_Data* table = doc->externFiles()->entry(kdtTok::Tables)->valueAs("12");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->stringField(kdtTok::UsesType), "Format A");
  EXPECT_EQ(table->regFileInfo()->name(), "chapter1.fm.tbl.tbl");
  EXPECT_TRUE(set.regNames().contains(vString("chapter1.fm.tbl.tbl")));

  // A document without new-file paragraphs has exactly item "0"; vanished items free names.
  scan.reset();
  // The second run sees an empty scan but the entry's tables from the first, so it checks removal:
  // items 1 and 2, table "12" and both condition tags must go.
  AfterScan(*doc, *set.options(), set.regNames(), set.dosNames(), kdtEdition::kVintner);
  ASSERT_EQ(scan.files()->items(kdtTok::NewFiles)->size(), 1u);
  EXPECT_EQ(newFiles->count(), 1u);
  EXPECT_EQ(doc->externFiles()->entry(kdtTok::Tables)->count(), 0u);
  EXPECT_FALSE(set.regNames().contains(vString("chapter1.fm.tbl.tbl")));
  EXPECT_TRUE(doc->conditions()->entry(kdtTok::Show)->count() == 0);
  // Item "0" exists in both runs, so its name stays registered until ReleaseExternNames gives it
  // back.
  EXPECT_TRUE(set.regNames().contains(vString("chapter1.fm.new")));
  ReleaseExternNames(set, *doc);
  EXPECT_TRUE(set.regNames().empty());
}

TEST_F(LookupsTest, GenerationDecision) {
  kdtExternFiles record;
  kdtFileSet_Options& options = *set.options();
  EXPECT_TRUE(IsGenerated(options, record, kdtTok::Tables));
  // Taking item 1 out of the generation list is what turns Tables off here.
  options.generationList()->takeAt(1);
  EXPECT_FALSE(IsGenerated(options, record, kdtTok::Tables));
  // With the option set to 0 the shortened list no longer holds Tables back; only the record's own
  // Generate of 0 then turns them off.
  options.put(kdtTok::Generate, kdtInt(0));
  EXPECT_TRUE(IsGenerated(options, record, kdtTok::Tables));
  record.entry(kdtTok::Tables)->put(kdtTok::Generate, kdtInt(0));
  EXPECT_FALSE(IsGenerated(options, record, kdtTok::Tables));
  // The normal form appends the extension to the full name, while the DOS form replaces the
  // existing one.
  EXPECT_EQ(LinkedDocumentName("chapter1.fm", "htm", options, kdtEdition::kVintner),
            "chapter1.fm.htm");
  options.put(kdtTok::UseDOSFileInfo, kdtInt(1));
  EXPECT_EQ(LinkedDocumentName("chapter1.fm", "htm", options, kdtEdition::kVintner),
            "chapter1.htm");
}

}  // namespace
