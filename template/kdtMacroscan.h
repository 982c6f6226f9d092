// kdtMacroscan: the tokenizer of the macro language. It reads one macro text from memory and hands
// the expander (kdtMacro) its tokens, each with the line and column of its first character. The
// rules are in kdtMacroscan.re; the build generates the automaton from them.
#ifndef DOCWEAVE_TEMPLATE_KDTMACROSCAN_H_
#define DOCWEAVE_TEMPLATE_KDTMACROSCAN_H_

#include <cstddef>
#include <string_view>

enum class kdtMacroscanKind : unsigned char {
  kEnd,                // the text is exhausted (or the scanner is in its error state)
  kText,               // literal text, a lone bracket or semicolon, or one line break
  kEscaped,            // backslash + character: `text` is the character alone
  kCall,               // $NAME(
  kReference,          // $NAME;
  kSilentReference,    // @NAME;
  kSilentCall,         // @NAME(
  kFilteredReference,  // $NAME[  (a quoted filter string is expected next)
  kEndOfCall,          // );
  kFilteredEndOfCall,  // )[      (a quoted filter string is expected next)
  kSeparator,          // ,
  kEndOfFilter,        // ];
  kFilterText,         // a piece of a filter string, escapes already applied
  kError,              // a character where no rule applies; the scanner stops after it
};

struct kdtMacroscanToken {
  kdtMacroscanKind kind = kdtMacroscanKind::kEnd;
  // The characters the token stands for; for kEscaped the escaped character, for kFilterText the
  // piece of the regular expression, for kError the offending byte. Points into the scanned text.
  std::string_view text;
  // NAME without its "$" or "@" and without the delimiter (call and reference kinds only).
  std::string_view name;
  int line = 1;
  int column = 1;
  // Byte offset of the token's first character in the scanned text (its length for kEnd).
  std::size_t offset = 0;
};

// The fatal faults of the scanner. They end the process (exit status 1) after a message on
// standard error; reading one text from memory can only meet the first two.
enum class kdtMacroscanFault {
  kInternalError,
  kOutOfMemory,
  kTooManyIncludes,
  kFileStackUnderflow,
};

// Scans one macro text. The text must outlive the scanner and every token it returned. Each token
// holds at most kTokenMax characters: longer literal runs come as several text tokens, and a
// "$"/"@" token with a longer name is an error. After "$NAME[" or ")[" only a double quote may
// follow: any other character is an error token. After an error token, and at the end of the
// text, next() returns kEnd for ever. Time is linear in the length of the text.
class kdtMacroscan {
 public:
  static constexpr std::size_t kTokenMax = 1023;

  explicit kdtMacroscan(std::string_view text);

  kdtMacroscanToken next();

  // For a ")[" that closes no call, where the bracket is plain text: unless a double quote
  // follows it, the next character is scanned by the normal rules instead of being an error
  // (a quoted string right after it still comes as filter text). Call it right after next()
  // returned that ")["; at any other time it does nothing.
  void bracketMayBeText() {
    if (state_ == State::kFilterOpen) bracketMayBeText_ = true;
  }

  // The position of the next character to be read (line from 1, column 1 at a line start).
  int line() const { return line_; }
  int column() const { return static_cast<int>(cur_ - lineStart_) + 1; }

 private:
  enum class State { kNormal, kFilterOpen, kFilterString, kError };

  kdtMacroscanToken scanNormal();
  kdtMacroscanToken scanFilterOpen();
  kdtMacroscanToken scanFilterString();
  kdtMacroscanToken make(kdtMacroscanKind kind, std::string_view text) const;
  kdtMacroscanToken makeName(kdtMacroscanKind kind, std::size_t prefix, std::size_t suffix);
  kdtMacroscanToken makeError();
  void extendRun(unsigned char kind);
  void newLine() {
    ++line_;
    lineStart_ = cur_;
  }

  const char* begin_;
  const char* cur_;
  const char* end_;
  const char* mar_;
  const char* tok_;
  const char* lineStart_;
  int line_ = 1;
  State state_ = State::kNormal;
  bool bracketMayBeText_ = false;
};

// Writes the position prefix "%4d,%3d", the fault's message (": kdtMacroscan: internal error"
// and so on) and a line feed to standard error, then ends the process with exit status 1.
[[noreturn]] void kdtMacroscan_Fatal(int line, int column, kdtMacroscanFault fault);

#endif  // DOCWEAVE_TEMPLATE_KDTMACROSCAN_H_
