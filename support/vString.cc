// vString: shared text, copy on write, and its persistence.
#include "support/vString.h"

#include <algorithm>
#include <typeinfo>

#include "support/vPortableStream.h"

namespace {
// Keeps text in a reference-counted std::string that copies share. Edits such as append and insert
// write through mutableText, which first gives the string a text of its own if others share it;
// assign decides this itself, because it throws the old contents away and need not clone them. An
// empty string may have a null rep_ or hold an empty text, so emptiness is judged by size and not
// by the pointer. Case is folded byte by byte for ASCII letters, whatever the locale.
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

vString::vString(const char* text) : vString(std::string_view(text ? text : "")) {}

vString::vString(std::string_view text) {
  // Empty text leaves rep_ null, so empty strings allocate nothing.
  if (!text.empty()) rep_ = std::make_shared<std::string>(text);
}

vString::vString(std::string&& text) {
  if (!text.empty()) rep_ = std::make_shared<std::string>(std::move(text));
}

vString::vString(std::size_t count, char c) {
  if (count) rep_ = std::make_shared<std::string>(count, c);
}

vString::vString(const vString& other) = default;

vString::vString(vString&& other) noexcept = default;

vString& vString::operator=(const vString& other) = default;

vString& vString::operator=(vString&& other) noexcept = default;

vString::~vString() = default;

void vString::release() {
  rep_.reset();
}

// Creates a text when there is none, clones it when another string shares it, and otherwise hands
// out the present one. Calling it counts as a change, so methods with nothing to do return before
// reaching it and stay shared.
std::string& vString::mutableText() {
  if (!rep_) {
    rep_ = std::make_shared<std::string>();
  } else if (rep_.use_count() > 1) {
    rep_ = std::make_shared<std::string>(*rep_);
  }
  return *rep_;
}

vString& vString::assign(std::string_view text) {
  // Only a sole owner may write in place; a shared text must stay as it is for the other strings.
  const bool own = rep_ && rep_.use_count() == 1;
  if (text.empty()) {
    // A sole owner keeps its buffer for the next fill, while a shared text is merely let go.
    if (own)
      rep_->clear();
    else
      rep_.reset();
  } else if (!own) {
    // The new text is built before the old one is released, so `text` may point into the shared
    // bytes.
    rep_ = std::make_shared<std::string>(text);
  } else if (std::string& mine = *rep_;
             text.data() >= mine.data() && text.data() <= mine.data() + mine.size()) {
    mine.assign(text);  // a part of this very text: assign copes with the overlap
  } else {
    mine.clear();  // keeps the buffer; append copies without assign's overlap checks
    mine.append(text);
  }
  return *this;
}

std::size_t vString::findIgnoreCase(std::string_view what, std::size_t from) const {
  std::string_view text = view();
  if (what.size() > text.size()) return npos;
  for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
    std::size_t j = 0;
    while (j < what.size() && lower(text[i + j]) == lower(what[j])) ++j;
    // An empty `what` skips the inner loop and so matches at the first start tried.
    if (j == what.size()) return i;
  }
  return npos;
}

vString vString::substr(std::size_t pos, std::size_t count) const {
  std::string_view text = view();
  // Beyond the end, substr of string_view would throw, so this test must come first.
  if (pos >= text.size()) return {};
  // Returning *this adds an owner to the same text; a shorter range is copied.
  if (pos == 0 && count >= text.size()) return *this;
  return vString(text.substr(pos, count));
}

vString vString::toLower() const {
  std::string text(view());
  std::transform(text.begin(), text.end(), text.begin(), lower);
  return vString(text);
}

vString vString::toUpper() const {
  std::string text(view());
  std::transform(text.begin(), text.end(), text.begin(), upper);
  return vString(text);
}

vString& vString::append(std::string_view text) {
  if (!text.empty()) {
    // `text` may point into this string's own shared text: copy it before unsharing.
    if (rep_ && text.data() >= data() && text.data() < data() + size()) {
      std::string own(text);
      mutableText().append(own);
    } else {
      mutableText().append(text);
    }
  }
  return *this;
}

vString& vString::append(char c) {
  mutableText().push_back(c);
  return *this;
}

vString& vString::append(std::size_t count, char c) {
  if (count) mutableText().append(count, c);
  return *this;
}

vString& vString::insert(std::size_t pos, std::string_view text) {
  if (text.empty()) return *this;
  // `text` may lie inside this string, whose bytes the insertion moves. Inserting "abc" into
  // itself at 1 gives "aabcbc".
  std::string own(text);
  std::string& mine = mutableText();
  mine.insert(std::min(pos, mine.size()), own);
  return *this;
}

vString& vString::remove(std::size_t pos, std::size_t count) {
  // Leaves a shared text shared when nothing would go, and keeps `pos` within the range that erase
  // accepts without throwing.
  if (pos >= size() || count == 0) return *this;
  mutableText().erase(pos, count);
  return *this;
}

vString& vString::replace(std::size_t pos, std::size_t count, std::string_view text) {
  std::string own(text);
  std::string& mine = mutableText();
  // std::string::replace throws when `pos` is past the end; clamped, such a call appends instead.
  // An overlong `count` is cut by replace itself.
  pos = std::min(pos, mine.size());
  mine.replace(pos, count, own);
  return *this;
}

void vString::resize(std::size_t size, char fill) {
  if (size == this->size()) return;
  mutableText().resize(size, fill);
}

void vString::clear() {
  release();
}

int vString::compareIgnoreCase(std::string_view other) const {
  std::string_view text = view();
  std::size_t n = std::min(text.size(), other.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, so that bytes from 0x80 up sort after ASCII even where char is signed, as they do
    // in compare().
    unsigned char a = static_cast<unsigned char>(lower(text[i]));
    unsigned char b = static_cast<unsigned char>(lower(other[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  // The common part is equal, so the shorter text sorts first: "ab" against "ABC" gives -1.
  if (text.size() == other.size()) return 0;
  return text.size() < other.size() ? -1 : 1;
}

bool vString::equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// FNV-1a: cheap, and spreads the short keys of templates well.
unsigned vString::hashOf(std::string_view text) {
  std::uint32_t h = 2166136261u;
  // The unsigned loop variable keeps bytes from 0x80 up from being sign-extended before the xor.
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

// Folds case before mixing in each byte, so texts that equalsIgnoreCase accepts hash alike. For
// text without capitals the result is the same as that of hashOf.
unsigned vString::hashIgnoreCaseOf(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (char c : text) h = (h ^ static_cast<unsigned char>(lower(c))) * 16777619u;
  return h;
}

std::unique_ptr<vCollectable> vString::copy() const {
  return std::make_unique<vString>(*this);
}

int vString::compareTo(const vCollectable& other) const {
  if (auto* s = dynamic_cast<const vString*>(&other)) {
    int c = compare(s->view());
    // compare() may return any negative or positive number; callers get exactly -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return vCollectable::compareTo(other);
}

bool vString::isEqual(const vCollectable& other) const {
  // Keys of text dictionaries are almost always plain strings: no search of the hierarchy.
  if (typeid(other) == typeid(vString) && typeid(*this) == typeid(vString))
    return view() == static_cast<const vString&>(other).view();
  // Reached when either side is of a derived class; the class IDs must then agree as well as the
  // bytes.
  auto* s = dynamic_cast<const vString*>(&other);
  return s && other.classID() == classID() && view() == s->view();
}

void vString::saveContents(vPOStream& out) const {
  out.putNumber(static_cast<unsigned long long>(size()));
  out.putString(data(), size());
}

void vString::restoreContents(vPIStream& in) {
  clear();
  unsigned long long length = 0;
  // The string was cleared above, so a failed read of the length leaves it empty.
  if (!in.getNumber(length)) return;
  // Straight into this string's own text; it grows with what is read, not with `length`.
  in.getString(mutableText(), static_cast<std::size_t>(length));
  // mutableText() made a text even if no bytes arrived; dropping it returns the string to a null
  // rep_.
  if (rep_->empty()) clear();
}

// The result starts out sharing the text of `a`, and append gives it its own before writing, so
// `a` is unchanged. With an empty `b` the two go on sharing.
vString operator+(const vString& a, std::string_view b) {
  vString r(a);
  return r.append(b);
}
vString operator+(std::string_view a, const vString& b) {
  vString r(a);
  return r.append(b.view());
}
vString operator+(const vString& a, const vString& b) {
  vString r(a);
  return r.append(b.view());
}
vString operator+(const vString& a, const char* b) {
  return a + std::string_view(b ? b : "");
}
vString operator+(const char* a, const vString& b) {
  return std::string_view(a ? a : "") + b;
}
vString operator+(const vString& a, char b) {
  vString r(a);
  return r.append(b);
}
vString operator+(const vString& a, const std::string& b) {
  return a + std::string_view(b);
}
vString operator+(const std::string& a, const vString& b) {
  return std::string_view(a) + b;
}
