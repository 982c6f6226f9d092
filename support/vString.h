// vString: the byte string every part of docweave passes around (class 263).  Copies share one
// reference-counted text until one of them is changed (copy on write), so putting strings into
// collections and taking them out costs no copying of text.  Holds any byte, including NUL.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "support/vCollectable.h"

class vString : public vCollectable {
 public:
  static constexpr std::size_t npos = std::string::npos;

  vString() = default;
  vString(const char* text);  // NOLINT: implicit, like a literal; null gives the empty string
  vString(std::string_view text);
  vString(const std::string& text) : vString(std::string_view(text)) {}
  vString(std::string&& text);  // takes the text over without copying it
  vString(const char* bytes, std::size_t length) : vString(std::string_view(bytes, length)) {}
  vString(std::size_t count, char c);
  vString(const vString& other);
  vString(vString&& other) noexcept;
  vString& operator=(const vString& other);
  vString& operator=(vString&& other) noexcept;
  ~vString() override;

  // ---- access (pointers stay valid until this string is changed or destroyed)
  std::size_t size() const { return rep_ ? rep_->size() : 0; }
  std::size_t length() const { return size(); }
  bool empty() const { return size() == 0; }
  bool isNull() const { return empty(); }
  const char* data() const { return rep_ ? rep_->data() : ""; }
  // NUL-terminated; embedded NULs are kept in size().
  const char* c_str() const { return data(); }
  std::string_view view() const { return {data(), size()}; }
  operator std::string_view() const { return view(); }  // NOLINT: a string is its text
  std::string str() const { return std::string(view()); }
  char operator[](std::size_t i) const { return data()[i]; }

  // ---- search (positions are byte offsets; npos when absent)
  std::size_t find(std::string_view what, std::size_t from = 0) const {
    return view().find(what, from);
  }
  std::size_t find(char c, std::size_t from = 0) const { return view().find(c, from); }
  std::size_t rfind(std::string_view what, std::size_t from = npos) const {
    return view().rfind(what, from);
  }
  std::size_t rfind(char c, std::size_t from = npos) const { return view().rfind(c, from); }
  bool contains(std::string_view what) const { return find(what) != npos; }
  bool startsWith(std::string_view what) const { return view().starts_with(what); }
  bool endsWith(std::string_view what) const { return view().ends_with(what); }
  // Case ignored for ASCII letters (the C locale).
  std::size_t findIgnoreCase(std::string_view what, std::size_t from = 0) const;
  bool containsIgnoreCase(std::string_view what) const { return findIgnoreCase(what) != npos; }

  // ---- new strings
  // Up to `count` bytes from `pos` (clamped to the text).
  vString substr(std::size_t pos, std::size_t count = npos) const;
  vString toLower() const;
  vString toUpper() const;

  // ---- changes (copy on write: other copies keep the old text)
  vString& append(std::string_view text);
  vString& append(char c);
  vString& append(std::size_t count, char c);
  vString& operator+=(std::string_view text) { return append(text); }
  vString& operator+=(const vString& text) { return append(text.view()); }
  vString& operator+=(const char* text) { return append(std::string_view(text ? text : "")); }
  vString& operator+=(char c) { return append(c); }
  vString& operator+=(const std::string& text) { return append(std::string_view(text)); }
  vString& prepend(std::string_view text) { return insert(0, text); }
  vString& insert(std::size_t pos, std::string_view text);
  // Removes up to `count` bytes from `pos` (clamped).
  vString& remove(std::size_t pos, std::size_t count = npos);
  vString& replace(std::size_t pos, std::size_t count, std::string_view text);
  void resize(std::size_t size, char fill = '\0');
  void clear();
  // Replaces the whole text. A text no other string shares is overwritten where it lies, so a
  // string filled again and again (a reader's token) allocates only when it has been copied.
  vString& assign(std::string_view text);

  // ---- comparison: exact bytes, unsigned
  int compare(std::string_view other) const { return view().compare(other); }
  // ASCII letters compared ignoring case; returns negative, 0 or positive.
  int compareIgnoreCase(std::string_view other) const;
  bool equalsIgnoreCase(std::string_view other) const { return equalsIgnoreCase(view(), other); }
  static bool equalsIgnoreCase(std::string_view a, std::string_view b);
  friend bool operator==(const vString& a, const vString& b) { return a.view() == b.view(); }
  friend bool operator==(const vString& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const vString& a, const char* b) { return a.view() == b; }
  friend bool operator==(const vString& a, const std::string& b) { return a.view() == b; }
  friend std::strong_ordering operator<=>(const vString& a, const vString& b) {
    return a.view() <=> b.view();
  }
  friend std::strong_ordering operator<=>(const vString& a, std::string_view b) {
    return a.view() <=> b;
  }
  friend std::strong_ordering operator<=>(const vString& a, const std::string& b) {
    return a.view() <=> std::string_view(b);
  }

  // ---- hashing
  static unsigned hashOf(std::string_view text);
  static unsigned hashIgnoreCaseOf(std::string_view text);
  unsigned hashIgnoreCase() const { return hashIgnoreCaseOf(view()); }

  // How many strings share this text (0 for the empty string); for tests of sharing.
  std::size_t useCount() const {
    return rep_ && !rep_->empty() ? static_cast<std::size_t>(rep_.use_count()) : 0;
  }

  // ---- collectable protocol
  vClassID classID() const override { return vStringID; }
  std::unique_ptr<vCollectable> copy() const override;
  int compareTo(const vCollectable& other) const override;
  unsigned hash() const override { return hashOf(view()); }
  bool isEqual(const vCollectable& other) const override;
  // The byte length as a number, then the quoted text.
  void saveContents(vPOStream& out) const override;
  // Reads at most the stored length; a longer text fails the stream.
  void restoreContents(vPIStream& in) override;

 private:
  void release();
  std::string& mutableText();  // unshares first

  // The shared text; null for the empty string.
  std::shared_ptr<std::string> rep_;
};

vString operator+(const vString& a, std::string_view b);
vString operator+(std::string_view a, const vString& b);
vString operator+(const vString& a, const vString& b);
vString operator+(const vString& a, const char* b);
vString operator+(const char* a, const vString& b);
vString operator+(const vString& a, char b);
vString operator+(const vString& a, const std::string& b);
vString operator+(const std::string& a, const vString& b);

// Writes the text's bytes, as for a std::string_view (so vLog << name works).
inline std::ostream& operator<<(std::ostream& out, const vString& text) {
  return out << text.view();
}

template <>
struct std::hash<vString> {
  std::size_t operator()(const vString& s) const { return vString::hashOf(s.view()); }
};
