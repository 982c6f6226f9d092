// The scan pass: styles and counts, conditions, frames and tables, links and the split table.
#include "passes/frameScanPass.h"

#include <gtest/gtest.h>

#include <string>

#include "support/vApp.h"
#include "tests/support/frameTestDocument.h"
#include "tests/support/vTestScratch.h"

namespace {

// Replays hand-built documents through the scan pass and checks what it leaves in the template's
// entry and runtime. A test queues pages, frames and paragraphs on doc_, calls Scan(), then reads
// styles and counts through Results() and split keys through Key(). The pass object is local to
// Scan(), so those checks see only what it stored outside itself; tests that need its running
// state build their own. The later suites check refusal by edition and word counting without this
// fixture.
class frameScanPassTest : public ::testing::Test {
 protected:
  frameScanPassTest() : tmpl_(dir_ / "doc.mif") {
    dir_.write("doc.mif", "<MIFFile 5.00>\n");
    // Rectangle 1 lies on a body page and rectangle 2 on another page. The third argument of Para
    // picks one of them, which decides whether the scan treats the paragraph as body text.
    doc_.Page(true, 1).Page(false, 2);
    tmpl_.Style(kdtTok::Paragraphs, "H", frameTestStyle("$H;", 5 | 8));
    // Chapter is the paragraph tag that opens a new file in these tests, through its mapping to H.
    // Body is left unmapped here and stays in the file already open.
    tmpl_.Map(kdtTok::Paragraphs, "Chapter", "H");
  }
  void Scan() {
    frameScanPass scan(tmpl_.set(), 1);
    doc_.Replay(scan);
  }
  const framevIntAndvString* Key(const std::string& document, const std::string& key) {
    auto split = std::dynamic_pointer_cast<frameFileSplit>(
        tmpl_.set().runtime().findShared(vString(frameSplitInfoKey)));
    // Null comes back both for a document without keys and for an absent key, so tests expecting
    // null also look up a key that must exist.
    const frameHash_vIntAndvString* keys = split->Document(vFile(vString(dir_ / document)));
    return keys ? keys->Find(vString(key)) : nullptr;
  }
  kdtScan& Results() { return tmpl_.entry().scan(); }
  bool HasMarkerStyle(const std::string& name) {
    return Results().styles()->names(kdtTok::Markers)->contains(vString(name));
  }

  // Members are built in declaration order, and the initialiser of tmpl_ takes its path from dir_,
  // so dir_ has to stay first.
  vScratchDirectory dir_;
  frameTestTemplate tmpl_;
  frameTestDocument doc_;
};

TEST_F(frameScanPassTest, StylesCountsFontsAndConditions) {
  // The condition value 4 is frameValueCShown; 5 differs from it and so counts as hidden.
  doc_.CatalogPgf("Body", "Times").Condition("Draft", 4).Condition("Secret", 5);
  doc_.Para("Body", 1, 1, {{frameFont("Emphasis", "Courier"), frameString("x"), frameFont("")}});
  doc_.Para("Body", 2, 1,
            {{frameConditional("Draft"), frameString("d"), frameUnconditional(),
              frameConditional("Secret"), frameString("s"), frameConditional("Missing")}});
  // Rectangle 2 is not on a body page, so neither the paragraph tag nor the font tag may reach the
  // results.
  doc_.Para("Margin", 3, 2, {{frameFont("Strong"), frameString("m")}});
  Scan();
  kdtScan_Styles* styles = Results().styles();
  EXPECT_TRUE(styles->names(kdtTok::Paragraphs)->contains(vString("Body")));
  EXPECT_FALSE(styles->names(kdtTok::Paragraphs)->contains(vString("Margin")));
  EXPECT_TRUE(styles->names(kdtTok::Characters)->contains(vString("Emphasis")));
  EXPECT_FALSE(styles->names(kdtTok::Characters)->contains(vString("Strong")));
  EXPECT_TRUE(styles->names(kdtTok::Fonts)->contains(vString("Times")));  // from the catalog
  EXPECT_TRUE(styles->names(kdtTok::Fonts)->contains(vString("Courier")));
  EXPECT_EQ(kdtIntValue(Results().paraCounts()->lookup("Body")), 2);
  // A null entry, not a zero count, is expected for a tag met only outside body text.
  EXPECT_EQ(Results().paraCounts()->lookup("Margin"), nullptr);
  // Shown, hidden, and used without a catalog entry.
  EXPECT_EQ(kdtIntValue(Results().conditions()->lookup("Draft"), -1), 1);
  // The second argument, -1, differs from both expected values, so it cannot be mistaken for a
  // recorded 0.
  EXPECT_EQ(kdtIntValue(Results().conditions()->lookup("Secret"), -1), 0);
  EXPECT_EQ(kdtIntValue(Results().conditions()->lookup("Missing"), -1), 0);
  EXPECT_EQ(tmpl_.entry().scanNeeded, 0);
  // The after-scan upkeep gave the entry its split-off file list and mappings.
  EXPECT_EQ(tmpl_.entry().externFiles()->entry(kdtTok::NewFiles)->count(), 1u);
  EXPECT_GE(tmpl_.entry().mappings()->entry(kdtTok::Paragraphs)->position("Body"), 0);
}

TEST_F(frameScanPassTest, SplitKeysOfParagraphsMarkersAndCrossReferences) {
  // The numbers 10 and 100 are the uniques of the paragraph and of its marker. Both become keys,
  // and the marker's key leads to the paragraph's tag.
  doc_.Para("Body", 10, 1, {{frameMarker(8, "newlink Intro", 100), frameString("a")}});
  doc_.Para("Chapter", 20, 1,
            {{frameMarker(8, "newlink Intro", 101), frameMarker(9, "Ref: Something", 102),
              frameXRef("Other: text", "", 103)}});
  doc_.Para("Body", 30, 2, {{frameMarker(8, "newlink Master", 104)}});  // master page
  Scan();
  // The empty key stands for the document as a whole: its first file, with no tag to jump to.
  ASSERT_NE(Key("doc.mif", ""), nullptr);
  EXPECT_EQ(Key("doc.mif", "")->fileNumber(), "0");
  EXPECT_EQ(Key("doc.mif", "")->tag(), "");
  EXPECT_EQ(Key("doc.mif", "10")->fileNumber(), "0");
  EXPECT_EQ(Key("doc.mif", "20")->fileNumber(), "1");  // a new-file paragraph opens file 1
  // The later of two equal link tags wins.
  ASSERT_NE(Key("doc.mif", "Intro"), nullptr);
  // Intro is set in paragraph 10 of file 0 and again in paragraph 20 of file 1; tag and file must
  // both move to the second.
  EXPECT_EQ(Key("doc.mif", "Intro")->tag(), "20");
  EXPECT_EQ(Key("doc.mif", "Intro")->fileNumber(), "1");
  // The key is the marker text up to the colon, without the words after it.
  EXPECT_EQ(Key("doc.mif", "Ref")->tag(), "20");
  EXPECT_EQ(Key("doc.mif", "100")->tag(), "10");
  EXPECT_EQ(Key("doc.mif", "103")->tag(), "20");
  EXPECT_EQ(Key("doc.mif", "Master"), nullptr);
  EXPECT_EQ(Key("doc.mif", "104"), nullptr);
  EXPECT_EQ(Key("doc.mif", "30"), nullptr);
  // Only the reference leaves a marker style. The newlink and Ref markers are targets, so the two
  // styles expected absent below must not appear.
  EXPECT_TRUE(HasMarkerStyle("X-Ref Goto File&Tag"));
  EXPECT_FALSE(HasMarkerStyle("Hyper Tag"));
  EXPECT_FALSE(HasMarkerStyle("X-Ref Tag"));
}

// Paragraph uniques keep the first entry, the reverse of link tags, where the last wins.
TEST_F(frameScanPassTest, ARepeatedParagraphUniqueKeepsItsFirstParagraph) {
  // The first paragraph carries the number's anchor; its later namesakes, here one in the next
  // file, are anchored apart. A marker still names its own paragraph's file.
  doc_.Para("Body", 10, 1, {{frameString("first")}});
  doc_.Para("Chapter", 20, 1, {{frameString("Two")}});
  doc_.Para("Body", 10, 1, {{frameMarker(8, "newlink Later", 100), frameString("again")}});
  Scan();
  ASSERT_NE(Key("doc.mif", "10"), nullptr);
  EXPECT_EQ(Key("doc.mif", "10")->fileNumber(), "0");
  // The second paragraph 10 follows Chapter and so lies in file 1, while key 10 stays with file 0.
  // The tag is 10 for both, so only the file number tells them apart.
  EXPECT_EQ(Key("doc.mif", "Later")->fileNumber(), "1");
  EXPECT_EQ(Key("doc.mif", "Later")->tag(), "10");
}

TEST_F(frameScanPassTest, AJumpWithoutTextEndsWithItsParagraph) {
  // The only string comes before the jump, so no text follows that could end it; the end of the
  // paragraph has to record the end style.
  doc_.Para("Body", 10, 1, {{frameString("see"), frameMarker(8, "gotolink Intro", 100)}});
  Scan();
  EXPECT_TRUE(HasMarkerStyle("Hyper End"));
}

TEST_F(frameScanPassTest, JumpsRecordMarkerStylesAndLinkedDocuments) {
  // A second document entry that the links name.
  auto other = std::make_shared<kdtFile>(*tmpl_.set().files()->file(0));
  dir_.write("other.mif", "<MIFFile 5.00>\n");
  // The entry starts as a copy of the first one, so its file information must be replaced before
  // the links can find it as other.mif.
  other->put(kdtTok::FileInfo, std::make_shared<vFile>(vString(dir_ / "other.mif")));
  tmpl_.set().files()->add("", other);
  doc_.Para("Body", 10, 1,
            {{frameMarker(8, "gotolink other.mif:Intro", 100), frameString("a"),
              frameMarker(8, "gotolink OTHER.MIF:x", 101), frameChar(20, "Tab"),
              frameMarker(8, "gotolink firstpage", 102), frameString("b"),
              frameMarker(8, "GotoLink x", 103), frameMarker(2, "index entry", 104)}});
  // The pass is kept in the test instead of going through Scan(), so the dependency list can be
  // read before Finish().
  frameScanPass scan(tmpl_.set(), 1);
  doc_.Replay(scan);
  auto depend = std::dynamic_pointer_cast<vSlist>(
      tmpl_.entry().runtime().findShared(vString(frameLinkDependKey)));
  ASSERT_NE(depend, nullptr);
  ASSERT_EQ(depend->size(), 2u);  // the document itself (firstpage) and other.mif, once
  // Entry 2 is other.mif, linked first; entry 1 is this document, reached through firstpage.
  // OTHER.MIF differs only in case and adds no third element.
  EXPECT_EQ(kdtIntValue(depend->at(0)), 2);
  EXPECT_EQ(kdtIntValue(depend->at(1)), 1);
  scan.Finish();
  for (const char* name : {"Hyper Goto File&Tag", "Hyper Goto File", "Hyper End", "Index"})
    EXPECT_TRUE(HasMarkerStyle(name)) << name;
  // GotoLink with capitals must not be filed as an unknown command.
  EXPECT_FALSE(HasMarkerStyle("Hyper Unknown"));
  EXPECT_EQ(Key("doc.mif", "100")->tag(), "10");
}

TEST_F(frameScanPassTest, FramesAndTablesInOrderOfFirstReference) {
  // Frame 7 has unique 700, text rectangle 50 and an imported file; frame 8 has unique 800 and
  // neither a rectangle nor a file.
  doc_.Frame(7, 700, 50, "<c\\>a.eps").Frame(8, 800, 0).Table(3, 300).Table(4, 400);
  doc_.Para("Body", 10, 1, {{frameAFrame(8), frameAFrame(7), frameAFrame(8)}});
  doc_.Para("Chapter", 20, 1, {{frameAFrame(7)}});
  // Text in frame 7 names a link target: it lands on the paragraph that first anchors it.
  doc_.Para("Body", 90, 50, {{frameMarker(8, "newlink InFrame", 900)}});
  // The call is pushed as a bare step after the last paragraph, so it arrives with no body line
  // around it.
  doc_.steps.push_back([](framePass& p) {
    vInt id(3);
    p.ParaLine_ATbl(&id);  // a table referenced outside body text is dropped
  });
  Scan();
  kdtList_NameTypeList* frames = Results().files()->items(kdtTok::AnchoredFrames);
  ASSERT_EQ(frames->size(), 2u);
  auto* first = dynamic_cast<kdtNameTypeList*>(frames->at(0));
  auto* second = dynamic_cast<kdtNameTypeList*>(frames->at(1));
  // Frames are listed by unique, not by id. The anchors run 8, 7, 8 and then 7 again, which gives
  // 800 and 700 once each.
  EXPECT_EQ(first->name(), "800");
  EXPECT_EQ(first->types()->size(), 2u);  // PostScript, MIF File
  EXPECT_EQ(second->name(), "700");
  // The imported file path gives frame 7 a third type that frame 8 lacks.
  ASSERT_EQ(second->types()->size(), 3u);
  EXPECT_EQ(kdtText(second->types()->at(2)), "File Reference");
  EXPECT_EQ(Results().files()->items(kdtTok::Tables)->size(), 0u);
  ASSERT_NE(Key("doc.mif", "InFrame"), nullptr);
  // Rectangle 50 leads to frame 7, which paragraph 10 anchors before paragraph 20 does. The target
  // therefore gets tag 10 in file 0, not the frame paragraph's own 90.
  EXPECT_EQ(Key("doc.mif", "InFrame")->tag(), "10");
  EXPECT_EQ(Key("doc.mif", "InFrame")->fileNumber(), "0");
  EXPECT_EQ(Key("doc.mif", "900"), nullptr);
}

TEST_F(frameScanPassTest, ContextOfLinesAndNewFileCount) {
  frameScanPass scan(tmpl_.set(), 1);
  // This document holds only pages and a frame; the paragraph calls are made by hand below to look
  // at the state between them.
  frameTestDocument pages;
  pages.Page(true, 1).Page(false, 2).Frame(9, 90, 3);
  pages.Replay(scan);
  vInt body(1), master(2), frame(3);
  scan.SetPgfTag(vString("Chapter"));
  scan.SetLineTextRect(&master);
  EXPECT_FALSE(scan.inBody() || scan.inFrame());
  // The tag alone opens nothing: Chapter on a master page still answers 0.
  EXPECT_EQ(scan.NewFileNumber(), 0);
  scan.EndPara();
  EXPECT_EQ(scan.newFileCount(), 0);  // a master-page paragraph opens no file
  scan.SetPgfTag(vString("Chapter"));
  scan.SetLineTextRect(&frame);
  EXPECT_TRUE(scan.inFrame());
  EXPECT_EQ(scan.frameId(), 9);
  // The same paragraph moves from a frame line to a body line, and the context follows the latest
  // line.
  scan.SetLineTextRect(&body);
  EXPECT_TRUE(scan.inBody());
  // The number already includes the file this paragraph is about to open; the count is checked
  // after EndPara().
  EXPECT_EQ(scan.NewFileNumber(), 1);
  scan.EndPara();
  EXPECT_EQ(scan.newFileCount(), 1);
  // Had the old tag survived EndPara(), this would answer 2.
  EXPECT_EQ(scan.NewFileNumber(), 1);  // no tag known after the paragraph
}

}  // namespace

namespace {

TEST(frameScanPassEdition, FoundryWithoutHostAutomationRefusesWithAReason) {
  vScratchDirectory dir;
  dir.write("doc.mif", "<MIFFile 5.00>\n");
  frameTestTemplate tmpl(dir / "doc.mif");
  vApp app("Korvane", "Foundry", "1.5");
  frameScanPass scan(tmpl.set(), 1);
  // This edition is refused through ok() and a stored message naming the document, while the
  // unknown edition in the next test ends the process.
  EXPECT_EQ(scan.ok(), 0);
  auto error = std::dynamic_pointer_cast<vString>(
      tmpl.set().runtime().findShared(vString(frameLastErrorKey)));
  ASSERT_NE(error, nullptr);
  EXPECT_NE(error->find(dir / "doc.mif"), vString::npos) << error->view();
}

TEST(frameScanPassEditionDeathTest, UnknownEditionIsABrokenInvariant) {
  vScratchDirectory dir;
  dir.write("doc.mif", "<MIFFile 5.00>\n");
  frameTestTemplate tmpl(dir / "doc.mif");
  // The statement runs in a child process, so the application object is made inside it and the
  // exit does not end the test run.
  EXPECT_EXIT(
      {
        vApp app("Korvane", "Gallery", "1.5");
        frameScanPass scan(tmpl.set(), 1);
      },
      ::testing::ExitedWithCode(255), "");
}

}  // namespace

namespace {

// Word counts of the body text, for inference: a text split into Strings anywhere (inside a
// word, at a blank) counts as the whole text does.
TEST(frameCountWords, SplitsAnywhereCountAsTheWhole) {
  struct Case {
    const char* text;
    int words;
  } cases[] = {
      {"", 0},        {" ", 0},       {"a", 1},      {"two words", 2},
      {" \tlead", 1}, {"trail  ", 1}, {"a\tb c", 3}, {"  many   blanks  between ", 3},
      {"x.y,z", 1},
  };
  for (const Case& c : cases) {
    const std::string_view text = c.text;
    // The cut runs from 0 to the full length, so either piece may be empty.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      bool inWord = false;
      int words = frameCountWords(text.substr(0, cut), inWord);
      // The flag carries the word over the cut. For "two words" cut at 1, "t" counts 1 and "wo
      // words" adds only 1 for "words", giving 2.
      words += frameCountWords(text.substr(cut), inWord);
      EXPECT_EQ(words, c.words) << '"' << c.text << "\" cut at " << cut;
      EXPECT_EQ(inWord, !text.empty() && text.back() != ' ' && text.back() != '\t') << c.text;
    }
  }
  bool inWord = true;  // the text goes on a word the text before it began
  // "rest" continues the word already counted, so only "of" and "it" are new.
  EXPECT_EQ(frameCountWords("rest of it", inWord), 2);
}

}  // namespace
