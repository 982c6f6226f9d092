// The portable text streams: escapes, the 80-column wrap, numbers, and decoding.
#include "support/vPortableStream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/vPersistError.h"

namespace {

// Checks the text form byte for byte and then reads it back, mostly through streams held in
// memory. The helper here writes each byte with putChar and returns the collected text, which
// works because a stream without a sink keeps everything in its buffer. Other tests cover
// wrapping, number ranges, malformed input, the error hook and a round trip over iostreams.
std::string charsWritten(std::string_view bytes) {
  vPOStream out;
  for (char c : bytes) out.putChar(c);
  return out.text();
}

TEST(vPortableStream, EscaperPerByte) {
  // The byte is a std::string so that the zero byte can be given with an explicit length; a
  // literal would be taken as empty.
  struct Case {
    std::string byte;
    const char* written;
  } cases[] = {
      {"\b", "\\b"},
      {"\t", "\\t"},
      {"\n", "\\n"},
      {"\f", "\\f"},
      {"\r", "\\r"},
      {"\"", "\\\""},
      {"\\", "\\\\"},
      {"{", "\\["},
      {"}", "\\]"},
      {" ", "\\x20"},
      {"a", "a"},
      {"~", "~"},
      {"!", "!"},
      {"[", "["},
      {"\x7f", "\\x7f"},
      {"\xe9", "\\xe9"},
      {std::string(1, '\0'), "\\x00"},
      {"\x01", "\\x01"},
      {"\v", "\\x0b"},
  };
  for (const Case& c : cases) {
    // The byte is printed as a number on failure, since many of these are not printable.
    EXPECT_EQ(charsWritten(c.byte), c.written) << int(static_cast<unsigned char>(c.byte[0]));
    vPIStream in(c.written);
    char back = 0;
    ASSERT_TRUE(in.getChar(back));
    EXPECT_EQ(back, c.byte[0]);
  }
}

TEST(vPortableStream, WrapCountsCharactersAndEscapesNotNumbers) {
  vPOStream out;
  for (int i = 0; i < 79; ++i) out.putChar('a');
  out.putNumber(12345);  // does not move the column
  EXPECT_EQ(out.column(), 79);
  out.putChar('{');  // an escape of 2 would pass 80: line feed first, column 2
  EXPECT_EQ(out.column(), 2);
  EXPECT_EQ(out.text(), std::string(79, 'a') + "12345\n\n\\[");

  vPOStream exact;
  for (int i = 0; i < 80; ++i) exact.putChar('b');  // exactly 80 fit
  EXPECT_EQ(exact.text(), std::string(80, 'b'));
  exact.putChar('b');
  EXPECT_EQ(exact.text(), std::string(80, 'b') + "\nb");
  EXPECT_EQ(exact.column(), 1);
}

TEST(vPortableStream, WrappedEscapesAndLongStringsReadBack) {
  std::string text;
  // 7 and 256 share no factor, so the first 256 steps already produce every byte value once,
  // mixing plain bytes with short and hex escapes.
  for (int i = 0; i < 500; ++i) text.push_back(static_cast<char>(i * 7));
  vPOStream out;
  out.putString(text);
  // Recounts the columns from the output itself instead of relying on column(), starting again at
  // each line feed.
  for (std::size_t i = 0, col = 0; i < out.text().size(); ++i) {
    col = out.text()[i] == '\n' ? 0 : col + 1;
    ASSERT_LE(col, 80u);
  }
  vPIStream in(out.text());
  std::string back;
  ASSERT_TRUE(in.getString(back, text.size()));
  EXPECT_EQ(back, text);
}

TEST(vPortableStream, NumbersOfEveryWidth) {
  vPOStream out;
  out.putNumber(static_cast<signed char>(-5));
  out.putNumber(static_cast<unsigned char>(200));
  // A char is an arithmetic type, so it is written as 65 and not as the letter.
  out.putNumber('A');
  out.putNumber(static_cast<short>(-32768));
  out.putNumber(static_cast<unsigned short>(65535));
  // Written as a subtraction because 2147483648 does not fit an int, so negating it would not give
  // an int constant.
  out.putNumber(-2147483647 - 1);
  out.putNumber(4294967295u);
  out.putNumber(2.5);
  EXPECT_EQ(out.text(), "-5\n200\n65\n-32768\n65535\n-2147483648\n4294967295\n2.5\n");

  vPIStream in(out.text());
  signed char sc;
  unsigned char uc;
  char c;
  short s;
  unsigned short us;
  int i;
  unsigned u;
  double d;
  // The reads run from left to right in the order of the writes, and && stops at the first
  // failure.
  ASSERT_TRUE(in.getNumber(sc) && in.getNumber(uc) && in.getNumber(c) && in.getNumber(s) &&
              in.getNumber(us) && in.getNumber(i) && in.getNumber(u) && in.getNumber(d));
  EXPECT_EQ(sc, -5);
  EXPECT_EQ(uc, 200);
  EXPECT_EQ(c, 'A');
  EXPECT_EQ(s, -32768);
  EXPECT_EQ(us, 65535);
  EXPECT_EQ(i, -2147483647 - 1);
  EXPECT_EQ(u, 4294967295u);
  EXPECT_EQ(d, 2.5);
}

TEST(vPortableStream, MalformedNumbersFailTheStream) {
  // 70000 parses as a wide number but is above 65535, so the narrowing check fails it. The minus
  // sign is refused for an unsigned type, and the long run of nines does not fit 64 bits.
  for (const char* text : {"", "  ", "x1", "-", "70000", "-1", "99999999999999999999999999"}) {
    vPIStream in(text);
    unsigned short v;
    EXPECT_FALSE(in.getNumber(v)) << text;
    EXPECT_TRUE(in.fail()) << text;
    int later;
    EXPECT_FALSE(in.getNumber(later)) << text;  // a failed stream stays failed
  }
}

TEST(vPortableStream, DecodingSkipsRawLineBreaks) {
  // Raw line feeds are wrap breaks; a raw carriage return comes from a text-mode copy.
  vPIStream in(" \n\"a\nb\r\nc\\x4\"");
  std::string back;
  // The leading space and line feed are skipped before the quote, and the breaks inside the string
  // are dropped. The hex escape has one digit and stops at the closing quote, giving the byte 4.
  ASSERT_TRUE(in.getString(back, 10));
  EXPECT_EQ(back, std::string("abc\x04"));
  vPIStream chars("\n\r\n\\q\\");
  char c;
  ASSERT_TRUE(chars.getChar(c));
  EXPECT_EQ(c, 'q');               // a backslash before any other character gives that character
  EXPECT_FALSE(chars.getChar(c));  // a lone backslash at the end
}

TEST(vPortableStream, StringLongerThanTheBufferKeepsItsStartAndFails) {
  vPIStream in("\"abcdef\" 7");
  char buffer[4];
  // Four bytes leave room for three characters and the terminator, so def is read and dropped
  // before the call fails.
  EXPECT_FALSE(in.getString(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "abc");
  EXPECT_TRUE(in.fail());
}

TEST(vPortableStream, StringWithoutQuoteIsASyntaxError) {
  std::string message;
  // The hook captures a local by reference, so the previous one must be put back before the test
  // ends.
  auto previous = vSetPersistErrorHook([&](std::string_view m) { message = m; });
  vPIStream in("  abc");
  std::string back;
  EXPECT_FALSE(in.getString(back, 10));
  EXPECT_EQ(message, "[SYNSTREAM] Syntax error in input stream: expected '\"', got 'a'");
  vSetPersistErrorHook(previous);
}

TEST(vPortableStream, StreamsOverIostreams) {
  std::ostringstream sink;
  {
    // The inner scope matters: the 42 and the string reach the sink only when the destructor
    // flushes.
    vPOStream out(sink);
    out.putNumber(42);
    out.putString("x y");
  }
  EXPECT_EQ(sink.str(), "42\n\"x\\x20y\"");
  // The extra word follows the closing quote directly, so a reader that took even one character
  // too many would damage it.
  std::istringstream source(sink.str() + "rest");
  vPIStream in(source);
  int n;
  std::string s;
  ASSERT_TRUE(in.getNumber(n) && in.getString(s, 10));
  EXPECT_EQ(s, "x y");
  std::string rest;
  source >> rest;
  EXPECT_EQ(rest, "rest");  // nothing read ahead
}

}  // namespace
