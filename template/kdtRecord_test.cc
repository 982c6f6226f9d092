// Tests of a record's field access: whatever changes the fields, a read sees it at once.
#include "template/kdtRecord.h"

#include <gtest/gtest.h>

#include "support/vPersist.h"
#include "support/vPortableStream.h"

namespace {

using Record = kdtRecordT<kdtFileSet_OptionsID>;

int Field(const kdtRecord& r, int token) {
  return r.intField(token, -1);
}

TEST(kdtRecord, FieldReadsFollowEveryChange) {
  Record r;
  EXPECT_EQ(r.get(kdtTok::Index), nullptr);
  r.put(kdtTok::Index, kdtInt(1));
  r.put(kdtTok::Last, kdtInt(57));
  EXPECT_EQ(Field(r, kdtTok::Index), 1);
  EXPECT_EQ(Field(r, kdtTok::Last), 57);
  r.put(kdtTok::Index, kdtInt(2));
  EXPECT_EQ(Field(r, kdtTok::Index), 2);
  r.findEntry(kdtFSToken(kdtTok::Index))->setValue(kdtInt(3));  // behind the record
  EXPECT_EQ(Field(r, kdtTok::Index), 3);
  EXPECT_TRUE(r.removeField(kdtTok::Index));
  EXPECT_EQ(r.get(kdtTok::Index), nullptr);
  // Keys that are no token (a hostile file) are no field, and tokens beyond the named ones
  // are still found.
  r.insert(kdtInt(kdtTok::Hash), kdtInt(9));
  r.put(200, kdtInt(200));
  r.put(-4, kdtInt(-4));
  EXPECT_EQ(r.get(kdtTok::Hash), nullptr);
  EXPECT_EQ(Field(r, 200), 200);
  EXPECT_EQ(Field(r, -4), -4);

  Record copy(r);
  r.put(kdtTok::Last, kdtInt(0));
  EXPECT_EQ(Field(copy, kdtTok::Last), 57);
  EXPECT_EQ(Field(r, kdtTok::Last), 0);
  copy = r;
  EXPECT_EQ(Field(copy, kdtTok::Last), 0);
  r.clear();
  EXPECT_EQ(r.get(kdtTok::Last), nullptr);
  Record moved(std::move(copy));
  EXPECT_EQ(Field(moved, kdtTok::Last), 0);

  vPOStream out;
  Record stored;
  stored.put(kdtTok::Display, kdtInt(7));
  vPersist::save(&stored, out);
  vPIStream in(out.text());
  ASSERT_TRUE(vPersist::restore(in, moved));
  EXPECT_EQ(moved.get(kdtTok::Last), nullptr);
  EXPECT_EQ(Field(moved, kdtTok::Display), 7);
}

}  // namespace
