// kdtMacroscan rules: what in a macro text is literal HTML, what is a reference or a call, and what
// is an error. The build turns this file into kdtMacroscan.cc with re2c; edit only this file.
#include "template/kdtMacroscan.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// Why a table: the fault messages are part of what users see and must stay byte for byte.
constexpr const char* kFaultMessages[] = {
    ": kdtMacroscan: internal error",
    ": kdtMacroscan: out of memory",
    ": kdtMacroscan: too many nested include files",
    ": kdtMacroscan: file stack underflow (too many calls of kdtMacroscan_CloseFile)",
};

// Bytes that continue a literal run, one bit per scanner context. Why a table: runs are the bulk
// of every macro text, and the automaton's longest match would read a whole run only for the
// token buffer to cut it, reading it again for each piece.
enum : unsigned char { kTextByte = 1, kFilterByte = 2 };

constexpr std::array<unsigned char, 256> MakeRunTable() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 0x80; ++c) {
    std::string_view notText = "\n\r$(),;@[\\]";
    std::string_view notFilter = "\"\\\n\r";
    if (notText.find(static_cast<char>(c)) == std::string_view::npos) table[c] |= kTextByte;
    if (notFilter.find(static_cast<char>(c)) == std::string_view::npos) table[c] |= kFilterByte;
  }
  return table;
}

constexpr std::array<unsigned char, 256> kRunTable = MakeRunTable();

}  // namespace

void kdtMacroscan_Fatal(int line, int column, kdtMacroscanFault fault) {
  std::fprintf(stderr, "%4d,%3d%s\n", line, column, kFaultMessages[static_cast<int>(fault)]);
  std::fflush(stderr);
  std::exit(1);
}

kdtMacroscan::kdtMacroscan(std::string_view text)
    : begin_(text.data()),
      cur_(text.data()),
      end_(text.data() + text.size()),
      mar_(cur_),
      tok_(cur_),
      lineStart_(cur_) {}

kdtMacroscanToken kdtMacroscan::make(kdtMacroscanKind kind, std::string_view text) const {
  kdtMacroscanToken t;
  t.kind = kind;
  t.text = text;
  t.line = line_;
  t.column = static_cast<int>(tok_ - lineStart_) + 1;
  t.offset = static_cast<std::size_t>(tok_ - begin_);
  return t;
}

// A "$"/"@" token: the name lies between `prefix` and `suffix` delimiter characters.
kdtMacroscanToken kdtMacroscan::makeName(kdtMacroscanKind kind, std::size_t prefix,
                                         std::size_t suffix) {
  std::size_t length = static_cast<std::size_t>(cur_ - tok_);
  if (length > kTokenMax) {
    cur_ = tok_ + 1;
    return makeError();
  }
  kdtMacroscanToken t = make(kind, std::string_view(tok_, length));
  t.name = std::string_view(tok_ + prefix, length - prefix - suffix);
  return t;
}

// Extends the run that starts at tok_ (its first byte already read) to its end, or to the
// token buffer's size; the rest of a longer run comes as the next token.
void kdtMacroscan::extendRun(unsigned char kind) {
  const char* limit = end_ - tok_ > static_cast<std::ptrdiff_t>(kTokenMax) ? tok_ + kTokenMax : end_;
  while (cur_ < limit && (kRunTable[static_cast<unsigned char>(*cur_)] & kind)) ++cur_;
}

kdtMacroscanToken kdtMacroscan::makeError() {
  state_ = State::kError;
  return make(kdtMacroscanKind::kError, std::string_view(tok_, 1));
}

kdtMacroscanToken kdtMacroscan::next() {
  switch (state_) {
    case State::kNormal:
      return scanNormal();
    case State::kFilterOpen:
      return scanFilterOpen();
    case State::kFilterString:
      return scanFilterString();
    case State::kError:
      tok_ = end_;
      return make(kdtMacroscanKind::kEnd, {});
  }
  kdtMacroscan_Fatal(line(), column(), kdtMacroscanFault::kInternalError);
}

/*!re2c
  re2c:api = custom;
  re2c:api:style = free-form;
  re2c:define:YYCTYPE = "unsigned char";
  re2c:define:YYPEEK = "(cur_ < end_ ? static_cast<unsigned char>(*cur_) : 0)";
  re2c:define:YYSKIP = "++cur_;";
  re2c:define:YYBACKUP = "mar_ = cur_;";
  re2c:define:YYRESTORE = "cur_ = mar_;";
  re2c:define:YYLESSTHAN = "(end_ - cur_) < @@{len}";
  re2c:eof = 0;
  re2c:yyfill:enable = 0;

  name = [A-Za-z0-9_]+;
  high = [\x80-\xff];
  linebreak = "\r\n" | "\n" | "\r";
*/

kdtMacroscanToken kdtMacroscan::scanNormal() {
  for (;;) {
    tok_ = cur_;
    /*!re2c
      "$" name "(" { return makeName(kdtMacroscanKind::kCall, 1, 1); }
      "$" name ";" { return makeName(kdtMacroscanKind::kReference, 1, 1); }
      "$" name "[" {
        kdtMacroscanToken t = makeName(kdtMacroscanKind::kFilteredReference, 1, 1);
        if (t.kind != kdtMacroscanKind::kError) state_ = State::kFilterOpen;
        return t;
      }
      "@" name ";" { return makeName(kdtMacroscanKind::kSilentReference, 1, 1); }
      "@" name "(" { return makeName(kdtMacroscanKind::kSilentCall, 1, 1); }

      ")" ";" { return make(kdtMacroscanKind::kEndOfCall, std::string_view(tok_, 2)); }
      ")" "[" {
        state_ = State::kFilterOpen;
        return make(kdtMacroscanKind::kFilteredEndOfCall, std::string_view(tok_, 2));
      }
      "," { return make(kdtMacroscanKind::kSeparator, std::string_view(tok_, 1)); }
      "]" ";" { return make(kdtMacroscanKind::kEndOfFilter, std::string_view(tok_, 2)); }

      [^\n\r$(),;@[\\\]\x80-\xff] {
        extendRun(kTextByte);
        return make(kdtMacroscanKind::kText, std::string_view(tok_, cur_ - tok_));
      }
      [(;[)\]] { return make(kdtMacroscanKind::kText, std::string_view(tok_, 1)); }
      linebreak {
        kdtMacroscanToken t = make(kdtMacroscanKind::kText, std::string_view(tok_, cur_ - tok_));
        newLine();
        return t;
      }

      "\\" [^\n\r\x80-\xff] { return make(kdtMacroscanKind::kEscaped, std::string_view(tok_ + 1, 1)); }
      "\\" ("\n" | "\r\n") {
        newLine();
        continue;
      }

      * { return makeError(); }
      $ { return make(kdtMacroscanKind::kEnd, {}); }
    */
  }
}

// Right after "[": only a double quote opens the filter string; any other character has no rule
// here, unless the bracket was declared plain text.
kdtMacroscanToken kdtMacroscan::scanFilterOpen() {
  tok_ = cur_;
  const bool mayBeText = bracketMayBeText_;
  bracketMayBeText_ = false;
  /*!re2c
    "\"" {
      state_ = State::kFilterString;
      return scanFilterString();
    }
    * {
      if (!mayBeText) return makeError();
      cur_ = tok_;
      state_ = State::kNormal;
      return scanNormal();
    }
    $ {
      state_ = State::kNormal;
      return make(kdtMacroscanKind::kEnd, {});
    }
  */
}

// Inside the quotes: \" is a quote, any other escape stays as both characters for the regular
// expression, and a line break without a backslash before it is dropped.
kdtMacroscanToken kdtMacroscan::scanFilterString() {
  for (;;) {
    tok_ = cur_;
    /*!re2c
      [^"\\\n\r\x80-\xff] {
        extendRun(kFilterByte);
        return make(kdtMacroscanKind::kFilterText, std::string_view(tok_, cur_ - tok_));
      }
      "\\\"" { return make(kdtMacroscanKind::kFilterText, std::string_view(tok_ + 1, 1)); }
      "\\" [^"\x80-\xff] {
        kdtMacroscanToken t = make(kdtMacroscanKind::kFilterText, std::string_view(tok_, 2));
        // The kept line break still ends a line; a CR before LF leaves that to the LF.
        if (tok_[1] == '\n' || (tok_[1] == '\r' && (cur_ == end_ || *cur_ != '\n'))) newLine();
        return t;
      }
      "\\" { return make(kdtMacroscanKind::kFilterText, std::string_view(tok_, 1)); }
      linebreak {
        newLine();
        continue;
      }
      "\"" {
        state_ = State::kNormal;
        return scanNormal();
      }
      * { return makeError(); }
      $ {
        state_ = State::kNormal;
        return make(kdtMacroscanKind::kEnd, {});
      }
    */
  }
}
