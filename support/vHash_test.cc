// vHash: dictionary semantics the template relies on, and subclass save order.
#include "support/vHash.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/vInt.h"
#include "support/vPersist.h"
#include "support/vPortableStream.h"
#include "support/vString.h"

namespace {

vCollectablePtr str(const char* s) {
  return std::make_shared<vString>(s);
}
vCollectablePtr num(int v) {
  return std::make_shared<vInt>(v);
}
// A missing value becomes -999, a number no test stores, so a failed lookup shows up as a mismatch
// instead of a crash. The cast is unchecked: pass only vInt values.
int valueOf(const vCollectable* p) {
  return p ? static_cast<const vInt*>(p)->value() : -999;
}

TEST(vHash, InsertKeepsTheFirstValueOfAnEqualKey) {
  vHash h;
  vCollectable* k = h.insert(str("a"), num(1));
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(static_cast<vString&>(*k), "a");
  // The refused insert returns null rather than the key already stored, which is how a caller
  // notices the duplicate.
  EXPECT_EQ(h.insert(str("a"), num(2)), nullptr);
  EXPECT_EQ(h.size(), 1u);
  EXPECT_EQ(valueOf(h.find(vString("a"))), 1);
  EXPECT_EQ(h.find(vString("b")), nullptr);
  EXPECT_EQ(h.insert(nullptr, num(3)), nullptr);
  h.insertOrAssign(str("a"), num(4));
  EXPECT_EQ(valueOf(h.find(vString("a"))), 4);
}

// The integer 1 and the string "1" look alike when written out, yet must stay two entries, each
// found only through a key of its own class.
TEST(vHash, KeysOfDifferentClassesNeverMatch) {
  vHash h;
  h.insert(num(1), str("int"));
  h.insert(str("1"), str("string"));
  EXPECT_EQ(h.size(), 2u);
  EXPECT_EQ(static_cast<vString*>(h.find(vInt(1)))->view(), "int");
  EXPECT_EQ(static_cast<vString*>(h.find(vString("1")))->view(), "string");
}

TEST(vHash, AssignmentCopiesAndMergeLetsTheOtherWin) {
  vHash a, b;
  a.insert(str("x"), num(1));
  a.insert(str("y"), num(2));
  b.insert(str("y"), num(20));
  b.insert(str("z"), num(30));
  vHash copy;
  // An entry that is not in the source, to show that assignment clears the target before it
  // copies.
  copy.insert(str("gone"), num(0));
  copy = a;
  EXPECT_EQ(copy.size(), 2u);
  EXPECT_FALSE(copy.contains(vString("gone")));
  EXPECT_NE(copy.find(vString("x")), a.find(vString("x")));  // copies, not shared members
  // Only y is in both: the copy holds x=1, y=2 and b holds y=20, z=30, so the result is x=1, y=20,
  // z=30.
  copy.merge(b);
  EXPECT_EQ(copy.size(), 3u);
  EXPECT_EQ(valueOf(copy.find(vString("x"))), 1);
  EXPECT_EQ(valueOf(copy.find(vString("y"))), 20);
  EXPECT_EQ(valueOf(copy.find(vString("z"))), 30);
  // The merge replaced y in the copy alone; a shared association would have changed this one as
  // well.
  EXPECT_EQ(valueOf(a.find(vString("y"))), 2);
}

TEST(vHash, RemoveAndTake) {
  vHash h;
  h.insert(str("a"), num(1));
  h.insert(str("b"), num(2));
  EXPECT_TRUE(h.remove(vString("a")));
  EXPECT_FALSE(h.remove(vString("a")));
  // The returned pointer owns the association, so its value can still be read after the entry has
  // left the dictionary.
  auto entry = h.take(vString("b"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(valueOf(entry->value()), 2);
  EXPECT_TRUE(h.empty());
}

// A subclass that writes its entries sorted by key, as keyed records do.
class SortedHash : public vHash {
 protected:
  // Sorts a list of borrowed pointers; the map itself keeps its hash order.
  std::vector<vAssociation*> saveOrder() const override {
    auto order = entries();
    std::sort(order.begin(), order.end(),
              [](vAssociation* a, vAssociation* b) { return a->key()->compareTo(*b->key()) < 0; });
    return order;
  }
};

TEST(vHash, SubclassChoosesTheSaveOrder) {
  SortedHash h;
  // Inserted out of order and with null values, so both the sorting and the storing of null are
  // put to the test.
  for (int k : {30, 5, 17, 2, 99, 64}) h.insert(num(k), nullptr);
  vPOStream out;
  vPersist::save(&h, out);
  std::string expected = ":512\n\\[6\n";
  // The keys in ascending order, each as an association of the integer and a null value, which is
  // written as "@0".
  for (int k : {2, 5, 17, 30, 64, 99})
    expected += ":32776\n\\[:259\n\\[" + std::to_string(k) + "\n\\]@0\n\\]";
  expected += "\\]";
  EXPECT_EQ(out.text(), expected);
  vPIStream in(out.text());
  auto back = vPersist::restoreAs<vHash>(in);
  ASSERT_TRUE(back);
  // The restored object is a plain vHash and h a SortedHash. They compare equal because the
  // subclass keeps the class ID, and the save order plays no part in equality.
  EXPECT_TRUE(back->isEqual(h));
  EXPECT_TRUE(back->contains(vInt(17)));
  EXPECT_EQ(back->find(vInt(17)), nullptr);  // a null value is kept as null
}

TEST(vHash, RestoreEmptiesFirstAndKeepsTheFirstOfDuplicateKeys) {
  vHash h;
  h.insert(str("old"), num(0));
  // Two associations with the same key "k" and the values 1 and 2. The size of 1 checked below
  // also shows that "old" was cleared first.
  std::string bytes =
      ":512\n\\[2\n:32776\n\\[:263\n\\[1\n\"k\"\\]:259\n\\[1\n\\]\\]"
      ":32776\n\\[:263\n\\[1\n\"k\"\\]:259\n\\[2\n\\]\\]\\]";
  vPIStream in(bytes);
  ASSERT_TRUE(vPersist::restore(in, h));
  EXPECT_EQ(h.size(), 1u);
  EXPECT_EQ(valueOf(h.find(vString("k"))), 1);
}

// Every change of the entries made through the dictionary moves its generation on; lookups and
// refused changes leave it.
TEST(vHash, GenerationMovesOnWithEveryChange) {
  vHash h;
  std::uint64_t seen = h.generation();
  // Compares with the last generation seen and then remembers the current one, so each call
  // reports only what happened since the call before.
  auto moved = [&] {
    const bool changed = h.generation() != seen;
    seen = h.generation();
    return changed;
  };
  h.insert(str("a"), num(1));
  EXPECT_TRUE(moved());
  // These four calls change nothing: an equal key, a null key, a lookup, and the removal of an
  // absent key.
  h.insert(str("a"), num(2));
  h.insert(nullptr, num(2));
  h.find(vString("a"));
  h.remove(vString("absent"));
  EXPECT_FALSE(moved());
  h.insertOrAssign(str("a"), num(3));
  EXPECT_TRUE(moved());
  h.remove(vString("a"));
  EXPECT_TRUE(moved());
  h.insert(str("b"), num(1));
  // Called for its side effect: it absorbs the insert above, so that the next check speaks for
  // take() alone.
  moved();
  EXPECT_NE(h.take(vString("b")), nullptr);
  EXPECT_TRUE(moved());
  vHash other;
  other.insert(str("c"), num(1));
  h.merge(other);
  EXPECT_TRUE(moved());
  h.clear();
  EXPECT_TRUE(moved());
  h = other;
  EXPECT_TRUE(moved());
  vHash taken;
  taken = std::move(h);
  // This looks at the source of the move. It has lost its entries, so data derived from it is
  // stale too.
  EXPECT_TRUE(moved());
  EXPECT_TRUE(h.empty());
  std::string bytes = ":512\n\\[1\n:32776\n\\[:263\n\\[1\n\"k\"\\]:259\n\\[1\n\\]\\]\\]";
  vPIStream in(bytes);
  ASSERT_TRUE(vPersist::restore(in, h));
  EXPECT_EQ(h.size(), 1u);
  EXPECT_TRUE(moved());
}

}  // namespace
