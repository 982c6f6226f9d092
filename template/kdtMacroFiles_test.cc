// Tests of the file names the file-valued built-ins give and of $IMPORT's file reading.
#include "template/kdtMacroFiles.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "support/vFile.h"
#include "support/vSlist.h"
#include "tests/support/vTestScratch.h"

namespace {

// Calls the naming and import functions directly with argument lists built by hand, so no macro
// text is scanned here. The fixture describes a page in directory a and a document in directory b,
// both named relative to one scratch directory, and the naming tests compare what the style and
// part words make of those two. Neither of these two files is written, since names are computed
// from the paths. The import tests use scratch directories of their own and write real files,
// because there the content counts.
vSlist Arguments(std::initializer_list<const char*> words) {
  vSlist list;
  for (const char* w : words) list.append(std::make_shared<vString>(w));
  return list;
}

class kdtMacroFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    std::filesystem::create_directories(dir_ / "a");
    std::filesystem::create_directories(dir_ / "b");
  }
  // Members are initialised in the order declared: base_ takes its path from dir_, and page_ and
  // document_ are built on base_, so this order must stay.
  vScratchDirectory dir_;
  vFile base_{vString(dir_.path()), vString("directory")};
  // Written as a relative name, so "name" and "fullname" differ.
  vFile page_{vString("a/page.html"), base_, vString()};
  // In a sibling directory of the page, so a relative name has to climb first: "../a/page.html".
  vFile document_{vString("b/doc.mif"), base_, vString()};

  std::string Format(std::initializer_list<const char*> words) {
    return kdtMacroFormatFile(page_, document_, Arguments(words)).str();
  }
};

TEST_F(kdtMacroFilesTest, PartWordsChooseTheName) {
  const std::string full = dir_ / "a/page.html";
  EXPECT_EQ(page_.fullPath(), full);
  EXPECT_EQ(Format({"host", "basename"}), "page.html");
  EXPECT_EQ(Format({"host", "name"}), "a/page.html");
  EXPECT_EQ(Format({"host", "path"}), "a");
  EXPECT_EQ(Format({"host", "fullname"}), full);
  EXPECT_EQ(Format({"host", "fullpath"}), dir_ / "a");
  EXPECT_EQ(Format({"host", "relative"}), "../a/page.html");
  // An unknown part word falls through to the name as written, the same branch that serves "name".
  EXPECT_EQ(Format({"host", "other"}), "a/page.html");
  EXPECT_EQ(Format({"HoSt", "BaseName"}), "page.html");
}

TEST_F(kdtMacroFilesTest, RelativeToADirectoryDocument) {
  vSlist args = Arguments({"host", "relative"});
  // A directory document stands for itself, so nothing is climbed; from the file b/doc.mif the
  // same page gives "../a/page.html".
  EXPECT_EQ(kdtMacroFormatFile(page_, base_, args), "a/page.html");
}

TEST_F(kdtMacroFilesTest, StyleWordsChooseTheConvention) {
  EXPECT_EQ(Format({"html", "relative"}), "../a/page.html");
  EXPECT_EQ(Format({"unix", "relative"}), "../a/page.html");
  EXPECT_EQ(Format({"dos", "relative"}), "..\\a\\page.html");
  EXPECT_EQ(Format({"mif", "relative"}), "<u\\><c\\>a<c\\>page.html");
  EXPECT_EQ(Format({"MIF", "name"}), "<c\\>a<c\\>page.html");
  EXPECT_EQ(Format({"mac", "name"}), "");
  EXPECT_EQ(Format({"vms", "name"}), "a/page.html");
  EXPECT_EQ(Format({"", "basename"}), "page.html");
  // Only the start is compared, as the rest of the absolute name depends on where the scratch
  // directory lies.
  EXPECT_EQ(Format({"mif", "fullname"}).rfind("<v\\>", 0), 0u);
}

// Image and link addresses come from names the document gives: they must stay valid addresses.
TEST_F(kdtMacroFilesTest, HtmlNamesArePercentEncoded) {
  // A colon is encoded only before the first "/": "U:/" becomes "U%3A/" but "dir/a:b.gif" stays.
  // Encoding goes byte by byte, so the two bytes C3 A9 give "%C3%A9".
  const struct {
    const char* name;
    const char* html;
  } cases[] = {
      {"fig 1.gif", "fig%201.gif"},
      {"# 202/a.gif", "%23%20202/a.gif"},
      {"100%?.gif", "100%25%3F.gif"},
      {"U:/Google Drive/a.gif", "U%3A/Google%20Drive/a.gif"},
      {"dir/a:b.gif", "dir/a:b.gif"},
      {"caf\xc3\xa9.gif", "caf%C3%A9.gif"},
      {"../a-b_c.d~e/f(1).gif", "../a-b_c.d~e/f(1).gif"},
  };
  for (const auto& c : cases) {
    vFile file{vString(c.name), base_, vString()};
    EXPECT_EQ(kdtMacroFormatFile(file, document_, Arguments({"html", "name"})).str(), c.html)
        << c.name;
    EXPECT_EQ(kdtMacroFormatFile(file, document_, Arguments({"host", "name"})).str(), c.name);
  }
}

TEST_F(kdtMacroFilesTest, OtherArgumentCountsGiveTheFullName) {
  const std::string full = dir_ / "a/page.html";
  EXPECT_EQ(Format({}), full);
  // The count is tested before the style is read, so "html" alone gives the full name without
  // percent-encoding.
  EXPECT_EQ(Format({"html"}), full);
  EXPECT_EQ(Format({"html", "name", "x"}), full);
}

TEST(kdtMacroNotation, Words) {
  EXPECT_EQ(kdtMacroNotation("host"), 0);
  EXPECT_EQ(kdtMacroNotation("Mif"), 1);
  EXPECT_EQ(kdtMacroNotation("HTML"), 2);
  EXPECT_EQ(kdtMacroNotation("unix"), 4);
  EXPECT_EQ(kdtMacroNotation("dos"), 5);
  EXPECT_EQ(kdtMacroNotation("mac"), 6);
  EXPECT_EQ(kdtMacroNotation("url"), 0);
}

TEST(kdtMacroImport, ReadsTheFileAsBytes) {
  vScratchDirectory dir;
  // The length is explicit because the bytes include a NUL, at which a plain C string would end.
  const std::string bytes("line\r\n\0\xE9\"veltrane-kdt-fileset-95\"\n", 32);
  std::string path = dir.write("part.html", bytes);
  EXPECT_EQ(kdtMacroImport(Arguments({path.c_str(), "ignored"})).str(), bytes);
  EXPECT_EQ(kdtMacroImport(Arguments({dir.write("empty", "").c_str()})).str(), "");
}

TEST(kdtMacroImport, NothingWhenThereIsNoOrdinaryFile) {
  vScratchDirectory dir;
  EXPECT_EQ(kdtMacroImport(Arguments({})), "");
  EXPECT_EQ(kdtMacroImport(Arguments({(dir / "missing").c_str()})), "");
  EXPECT_EQ(kdtMacroImport(Arguments({dir.path().c_str()})), "");
  EXPECT_EQ(kdtMacroImport(Arguments({""})), "");
  // The file type is checked before opening; reading this device would go on without end.
  EXPECT_EQ(kdtMacroImport(Arguments({"/dev/zero"})), "");
}

}  // namespace
