// vSlist, vSet, vTable, vPair, vMime, vInt, vDate, vTime, the counted string and vTextStream:
// their value semantics and their stored forms.
#include <gtest/gtest.h>

#include "support/vCountedString.h"
#include "support/vDate.h"
#include "support/vFactory.h"
#include "support/vInt.h"
#include "support/vMime.h"
#include "support/vPair.h"
#include "support/vPersist.h"
#include "support/vPortableStream.h"
#include "support/vSet.h"
#include "support/vSlist.h"
#include "support/vString.h"
#include "support/vTable.h"
#include "support/vTextStream.h"
#include "support/vTime.h"

namespace {

vCollectablePtr str(const char* s) {
  return std::make_shared<vString>(s);
}
vCollectablePtr num(int v) {
  return std::make_shared<vInt>(v);
}

// Gives the exact stored text, so tests can compare the format itself and not just what comes back
// from it.
std::string saved(const vCollectable& object) {
  vPOStream out;
  vPersist::save(&object, out);
  return out.text();
}

// Saves and restores through the registry, so the result is a new object of the class named by the
// stored identifier. Callers test it for null before they use it.
vCollectablePtr roundTrip(const vCollectable& object) {
  std::string bytes = saved(object);
  vPIStream in(bytes);
  return vPersist::restore(in);
}

TEST(vCast, AnswersAsDynamicCastDoes) {
  // The exact type is answered without a search; a derived type still finds its base.
  const vString text("a");
  // Its exact type is not vString, so asking for vString takes the dynamic_cast path, while asking
  // for vCountedString takes the short one.
  const vCountedString counted(vString("b"));
  const vInt number(3);
  const vCollectable* none = nullptr;
  EXPECT_EQ(vCast<const vString>(static_cast<const vCollectable*>(&text)), &text);
  EXPECT_EQ(vCast<const vString>(static_cast<const vCollectable*>(&counted)), &counted);
  EXPECT_EQ(vCast<const vCountedString>(static_cast<const vCollectable*>(&counted)), &counted);
  EXPECT_EQ(vCast<const vCountedString>(static_cast<const vCollectable*>(&text)), nullptr);
  EXPECT_EQ(vCast<const vString>(static_cast<const vCollectable*>(&number)), nullptr);
  EXPECT_EQ(vCast<const vString>(none), nullptr);
}

TEST(vSlist, FromTextKeepsNonEmptyLinesInOrder) {
  vSlist list = vSlist::fromText("one\n\ntwo\nthree\n");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(static_cast<vString&>(*list.at(0)), "one");
  EXPECT_EQ(static_cast<vString&>(*list.at(2)), "three");
  EXPECT_EQ(vSlist::fromText("").size(), 0u);
  EXPECT_EQ(vSlist::fromText("\n\n").size(), 0u);
}

TEST(vSlist, OrderAssignmentAndSearch) {
  vSlist list;
  list.append(num(2));
  list.prepend(num(1));
  // A position past the end appends: 99 on a list of two puts the 3 at index 2.
  list.insertAt(99, num(3));
  EXPECT_EQ(list.index(vInt(3)), 2u);
  EXPECT_EQ(list.index(vInt(7)), vSlist::npos);
  EXPECT_EQ(list.at(7), nullptr);
  vSlist copy;
  copy.append(num(9));
  // Assignment drops the 9 already held and copies the members instead of sharing them, so
  // removing the 2 from copy below leaves list with three.
  copy = list;
  EXPECT_TRUE(copy.isEqual(list));
  EXPECT_NE(copy.at(0), list.at(0));
  EXPECT_TRUE(copy.remove(vInt(2)));
  EXPECT_EQ(copy.size(), 2u);
  // 515 is vSlistID (0x203) and 3 the member count; then each member follows as a nested object,
  // 259 (0x103) for vInt with its value. Each \[ and \] pair encloses one object's contents.
  EXPECT_EQ(saved(list), ":515\n\\[3\n:259\n\\[1\n\\]:259\n\\[2\n\\]:259\n\\[3\n\\]\\]");
  EXPECT_TRUE(roundTrip(list)->isEqual(list));
}

TEST(vSet, NoDuplicatesAndUnion) {
  vSet a, b;
  EXPECT_NE(a.insert(str("x")), nullptr);
  // A refused duplicate is reported by a null result, and the set stays as it was.
  EXPECT_EQ(a.insert(str("x")), nullptr);
  b.insert(str("x"));
  b.insert(str("y"));
  // Only "y" is new to a, so the union has two members, not three.
  a.unionWith(b);
  EXPECT_EQ(a.size(), 2u);
  vSet c;
  c = a;
  EXPECT_TRUE(c.isEqual(a));
  EXPECT_TRUE(c.remove(vString("y")));
  EXPECT_FALSE(c.isEqual(a));
  auto back = roundTrip(a);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqual(a));
}

TEST(vTable, KeepsEqualMembers) {
  vTable t;
  t.insert(num(1));
  t.insert(num(1));
  t.insert(num(2));
  EXPECT_EQ(t.size(), 3u);
  EXPECT_EQ(t.occurrencesOf(vInt(1)), 2u);
  auto back = roundTrip(t);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqual(t));
  // Removes one of the two equal members, not both.
  EXPECT_TRUE(t.remove(vInt(1)));
  EXPECT_EQ(t.occurrencesOf(vInt(1)), 1u);
}

// a and b differ only in the second member, yet they are equal and share a hash; c differs in the
// first and so sorts after a.
TEST(vPair, FirstMemberDecidesAndTheListIsStoredNested) {
  vPair a(str("k"), num(1)), b(str("k"), num(2)), c(str("l"), num(1));
  EXPECT_TRUE(a.isEqual(b));
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_LT(a.compareTo(c), 0);
  // The pair (513) holds no fields of its own, only a list (515) of two members: the string (263)
  // with length 1 and text "k", then the integer (259) with value 1. The three closing marks at
  // the end belong to the integer, the list and the pair.
  EXPECT_EQ(saved(a), ":513\n\\[:515\n\\[2\n:263\n\\[1\n\"k\"\\]:259\n\\[1\n\\]\\]\\]");
  auto back = std::dynamic_pointer_cast<vPair>(roundTrip(a));
  ASSERT_TRUE(back);
  EXPECT_EQ(static_cast<vInt*>(back->second())->value(), 1);
}

TEST(vMime, TypeAndSubtype) {
  vMime m("text", "html");
  EXPECT_EQ(m.classID(), 260);
  auto back = std::dynamic_pointer_cast<vMime>(roundTrip(m));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->type(), "text");
  EXPECT_EQ(back->subtype(), "html");
}

TEST(vInt, EqualityHashAndText) {
  vInt a(7), b(7);
  EXPECT_TRUE(a.isEqual(b));
  EXPECT_EQ(a.hash(), b.hash());
  // Equal text is not enough across classes, and the answer must be the same from both sides.
  EXPECT_FALSE(a.isEqual(vString("7")));
  EXPECT_FALSE(vString("7").isEqual(a));
  // Subtracting would give 4294967295, which does not fit an int, so the comparison can't be a
  // plain difference.
  EXPECT_GT(vInt(2147483647).compareTo(vInt(-2147483647 - 1)), 0);  // no overflow
  EXPECT_EQ(vInt(-42).text(), "-42");
  // Leading blanks and a sign are accepted, reading stops at the first non-digit, text without a
  // number gives 0, and values out of range are held at the nearest int limit.
  struct {
    const char* text;
    int value;
  } cases[] = {{"123abc", 123},
               {"  -7", -7},
               {"abc", 0},
               {"", 0},
               {"+5", 5},
               {"99999999999", 2147483647},
               {"-99999999999", -2147483647 - 1}};
  for (auto& c : cases) EXPECT_EQ(vInt(vString(c.text)).value(), c.value) << c.text;
  EXPECT_EQ(saved(vInt(-3)), ":259\n\\[-3\n\\]");
}

TEST(vDate, JulianDaysAndText) {
  EXPECT_EQ(vDate(1, 1, 1901).julian(), 2415386u);
  vDate d(29, 2, 2024);
  EXPECT_EQ(d.day(), 29u);
  EXPECT_EQ(d.month(), 2u);
  EXPECT_EQ(d.year(), 2024);
  EXPECT_EQ(d.text(), "02/29/24");
  // The day after 29 February 2024 must be 1 March, which checks the leap day in both directions
  // of the conversion.
  EXPECT_EQ(vDate::fromJulian(d.julian() + 1).text(), "03/01/24");
  EXPECT_GT(vDate().julian(), vDate(1, 1, 2020).julian());
  EXPECT_EQ(saved(vDate(1, 1, 1901)), ":256\n\\[2415386\n\\]");
  EXPECT_TRUE(roundTrip(d)->isEqual(d));
}

TEST(vTime, SecondsSince1901) {
  // From 1 January 1901 to 1 January 1970 there are 25202 days, and 25202 * 86400 = 2177452800.
  EXPECT_EQ(vTime::fromUnix(0).seconds(), 2177452800u);
  // The sum would be -822547200, which the unsigned count can't hold, so times before 1901 become
  // 0.
  EXPECT_EQ(vTime::fromUnix(-3000000000LL).seconds(), 0u);
  vTime t = vTime::fromUnix(1000000000);
  EXPECT_EQ(t.toUnix(), 1000000000);
  EXPECT_TRUE(roundTrip(t)->isEqual(t));
  EXPECT_LT(t.compareTo(vTime()), 0);
}

TEST(vCountedString, CountersAreCopiedButNotStored) {
  vCountedString s(vString("word"));
  s.setCounter(2, 5);
  auto copy = s.copy();
  EXPECT_EQ(static_cast<vCountedString&>(*copy).counter(2), 5);
  // Only the length 4 and the text are written, which is why counter 2 is 5 in the copy but 0
  // after the round trip.
  EXPECT_EQ(saved(s), ":771\n\\[4\n\"word\"\\]");
  auto back = std::dynamic_pointer_cast<vCountedString>(roundTrip(s));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text(), "word");
  EXPECT_EQ(back->counter(2), 0);
  EXPECT_TRUE(back->isEqual(s));
  // The same text in a plain vString does not match, although s above does.
  EXPECT_FALSE(back->isEqual(vString("word")));
}

TEST(vTextStream, AppendsFlushedTextToItsTarget) {
  vString target("> ");
  {
    vTextStream out(target);
    out << "count " << 42;
    out.flush();
    EXPECT_EQ(target, "> count 42");
    // No flush follows, so the size check after the block relies on the stream's destructor to
    // deliver what is still buffered.
    out << std::string(3000, 'z');  // passes the 1024-byte buffer
  }
  // The 10 is the length of "> count 42": the text already in the target is kept.
  EXPECT_EQ(target.size(), 10u + 3000u);
  vTextStream own;
  own << "x";
  EXPECT_EQ(own.text(), "x");
  EXPECT_EQ(saved(own), ":776\n\\[\\]");
}

TEST(vFactory, EveryRegisteredClassCreatesItsOwnIdentifier) {
  for (vClassID id : {256, 259, 260, 263, 264, 512, 513, 514, 515, 516, 771, 776, 32776}) {
    auto object = vFactory::create(static_cast<vClassID>(id));
    ASSERT_TRUE(object) << id;
    EXPECT_EQ(object->classID(), id);
  }
  EXPECT_FALSE(vFactory::add(vStringID, vCreate<vInt>));  // taken
  {
    // The registration lasts only as long as this object, so identifier 4321 is free again after
    // the block.
    vRegistration extra(4321, vCreate<vInt>);
    EXPECT_NE(vFactory::find(4321), nullptr);
  }
  EXPECT_EQ(vFactory::find(4321), nullptr);
}

}  // namespace
