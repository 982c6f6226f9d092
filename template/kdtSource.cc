// Writing and reading the template source text.
#include "template/kdtSource.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

#include "support/vFactory.h"
#include "support/vFile.h"
#include "support/vHash.h"
#include "support/vInt.h"
#include "support/vPersist.h"
#include "support/vPortableStream.h"
#include "support/vSet.h"
#include "support/vSlist.h"
#include "support/vString.h"
#include "template/kdtFileSet.h"
#include "template/kdtRecord.h"

namespace {

// Deeper than any restored graph can be, so everything that loads can be exported and rebuilt.
constexpr int kMaxNesting = vPersist::kMaxDepth + 10;

// ---- export

bool BlockSafe(std::string_view s) {
  // A block pays off only for text of several lines, so text without a line break, or made of
  // nothing else, is quoted instead.
  if (s.find('\n') == std::string_view::npos || s.find_first_not_of('\n') == std::string_view::npos)
    return false;
  // A carriage return, other control characters and bytes from 0x7f up need escapes, which a block
  // cannot hold: "a\tb\nc" may be a block, "a\r\nb" may not.
  for (unsigned char c : s)
    if (c != '\n' && c != '\t' && (c < 0x20 || c >= 0x7f)) return false;
  return true;
}

// Tries END, END1, END2 and so on until no whole line of the text equals the word. For the lines
// "a", "END", "b" it gives END1, while a line such as "THE END" does not matter because the parser
// compares whole lines too.
std::string Delimiter(std::string_view s) {
  for (int n = 0;; ++n) {
    std::string d = n == 0 ? "END" : "END" + std::to_string(n);
    bool used = false;
    // The bound includes s.size() so that an empty last line is visited as well; the step past it
    // ends the loop.
    for (size_t start = 0; start <= s.size();) {
      size_t end = s.find('\n', start);
      if (end == std::string_view::npos) end = s.size();
      if (s.substr(start, end - start) == d) used = true;
      start = end + 1;
    }
    if (!used) return d;
  }
}

// Writes the escapes that Parser::quoted understands; a change to one needs the same change in the
// other.
void Quote(std::string& out, std::string_view s) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // The byte 0xe9 becomes \xe9: the high half 14 picks 'e', the low half 9 picks '9'. The
        // escape has exactly two digits, so a digit that follows it in the text is not absorbed.
        if (c < 0x20 || c >= 0x7f) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// Appends the text of an object tree to the caller's string, one recursive call per object. The
// first object that cannot be written sets `error` and ends the whole walk, leaving what was
// written so far in the string.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  std::string error;

  bool value(const vCollectable* o, int indent) {
    if (!o) return out_ += "null", true;
    const vClassID id = o->classID();
    // Both the cast and the identifier must match, here and for the other simple values, so that
    // an object of a derived class with its own identifier is not written as its base.
    if (auto* t = dynamic_cast<const kdtFSToken*>(o); t && id == kdtFSTokenID) {
      if (t->name().empty())
        out_ += "kdtFSToken(" + std::to_string(t->value()) + ")";
      else
        out_ += t->name();
      return true;
    }
    if (auto* i = dynamic_cast<const vInt*>(o); i && id == vIntID)
      return out_ += std::to_string(i->value()), true;
    if (auto* s = dynamic_cast<const vString*>(o); s && id == vStringID) return string(*s), true;
    if (auto* f = dynamic_cast<const vFile*>(o); f && id == vFileID) {
      out_ += "vFile(";
      Quote(out_, f->name().view());
      // The order of these seven numbers is the order in which Parser::file passes them to
      // kdtStoredFile.
      for (long long n :
           {static_cast<long long>(f->size()), static_cast<long long>(f->modificationTime()),
            static_cast<long long>(f->creationTime()), static_cast<long long>(f->accessTime()),
            static_cast<long long>(f->ownerId()), static_cast<long long>(f->groupId()),
            static_cast<long long>(f->mode())})
        out_ += ", " + std::to_string(n);
      out_ += ", ";
      Quote(out_, f->type().view());
      out_ += ")";
      return true;
    }
    if (auto* g = dynamic_cast<const kdtGeometry*>(o); g && id == kdtGeometryID) {
      out_ += "kdtGeometry(" + std::to_string(g->x) + ", " + std::to_string(g->y) + ", " +
              std::to_string(g->w) + ", " + std::to_string(g->h) + ")";
      return true;
    }
    std::string name(kdtClassName(id));
    // A class without a name is written by number, as in #300, and the parser reads a '#' followed
    // by a digit as a class rather than a comment.
    if (name.empty()) name.append("#").append(std::to_string(id));
    if (auto* h = dynamic_cast<const vHash*>(o)) {
      std::vector<vAssociation*> entries;
      if (auto* r = dynamic_cast<const kdtRecord*>(h))
        entries = r->orderedEntries();
      else if (auto* t = dynamic_cast<const kdtTextHash*>(h)) {
        // By name, as the editor lists them: the file's own order depends on the keys alone.
        entries = t->orderedEntries();
        // Being stable, the sort leaves keys that compare equal, such as keys that are not text
        // and read as empty, in their stored order.
        std::stable_sort(entries.begin(), entries.end(), [](vAssociation* a, vAssociation* b) {
          return kdtCompareNames(kdtText(a->key()).view(), kdtText(b->key()).view()) < 0;
        });
      } else
        entries = h->entries();
      out_ += name + " {";
      for (const vAssociation* a : entries) {
        newline(indent + 1);
        if (!value(a->key(), indent + 1)) return false;
        out_ += ": ";
        if (!value(a->value(), indent + 1)) return false;
      }
      newline(indent);
      out_ += "}";
      return true;
    }
    // Lists and sets have the same bracket form; the class name in front tells the parser which
    // one to build.
    auto members = [&](const auto& list) {
      out_ += name + " [";
      for (const auto& m : list) {
        newline(indent + 1);
        if (!value(m.get(), indent + 1)) return false;
      }
      newline(indent);
      out_ += "]";
      return true;
    };
    if (auto* l = dynamic_cast<const vSlist*>(o)) return members(*l);
    if (auto* s = dynamic_cast<const vSet*>(o)) return members(*s);
    error = "cannot write an object of class " + std::to_string(id);
    return false;
  }

 private:
  void newline(int indent) {
    out_ += '\n';
    out_.append(2 * indent, ' ');
  }
  // The block's text starts on the line after the opening word and is written without indentation,
  // because the parser takes it over unchanged. The line break before the closing word belongs to
  // the notation and not to the text.
  void string(const vString& s) {
    if (!BlockSafe(s.view())) return Quote(out_, s.view());
    std::string d = Delimiter(s.view());
    out_ += "<<" + d + "\n";
    out_ += s.view();
    out_ += "\n" + d;
  }
  std::string& out_;
};

// ---- parse

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}
  std::string error;

  // Accepts one value followed by nothing but blanks and comments. The source "null" gives a null
  // result with no error set, which kdtParseSource turns into a message.
  vCollectablePtr document() {
    vCollectablePtr v;
    if (!value(v, 0)) return nullptr;
    skip();
    if (pos_ < text_.size()) return fail("unexpected text after the template"), nullptr;
    // Derived display lines of the file list name the linked style sets: link first.
    if (auto* set = dynamic_cast<kdtFileSet*>(v.get())) set->FixUpAfterLoad();
    // Selections whose Display was given in the source are not in derived_ and keep the lines they
    // were given.
    for (kdtSelection_Base* selection : derived_) selection->refreshAll();
    return v;
  }

 private:
  // Keeps the first message, so a caller may report again on the way out without hiding the cause,
  // and returns false so that it can end a statement. The position comes from pos_, which is why
  // callers move it back to the start of the bad item first. In "ab\ncd" a pos_ of 4 is reported
  // as 2:2.
  bool fail(const std::string& message) {
    if (error.empty()) {
      int line = 1, col = 1;
      for (size_t i = 0; i < pos_ && i < text_.size(); ++i) {
        if (text_[i] == '\n')
          ++line, col = 1;
        else
          ++col;
      }
      error = std::to_string(line) + ":" + std::to_string(col) + ": " + message;
    }
    return false;
  }

  void skip() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      // "# 12" starts a comment that runs to the end of the line, but "#12" is a class number and
      // is left for value().
      if (c == '#' &&
          !(pos_ + 1 < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])))) {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else {
        break;
      }
    }
  }
  // Moves past blanks and comments even when the answer is false, so the closing-bracket loops can
  // test for the end of the text right afterwards.
  bool peek(char c) {
    skip();
    return pos_ < text_.size() && text_[pos_] == c;
  }
  bool expect(char c, const char* what) {
    if (!peek(c)) return fail(std::string("expected '") + c + "' " + what);
    ++pos_;
    return true;
  }
  // Gives empty text and consumes no word when none starts here; each caller decides what that
  // means.
  std::string ident() {
    skip();
    size_t start = pos_;
    while (pos_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
      ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }
  bool number(long long& n) {
    skip();
    size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    size_t digits = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    // Eighteen digits stay below the largest long long, about 9.2 * 10^18, so stoll cannot
    // overflow. Narrower limits are left to the callers.
    if (pos_ == digits || pos_ - digits > 18) return pos_ = start, fail("expected a number");
    n = std::stoll(std::string(text_.substr(start, pos_ - start)));
    return true;
  }
  bool quoted(std::string& s) {
    if (!expect('"', "to open a string")) return false;
    while (true) {
      if (pos_ >= text_.size()) return fail("unterminated string");
      char c = text_[pos_++];
      if (c == '"') return true;
      // Characters other than a quote or backslash are taken as they are, including a line break
      // inside the quotes.
      if (c != '\\') {
        s += c;
        continue;
      }
      if (pos_ >= text_.size()) return fail("unterminated string");
      char e = text_[pos_++];
      switch (e) {
        case 'n':
          s += '\n';
          break;
        case 'r':
          s += '\r';
          break;
        case 't':
          s += '\t';
          break;
        case '"':
          s += '"';
          break;
        case '\\':
          s += '\\';
          break;
        case 'x': {
          auto hex = [](char h) {
            return std::isdigit(static_cast<unsigned char>(h)) ? h - '0'
                   : (h >= 'a' && h <= 'f')                    ? h - 'a' + 10
                   : (h >= 'A' && h <= 'F')                    ? h - 'A' + 10
                                                               : -1;
          };
          // The length is tested first, so neither digit is read past the end of the text.
          if (pos_ + 2 > text_.size() || hex(text_[pos_]) < 0 || hex(text_[pos_ + 1]) < 0)
            return fail("\\x needs two hexadecimal digits");
          // For \x41 this gives 4 * 16 + 1 = 65, the letter A.
          s += static_cast<char>(hex(text_[pos_]) * 16 + hex(text_[pos_ + 1]));
          pos_ += 2;
          break;
        }
        default:
          // Steps back so that the error points at the letter after the backslash.
          return --pos_, fail("unknown escape in a string");
      }
    }
  }
  bool block(std::string& s) {
    // The caller has already seen the "<<", which is skipped here.
    pos_ += 2;
    std::string delim = ident();
    if (delim.empty()) return fail("expected a delimiter word after <<");
    size_t eol = text_.find('\n', pos_);
    if (eol == std::string_view::npos ||
        text_.substr(pos_, eol - pos_).find_first_not_of(" \t\r") != std::string_view::npos)
      return fail("a text block starts on the line after <<" + delim);
    size_t start = eol + 1;
    for (size_t line = start; line <= text_.size();) {
      size_t end = text_.find('\n', line);
      if (end == std::string_view::npos) end = text_.size();
      // The closing word must fill its line exactly: indentation or trailing blanks make the line
      // part of the text.
      if (text_.substr(line, end - line) == delim) {
        // Leaves out the line break before the closing word. The lines "a", "b", END give "a\nb",
        // and an empty line before END keeps a final break in the text. When the closing word
        // comes at once, the text is empty.
        s = std::string(text_.substr(start, line > start ? line - 1 - start : 0));
        pos_ = end;
        return true;
      }
      line = end + 1;
    }
    // Puts the error at the start of the text rather than at the end of the source.
    pos_ = start;
    return fail("text block without its closing " + delim);
  }
  bool file(vCollectablePtr& v) {
    std::string name, type;
    long long n[7];
    if (!expect('(', "after vFile") || !quoted(name)) return false;
    for (long long& x : n)
      if (!expect(',', "between file fields") || !number(x)) return false;
    if (!expect(',', "between file fields") || !quoted(type) || !expect(')', "after the file"))
      return false;
    // The numbers are handed over in the order Writer::value writes them; a null result is
    // reported as a range error.
    std::shared_ptr<vFile> f = kdtStoredFile(name, n, type);
    if (!f) return fail("file fields out of range");
    v = f;
    return true;
  }
  bool container(vClassID id, vCollectablePtr& v, int depth) {
    vCreator creator = vFactory::find(id);
    std::unique_ptr<vCollectable> made = creator ? creator() : nullptr;
    if (!made) return fail("unknown class " + std::to_string(id));
    vCollectablePtr obj(std::move(made));
    if (auto* h = dynamic_cast<vHash*>(obj.get())) {
      // A record starts as newly constructed, so fields left out keep their defaults.
      auto* record = dynamic_cast<kdtRecord*>(h);
      // A plain dictionary holds just what the source lists, so anything its creator put in is
      // dropped.
      if (!record) h->clear();
      std::vector<vCollectablePtr> given;
      if (!expect('{', "to open a record")) return false;
      // Entries need no separator, since each one ends where its value ends.
      while (!peek('}')) {
        if (pos_ >= text_.size()) return fail("record without its closing '}'");
        vCollectablePtr key, val;
        // Remembers where the key itself starts, after blanks and comments, for the errors below.
        const size_t at = (skip(), pos_);
        if (!value(key, depth + 1)) return false;
        if (!expect(':', "after a record key") || !value(val, depth + 1)) return false;
        if (!key) return pos_ = at, fail("a key cannot be null");
        // Checked against the keys read so far and not against the record, which already holds
        // fields from its constructor, such as Index in a selection.
        for (const vCollectablePtr& k : given)
          if (k->isEqual(*key)) return pos_ = at, fail("the same key twice");
        given.push_back(key);
        // A given field must replace the one the constructor made, hence insertOrAssign for
        // records.
        if (record)
          h->insertOrAssign(key, val);
        else
          h->insert(key, val);
      }
      ++pos_;
      // Needs `given` because the record alone cannot show whether a field came from the source or
      // from the constructor.
      if (auto* selection = dynamic_cast<kdtSelection_Base*>(h)) complete(*selection, given);
    } else if (auto* l = dynamic_cast<vSlist*>(obj.get())) {
      l->clear();
      if (!expect('[', "to open a list")) return false;
      while (!peek(']')) {
        if (pos_ >= text_.size()) return fail("list without its closing ']'");
        vCollectablePtr item;
        if (!value(item, depth + 1)) return false;
        // A null item is kept, so the positions of the items after it match the source.
        l->append(item);
      }
      ++pos_;
    } else if (auto* s = dynamic_cast<vSet*>(obj.get())) {
      s->clear();
      if (!expect('[', "to open a set")) return false;
      while (!peek(']')) {
        if (pos_ >= text_.size()) return fail("set without its closing ']'");
        vCollectablePtr item;
        if (!value(item, depth + 1)) return false;
        if (!s->insert(item)) return fail("the same member twice");
      }
      ++pos_;
    } else {
      return fail("class " + std::to_string(id) + " is not a record or a list");
    }
    v = obj;
    return true;
  }
  // Chooses by the first character: a quote, "<<", a digit or minus, '#', and otherwise a word.
  // `depth` grows by one per container, which bounds the recursion; the root is at depth 0.
  bool value(vCollectablePtr& v, int depth) {
    if (depth > kMaxNesting) return fail("nested too deeply");
    skip();
    if (pos_ >= text_.size()) return fail("expected a value");
    char c = text_[pos_];
    if (c == '"') {
      std::string s;
      if (!quoted(s)) return false;
      v = kdtStr(s);
      return true;
    }
    if (c == '<' && text_.substr(pos_, 2) == "<<") {
      std::string s;
      if (!block(s)) return false;
      v = kdtStr(s);
      return true;
    }
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      long long n;
      if (!number(n)) return false;
      // number() accepts up to 18 digits, so the 32-bit limits are tested before the value is
      // narrowed.
      if (n < std::numeric_limits<std::int32_t>::min() ||
          n > std::numeric_limits<std::int32_t>::max())
        return fail("integer out of range");
      v = kdtInt(static_cast<int>(n));
      return true;
    }
    if (c == '#') {
      // skip() has left this '#' standing, so a digit follows it and number() can read on from
      // there.
      const size_t at = pos_++;
      long long id;
      if (!number(id)) return false;
      // The range is tested before the cast, so that a larger number cannot turn into some other
      // class's identifier.
      if (id < 0 || id > 0xffff || !vFactory::find(static_cast<vClassID>(id)))
        return pos_ = at, fail("unknown class " + std::to_string(id));
      return container(static_cast<vClassID>(id), v, depth);
    }
    size_t at = pos_;
    std::string word = ident();
    if (word.empty()) return fail("expected a value");
    if (word == "null") return v = nullptr, true;
    if (word == "vFile") return file(v);
    if (word == "kdtGeometry") {
      long long n[4];
      if (!expect('(', "after kdtGeometry")) return false;
      for (int i = 0; i < 4; ++i) {
        if (i > 0 && !expect(',', "between the numbers")) return false;
        if (!number(n[i])) return false;
      }
      if (!expect(')', "after the geometry")) return false;
      v = std::make_shared<kdtGeometry>(n[0], n[1], n[2], n[3]);
      return true;
    }
    if (word == "kdtFSToken") {
      long long n;
      if (!expect('(', "after kdtFSToken") || !number(n) || !expect(')', "after the token"))
        return false;
      v = std::make_shared<kdtFSToken>(static_cast<int>(n));
      return true;
    }
    // A word is taken as a class name only when an opening bracket follows; otherwise it is still
    // tried as a token name.
    if (vClassID id = kdtClassByName(word); id && (peek('{') || peek('[')))
      return container(id, v, depth);
    // A token value of 0 stands for an unknown word.
    if (int token = kdtTokenValue(word)) {
      v = std::make_shared<kdtFSToken>(token);
      return true;
    }
    // Returns to the start of the word so that the error points there.
    pos_ = at;
    return fail("unknown name " + word);
  }

  // Fills in what a hand-written selection leaves out: the item names from its Hash, one display
  // line per item (refreshed once the tree is complete) and the current item.
  void complete(kdtSelection_Base& selection, const std::vector<vCollectablePtr>& given) {
    // Asks what the source gave, since a constructed selection already has Index, Display and
    // Data.
    auto has = [&given](int token) {
      for (const vCollectablePtr& k : given)
        if (k->isEqual(kdtFSToken(token))) return true;
      return false;
    };
    auto* named = dynamic_cast<kdtNamedSelection*>(&selection);
    const bool hash = named && has(kdtTok::Hash);
    if (hash && !has(kdtTok::Data) && named->table()) {
      std::vector<vString> names;
      named->table()->forEach(
          [&names](const vAssociation& a) { names.push_back(kdtText(a.key())); });
      // forEach delivers the names in the dictionary's order, so they are put into the order
      // AddSorted keeps. Without it a later AddSorted could stop at the wrong place.
      std::sort(names.begin(), names.end(), [](const vString& a, const vString& b) {
        return kdtCompareNames(a.view(), b.view()) < 0;
      });
      auto data = std::make_shared<kdtList_vString>();
      for (const vString& n : names) data->append(kdtStr(n.view()));
      selection.put(kdtTok::Data, data);
    }
    // With neither items nor names given, the selection keeps what its constructor made.
    if (!has(kdtTok::Data) && !hash) return;
    if (!has(kdtTok::Display)) {
      auto lines = std::make_shared<kdtList_vString>();
      auto* tokens = dynamic_cast<kdtSelection_FSToken*>(&selection);
      // A token's line is its name; other lines start empty and are filled by refreshAll at the
      // end, since they may depend on links that do not exist yet.
      for (std::size_t i = 0; i < selection.count(); ++i)
        lines->append(kdtStr(tokens ? kdtTokenName(tokens->tokenAt(i)) : std::string_view()));
      selection.put(kdtTok::Display, lines);
      derived_.push_back(&selection);
    }
    // The first item becomes current, or none (-1) when the list is empty.
    if (!has(kdtTok::Index)) selection.setIndex(selection.count() > 0 ? 0 : -1);
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::vector<kdtSelection_Base*> derived_;  // owned by the tree being built
};

}  // namespace

// Replaces whatever `out` held. After a failure it contains the text up to the object that could
// not be written, so the caller should use it only when the result is true. `error` may be null.
bool kdtExportSource(const vCollectable& root, std::string& out, std::string* error) {
  out = "# docweave template source (see docs/templates.md)\n";
  Writer w(out);
  if (!w.value(&root, 0)) {
    if (error) *error = w.error;
    return false;
  }
  out += '\n';
  return true;
}

vCollectablePtr kdtParseSource(std::string_view text, std::string* error) {
  Parser p(text);
  vCollectablePtr v = p.document();
  // Parsing can yield null without an error when the source is just "null", so that case gets its
  // own message.
  if (!v && error) *error = p.error.empty() ? "the source holds no template" : p.error;
  return v;
}
