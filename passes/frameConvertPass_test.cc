// The scan and convert passes end to end on documents replayed as the MIF parser reports
// them: pages, links, split-off files, levels, line ends, graphics and which files are written.
#include "passes/frameConvertPass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "mif/frameMif.h"
#include "passes/frameScanPass.h"
#include "template/kdtLookups.h"
#include "tests/support/frameTestDocument.h"
#include "tests/support/frameTestFileSizeLimit.h"
#include "tests/support/vTestScratch.h"

namespace {

using Files = std::map<std::string, std::string>;

// Each test sets up the template in tmpl_ and the document in doc_, then calls Convert, which
// replays that one document through a scan pass and a convert pass over the same template set. The
// two passes meet only through that set and the files in dir_, so everything a test adds to either
// member must be in place before it calls Scan or Convert. Expected pages are compared byte for
// byte.
class frameConvertPassTest : public ::testing::Test {
 protected:
  // The path of doc.mif is handed to tmpl_ before the file is written. Nothing reads the document
  // until a test scans, and by then the constructor has put it there.
  frameConvertPassTest() : tmpl_(dir_ / "doc.mif") {
    dir_.write("doc.mif", "<MIFFile 5.00>\n");
    // Pages: one body rectangle 1, a master page rectangle 2.
    doc_.Page(true, 1).Page(false, 2);
    Style(kdtTok::NewFiles, "Default", "<HTML>\n$Default;</HTML>\n");
    // The extension is put on the finished style because the Style helper has no argument for it.
    // A test that styles "Default" anew must put it again, as the split-file test does.
    tmpl_.styles()
        .entry(kdtTok::NewFiles)
        ->valueAs("Default")
        ->put(kdtTok::Extension, kdtStr("htm"));
    // In a macro, "$P;" stands for the paragraph's content and "\n" comes out as "\r\n". A
    // one-line Body paragraph "x" therefore gives "<P>x\r\n</P>\r\n": the first line end closes
    // the text line, the second belongs to the macro.
    Style(kdtTok::Paragraphs, "P", "<P>$P;</P>\n", 5);
    Style(kdtTok::Characters, "EM", "<EM>$EM;</EM>");
    tmpl_.Map(kdtTok::Paragraphs, "Body", "P");
    tmpl_.Map(kdtTok::Characters, "Emphasis", "EM");
  }

  // The defaults make a style without list texts, and level -1 leaves the levels already open as
  // they are. The four texts come in the order open, close, padded open, padded close.
  void Style(int kind, const std::string& name, const std::string& macro, int options = 0,
             int level = -1, std::string open = "", std::string close = "",
             std::string openPad = "", std::string closePad = "") {
    tmpl_.Style(kind, name, frameTestStyle(macro, options, level, open, close, openPad, closePad));
  }

  // This is a function of its own because ASSERT_TRUE needs one that returns void. A failed
  // assertion leaves only Scan, so the caller still goes on to its convert pass. The scan pass is
  // destroyed on return, before any convert pass is made; what it found out lives on in the
  // template set.
  void Scan() {
    frameScanPass scan(tmpl_.set(), 1);
    ASSERT_TRUE(scan.ok());
    doc_.Replay(scan);
  }
  // Scans, converts, and returns every file of the directory but the document.
  Files Convert() {
    Scan();
    {
      // The block ends the pass before the directory is listed. Finish is not called here, so the
      // pages are certain to be in place only once the pass has been destroyed; listing them
      // inside the block could miss them.
      frameConvertPass convert(tmpl_.set(), 1);
      doc_.Replay(convert);
    }
    Files files;
    for (const auto& f : std::filesystem::directory_iterator(dir_.path())) {
      std::string name = f.path().filename().string();
      if (name != "doc.mif") files[name] = vScratchDirectory::read(f.path().string());
    }
    return files;
  }
  // Call this after a scan, which leaves the split table in the runtime. The shared pointer is a
  // temporary that dies at the return, so the reference holds only as long as the runtime keeps
  // its own entry.
  const frameFileSplit& Split() {
    return *std::dynamic_pointer_cast<frameFileSplit>(
        tmpl_.set().runtime().findShared(vString(frameSplitInfoKey)));
  }

  // The order of these members matters: tmpl_ is built from a path in dir_, so dir_ must be
  // declared, and thereby constructed, before it. Destruction runs the other way, and the
  // directory goes last.
  vScratchDirectory dir_;
  frameTestTemplate tmpl_;
  frameTestDocument doc_;
};

TEST_F(frameConvertPassTest, OnePageWithCharacterRunsAndNothingFromMasterPages) {
  doc_.CatalogFont("Emphasis").CatalogFont("Strong");  // catalog fonts end no body run
  doc_.Para("Body", 10, 1,
            {{frameString("Hello "), frameFont("Emphasis"), frameString("world"), frameFont("")}});
  doc_.Para("Body", 11, 2, {{frameString("running header")}});
  // "Other" is mapped to no paragraph style, so its text is written without any markup around it.
  // The Tab has no mapping either and writes nothing, which turns "a", Tab, "b" into "ab".
  doc_.Para("Other", 12, 1, {{frameString("a"), frameChar(20, "Tab"), frameString("b")}});
  Files files = Convert();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files["doc.htm"], "<HTML>\r\n<P>Hello <EM>world</EM>\r\n</P>\r\nab\r\n</HTML>\r\n");
}

TEST_F(frameConvertPassTest, AFontRepeatingTheFormatInEffectContinuesItsRun) {
  // MIF writes the Font again when another property changes (here the family): the whole run
  // keeps its format. A different format, or none, still ends it.
  Style(kdtTok::Characters, "CODE", "<CODE>$CODE;</CODE>");
  tmpl_.Map(kdtTok::Characters, "Var", "CODE");
  // The run also carries "$X", which looks like the start of a macro reference. It has to come
  // through the CODE macro as plain text, and since the second "Var" does not end the run, it
  // joins the next string as "$XCONFIG" inside a single CODE element.
  doc_.Para(
      "Body", 10, 1,
      {{frameFont("Var", "Courier"), frameString("$X"), frameFont("Var"), frameString("CONFIG"),
        frameFont("Emphasis"), frameString("em"), frameFont(""), frameString(" read")}});
  Files files = Convert();
  EXPECT_EQ(files["doc.htm"],
            "<HTML>\r\n<P><CODE>$XCONFIG</CODE><EM>em</EM> read\r\n</P>\r\n</HTML>\r\n");
}

TEST_F(frameConvertPassTest, TextInAFormatStaysWhenTheTemplateHasNoCharacterStyle) {
  // Only the styles go; the mapping from "Emphasis" to "EM" stays and now names a style that
  // cannot be found. Taking the name at index 0 until the count reaches zero avoids skipping
  // entries as the rest move up.
  kdtStyleSet_Entry* characters = tmpl_.styles().entry(kdtTok::Characters);
  while (characters->count()) characters->RemoveName(characters->nameAt(0).str());
  doc_.Para("Body", 10, 1, {{frameString("a "), frameFont("Emphasis"), frameString("b")}});
  Files files = Convert();
  EXPECT_EQ(files["doc.htm"], "<HTML>\r\n<P>a b\r\n</P>\r\n</HTML>\r\n");
}

TEST_F(frameConvertPassTest, ACrossReferenceOutsideTheBodyLeavesNoSourceTag) {
  Style(kdtTok::Markers, "XT", "<A TAG=\"$LINKTAG;\">", 1);
  Style(kdtTok::Markers, "XF", "<A FILE>", 1);
  tmpl_.Map(kdtTok::Markers, "X-Ref Goto File&Tag", "XT");
  tmpl_.Map(kdtTok::Markers, "X-Ref Goto File", "XF");
  // This item reports a source file, here an empty name, without the source text that frameXRef
  // would give. If the text of the reference on the master page were still remembered, paragraph
  // 11 would count as having a tag and take the XT macro; "<A FILE>" shows that it took XF.
  frameTestItem sourceFileOnly{[](framePass& p) { p.XRef_SrcFile(vString()); }};
  doc_.Para("Body", 10, 2, {{frameXRef("Master: on a master page", "", 300)}});
  doc_.Para("Body", 11, 1, {{sourceFileOnly, frameString("see")}});
  Files files = Convert();
  EXPECT_EQ(files["doc.htm"], "<HTML>\r\n<P><A FILE>see\r\n</P>\r\n</HTML>\r\n");
}

TEST_F(frameConvertPassTest, SplitOffFilesAndTheirBuiltins) {
  Style(kdtTok::NewFiles, "Default",
        "[$NEWFILENUMBER;/$NEWFILETOTAL; $NEWFILE(unix, basename); prev=$NEWFILEPREV(unix, "
        "basename); next=$NEWFILENEXT(unix, basename); first=$NEWFILEFIRST(unix, basename); "
        "last=$NEWFILELAST(unix, basename); file=$FILE(unix, basename);]\n$Default;");
  tmpl_.styles().entry(kdtTok::NewFiles)->valueAs("Default")->put(kdtTok::Extension, kdtStr("htm"));
  // Apart from its macro, H differs from P only by bit 8, which makes each such paragraph open a
  // new file and stand first in it. Paragraphs after it follow into that file until the next one:
  // 21 goes with 20 into doc1.htm.
  Style(kdtTok::Paragraphs, "H", "<H1>$H;</H1>\n", 5 | 8);
  tmpl_.Map(kdtTok::Paragraphs, "Chapter", "H");
  doc_.Para("Body", 10, 1, {{frameString("intro")}});
  doc_.Para("Chapter", 20, 1, {{frameString("One")}});
  doc_.Para("Body", 21, 1, {{frameString("text")}});
  doc_.Para("Chapter", 30, 1, {{frameString("Two")}});
  Files files = Convert();
  ASSERT_EQ(files.size(), 3u) << ::testing::PrintToString(files);
  // The neighbours never run off the ends: the first piece names itself as NEWFILEPREV, just as
  // the last one names itself as NEWFILENEXT. All pieces print the total of 3, which is known
  // before the first page is written because the scan has already counted them.
  EXPECT_EQ(files["doc.htm"],
            "[1/3 doc.htm prev=doc.htm next=doc1.htm first=doc.htm last=doc2.htm file=doc.htm]"
            "\r\n<P>intro\r\n</P>\r\n");
  EXPECT_EQ(files["doc1.htm"],
            "[2/3 doc1.htm prev=doc.htm next=doc2.htm first=doc.htm last=doc2.htm file=doc1.htm]"
            "\r\n<H1>One\r\n</H1>\r\n<P>text\r\n</P>\r\n");
  // The last piece keeps the NEWFILENEXT it had.
  EXPECT_EQ(files["doc2.htm"],
            "[3/3 doc2.htm prev=doc1.htm next=doc2.htm first=doc.htm last=doc2.htm file=doc2.htm]"
            "\r\n<H1>Two\r\n</H1>\r\n");

  // Every body paragraph is registered with the file its paragraph goes to.
  const frameHash_vIntAndvString* keys = Split().Document(vFile(vString(dir_ / "doc.mif")));
  ASSERT_NE(keys, nullptr);
  // The empty tag stands for the document as a whole and leads to its first file. File numbers in
  // the table count from 0, while NEWFILENUMBER counts from 1, so paragraph 20 is registered under
  // "1" and its page prints "2/3".
  EXPECT_EQ(keys->Find("")->fileNumber(), "0");
  EXPECT_EQ(keys->Find("10")->fileNumber(), "0");
  EXPECT_EQ(keys->Find("20")->fileNumber(), "1");
  EXPECT_EQ(keys->Find("21")->fileNumber(), "1");
  EXPECT_EQ(keys->Find("30")->fileNumber(), "2");
  EXPECT_EQ(keys->Find("30")->tag(), "30");
}

TEST_F(frameConvertPassTest, NewFileParagraphFirstAndTwiceInARow) {
  Style(kdtTok::Paragraphs, "H", "<H1>$H;</H1>\n", 5 | 8);
  tmpl_.Map(kdtTok::Paragraphs, "Chapter", "H");
  // A new-file paragraph splits even when nothing stands before it. Piece 0 exists from the start,
  // so two chapters give three files, and the first chapter lands in doc1.htm rather than doc.htm.
  doc_.Para("Chapter", 10, 1, {{frameString("A")}});
  doc_.Para("Chapter", 20, 1, {{frameString("B")}});
  Files files = Convert();
  ASSERT_EQ(files.size(), 3u) << ::testing::PrintToString(files);
  EXPECT_EQ(files["doc.htm"], "<HTML>\r\n</HTML>\r\n");  // piece 0 is written empty
  EXPECT_EQ(files["doc1.htm"], "<HTML>\r\n<H1>A\r\n</H1>\r\n</HTML>\r\n");
  EXPECT_EQ(files["doc2.htm"], "<HTML>\r\n<H1>B\r\n</H1>\r\n</HTML>\r\n");
}

TEST_F(frameConvertPassTest, HypertextLinksAndTargets) {
  Style(kdtTok::Paragraphs, "H", "<H1>$H;</H1>\n", 5 | 8);
  tmpl_.Map(kdtTok::Paragraphs, "Chapter", "H");
  Style(kdtTok::Markers, "Go", "<A HREF=\"$LINKFILE(unix, basename);#$LINKTAG;\">", 1);
  Style(kdtTok::Markers, "End", "</A>", 1);
  tmpl_.Map(kdtTok::Markers, "Hyper Goto File&Tag", "Go");
  tmpl_.Map(kdtTok::Markers, "Hyper End", "End");
  // The first jump points forward to a paragraph that is converted later, so its file and tag can
  // only come from the scan. The other two jumps have no Char to end them and are closed at the
  // end of their line, before the line end is written, so no link reaches into the next line.
  doc_.Para("Body", 10, 1,
            {{frameMarker(8, "gotolink Target", 100), frameChar(20, "Tab"), frameString("here")},
             {frameMarker(8, "gotolink other.fm:Intro", 101), frameString("other")},
             {frameMarker(8, "gotoObjectId other.fm:2 17", 102), frameString("object")}});
  doc_.Para("Chapter", 20, 1, {{frameMarker(8, "newlink Target", 103), frameString("Two")}});
  Files files = Convert();
  ASSERT_EQ(files.size(), 2u) << ::testing::PrintToString(files);
  // The jump ends at the Char (a Tab without a mapping, which writes nothing); the target lies
  // in the split-off file that its paragraph opens, anchored at that paragraph's number. A
  // document the split table does not know gets its predicted name and no tag, unless the
  // link names an object number.
  EXPECT_EQ(files["doc.htm"],
            "<HTML>\r\n<P><A HREF=\"doc1.htm#20\"></A>here\r\n"
            "<A HREF=\"other.htm#\">other</A>\r\n"
            "<A HREF=\"other.htm#17\">object</A>\r\n</P>\r\n</HTML>\r\n");
}

TEST_F(frameConvertPassTest, SoftHyphensLineEndsAndPlainParagraphs) {
  // The options differ by one bit at a time. Join and Keep differ in bit 1: with it a soft hyphen
  // at a line end vanishes, without it a "-" is written, and in both cases the two lines are
  // joined. Flat adds bit 2 to Keep's 4 and loses its line ends, even the one before "</P>". Plain
  // has no bits, and its Emphasis run comes out without the EM markup.
  Style(kdtTok::Paragraphs, "Join", "<P>$Join;</P>\n", 5);
  Style(kdtTok::Paragraphs, "Keep", "<P>$Keep;</P>\n", 4);
  Style(kdtTok::Paragraphs, "Plain", "<PRE>$Plain;</PRE>\n", 0);
  Style(kdtTok::Paragraphs, "Flat", "<P>$Flat;</P>\n", 2 | 4);
  for (const char* tag : {"Join", "Keep", "Plain", "Flat"}) tmpl_.Map(kdtTok::Paragraphs, tag, tag);
  doc_.Para("Join", 1, 1,
            {{frameString("hyphen"), frameChar(61, "SoftHyphen")}, {frameString("ation")}});
  doc_.Para("Keep", 2, 1,
            {{frameString("hyphen"), frameChar(61, "SoftHyphen")}, {frameString("ation")}});
  // A soft hyphen inside a line does not end it.
  doc_.Para(
      "Join", 3, 1,
      {{frameString("a"), frameChar(61, "SoftHyphen"), frameString("b")}, {frameString("c")}});
  doc_.Para("Plain", 4, 1, {{frameFont("Emphasis"), frameString("raw"), frameFont("")}});
  doc_.Para("Flat", 5, 1, {{frameString("one ")}, {frameString("line")}});
  Files files = Convert();
  EXPECT_EQ(files["doc.htm"],
            "<HTML>\r\n<P>hyphenation\r\n</P>\r\n<P>hyphen-ation\r\n</P>\r\n"
            "<P>ab\r\nc\r\n</P>\r\n<PRE>raw\r\n</PRE>\r\n<P>one line</P>\r\n</HTML>\r\n");
}

TEST_F(frameConvertPassTest, ListLevelsAcrossParagraphsAndFiles) {
  // A move of one level writes the open text, while a move of several writes the padded text once
  // for each level. The padded open carries an extra "<LI>", so the page shows which was used; the
  // two closing texts are equal here, so it cannot show that for them.
  Style(kdtTok::Paragraphs, "I1", "<LI>$I1;\n", 5, 1, "<UL>\n", "</UL>\n", "<UL><LI>\n", "</UL>\n");
  Style(kdtTok::Paragraphs, "I2", "<LI>$I2;\n", 5, 2, "<UL>\n", "</UL>\n", "<UL><LI>\n", "</UL>\n");
  Style(kdtTok::Paragraphs, "Z", "<P>$Z;</P>\n", 5, 0);
  tmpl_.Map(kdtTok::Paragraphs, "Item1", "I1");
  tmpl_.Map(kdtTok::Paragraphs, "Item2", "I2");
  tmpl_.Map(kdtTok::Paragraphs, "Zero", "Z");
  // Items 1 and 2 each go one level deeper, from 0 to 1 and from 1 to 2, so each writes a plain
  // "<UL>". The later move from 0 to 2 writes "<UL><LI>" twice, and both of those levels are
  // closed before the page's own "</HTML>".
  doc_.Para("Item1", 1, 1, {{frameString("a")}});
  doc_.Para("Item2", 2, 1, {{frameString("b")}});
  doc_.Para("Body", 3, 1, {{frameString("c")}});   // Level -1: the list stays open
  doc_.Para("Zero", 4, 1, {{frameString("d")}});   // 2 to 0: two padded closes
  doc_.Para("Item2", 5, 1, {{frameString("e")}});  // 0 to 2: two padded opens, open at the end
  Files files = Convert();
  // The closing texts written at the end of the file follow the LineEndings too.
  EXPECT_EQ(files["doc.htm"],
            "<HTML>\r\n<UL>\r\n<LI>a\r\n\r\n<UL>\r\n<LI>b\r\n\r\n<P>c\r\n</P>\r\n"
            "</UL>\r\n</UL>\r\n<P>d\r\n</P>\r\n<UL><LI>\r\n<UL><LI>\r\n<LI>e\r\n\r\n"
            "</UL>\r\n</UL>\r\n</HTML>\r\n");
}

TEST_F(frameConvertPassTest, ImportedGraphicsAndCrossReferences) {
  Style(kdtTok::AnchoredFrames, "Default", "<IMG SRC=\"$REFFILE(unix, name);\">");
  Style(kdtTok::Markers, "XT", "<A HREF=\"$LINKFILE(unix, basename);#$LINKTAG;\">", 1);
  Style(kdtTok::Markers, "XE", "</A>", 1);
  tmpl_.Map(kdtTok::Markers, "X-Ref Goto File&Tag", "XT");
  tmpl_.Map(kdtTok::Markers, "X-Ref End", "XE");
  // Frame 5 imports a graphic by a MIF path and is written under its web name, fig.gif. Frame 6
  // imports nothing, so its anchor leaves no trace in the text.
  doc_.Frame(5, 500, 0, "<c\\>fig.eps").Frame(6, 600, 0);
  // The reference on the second line names its source by the marker's text, and its empty file
  // name means this document. The link leads to 10, the number of the paragraph that holds the
  // marker, not to 300, the marker's own number.
  doc_.Para("Body", 10, 1,
            {{frameAFrame(5), frameAFrame(6), frameMarker(9, "Intro: Introduction", 300)},
             {frameXRef("Intro: Introduction", "", 301), frameString("see"), frameXRefEnd()}});
  Files files = Convert();
  EXPECT_EQ(files["doc.htm"],
            "<HTML>\r\n<P><IMG SRC=\"fig.gif\">\r\n<A HREF=\"doc.htm#10\">see</A>\r\n</P>\r\n"
            "</HTML>\r\n");
  // The frame with a graphic is listed once, with its forms; the empty frame too.
  kdtList_NameTypeList* frames = tmpl_.entry().scan().files()->items(kdtTok::AnchoredFrames);
  ASSERT_EQ(frames->size(), 2u);
}

// A line end is text like any other: each line's end goes through the mapping in effect on
// that line, passed through in a condition that asks for it and mapped outside it.
TEST_F(frameConvertPassTest, EachLineEndIsMappedAsTheLineItEnds) {
  kdtCharMapSet_Entry* normal = tmpl_.set().charMapSets()->set(0)->entry(kdtTok::Normal);
  normal->put(kdtTok::MaxCharSize, kdtInt(1));
  // Only "\r" is mapped, so the "\n" after it stays, and a mapped line end reads "[CR]\n".
  normal->AddSorted("\r", kdtStr("[CR]"));
  normal->passThrough()->insertOrAssign(kdtStr("\r"), kdtStr("\r"));
  tmpl_.entry().conditions()->entry(kdtTok::Show)->AddSorted("Raw", kdtInt(1));
  // The condition changes on each line, so a line end that was mapped once and then reused would
  // show up as a wrong one. The line ends after "</P>" come from the macro and are not mapped.
  doc_.Para("Body", 10, 1,
            {{frameConditional("Raw"), frameString("a")},
             {frameUnconditional(), frameString("b")},
             {frameConditional("Raw"), frameString("c")},
             {frameUnconditional(), frameString("d")}});
  EXPECT_EQ(Convert()["doc.htm"], "<HTML>\r\n<P>a\r\nb[CR]\nc\r\nd[CR]\n</P>\r\n</HTML>\r\n");
}

// So is a special character: each time through the mapping and pass-through in effect.
TEST_F(frameConvertPassTest, EachSpecialCharacterIsMappedWhereItStands) {
  kdtCharMapSet_Entry* symbolic = tmpl_.set().charMapSets()->set(0)->entry(kdtTok::Symbolic);
  symbolic->AddSorted("Tab", kdtStr("&#9;"));
  symbolic->passThrough()->insertOrAssign(kdtStr("Tab"), kdtStr("[tab]"));
  tmpl_.entry().conditions()->entry(kdtTok::Show)->AddSorted("Raw", kdtInt(1));
  // The same Tab alternates between the two forms for the same reason as the line ends above.
  // HardSpace is in neither the map nor the pass-through, so it writes nothing.
  doc_.Para("Body", 10, 1,
            {{frameChar(58, "Tab"), frameConditional("Raw"), frameChar(58, "Tab"),
              frameUnconditional(), frameChar(58, "Tab"), frameConditional("Raw"),
              frameChar(58, "Tab"), frameChar(58, "HardSpace")}});
  EXPECT_EQ(Convert()["doc.htm"], "<HTML>\r\n<P>&#9;[tab]&#9;[tab]\r\n</P>\r\n</HTML>\r\n");
}

TEST_F(frameConvertPassTest, CharacterMapsConditionPassThroughAndTextBuiltins) {
  kdtCharMapSet* set = tmpl_.set().charMapSets()->set(0);
  kdtCharMapSet_Entry* normal = set->entry(kdtTok::Normal);
  normal->put(kdtTok::MaxCharSize, kdtInt(1));
  normal->AddSorted("<", kdtStr("&lt;"));
  normal->passThrough()->insertOrAssign(kdtStr("<"), kdtStr("<"));
  set->entry(kdtTok::Symbolic)->AddSorted("Tab", kdtStr("&#9;"));
  // Text in condition "Raw" (shown, state bit 1) passes through; "Other" (state 2) does not.
  kdtConditions_Entry* show = tmpl_.entry().conditions()->entry(kdtTok::Show);
  show->AddSorted("Raw", kdtInt(1));
  show->AddSorted("Other", kdtInt(2));
  dir_.write("part.txt", "imported\n");
  // This macro mixes four sources of text. The paragraph number is mapped like document text, so
  // "1.2<" gives "1.2&lt;". The imported file keeps its bare "\n", while the line end inside the
  // user macro Sig becomes "\r\n". The "@EXECUTE" call leaves nothing in the page.
  Style(kdtTok::Paragraphs, "N",
        "<P>[$PGFNUMBER;] $N; $IMPORT(" + (dir_ / "part.txt") + ");$Sig;@EXECUTE(touch " +
            (dir_ / "ran") + ");</P>\n",
        5);
  tmpl_.Map(kdtTok::Paragraphs, "Numbered", "N");
  tmpl_.entry().macros()->entry(kdtTok::User)->AddSorted("Sig", kdtStr("<!--\n-->"));
  // Traced through the maps, "a<b" gives "a&lt;b", the Tab gives "&#9;", "<raw>" stays as it is
  // because Raw passes through, and "<x" under Other is mapped again to "&lt;x".
  doc_.Para(
      "Numbered", 1, 1,
      {{frameString("a<b"), frameChar(58, "Tab"), frameConditional("Raw"), frameString("<raw>"),
        frameUnconditional(), frameConditional("Other"), frameString("<x")}},
      "1.2<");
  Files files = Convert();
  EXPECT_EQ(files["doc.htm"],
            "<HTML>\r\n<P>[1.2&lt;] a&lt;b&#9;<raw>&lt;x\r\n imported\n<!--\r\n--></P>\r\n"
            "</HTML>\r\n");
  // "@EXECUTE" runs only in the Foundry edition.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ran"));
}

TEST_F(frameConvertPassTest, APageThatCannotBeWrittenFailsThePassWithItsName) {
  std::filesystem::create_directory(dir_ / "doc.htm");  // stands where the page would go
  doc_.Para("Body", 10, 1, {{frameString("x")}});
  Scan();
  // The value starts at 1 so that the 0 expected below can only come from the pass. Finish is
  // called by hand because written() has to be read while the pass still exists.
  int written = 1;
  {
    frameConvertPass convert(tmpl_.set(), 1);
    doc_.Replay(convert);
    convert.Finish();
    written = convert.written();
  }
  EXPECT_EQ(written, 0);
  // The message is kept in the template set's runtime, so it can still be read after the pass is
  // gone.
  auto error = std::dynamic_pointer_cast<vString>(
      tmpl_.set().runtime().findShared(vString(frameLastErrorKey)));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(*error, "Unable to write the HTML file " + dir_ / "doc.htm");
}

TEST_F(frameConvertPassTest, APageFailingHalfWayLeavesTheOlderPageAndNoTemporaryFile) {
  dir_.write("doc.htm", "older page");
  doc_.Para("Body", 10, 1, {{frameString(std::string(8192, 'x'))}});
  Scan();
  int written = 1;
  {
    frameConvertPass convert(tmpl_.set(), 1);
    doc_.Replay(convert);
    // The limit is set after the replay, so that it bears on Finish alone. The paragraph's 8192
    // characters do not fit into 1024 bytes, which makes the write break off within the page
    // rather than at its start.
    frameTestFileSizeLimit limit(1024);  // the disk fills part of the way into the page
    convert.Finish();
    written = convert.written();
  }
  EXPECT_EQ(written, 0);
  auto error = std::dynamic_pointer_cast<vString>(
      tmpl_.set().runtime().findShared(vString(frameLastErrorKey)));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(*error, "Unable to write the HTML file " + dir_ / "doc.htm");
  Files files;
  // Unlike Convert, this takes in every file, the document included. Comparing the whole map makes
  // a leftover temporary file fail the test whatever its name.
  for (const auto& f : std::filesystem::directory_iterator(dir_.path()))
    files[f.path().filename().string()] = vScratchDirectory::read(f.path().string());
  EXPECT_EQ(files, (Files{{"doc.mif", "<MIFFile 5.00>\n"}, {"doc.htm", "older page"}}));
}

TEST_F(frameConvertPassTest, NoPagesWhenTheGenerationListLacksNewFiles) {
  // An empty list takes the place of the option, so NewFiles is not among the kinds to generate.
  // Both passes still run over the document; only the page is not written.
  tmpl_.set().options()->put(kdtTok::GenerationList, std::make_shared<kdtList_FSToken>());
  doc_.Para("Body", 10, 1, {{frameString("x")}});
  EXPECT_TRUE(Convert().empty());
}

}  // namespace

namespace {

TEST(frameConvertPassAbandon, WritesNothingAfterAFailedParse) {
  vScratchDirectory dir;
  dir.write("doc.mif", "<MIFFile 5.00>\n");
  frameTestTemplate tmpl(dir / "doc.mif");
  frameTestDocument doc;
  doc.Page(true, 1).Para("Body", 1, 1, {{frameString("partial")}});
  {
    frameScanPass scan(tmpl.set(), 1);
    doc.Replay(scan);
  }
  {
    frameConvertPass convert(tmpl.set(), 1);
    doc.Replay(convert);
    // Without this call the end of the block would count as a normal end of the pass, which is
    // what Convert relies on to get its pages. It must therefore come before the pass is
    // destroyed.
    convert.Abandon();
  }
  int files = 0;
  for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);  // the document alone
}

// A document's pages replace the older ones together or not at all: neither a parse that fails
// after a split-off piece nor a disk that fills up in the last page lets the first page replace
// its older one (it would link to a second page that was never written), and no temporary file
// stays.
TEST(frameConvertPassAllOrNothing, KeepsEveryOlderPageAndLeavesNoTemporaryFile) {
  for (const bool diskFull : {false, true}) {
    vScratchDirectory dir;
    dir.write("doc.mif", "<MIFFile 5.00>\n");
    dir.write("doc.htm", "older first page");
    dir.write("doc1.htm", "older second page");
    frameTestTemplate tmpl(dir / "doc.mif");
    auto page = frameTestStyle("$Default;");
    page->put(kdtTok::Extension, kdtStr("htm"));
    tmpl.Style(kdtTok::NewFiles, "Default", page);
    tmpl.Style(kdtTok::Paragraphs, "P", frameTestStyle("<P>$P;</P>\n", 5));
    tmpl.Style(kdtTok::Paragraphs, "H", frameTestStyle("<H1>$H;</H1>\n", 5 | 8));
    tmpl.Map(kdtTok::Paragraphs, "Body", "P");
    tmpl.Map(kdtTok::Paragraphs, "Chapter", "H");
    frameTestDocument doc;
    // The sizes are chosen so that the first page fits well within the 1024 bytes and only the
    // second, with its 8192 characters, breaks the limit. The failure thus comes when the first
    // page could already have replaced its older one.
    doc.Page(true, 1)
        .Para("Body", 1, 1, {{frameString("first")}})
        .Para("Chapter", 2, 1, {{frameString(std::string(8192, 'x'))}});
    {
      frameScanPass scan(tmpl.set(), 1);
      doc.Replay(scan);
    }
    {
      frameConvertPass convert(tmpl.set(), 1);
      doc.Replay(convert);
      if (diskFull) {
        frameTestFileSizeLimit limit(1024);
        convert.Finish();
        EXPECT_EQ(convert.written(), 0);
      } else {
        convert.Abandon();
        // written() tells whether a write failed, not whether pages exist: an abandoned pass never
        // tried to write its pages and still reports 1.
        EXPECT_EQ(convert.written(), 1);
      }
    }
    std::map<std::string, std::string> files;
    for (const auto& f : std::filesystem::directory_iterator(dir.path()))
      files[f.path().filename().string()] = vScratchDirectory::read(f.path().string());
    EXPECT_EQ(files, (std::map<std::string, std::string>{{"doc.mif", "<MIFFile 5.00>\n"},
                                                          {"doc.htm", "older first page"},
                                                          {"doc1.htm", "older second page"}}))
        << (diskFull ? "disk full" : "abandoned");
  }
}

}  // namespace

namespace {

// The passes under the real statement parser, so a change of the parser's calls shows here.
TEST(frameConvertPassParsed, ParsedDocumentBecomesAPage) {
  vScratchDirectory dir;
  // The body page's rectangle 7 is what makes both lines body text. The jump has no Char or Font
  // after it and ends with the first String, so " text" stays outside the link. Its target is the
  // second paragraph, number 6, not the marker with number 10.
  const std::string text =
      "<MIFFile 5.00>\n<Page <PageType BodyPage> <TextRect <ID 7>>>\n"
      "<TextFlow <Para <Unique 5> <PgfTag `Body'>\n"
      " <ParaLine <TextRectID 7> <Marker <MType 8> <MText `gotolink Here'> <Unique 9>>\n"
      "  <String `link'> <String ` text'>>>\n"
      " <Para <Unique 6> <PgfTag `Body'> <ParaLine <TextRectID 7>\n"
      "  <Marker <MType 8> <MText `newlink Here'> <Unique 10>> <String `target'>>>>\n";
  dir.write("doc.mif", text);
  frameTestTemplate tmpl(dir / "doc.mif");
  auto page = frameTestStyle("$Default;");
  page->put(kdtTok::Extension, kdtStr("htm"));
  tmpl.Style(kdtTok::NewFiles, "Default", page);
  tmpl.Style(kdtTok::Paragraphs, "P", frameTestStyle("<P>$P;</P>\n", 5));
  tmpl.Style(kdtTok::Markers, "Go", frameTestStyle("<A HREF=\"#$LINKTAG;\">", 1));
  tmpl.Style(kdtTok::Markers, "End", frameTestStyle("</A>", 1));
  tmpl.Map(kdtTok::Paragraphs, "Body", "P");
  tmpl.Map(kdtTok::Markers, "Hyper Goto File&Tag", "Go");
  tmpl.Map(kdtTok::Markers, "Hyper End", "End");
  // One parser serves both passes and reads the document from the start each time. The scan has to
  // be complete before the convert pass begins, because the jump in the first paragraph leads to
  // the second.
  frameMif parser(&tmpl.set());
  {
    frameScanPass scan(tmpl.set(), 1);
    EXPECT_EQ(parser.ScanMIF(scan), 1);
  }
  {
    frameConvertPass convert(tmpl.set(), 1);
    EXPECT_EQ(parser.ScanMIF(convert), 1);
  }
  EXPECT_EQ(vScratchDirectory::read(dir / "doc.htm"),
            "<P><A HREF=\"#6\">link</A> text\r\n</P>\r\n<P>target\r\n</P>\r\n");
}

}  // namespace
