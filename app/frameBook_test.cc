// Finding a book's components and reading its list.
#include "app/frameBook.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "passes/frameBookRun.h"
#include "tests/support/vTestScratch.h"

namespace {

constexpr const char* kMif = "<MIFFile 5.00>\n# End of MIFFile\n";

// Runs frameFindComponent on real files, so each case passes through the rule's steps in order:
// the path as written, the exact name beside the book, then the same names without regard to case.
// For "Schedules.book" the names wanted are "Schedules.book" and "Schedules.mif"; where file names
// are case-sensitive neither exists, and the last step finds "schedules.MIF". A path that ends in
// a separator leaves an empty name and gives no result.
TEST(frameBook, ComponentPathRule) {
  vScratchDirectory dir;
  std::filesystem::create_directories(dir / "sub");
  dir.write("sub/Written.mif", kMif);
  dir.write("Clauses.mif", kMif);
  dir.write("schedules.MIF", kMif);
  dir.write("Binary.fm", "\x3c\x4d\x61\x6b\x65\x72\x46\x69\x6c\x65 binary");  // a .fm, not MIF
  dir.write("Binary.mif", kMif);
  dir.write("Plain.doc.mif", kMif);
  const std::string book = dir.write("book.mif", "<Book 5.00>\n# End of Book\n");
  const vFile bookFile{vString(book)};
  struct Case {
    const char* fileName;
    const char* found;  // relative to the scratch directory; null: not found
  } cases[] = {
      {"<c\\>sub<c\\>Written.mif", "sub/Written.mif"},         // as written, relative to the book
      {"<v\\>O:<c\\>Bills<c\\>Clauses.fm", "Clauses.mif"},    // author's path: name beside it
      {"<v\\>O:<c\\>Bills<c\\>CLAUSES.FM", "Clauses.mif"},    // written on Windows: any case
      {"<c\\>Schedules.book", "schedules.MIF"},
      {"Binary.fm", "Binary.mif"},  // the .fm beside the book is not MIF: its MIF file is used
      {"<v\\>O:<c\\>Clauses.mif", "Clauses.mif"},
      {"Lost.fm", nullptr},
      {"<v\\>O:<c\\>", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    const std::optional<vFile> found = frameFindComponent(bookFile, c.fileName);
    if (!c.found) {
      EXPECT_FALSE(found.has_value());
      continue;
    }
    ASSERT_TRUE(found.has_value());
    // The path found may be spelled differently from the expected one, so both are reduced to
    // canonical form, which needs both files to exist.
    EXPECT_EQ(std::filesystem::canonical(found->fullPath().str()),
              std::filesystem::canonical(dir / c.found));
  }
}

// The key is the last part of the path in lower case, for all three path styles. Only the final
// ending is dropped, so "Notes.fm.doc" keeps its ".fm".
TEST(frameBook, ComponentKey) {
  EXPECT_EQ(frameComponentKey("<h\\>host<c\\>Bills 09<c\\>Clauses.fm"), "clauses");
  EXPECT_EQ(frameComponentKey("O:/Bills/CLAUSES.MIF"), "clauses");
  EXPECT_EQ(frameComponentKey("U:\\a\\Notes.fm.doc"), "notes.fm");
  EXPECT_EQ(frameComponentKey("readme"), "readme");
}

// DeriveType marks the component pushed last, so the flag must land on the second entry and leave
// its neighbours alone.
TEST(frameBook, ReadsComponentsInOrderAndMarksGeneratedOnes) {
  vScratchDirectory dir;
  const std::string book = dir.write(
      "book.mif",
      "<Book 5.00>\n<BookComponent <FileName `<c\\>One.fm'>>\n"
      "<BookComponent <FileName `<c\\>BookTOC.fm'> <FileNameSuffix `TOC'> <DeriveType TOC>>\n"
      "<BookComponent <FileName `<c\\>Two.fm'> <PgfNumbering Continue>>\n# End of Book\n");
  std::vector<frameBookComponent> components;
  std::string error;
  ASSERT_TRUE(frameReadBook(vFile{vString(book)}, &components, &error)) << error;
  // Stops the test here on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(components.size(), 3u);
  EXPECT_EQ(components[0].fileName, "<c\\>One.fm");
  EXPECT_FALSE(components[0].generated);
  EXPECT_TRUE(components[1].generated);
  EXPECT_EQ(components[2].fileName, "<c\\>Two.fm");
  EXPECT_FALSE(components[2].generated);
}

}  // namespace
