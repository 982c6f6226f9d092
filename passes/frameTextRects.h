// Where a line of text lies: the text rectangles of body pages, of the other pages and of
// anchored frames, as the MIF file's Pages and AFrames list them before the TextFlows that
// refer to them. Both passes decide from this whether a line is body text, frame text or
// neither (master and reference pages).
#ifndef DOCWEAVE_PASSES_FRAMETEXTRECTS_H_
#define DOCWEAVE_PASSES_FRAMETEXTRECTS_H_

#include <unordered_map>
#include <unordered_set>

// MIF statement and value codes the pass context tests.
enum : int {
  frameStatementConditionCatalog = 8,
  frameStatementPgfCatalog = 15,
  frameStatementTextFlow = 22,
  frameStatementAFrames = 71,
  frameStatementPage = 121,
  frameValueBodyPage = 56,
  frameValueCShown = 4,
  frameValueSoftHyphen = 61,
};

class frameTextRects {
 public:
  enum class Place { kNone, kBody, kFrame };

  // Records the text rectangle `id` met in top-level statement `statement`: on a Page it is a
  // body rectangle when `pageType` is BodyPage, else another page's; in AFrames it belongs to
  // frame `frameId` (the first frame that names it keeps it). Elsewhere nothing is recorded.
  void Note(int statement, int pageType, int id, int frameId);

  // Where a line of rectangle `id` lies. A rectangle listed on a body page is body text even
  // when a frame names it too; a frame's rectangle sets `*frameId` to its frame.
  Place Locate(int id, int* frameId) const;

 private:
  std::unordered_set<int> body_;
  std::unordered_set<int> other_;
  std::unordered_map<int, int> frames_;
};

#endif  // DOCWEAVE_PASSES_FRAMETEXTRECTS_H_
