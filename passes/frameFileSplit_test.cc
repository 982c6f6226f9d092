// The split table: registration, overwriting, lookups by document and the stored form.
#include "passes/frameFileSplit.h"

#include <gtest/gtest.h>

#include "support/vPersist.h"
#include "support/vPortableStream.h"

namespace {

TEST(frameFileSplit, RegisterOverwritesAndFindsByEqualDocument) {
  frameFileSplit split;
  vString doc("/tmp/docs/Chapter.mif");
  split.Register(doc, "", 1, "0", "");
  split.Register(doc, "Intro", 1, "0", "101");
  // This changes the existing Intro record in place, so the document keeps two keys, the empty one
  // and Intro.
  split.Register(doc, "Intro", 1, "2", "205");  // the later registration wins
  split.Register(vString("/tmp/docs/other.mif"), "x", 2, "0", "7");

  EXPECT_EQ(split.size(), 2u);
  // A newly built string with the same text finds the table, so documents are matched by value and
  // not by object identity.
  const frameHash_vIntAndvString* keys = split.Document(vString("/tmp/docs/Chapter.mif"));
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->size(), 2u);
  const framevIntAndvString* intro = keys->Find("Intro");
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->fileIndex(), 1);
  EXPECT_EQ(intro->fileNumber(), "2");
  EXPECT_EQ(intro->tag(), "205");
  EXPECT_EQ(keys->Find("intro"), nullptr);  // link keys are matched exactly
  EXPECT_EQ(split.Document(vString("/tmp/docs/none.mif")), nullptr);
}

TEST(frameFileSplit, LogForms) {
  frameFileSplit split;
  split.Register(vString("doc"), "k", 3, "12", "4711");
  EXPECT_EQ(split.describe(), "frameFileSplit: 1");
  EXPECT_EQ(split.Document(vString("doc"))->describe(), "frameHash_vIntAndvString: 1");
  // The log form lists the file index, then the file number and the tag, with no space after the
  // second comma.
  EXPECT_EQ(split.Document(vString("doc"))->Find("k")->describe(),
            "framevIntAndvString: 3, 12,4711");
}

// Both the empty key and a numeric one go through the saved text. The casts in Document and Find
// return null for a wrong class, so reaching the record also shows that the restored objects have
// their own classes again.
TEST(frameFileSplit, GraphRoundTripKeepsClassesAndValues) {
  frameFileSplit split;
  split.Register(vString("a.mif"), "", 1, "0", "");
  split.Register(vString("a.mif"), "9", 1, "3", "9");
  vPOStream out;
  vPersist::save(&split, out);

  vPIStream in(out.text());
  auto back = vPersist::restoreAs<frameFileSplit>(in);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->isEqual(split));
  const framevIntAndvString* r = back->Document(vString("a.mif"))->Find("9");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->describe(), "framevIntAndvString: 1, 3,9");
}

TEST(framevIntAndvString, TruncatedInputFailsTheStream) {
  framevIntAndvString record;
  // The input has a single line, too little for an index and two strings.
  vPIStream in(std::string_view("5\n"));
  record.restoreContents(in);
  EXPECT_TRUE(in.fail());
}

}  // namespace
