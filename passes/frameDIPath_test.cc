// Device-independent path names.
#include "passes/frameDIPath.h"

#include <gtest/gtest.h>

namespace {

TEST(frameTranslateDIPath, Markers) {
  EXPECT_EQ(frameTranslateDIPath("<c\\>images<c\\>logo.gif"), "images\\logo.gif");
  EXPECT_EQ(frameTranslateDIPath("<r\\><c\\>data<c\\>x.mif"), "\\data\\x.mif");
  EXPECT_EQ(frameTranslateDIPath("<v\\>C:<c\\>doc<c\\>a.mif"), "C:\\doc\\a.mif");
  // The leading `<u\>` clears the first-marker state, so the `<c\>` after it still yields a
  // backslash: `..\` plus `\` gives two in a row.
  EXPECT_EQ(frameTranslateDIPath("<u\\><c\\>a.mif"), "..\\\\a.mif");
  EXPECT_EQ(frameTranslateDIPath("plain/name.gif"), "plain/name.gif");
  // An unknown marker and a marker cut short match nothing and are copied character by character.
  EXPECT_EQ(frameTranslateDIPath("<x\\>a<c\\"), "<x\\>a<c\\");
}

TEST(frameResolveDIPath, RelativeToTheBaseDirectory) {
  vFile base(vString("/tmp/h7docs/doc.mif"));
  vFile f = frameResolveDIPath("<c\\>images<c\\>logo.gif", base);
  EXPECT_EQ(f.fullPath(), "/tmp/h7docs/images/logo.gif");
}

}  // namespace
