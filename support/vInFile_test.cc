// Input and output files: typed files written with their tag and read past it, and the files
// that are not opened.
#include "support/vInFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/vOutFile.h"
#include "support/vPersist.h"
#include "support/vPersistError.h"
#include "support/vPortableStream.h"
#include "support/vSlist.h"
#include "tests/support/vTestScratch.h"

namespace {

// Tests that write files into a scratch directory and read them back through vInFile, comparing
// both the raw bytes and what the stream yields. Tagged files come from vOutFile or from literal
// bytes, and the constructor of vInFile types each one and reads past its tag before the test sees
// the stream. The fixture removes the persistence error hook for the length of a test and puts it
// back afterwards.
class vTypedFileTest : public testing::Test {
 protected:
  void SetUp() override { savedHook_ = vSetPersistErrorHook(nullptr); }
  void TearDown() override { vSetPersistErrorHook(savedHook_); }

  vScratchDirectory dir_;
  vPersistErrorHook savedHook_;
};

// A tagged write is checked three ways: the raw bytes, the type that check() finds, and the
// content restored from behind the tag. In the raw bytes the number after each bracket is the
// text's length, 23 for the tag and 2 for "Hi".
TEST_F(vTypedFileTest, TemplateFileRoundTrip) {
  const vString tag("veltrane-kdt-fileset-95");
  std::string path = dir_ / "vintner.kdt";
  {
    vOutFile out(vFile(vString(path), tag));
    ASSERT_TRUE(out.isOpen());
    vString content("Hi");
    vPOStream portable(out.stream());
    vPersist::save(&content, portable);
    ASSERT_TRUE(portable.flush());
    EXPECT_TRUE(out.close());
  }
  // The tag through a stream of its own, then the content numbered from 1 again.
  EXPECT_EQ(vScratchDirectory::read(path),
            ":263\n\\[23\n\"veltrane-kdt-fileset-95\"\\]:263\n\\[2\n\"Hi\"\\]");

  // Braces are needed here: with parentheses this would declare a function taking a vString named
  // path.
  vFile plain{vString(path)};
  ASSERT_TRUE(plain.check());
  EXPECT_EQ(plain.type(), tag);

  vInFile in{vFile(vString(path))};
  ASSERT_TRUE(in.isOpen());
  EXPECT_EQ(in.type(), tag);
  EXPECT_FALSE(in.tagFailed());
  vPIStream portable(in.stream());
  auto content = vPersist::restoreAs<vString>(portable);
  ASSERT_TRUE(content);
  EXPECT_EQ(*content, "Hi");
}

TEST_F(vTypedFileTest, UntypedFilesReadFromTheStart) {
  std::string path = dir_.write("doc.mif", "<MIFFile 5.00>\n<Units Uin>\n");
  vInFile in{vFile(vString(path))};
  ASSERT_TRUE(in.isOpen());
  EXPECT_EQ(in.type(), "miffile");
  // Stream buffer iterators do not skip white space, so one byte lost at the start or at a line
  // end would show in the comparison.
  std::string all((std::istreambuf_iterator<char>(in.stream())), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "<MIFFile 5.00>\n<Units Uin>\n");
}

TEST_F(vTypedFileTest, FilesThatAreNotOpened) {
  std::filesystem::create_directory(dir_ / "sub");
  std::string fifo = dir_ / "pipe";
  // Opening a FIFO for reading blocks until a writer appears, so a constructor that tried it would
  // hang the test rather than fail it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {dir_ / "missing.kdt", dir_ / "sub", fifo}) {
    vInFile in{vFile(vString(path))};
    EXPECT_FALSE(in.isOpen()) << path;
    char c;
    EXPECT_FALSE(in.stream().get(c)) << path;
  }
  vOutFile out(vFile(vString(dir_ / "no/such/dir/x.html")));
  EXPECT_FALSE(out.isOpen());
  EXPECT_FALSE(out.close());
  std::string cut = dir_ / "page.html";
  // The explicit length 9 keeps the leading NUL and the eight characters after it. A name cut off
  // at the NUL would be page.html, so the check below that this file does not exist shows that no
  // shortened name was created.
  vOutFile zero(vFile(vString(cut + std::string("\0/../evil", 9))));
  EXPECT_FALSE(zero.isOpen());
  EXPECT_FALSE(std::filesystem::exists(cut));
}

TEST_F(vTypedFileTest, WriteReplacesAndAppendAdds) {
  vFile file(vString(dir_ / "page.html"));
  {
    vOutFile out(file);
    out.stream() << "first";
  }
  {
    vOutFile out(file, vOpenMode::kAppend);
    out.stream() << " second";
  }
  EXPECT_EQ(vScratchDirectory::read(dir_ / "page.html"), "first second");
  {
    vOutFile out(file);
    out.stream() << "new";
  }
  EXPECT_EQ(vScratchDirectory::read(dir_ / "page.html"), "new");
}

TEST_F(vTypedFileTest, TypingDecidesWhetherATagIsSkipped) {
  // A caller's tag on a file whose first object cannot be read: typing replaces it, nothing is
  // skipped, and the process goes on.
  std::string path = dir_.write("broken.kdt", ":999\n\\[\\]");
  vFile file(vString(path), vString("veltrane-kdt-fileset-95"));
  vInFile in(file);
  EXPECT_EQ(in.type(), "ascii");  // typing found no tag
  EXPECT_FALSE(in.tagFailed());   // so none was skipped
  std::string tagged = dir_.write("cut.kdt", ":263\n\\[23\n\"veltrane-kdt-fileset-95\"\\]");
  // The tag is complete although no content follows it, so skipping succeeds and only the next
  // read meets the end of the file.
  vInFile ok{vFile(vString(tagged))};
  EXPECT_FALSE(ok.tagFailed());
  char c;
  EXPECT_FALSE(ok.stream().get(c));  // nothing after the tag
}

TEST_F(vTypedFileTest, RegisteredAndCopied) {
  std::string path = dir_.write("doc.mif", "<MIFFile 5.00>");
  vInFile in{vFile(vString(path))};
  // The copy is built from the vFile part alone and opens its own stream, so it shares no read
  // position with the original.
  auto copy = in.copy();
  ASSERT_EQ(copy->classID(), vInFileID);
  auto* again = dynamic_cast<vInFile*>(copy.get());
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isOpen());
  EXPECT_EQ(again->type(), "miffile");

  vOutFile out(vFile(vString(dir_ / "o.html")));
  out.stream() << "kept";
  auto outCopy = out.copy();
  EXPECT_EQ(outCopy->classID(), vOutFileID);
  // The copy of an output file is not open, and the text written through the original is still
  // whole after its close.
  EXPECT_FALSE(dynamic_cast<vOutFile&>(*outCopy).isOpen());
  EXPECT_TRUE(out.close());
  EXPECT_EQ(vScratchDirectory::read(dir_ / "o.html"), "kept");
}

}  // namespace
