// Device-independent path names.
#include "mif/frameMifDIPath.h"

#include <gtest/gtest.h>

#include "support/vPath.h"
#include "tests/support/vTestScratch.h"

namespace {

// Checks how marked paths are translated as plain text, then how they resolve against a base. The
// first test runs a table of inputs through the text function alone; the others use a scratch
// directory, since their results depend on the base's path. Expected full paths are built with the
// system's separator rather than a fixed backslash.
TEST(TranslateDIPath, Markers) {
  struct Case {
    const char* di;
    const char* path;
  } cases[] = {
      {"<c\\>images<c\\>logo.gif", "images\\logo.gif"},
      {"<r\\><c\\>data<c\\>x.mif", "\\data\\x.mif"},
      {"<v\\>C:<c\\>doc<c\\>a.mif", "C:\\doc\\a.mif"},
      {"<u\\><c\\>a.mif", "..\\\\a.mif"},
      {"plain/name.mif", "plain/name.mif"},
      {"", ""},
      {"<h\\>host<c\\>a<r\\>b", "<h\\>hosta<r\\>b"},  // other marker forms stay
      {"<u\\><u\\><c\\>x", "..\\..\\\\x"},
      {"<c\\", "<c\\"},
      {"<<c\\>>", "<>"},
  };
  // EXPECT_EQ goes on after a failure, so the input is printed to tell which row failed.
  for (const Case& c : cases) EXPECT_EQ(TranslateDIPathText(c.di), vString(c.path)) << c.di;
}

TEST(TranslateDIPath, RelativeToABaseFileOrDirectory) {
  vScratchDirectory dir;
  std::string sep(1, vPath::separator());
  vFile base{vString(dir / "book.mif")};
  vFile file;
  EXPECT_EQ(TranslateDIPathRelative("<c\\>images<c\\>logo.gif", file, base).fullPath(),
            vString(dir.path() + sep + "images" + sep + "logo.gif"));
  vFile directory{vString(dir.path()), vString("directory")};
  // The translated text has two backslashes after the dots, yet the result must equal a path
  // resolved with one separator.
  EXPECT_EQ(TranslateDIPathRelative("<u\\><c\\>a.mif", file, directory).fullPath(),
            vPath::resolve(dir.path(), ".." + sep + "a.mif"));
  EXPECT_EQ(&TranslateDIPathRelative("<c\\>x", file, base), &file);
}

TEST(TranslateDIPath, NoEnvironmentExpansion) {
  vScratchDirectory dir;
  vScopedEnvironment env("DOCWEAVE_DI_TEST", std::string("/etc"));
  vFile base{vString(dir / "doc.mif")};
  vFile file;
  std::string name =
      TranslateDIPathRelative("<c\\>$DOCWEAVE_DI_TEST<c\\>passwd", file, base).fullPath().str();
  // The search covers the whole resolved path, so the scratch directory's own path must not
  // contain "/etc" either.
  EXPECT_EQ(name.find("/etc"), std::string::npos) << name;
  EXPECT_NE(name.find("$DOCWEAVE_DI_TEST"), std::string::npos) << name;
  EXPECT_EQ(TranslateDIPath("<c\\>$DOCWEAVE_DI_TEST").name().str().find("/etc"), std::string::npos);
}

}  // namespace
