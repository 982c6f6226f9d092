// Encoding and decoding of the portable text streams.
#include "support/vPortableStream.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <istream>
#include <limits>
#include <ostream>

#include "support/vPersistError.h"

namespace {

// Turns values into text through vPOStream and back through vPIStream. On the way out, numbers go
// straight into the buffer, while characters and strings pass through a per-byte escape table and
// a column counter that breaks lines at 80. On the way in, next, peek and advance hide whether
// bytes come from memory or a stream buffer, and the number, character and string readers are
// built on them. The column carries over from one call to the next, and a failed read marks the
// stream so that later reads fail too.
constexpr int kWrapColumn = 80;
constexpr std::size_t kFlushSize = 1 << 16;

// Escape text per byte: empty means the byte is written as it is.  A table, because the
// encoder runs once per byte of every stored string.
struct EscapeTable {
  // Four bytes are enough for the longest escape, a backslash, an x and two hex digits. The text
  // has no terminator, so it must be read together with its length.
  std::array<std::array<char, 4>, 256> text{};
  std::array<unsigned char, 256> length{};
  EscapeTable() {
    for (int b = 0; b < 256; ++b) {
      auto set = [&](const char* s, int n) {
        for (int i = 0; i < n; ++i) text[b][i] = s[i];
        length[b] = static_cast<unsigned char>(n);
      };
      switch (b) {
        case '\b':
          set("\\b", 2);
          break;
        case '\t':
          set("\\t", 2);
          break;
        case '\n':
          set("\\n", 2);
          break;
        case '\f':
          set("\\f", 2);
          break;
        case '\r':
          set("\\r", 2);
          break;
        case '"':
          set("\\\"", 2);
          break;
        case '\\':
          set("\\\\", 2);
          break;
        case '{':
          set("\\[", 2);
          break;
        case '}':
          set("\\]", 2);
          break;
        default:
          // Printable ASCII above the space stays as it is. The space, control bytes and 0x7f
          // upwards become hex: 0xe9 splits into 14 and 9, giving \xe9.
          if (b > 0x20 && b < 0x7f) {
            length[b] = 0;
          } else {
            const char* digits = "0123456789abcdef";
            const char hex[4] = {'\\', 'x', digits[b >> 4], digits[b & 15]};
            set(hex, 4);
          }
      }
    }
  }
};

// Built on the first call and shared by all streams afterwards; the language makes that first
// initialization thread-safe.
const EscapeTable& escapes() {
  static const EscapeTable table;
  return table;
}

int hexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool isSpace(int c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// What the syntax error names as found.
std::string describe(int c) {
  if (c < 0) return "end of file";
  char text[16];
  if (c > 0x20 && c < 0x7f)
    std::snprintf(text, sizeof text, "'%c'", c);
  else
    std::snprintf(text, sizeof text, "0x%02x", c);
  return text;
}

}  // namespace

// ---- output

vPOStream::vPOStream() = default;

vPOStream::vPOStream(std::ostream& sink) : sink_(&sink) {}

// Writes out what is still buffered, so the sink must outlive this stream.
vPOStream::~vPOStream() {
  flush();
}

bool vPOStream::flush() {
  if (sink_ && !buffer_.empty()) {
    sink_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    sink_->flush();
    // A sink failure is remembered here: flush never sets good_ back to true, even if a later
    // write succeeds.
    if (!*sink_) good_ = false;
    buffer_.clear();
  }
  return good_;
}

// Tested after a whole value is appended, so one long string can take the buffer well past 65536
// bytes before it is written.
void vPOStream::maybeFlush() {
  if (sink_ && buffer_.size() >= kFlushSize) flush();
}

void vPOStream::putSigned(long long value) {
  char text[32];
  auto r = std::to_chars(text, text + sizeof text, value);
  buffer_.append(text, r.ptr);
  // The line feed ends the number for the reader. column_ is left alone, so numbers do not count
  // towards the wrap.
  buffer_.push_back('\n');
  maybeFlush();
}

void vPOStream::putUnsigned(unsigned long long value) {
  char text[32];
  auto r = std::to_chars(text, text + sizeof text, value);
  buffer_.append(text, r.ptr);
  buffer_.push_back('\n');
  maybeFlush();
}

void vPOStream::putFloat(double value) {
  char text[64];
  // Without a precision argument, to_chars gives the shortest text that reads back as the same
  // double, such as 2.5.
  auto r = std::to_chars(text, text + sizeof text, value);
  buffer_.append(text, r.ptr);
  buffer_.push_back('\n');
  maybeFlush();
}

void vPOStream::putEscaped(unsigned char byte) {
  const EscapeTable& table = escapes();
  int k = table.length[byte];
  if (k == 0) {
    putFramed(static_cast<char>(byte));
  } else {
    // An escape is never split across lines, because decodeEscape does not skip line breaks inside
    // one. At column 79 a two-byte escape would reach 81, so the line feed goes first and the
    // column becomes 2.
    if (column_ + k > kWrapColumn) {
      buffer_.push_back('\n');
      column_ = k;
    } else {
      column_ += k;
    }
    buffer_.append(table.text[byte].data(), static_cast<std::size_t>(k));
  }
}

void vPOStream::putChar(char c) {
  putEscaped(static_cast<unsigned char>(c));
  maybeFlush();
}

void vPOStream::putFramed(char c) {
  if (column_ + 1 > kWrapColumn) {
    buffer_.push_back('\n');
    column_ = 1;
  } else {
    ++column_;
  }
  buffer_.push_back(c);
}

void vPOStream::putString(const char* text, std::size_t length) {
  const EscapeTable& table = escapes();
  putFramed('"');
  std::size_t i = 0;
  while (i < length) {
    if (table.length[static_cast<unsigned char>(text[i])] != 0) {
      putEscaped(static_cast<unsigned char>(text[i++]));
      continue;
    }
    // A run of bytes written as they are: as many as fit on the line at once.
    if (column_ >= kWrapColumn) {
      buffer_.push_back('\n');
      column_ = 0;
    }
    // At least 1 here, and the byte at i is known to be plain, so each pass makes progress. With
    // 100 plain bytes after the opening quote, the column is 1: 79 are copied, then a line feed,
    // then the other 21.
    std::size_t room = static_cast<std::size_t>(kWrapColumn - column_);
    std::size_t j = i;
    while (j < length && j - i < room && table.length[static_cast<unsigned char>(text[j])] == 0)
      ++j;
    buffer_.append(text + i, j - i);
    column_ += static_cast<int>(j - i);
    i = j;
  }
  putFramed('"');
  maybeFlush();
}

// ---- input

vPIStream::vPIStream(std::istream& source) : source_(source.rdbuf()) {}

vPIStream::vPIStream(std::string_view text) : cur_(text.data()), end_(text.data() + text.size()) {}

vPIStream::~vPIStream() = default;

// Bytes are returned as 0 to 255, so a byte of 0xff is not mistaken for the -1 that marks the end.
int vPIStream::next() {
  if (cur_ != end_) return static_cast<unsigned char>(*cur_++);
  if (source_) {
    int c = source_->sbumpc();
    if (c != std::char_traits<char>::eof()) return c;
  }
  eof_ = true;
  return -1;
}

// Looks without consuming, which lets the number readers stop at the first foreign character and
// leave it for the next read. Reaching the end sets eof_ but does not fail the stream by itself.
int vPIStream::peek() {
  if (cur_ != end_) return static_cast<unsigned char>(*cur_);
  if (source_) {
    int c = source_->sgetc();
    if (c != std::char_traits<char>::eof()) return c;
  }
  eof_ = true;
  return -1;
}

void vPIStream::advance() {
  if (cur_ != end_)
    ++cur_;
  else if (source_)
    source_->sbumpc();
}

// Running out of input here is a failure, since callers use it only when a value must follow.
bool vPIStream::skipWhiteSpace() {
  for (;;) {
    int c = peek();
    if (c < 0) return setFailed();
    if (!isSpace(c)) return true;
    advance();
  }
}

// Collects characters that could belong to a floating-point number, including the letters of inf
// and nan. The set is loose on purpose of speed of scanning only; from_chars decides whether the
// text is valid.
bool vPIStream::readNumberText(std::string& text) {
  if (failed_ || !skipWhiteSpace()) return setFailed();
  // No number is longer than this; a longer run of digits is malformed.
  constexpr std::size_t kMaxNumberText = 64;
  for (;;) {
    int c = peek();
    bool part = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' ||
                c == 'E' || c == 'x' || c == 'X' || (c >= 'a' && c <= 'f') ||
                (c >= 'A' && c <= 'F') || c == 'n' || c == 'i';
    if (!part) break;
    if (text.size() >= kMaxNumberText) return setFailed();
    text.push_back(static_cast<char>(c));
    advance();
  }
  return !text.empty() || setFailed();
}

bool vPIStream::getNumber(long long& value) {
  if (failed_ || !skipWhiteSpace()) return setFailed();
  std::string text;
  int c = peek();
  if (c == '+' || c == '-') {
    text.push_back(static_cast<char>(c));
    advance();
  }
  while ((c = peek()) >= '0' && c <= '9') {
    // Keeps the text bounded on endless digits. A 64-bit value needs at most 20 characters with
    // its sign, though a long run of leading zeros is refused as well.
    if (text.size() > 24) return setFailed();
    text.push_back(static_cast<char>(c));
    advance();
  }
  // from_chars does not accept a leading plus, so it is stepped over. A sign with no digits after
  // it then fails in from_chars.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  auto r = std::from_chars(first, text.data() + text.size(), value);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return setFailed();
  return true;
}

bool vPIStream::getNumber(unsigned long long& value) {
  if (failed_ || !skipWhiteSpace()) return setFailed();
  std::string text;
  int c = peek();
  // A minus is not consumed, so "-1" leaves the text empty and fails instead of wrapping round to
  // a huge value.
  if (c == '+') advance();
  while ((c = peek()) >= '0' && c <= '9') {
    if (text.size() > 24) return setFailed();
    text.push_back(static_cast<char>(c));
    advance();
  }
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return setFailed();
  return true;
}

bool vPIStream::getNumber(double& value) {
  std::string text;
  if (!readNumberText(text)) return false;
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  auto r = std::from_chars(first, text.data() + text.size(), value);
  // The whole text must be used up: "1.5abc" is collected in full, but parsing stops after 1.5 and
  // the stream fails.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return setFailed();
  return true;
}

// Expects the backslash to be consumed already. The stream fails only if the input ends right
// after it.
bool vPIStream::decodeEscape(char& c) {
  int e = next();
  switch (e) {
    case -1:
      return setFailed();
    case 'b':
      c = '\b';
      return true;
    case 'f':
      c = '\f';
      return true;
    case 'n':
      c = '\n';
      return true;
    case 'r':
      c = '\r';
      return true;
    case 't':
      c = '\t';
      return true;
    case '[':
      c = '{';
      return true;
    case ']':
      c = '}';
      return true;
    // Takes up to two hex digits and peeks at each, so a character that is not one stays unread.
    // In \x4" the value is 4 and the quote still closes the string.
    case 'x': {
      int value = 0;
      for (int i = 0; i < 2; ++i) {
        int h = hexValue(peek());
        if (h < 0) break;
        value = value * 16 + h;
        advance();
      }
      c = static_cast<char>(value);
      return true;
    }
    // Covers the escaped quote and backslash, and gives any other character back as itself.
    default:
      c = static_cast<char>(e);
      return true;
  }
}

bool vPIStream::getChar(char& c) {
  if (failed_) return false;
  int b;
  // Raw line breaks are wrap breaks; a raw carriage return can only come from a file that
  // went through a text-mode copy, since the encoder escapes every real one.
  do b = next();
  while (b == '\n' || b == '\r');
  if (b < 0) return setFailed();
  if (b != '\\') {
    c = static_cast<char>(b);
    return true;
  }
  return decodeEscape(c);
}

bool vPIStream::getString(std::string& out, std::size_t maxLength) {
  if (failed_ || !skipWhiteSpace()) return setFailed();
  int q = next();
  if (q != '"') {
    vReportPersistError("[SYNSTREAM] Syntax error in input stream: expected '\"', got " +
                        describe(q));
    return setFailed();
  }
  std::size_t kept = 0;
  bool overflow = false;
  for (;;) {
    // Text in memory: take a run of plain bytes at once.
    const char* run = cur_;
    while (cur_ != end_ && *cur_ != '"' && *cur_ != '\\' && *cur_ != '\n' && *cur_ != '\r') ++cur_;
    // Skipped when reading from an istream, where cur_ and end_ are both null and every byte comes
    // through next() below.
    if (cur_ != run) {
      std::size_t n = static_cast<std::size_t>(cur_ - run);
      // kept never exceeds maxLength, so the subtraction cannot wrap. With a limit of 3 and a run
      // of 6, 3 are stored and overflow is set.
      std::size_t take = std::min(n, maxLength - kept);
      out.append(run, take);
      kept += take;
      if (take < n) overflow = true;
    }
    int b = next();
    if (b < 0) return setFailed();
    if (b == '\n' || b == '\r') continue;
    // Only a raw quote ends the string; an escaped one is consumed by decodeEscape.
    if (b == '"') break;
    char c = static_cast<char>(b);
    if (b == '\\' && !decodeEscape(c)) return false;
    if (kept < maxLength) {
      out.push_back(c);
      ++kept;
    } else {
      overflow = true;
    }
  }
  // Overflow is reported only now, after the closing quote has been consumed, and the characters
  // that fitted stay in out.
  return !overflow || setFailed();
}

bool vPIStream::getString(char* buffer, std::size_t size) {
  if (size == 0) return setFailed();
  std::string text;
  // One byte is held back for the terminator, so the text always fits. On failure the buffer still
  // holds a terminated string, except when size is 0 and nothing is written.
  bool ok = getString(text, size - 1);
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  return ok;
}
