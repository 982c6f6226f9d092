// Tests of the template file: its exact bytes, loading in any entry order, old templates, and
// refusal of everything that is not a template.
#include "template/kdtTemplateFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

#include "support/vPersist.h"
#include "support/vPortableStream.h"
#include "tests/support/vTestScratch.h"

namespace {

std::string Saved(const vCollectable& object) {
  vPOStream out;
  vPersist::save(&object, out);
  return out.text();
}

// The listing of a default options record, line for line.
const char kOptionsListing[] =
    ":1295\n\\[5\n:32776\n\\[:1280\n\\[23\n\\]:257\n\\[:263\n\\[0\n\"\"\\]0\n0\n0\n0\n0\n0\n0\n"
    ":263\n\\[0\n\"\"\\]\\]\\]:32776\n\\[:1280\n\\[24\n\\]:259\n\\[0\n\\]\\]:32776\n\\[:1280\n"
    "\\[25\n\\]:263\n\\[1\n\"\\n\"\\]\\]:32776\n\\[:1280\n\\[26\n\\]:259\n\\[1\n\\]\n\\]:32776\n"
    "\\[:1280\n\\[57\n\\]:1286\n\\[4\n:1280\n\\[16\n\\]:1280\n\\[17\n\\]:1280\n\\[18\n\\]:1280\n"
    "\\[19\n\\]\\]\\]\\]";

TEST(TemplateFileTest, DefaultOptionsAreTheListing) {
  EXPECT_EQ(Saved(kdtFileSet_Options()), kOptionsListing);
}

TEST(TemplateFileTest, NewTemplateStartsWithTheTagAndHoldsTheOptions) {
  kdtFileSet set;
  std::string text = kdtTemplateText(set);
  const std::string tag = ":263\n\\[23\n\"veltrane-kdt-fileset-95\"\\]";
  ASSERT_EQ(text.substr(0, tag.size()), tag);
  EXPECT_EQ(text.substr(tag.size(), 8), ":1294\n\\[");
  // Apart from the wrap, the options record appears as in the listing.
  // Drops wrap line feeds: those not ending a number (after a digit) and those after a number.
  auto unwrap = [](const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      bool wrap = s[i] == '\n' && (i == 0 || !std::isdigit(static_cast<unsigned char>(s[i - 1])) ||
                                   (i > 1 && s[i - 1] == '\n'));
      if (!wrap) out += s[i];
    }
    return out;
  };
  EXPECT_NE(unwrap(text).find(unwrap(kOptionsListing)), std::string::npos);
  for (size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // A number ends its line and does not count towards the 80 columns.
    std::string line = text.substr(start, end - start);
    size_t counted = line.find_last_not_of("-0123456789");
    counted = counted == std::string::npos ? 0 : counted + 1;
    EXPECT_LE(counted, 80u) << line;
  }
}

TEST(TemplateFileTest, StoreAndLoadGiveTheSameRecordsAndBytes) {
  vScratchDirectory dir;
  kdtFileSet set;
  set.files()->file(0)->macros()->entry(kdtTok::User)->AddSorted("Header", kdtStr("<h1>{x}</h1>"));
  std::string error;
  ASSERT_TRUE(kdtStoreTemplate(set, vString(dir / "t.kdt"), &error)) << error;
  kdtLoadResult loaded = kdtLoadTemplate(vString(dir / "t.kdt"));
  ASSERT_TRUE(loaded.fileSet) << loaded.error;
  EXPECT_EQ(kdtTemplateText(*loaded.fileSet), kdtTemplateText(set));
}

TEST(TemplateFileTest, StringsAreEscapedAndWrapLineFeedsAreIgnored) {
  EXPECT_EQ(Saved(vString("")), ":263\n\\[0\n\"\"\\]");
  EXPECT_EQ(Saved(vString("{x}")), ":263\n\\[3\n\"\\[x\\]\"\\]");
  kdtFileSet set;
  std::string macro(200, 'm');
  set.styleSets()
      ->set(0)
      ->entry(kdtTok::Paragraphs)
      ->style("Default")
      ->put(kdtTok::Macro, kdtStr(macro));
  kdtLoadResult loaded = kdtLoadTemplateText(kdtTemplateText(set));
  ASSERT_TRUE(loaded.fileSet) << loaded.error;
  EXPECT_EQ(
      loaded.fileSet->styleSets()->set(0)->entry(kdtTok::Paragraphs)->style("Default")->macro(),
      macro);
}

// Swaps two top-level association objects of a record's contents: the entries then appear in
// descending order, as an older writer with other hashing could have left them.
TEST(TemplateFileTest, EntriesInAnotherOrderLoadToTheSameRecords) {
  kdtFileSet set;
  std::string text = kdtTemplateText(set);
  const std::string listing = kOptionsListing;
  size_t at = text.find(":1295\n");
  ASSERT_NE(at, std::string::npos);
  // The record as stored without wrap is the listing; rewrite it in reverse entry order.
  std::string reversed =
      ":1295\n\\[5\n"
      ":32776\n\\[:1280\n\\[57\n\\]:1286\n\\[4\n:1280\n\\[16\n\\]:1280\n\\[17\n\\]:1280\n\\[18\n"
      "\\]:1280\n\\[19\n\\]\\]\\]"
      ":32776\n\\[:1280\n\\[26\n\\]:259\n\\[1\n\\]\\]"
      ":32776\n\\[:1280\n\\[25\n\\]:263\n\\[1\n\"\\n\"\\]\\]"
      ":32776\n\\[:1280\n\\[24\n\\]:259\n\\[0\n\\]\\]"
      ":32776\n\\[:1280\n\\[23\n\\]:257\n\\[:263\n\\[0\n\"\"\\]0\n0\n0\n0\n0\n0\n0\n:263\n\\[0\n"
      "\"\"\\]\\]\\]\\]";
  vPIStream in(reversed);
  auto options = vPersist::restoreAs<kdtFileSet_Options>(in);
  ASSERT_TRUE(options);
  EXPECT_TRUE(options->isEqual(kdtFileSet_Options()));
  EXPECT_EQ(Saved(*options), listing);
}

TEST(TemplateFileTest, BackReferencesAreAccepted) {
  // A list whose second member is the first one again.
  std::string text = ":1283\n\\[2\n:263\n\\[2\n\"Hi\"\\]@2\n\\]";
  vPIStream in(text);
  auto list = vPersist::restoreAs<kdtList_vString>(in);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(list->at(0), list->at(1));
}

TEST(TemplateFileTest, TemplateWithBackReferencesLoads) {
  kdtFileSet set;
  auto shared = kdtStr("<p>$Default;</p>");
  set.styleSets()->set(0)->entry(kdtTok::Paragraphs)->style("Default")->put(kdtTok::Macro, shared);
  set.styleSets()->set(0)->entry(kdtTok::Characters)->style("Default")->put(kdtTok::Macro, shared);
  std::string text = kdtTemplateText(set);
  ASSERT_NE(text.find('@'), std::string::npos);
  kdtLoadResult loaded = kdtLoadTemplateText(text);
  ASSERT_TRUE(loaded.fileSet) << loaded.error;
  kdtStyleSet* styles = loaded.fileSet->styleSets()->set(0);
  EXPECT_EQ(styles->entry(kdtTok::Paragraphs)->style("Default")->get(kdtTok::Macro),
            styles->entry(kdtTok::Characters)->style("Default")->get(kdtTok::Macro));
  EXPECT_EQ(styles->entry(kdtTok::Characters)->style("Default")->macro(), "<p>$Default;</p>");
}

TEST(TemplateFileTest, OlderTemplatesAreUpgraded) {
  kdtFileSet set;
  auto doc = std::make_shared<kdtFile>();
  auto data = std::make_shared<kdtExternFile_Data>();
  data->removeField(kdtTok::UsesType);
  data->put(kdtTok::Index, kdtInt(3));
  doc->externFiles()->entry(kdtTok::Tables)->AddAtEnd("7", data);
  set.files()->add("", doc);
  set.options()->removeField(kdtTok::GenerationList);
  kdtLoadResult loaded = kdtLoadTemplateText(kdtTemplateText(set));
  ASSERT_TRUE(loaded.fileSet) << loaded.error;
  auto* upgraded =
      loaded.fileSet->files()->file(1)->externFiles()->entry(kdtTok::Tables)->valueAs("7");
  ASSERT_TRUE(upgraded);
  EXPECT_TRUE(upgraded->isEqual(kdtExternFile_Data()));
  EXPECT_TRUE(loaded.fileSet->options()->isEqual(kdtFileSet_Options()));
}

TEST(TemplateFileTest, RefusesWhatIsNotATemplate) {
  vScratchDirectory dir;
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return vString(dir / name);
  };
  const std::string tag = ":263\n\\[23\n\"veltrane-kdt-fileset-95\"\\]";
  // A small file whose back-references double the graph at each of 40 levels: a copy of the
  // defaults entry would hold 2^40 lists.
  std::string doubling;
  {
    kdtFileSet set;
    auto level = std::make_shared<vSlist>();
    for (int i = 0; i < 40; ++i) {
      auto next = std::make_shared<vSlist>();
      next->append(level);
      next->append(level);
      level = next;
    }
    set.files()->file(0)->mappings()->entry(kdtTok::Paragraphs)->AddSorted("Body", level);
    doubling = kdtTemplateText(set);
  }
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"other-type", ":263\n\\[17\n\"veltrane-v-app-94\"\\]:1294\n\\[0\n\\]"},
      {"not-a-file-set", tag + ":263\n\\[2\n\"Hi\"\\]"},
      {"unknown-class", tag + ":1294\n\\[1\n:32776\n\\[:999\n\\[\\]@0\n\\]\\]"},
      {"truncated", kdtTemplateText(kdtFileSet()).substr(0, 900)},
      {"bad-reference", tag + ":1294\n\\[1\n@7\n\\]"},
      {"no-files", tag + ":1294\n\\[0\n\\]"},
      // A string longer than its stored length fails the stream.
      {"short-length", tag + ":1294\n\\[1\n:32776\n\\[:1280\n\\[2\n\\]:263\n\\[1\n\"ab\"\\]\\]\\]"},
      {"plain-text", "hello\n"},
      {"doubling-references", doubling},
  };
  for (const Case& c : cases) {
    kdtLoadResult r = kdtLoadTemplate(write(c.name, c.bytes));
    EXPECT_FALSE(r.fileSet) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
    EXPECT_FALSE(kdtLoadTemplateText(c.bytes).fileSet) << c.name;
  }
  EXPECT_FALSE(kdtLoadTemplate(vString(dir / "missing.kdt")).fileSet);
}

}  // namespace
