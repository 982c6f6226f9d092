// The list levels of the convert pass: consecutive paragraphs whose styles carry a `Level`
// open and close nesting levels (the styles' `Open`/`Close` texts, `OpenPad`/`ClosePad` when
// several levels change at once). The stack of open levels lives across paragraphs and across
// split-off files until it is closed.
#ifndef DOCWEAVE_PASSES_FRAMELEVELS_H_
#define DOCWEAVE_PASSES_FRAMELEVELS_H_

#include <cstddef>
#include <functional>
#include <vector>

#include "support/vString.h"

// What the level logic needs of one paragraph style.
struct frameLevelStyle {
  vString name;    // the resolved style name
  int level = -1;  // -1: the paragraph leaves the levels as they are
  vString open, close, openPad, closePad;
};

// Gives the style of a paragraph tag (the pass resolves it through the template).
using frameLevelLookup = std::function<frameLevelStyle(const vString& tag)>;

class frameLevels {
 public:
  // No template asks for more; deeper levels are treated as this one, so a hostile `Level`
  // cannot make the stack or the output grow without bound.
  static constexpr int kMaxLevel = 64;

  // The texts that open and close levels before a paragraph of tag `tag` and style `style`.
  vString Enter(const vString& tag, const frameLevelStyle& style, const frameLevelLookup& lookup);
  // Closes every open level of the innermost entry, appending the closing texts to `into`.
  void Close(vString* into, const frameLevelLookup& lookup);

  std::size_t depth() const { return stack_.size(); }

 private:
  // Pops the innermost tag and appends its closing text (`pad` chooses ClosePad).
  void PopInto(vString* into, bool pad, const frameLevelLookup& lookup);

  std::vector<vString> stack_;  // tags of the open levels, innermost last
};

#endif  // DOCWEAVE_PASSES_FRAMELEVELS_H_
