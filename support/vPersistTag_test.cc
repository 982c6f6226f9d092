// Tagged persistent files: the tag's bytes, and content read after skipping it.
#include "support/vPersistTag.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/vInt.h"
#include "support/vPersist.h"
#include "support/vPersistError.h"
#include "support/vPortableStream.h"
#include "support/vSlist.h"

namespace {

TEST(vPersistTag, TaggedFileStartsWithItsTypeThenNumbersContentAfresh) {
  std::ostringstream file;
  vString type("veltrane-kdt-fileset-95");
  ASSERT_TRUE(writeTag(file, type));
  {
    // The block ends the stream's life before the file is examined, so the content is in `file` by
    // then without a flush call.
    vPOStream out(file);
    vSlist content;
    content.append(std::make_shared<vInt>(5));
    vPersist::save(&content, out);
  }
  EXPECT_EQ(file.str(),
            ":263\n\\[23\n\"veltrane-kdt-fileset-95\"\\]:515\n\\[1\n:259\n\\[5\n\\]\\]");

  // Tag and content are read through two separate input streams over `in`, which works only
  // because skipTag takes nothing past the tag's closing brace.
  std::istringstream in(file.str());
  ASSERT_TRUE(skipTag(in, type));
  vPIStream stream(in);
  auto content = vPersist::restoreAs<vSlist>(stream);
  ASSERT_TRUE(content);
  ASSERT_EQ(content->size(), 1u);
  EXPECT_EQ(static_cast<vInt*>(content->at(0))->value(), 5);
}

TEST(vPersistTag, OnlyTypesNamingTheWordAreTagged) {
  EXPECT_TRUE(vIsTaggedType("VelTrane-v-app-94"));
  EXPECT_TRUE(vIsTaggedType("veltrane-kse-index-94"));
  EXPECT_FALSE(vIsTaggedType("miffile"));
  std::ostringstream file;
  ASSERT_TRUE(writeTag(file, "ascii"));
  EXPECT_EQ(file.str(), "");
  std::istringstream in("untouched");
  EXPECT_TRUE(skipTag(in, "ascii"));
  // The first character is still there: for an untagged type nothing was read.
  EXPECT_EQ(in.get(), 'u');
}

TEST(vPersistTag, BrokenTagIsReportedAsFailure) {
  // The default hook would end the process, so a silent one stands in until the check is done.
  auto previous = vSetPersistErrorHook([](std::string_view) {});
  std::istringstream in("not a tag");
  EXPECT_FALSE(skipTag(in, "veltrane-kdt-fileset-95"));
  vSetPersistErrorHook(previous);
}

}  // namespace
