// Sortable file objects: the selector decides the order; the stored form adds the selector.
#include "support/vSFile.h"

#include <gtest/gtest.h>

#include "support/vPersist.h"
#include "support/vPortableStream.h"

namespace {

// A file object with given fields, made through its stored form (a copy would examine the
// file again and lose them).
std::shared_ptr<vSFile> stored(const char* name, int size, int mtime, int owner, int group,
                               int selector) {
  std::string text = ":261\n\\[:263\n\\[" + std::to_string(std::string_view(name).size()) + "\n\"" +
                     name + "\"\\]" + std::to_string(size) + "\n" + std::to_string(mtime) +
                     "\n0\n0\n" + std::to_string(owner) + "\n" + std::to_string(group) +
                     "\n33188\n:263\n\\[0\n\"\"\\]" + std::to_string(selector) + "\n\\]";
  vPIStream in{std::string_view(text)};
  auto f = vPersist::restoreAs<vSFile>(in);
  EXPECT_TRUE(f) << text;
  return f ? f : std::make_shared<vSFile>();
}

TEST(vSFileTest, SelectorOfTheLeftOperandDecides) {
  struct Case {
    int selector;
    int expected;  // sign of compare(a, b)
  } cases[] = {{0, -1}, {1, 1}, {2, -1}, {3, 1}, {4, -1}, {5, -1}, {-1, -1}};
  for (const Case& c : cases) {
    // a: path "A", size 9, time 1, owner 5, group 1; b: path "a", size 2, time 7, owner 3, group 4
    auto a = stored("/x/A", 9, 1, 5, 1, c.selector);
    auto b = stored("/x/a", 2, 7, 3, 4, 0);
    int r = a->compareTo(*b);
    EXPECT_EQ((r > 0) - (r < 0), c.expected) << "selector " << c.selector;
  }
  EXPECT_EQ(stored("/x/A", 9, 1, 5, 1, 1)->compareTo(*stored("/x/B", 9, 3, 0, 0, 0)), 0);
  // Hash and equality are those of vFile: by path ignoring case.
  EXPECT_TRUE(stored("/x/A", 1, 1, 1, 1, 1)->isEqual(*stored("/x/a", 2, 2, 2, 2, 2)));
}

TEST(vSFileTest, StoredFormEndsWithTheSelector) {
  auto f = stored("a.mif", 12, 34, 1, 2, 3);
  EXPECT_EQ(f->selector(), 3);
  EXPECT_EQ(f->size(), 12u);
  vPOStream out;
  vPersist::save(f.get(), out);
  EXPECT_EQ(
      out.text(),
      ":261\n\\[:263\n\\[5\n\"a.mif\"\\]12\n34\n0\n0\n1\n2\n33188\n:263\n\\[0\n\"\"\\]3\n\\]");
}

}  // namespace
