// The portable text streams: every persistent value is written as text through vPOStream and
// read back through vPIStream.  Numbers are decimal text and a line feed; characters and
// strings go through one escaper (no raw space, brace or control byte is ever written) and are
// wrapped at 80 columns.  This encoding is what every stored template file is made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

class vStoreTable;
class vReadTable;

// Portable output stream.  Text collects in a buffer that is written to the sink (if any) as
// it fills, on flush() and on destruction; without a sink, text() holds everything written.
class vPOStream {
 public:
  vPOStream();
  explicit vPOStream(std::ostream& sink);
  ~vPOStream();
  vPOStream(const vPOStream&) = delete;
  vPOStream& operator=(const vPOStream&) = delete;

  // Decimal text of the value, then a line feed; chars and bytes are written as numbers too.
  template <class T>
  requires std::is_arithmetic_v<T>
  void putNumber(T value) {
    if constexpr (std::is_floating_point_v<T>)
      putFloat(static_cast<double>(value));
    else if constexpr (std::is_signed_v<T>)
      putSigned(static_cast<long long>(value));
    else
      putUnsigned(static_cast<unsigned long long>(value));
  }
  // One byte through the escaper, no line feed.
  void putChar(char c);
  // A double quote, every byte through the escaper, a double quote.
  void putString(const char* text, std::size_t length);
  void putString(std::string_view text) { putString(text.data(), text.size()); }

  // Writes the buffered text to the sink.  False once the sink has failed.
  bool flush();
  bool good() const { return good_; }
  // Everything written so far when there is no sink (empty after flushes to a sink).
  const std::string& text() const { return buffer_; }
  int column() const { return column_; }

 private:
  friend class vPersist;
  void putSigned(long long value);
  void putUnsigned(unsigned long long value);
  void putFloat(double value);
  void putEscaped(unsigned char byte);
  void putFramed(char c);  // one raw byte, counted for the wrap
  void maybeFlush();

  std::ostream* sink_ = nullptr;
  std::string buffer_;
  int column_ = 0;
  bool good_ = true;
  vStoreTable* storeTable_ = nullptr;
};

// Portable input stream over an istream or over text in memory (which must outlive it).  It
// takes from an istream only the characters it decodes (so a tag and the content after it can
// be read by two streams in turn).  Any malformed input leaves the stream failed; every later
// read then fails at once.
class vPIStream {
 public:
  explicit vPIStream(std::istream& source);
  explicit vPIStream(std::string_view text);
  ~vPIStream();
  vPIStream(const vPIStream&) = delete;
  vPIStream& operator=(const vPIStream&) = delete;

  // Skips white space and reads a decimal number; fails on a missing number or one outside T.
  bool getNumber(long long& value);
  bool getNumber(unsigned long long& value);
  bool getNumber(double& value);
  template <class T>
  requires std::is_arithmetic_v<T>
  bool getNumber(T& value) {
    using Wide =
        std::conditional_t<std::is_floating_point_v<T>, double,
                           std::conditional_t<std::is_signed_v<T>, long long, unsigned long long>>;
    Wide wide{};
    if (!getNumber(wide)) return false;
    if constexpr (!std::is_floating_point_v<T>) {
      if (wide < static_cast<Wide>(std::numeric_limits<T>::min()) ||
          wide > static_cast<Wide>(std::numeric_limits<T>::max()))
        return setFailed();
    }
    value = static_cast<T>(wide);
    return true;
  }
  // Skips raw line breaks and reads one character, decoding an escape.
  bool getChar(char& c);
  // Reads a quoted string into `buffer` of `size` bytes (NUL-terminated): at most size - 1
  // characters are kept; more fail the stream after reading on to the closing quote.  A
  // missing opening quote reports "[SYNSTREAM] ..." to the persistence error hook.
  bool getString(char* buffer, std::size_t size);
  // The same, appending at most `maxLength` characters to `out`; memory grows with the
  // characters actually read, never with maxLength.
  bool getString(std::string& out, std::size_t maxLength);

  bool good() const { return !failed_; }
  bool fail() const { return failed_; }
  bool eof() const { return eof_; }
  // Puts the stream into the failed state; always returns false.
  bool setFailed() {
    failed_ = true;
    return false;
  }

 private:
  friend class vPersist;
  int next();  // the next raw byte, or -1 at the end
  int peek();
  void advance();  // past the byte peek() gave
  bool skipWhiteSpace();
  bool readNumberText(std::string& text);
  bool decodeEscape(char& c);

  std::streambuf* source_ = nullptr;
  const char* cur_ = nullptr;
  const char* end_ = nullptr;
  bool failed_ = false;
  bool eof_ = false;
  vReadTable* readTable_ = nullptr;
};
