// The tokenizer's walk over its text. Its creator is registered with the support library's
// other classes (vFactory.cc), so every program that restores a graph can make one.
#include "support/vTokenizer.h"

vTokenizer::vTokenizer() : pattern_(kDefaultPattern) {}

vTokenizer::vTokenizer(const vString& text) : text_(text), pattern_(kDefaultPattern) {}

vTokenizer::vTokenizer(const vString& text, const vPattern& pattern)
    : text_(text), pattern_(pattern) {}

vTokenizer::vTokenizer(const vString& text, std::string_view pattern)
    : text_(text), pattern_(pattern) {}

// The scan refers to this object's text and pattern, so a copy starts its own.
vTokenizer::vTokenizer(const vTokenizer& other)
    : vCollectable(other),
      text_(other.text_),
      pattern_(other.pattern_),
      position_(other.position_) {}

vTokenizer& vTokenizer::operator=(const vTokenizer& other) {
  if (this != &other) {
    scan_.reset();
    text_ = other.text_;
    pattern_ = other.pattern_;
    position_ = other.position_;
  }
  return *this;
}

vTokenizer::~vTokenizer() = default;

vSubString vTokenizer::next() {
  if (position_ < 0) return {};
  if (!scan_) scan_.emplace(pattern_, text_.view());
  vMatch m = scan_->search(position_);
  if (!m.found()) {
    position_ = -1;
    return {};
  }
  position_ = m.end();
  return vSubString(text_.view(), static_cast<std::size_t>(m.start),
                    static_cast<std::size_t>(m.length));
}

std::unique_ptr<vCollectable> vTokenizer::copy() const {
  return std::make_unique<vTokenizer>(*this);
}
