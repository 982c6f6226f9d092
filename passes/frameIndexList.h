// The index of a run: every index entry of every document with the paragraph that holds its
// marker, merged by text, sorted by sort key and grouped by initial letter, ready for the
// template's index macros to write.
#ifndef DOCWEAVE_PASSES_FRAMEINDEXLIST_H_
#define DOCWEAVE_PASSES_FRAMEINDEXLIST_H_

#include <map>
#include <string>
#include <vector>

#include "passes/frameIndexMarker.h"

// Where a marker stands: the page and the anchor of its paragraph.
struct frameIndexPlace {
  std::string page;
  std::string anchor;
  bool operator==(const frameIndexPlace&) const = default;
};

// One reference of an entry: a place, or a range from `from` to `to` (a start without an end,
// or an end without a start, stays a single place so that no reference is lost).
struct frameIndexRef {
  frameIndexPlace from;
  frameIndexPlace to;
  bool range = false;
  bool operator==(const frameIndexRef&) const = default;
};

struct frameIndexNode {
  std::vector<frameIndexRun> text;
  std::vector<frameIndexRef> refs;  // in the order the markers were added
  std::vector<frameIndexNode> children;
};

struct frameIndexGroup {
  std::string heading;  // "A".."Z" (upper case of the first letter), or "Symbols"
  std::vector<frameIndexNode> nodes;
};

class frameIndexList {
 public:
  // Adds the entries of one marker standing at `place`. Call in document order.
  void Add(const std::vector<frameIndexEntry>& entries, const frameIndexPlace& place);
  bool empty() const { return roots_.empty(); }
  // Symbols first, then letters; within a group by sort key without regard to case.
  std::vector<frameIndexGroup> Groups() const;

 private:
  struct Builder {
    std::vector<frameIndexRun> text;
    std::vector<frameIndexRef> refs;
    std::vector<std::size_t> openRanges;  // indexes into refs still waiting for their end
    std::map<std::string, Builder> children;
  };
  static frameIndexNode Build(const Builder& b);
  std::map<std::string, Builder> roots_;
};

#endif  // DOCWEAVE_PASSES_FRAMEINDEXLIST_H_
