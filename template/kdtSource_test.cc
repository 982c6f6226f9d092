// Tests of the template source text: exact round trips, text blocks, and error positions.
#include "template/kdtSource.h"

#include <gtest/gtest.h>

#include "template/kdtLookups.h"
#include "template/kdtTemplateFile.h"

namespace {

// A failed export is recorded but does not stop the test, so the caller still gets whatever text
// was written.
std::string Export(const vCollectable& o) {
  std::string text, error;
  EXPECT_TRUE(kdtExportSource(o, text, &error)) << error;
  return text;
}

// Parses the source and serialises the result as template text, so a round trip can be compared
// byte for byte. A source that is no kdtFileSet records a failure and gives an empty string, which
// then fails the caller's comparison too.
std::string Rebuilt(const std::string& source) {
  std::string error;
  vCollectablePtr o = kdtParseSource(source, &error);
  auto* set = dynamic_cast<kdtFileSet*>(o.get());
  EXPECT_TRUE(set) << error;
  return set ? kdtTemplateText(*set) : std::string();
}

TEST(SourceTest, ExportThenBuildGivesTheSameBytes) {
  kdtFileSet set;
  kdtStyleSet_Entry* paras = set.styleSets()->set(0)->entry(kdtTok::Paragraphs);
  auto style = std::make_shared<kdtStyle_Data>();
  style->put(kdtTok::Macro, kdtStr("<H1>\n$Default;\n</H1>\n"));
  // This value has a line reading END, a carriage return and a final line break, and the next has
  // quotes, a backslash, a control byte and a byte above 0x7f. Only the byte comparison at the end
  // checks them.
  style->put(kdtTok::Open, kdtStr("END\n<UL>\r\n"));
  style->put(kdtTok::Close, kdtStr("tab\there \"quoted\" \\ \x01\xe9"));
  paras->AddSorted("Heading", style);
  auto block = std::make_shared<kdtStyle_Data>();
  // Both END and END1 occur here as whole lines, so neither can close the block and the export has
  // to pick END2.
  block->put(kdtTok::Macro, kdtStr("END\nEND1\n\n"));
  paras->AddSorted("Tricky", block);
  set.files()
      ->file(0)
      ->macros()
      ->entry(kdtTok::User)
      ->AddSorted("Odd", std::make_shared<kdtFSToken>(99));
  std::string text = Export(set);
  // The exporter adds one line break before the closing END. The macro already ends in one, hence
  // the blank line expected here; without it a final line break could not be told from none.
  EXPECT_NE(text.find("Macro: <<END\n<H1>\n$Default;\n</H1>\n\nEND\n"), std::string::npos) << text;
  EXPECT_NE(text.find("<<END2\nEND\nEND1\n\n\nEND2\n"), std::string::npos);
  EXPECT_NE(text.find("kdtFSToken(99)"), std::string::npos);
  EXPECT_EQ(Rebuilt(text), kdtTemplateText(set));
  // A built template loads like any other.
  EXPECT_TRUE(kdtLoadTemplateText(Rebuilt(text)).fileSet);
}

TEST(SourceTest, FieldsInAnyOrderAndComments) {
  const char* a = "kdtGeometry(1, 2, 3, 4)";
  std::string error;
  auto g = std::dynamic_pointer_cast<kdtGeometry>(kdtParseSource(a, &error));
  ASSERT_TRUE(g) << error;
  EXPECT_EQ(g->h, 4);
  // The doubled backslashes reach the parser as the escapes \r and \n, which it must decode to the
  // two bytes checked below.
  auto options = kdtParseSource(
      "# options\nkdtFileSet_Options { Generate: 0  # off\n LineEndings: \"\\r\\n\" }", &error);
  ASSERT_TRUE(options) << error;
  auto* o = dynamic_cast<kdtFileSet_Options*>(options.get());
  ASSERT_TRUE(o);
  EXPECT_EQ(o->size(), 5u);  // the fields left out keep their defaults
  EXPECT_EQ(o->intField(kdtTok::Generate), 0);
  // The fallback 7 differs from the expected 0, so a missing field could not pass for its default.
  EXPECT_EQ(o->intField(kdtTok::UseDOSFileInfo, 7), 0);
  EXPECT_EQ(o->stringField(kdtTok::LineEndings), "\r\n");
}

TEST(SourceTest, ErrorsNameLineAndColumn) {
  struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"kdtFileSet {\n  Files 3\n}", "2:9: expected ':' after a record key"},
      {"kdtList_vString [ \"a\" ", "1:23: list without its closing ']'"},
      {"kdtStyle_Data { Macro: <<END\nabc\n}", "2:1: text block without its closing END"},
      {"Nonsense", "1:1: unknown name Nonsense"},
      {"kdtHash_vString { \"a\": 1 \"a\": 2 }", "1:26: the same key twice"},
      {"kdtList_vString [ \"\\q\" ]", "1:21: unknown escape in a string"},
      {"#9999 { }", "1:1: unknown class 9999"},
      {"1 2", "1:3: unexpected text after the template"},
      {"99999999999", "1:12: integer out of range"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(kdtParseSource(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// What template authors leave out is filled in: fields take their defaults, a named-item
// selection's names come from its Hash, display lines are made and the first item is current.
TEST(SourceTest, HandWrittenSourceIsCompleted) {
  // The keys are deliberately out of order, "heading" before "Body", and neither the sorted names
  // nor the current index is given.
  const char* source = R"(
kdtFileSet {
  StyleSets: kdtSelection_StyleSets {
    Data: kdtList_StyleSets [
      kdtStyleSet {
        NameInfo: kdtNameAndType [ "Web" "html" ]
        Paragraphs: kdtStyleSet_Entry {
          Hash: kdtStyleSet_Entry_Hash {
            "heading": kdtStyle_Data { Options: 5 }
            "Body": kdtStyle_Data {
              Macro: <<END
<p>$Default;</p>
END
            }
          }
        }
      }
    ]
  }
}
)";
  std::string error;
  vCollectablePtr built = kdtParseSource(source, &error);
  auto* set = dynamic_cast<kdtFileSet*>(built.get());
  ASSERT_TRUE(set) << error;
  // Saving and loading again makes the checks below run on what a user would load, not on the
  // parser's own objects.
  kdtLoadResult loaded = kdtLoadTemplateText(kdtTemplateText(*set));
  ASSERT_TRUE(loaded.fileSet) << loaded.error;
  kdtSelection_StyleSets* sets = loaded.fileSet->styleSets();
  ASSERT_EQ(sets->count(), 1u);
  EXPECT_EQ(sets->line(0), "Web                     html");
  EXPECT_EQ(sets->index(), 0);
  kdtStyleSet_Entry* paras = sets->set(0)->entry(kdtTok::Paragraphs);
  ASSERT_EQ(paras->count(), 2u);
  EXPECT_EQ(paras->nameAt(0), "Body");
  EXPECT_EQ(paras->line(1), "heading");
  EXPECT_EQ(paras->index(), 0);
  EXPECT_EQ(paras->style("heading")->intField(kdtTok::Level), -1);
  // The other kinds keep the defaults of a new style set.
  EXPECT_EQ(sets->set(0)->entry(kdtTok::Tables)->first()->extension(), "tbl");
  vString name;
  // No style is called "Title", so the lookup has to fall back to "Body" and report that name
  // through `name`.
  kdtStyle_Data* style =
      ResolveStyle(*loaded.fileSet->files()->file(0), kdtTok::Paragraphs, "Title", name);
  ASSERT_TRUE(style);
  EXPECT_EQ(name, "Body");
  EXPECT_EQ(style->macro(), "<p>$Default;</p>");
}

TEST(SourceTest, DeepNestingIsRefused) {
  std::string text;
  // The lists are never closed, so the depth limit must stop the parser before it reaches the end
  // of the text and reports a missing bracket instead.
  for (int i = 0; i < 5000; ++i) text += "vSlist [ ";
  std::string error;
  EXPECT_FALSE(kdtParseSource(text, &error));
  EXPECT_NE(error.find("nested too deeply"), std::string::npos);
}

}  // namespace
