// Text-rectangle bookkeeping of the pass context.
#include "passes/frameTextRects.h"

// Files rectangle ids under body pages, other pages or frames, then answers for a line by testing
// them in that order. Note must have seen a rectangle before Locate can place it.
void frameTextRects::Note(int statement, int pageType, int id, int frameId) {
  if (statement == frameStatementPage) {
    if (pageType == frameValueBodyPage)
      body_.insert(id);
    else
      other_.insert(id);
  } else if (statement == frameStatementAFrames) {
    frames_.emplace(id, frameId);
  }
}

frameTextRects::Place frameTextRects::Locate(int id, int* frameId) const {
  if (body_.contains(id)) return Place::kBody;
  if (other_.contains(id)) return Place::kNone;
  auto it = frames_.find(id);
  if (it == frames_.end()) return Place::kNone;
  *frameId = it->second;
  return Place::kFrame;
}
