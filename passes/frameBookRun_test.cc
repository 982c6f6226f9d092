// Finding the page of a document that an earlier file of the run converted.
#include "passes/frameBookRun.h"

#include <gtest/gtest.h>

#include "support/vHash.h"

namespace {

TEST(frameEarlierPageTest, SameFolderFirstThenTheOnlyOneOfItsName) {
  vHash runtime;
  EXPECT_EQ(frameEarlierPage(runtime, "/doc/a.fm", false, true), "");
  frameNoteEarlierPage(runtime, "/doc/chapter10.mif", "chapter10.mif.htm", "chaptera.htm");
  frameNoteEarlierPage(runtime, "/doc/notes.mif", "notes.mif.htm", "notes.htm");
  frameNoteEarlierPage(runtime, "/other/notes.mif", "notes.mif.htm", "notesa.htm");
  struct Case {
    const char* document;
    bool dos, anyFolder;
    const char* page;
  };
  const Case cases[] = {
      {"/doc/chapter10.fm", true, false, "chaptera.htm"},
      {"/doc/CHAPTER10.MIF", false, false, "chapter10.mif.htm"},
      {"/elsewhere/Chapter10.fm", true, false, ""},  // pages beside their documents
      {"/elsewhere/Chapter10.fm", true, true, "chaptera.htm"},
      {"/other/notes.fm", true, true, "notesa.htm"},
      {"/elsewhere/notes.fm", true, true, ""},  // two of that name: neither
      {"/doc/chapter1.fm", true, true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frameEarlierPage(runtime, c.document, c.dos, c.anyFolder), c.page) << c.document;
  frameNoteEarlierPage(runtime, "/doc/chapter10.mif", "", "");  // converts again
  EXPECT_EQ(frameEarlierPage(runtime, "/doc/chapter10.fm", true, true), "");
}

}  // namespace
