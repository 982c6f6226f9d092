// The text of an index marker (MType 2) read into index entries: one marker may hold several
// entries ("a;b"), each entry several levels ("main:sub"), a sort key ("[key]"), character
// formats ("<Emphasis>") and the building blocks <$nopage>, <$startrange>, <$endrange>.
#ifndef DOCWEAVE_PASSES_FRAMEINDEXMARKER_H_
#define DOCWEAVE_PASSES_FRAMEINDEXMARKER_H_

#include <string>
#include <string_view>
#include <vector>

// A piece of a level's text in one character format ("" for the paragraph's own font).
struct frameIndexRun {
  std::string format;
  std::string text;
  bool operator==(const frameIndexRun&) const = default;
};

struct frameIndexEntry {
  enum class Range { kNone, kStart, kEnd };
  std::vector<std::vector<frameIndexRun>> levels;  // outermost first, never empty
  std::vector<std::string> sortKeys;               // per level; empty when the marker gives none
  bool noPage = false;
  Range range = Range::kNone;

  // The plain text of level `i` (its runs joined), which sorting falls back on.
  std::string LevelText(std::size_t i) const;
};

// The entries of one marker, in the order written. Empty entries (";;", blank levels) are
// dropped; an unknown building block is kept as text so that no word is lost.
std::vector<frameIndexEntry> frameParseIndexMarker(std::string_view text);

#endif  // DOCWEAVE_PASSES_FRAMEINDEXMARKER_H_
