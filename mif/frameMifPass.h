// frameMifPass: the table and frame extraction filter. For one anchored frame or one table of a
// document it writes a MIF file that holds that object alone, anchored at the left in a new text
// flow on the synthetic body page that frameMifPrep puts into the document. The constructor runs
// frameMifPrep into a temporary file beside the document and works out what hangs off the
// dropped pages; each fPassPassThruMIF call copies the temporary file, leaving out every frame,
// table and text flow of the dropped pages that the chosen object does not hold.
#ifndef DOCWEAVE_MIF_FRAMEMIFPASS_H_
#define DOCWEAVE_MIF_FRAMEMIFPASS_H_

#include <cstdint>
#include <functional>
#include <string>

#include "mif/frameMifFilter.h"
#include "support/vFile.h"
#include "support/vHash.h"
#include "support/vInt.h"
#include "support/vSet.h"

class frameMifPass : private frameMifFilter {
 public:
  // Object kinds (frameMifPassscan's codes of AFrames and Tbls).
  static constexpr int kFrame = 10;
  static constexpr int kTable = 15;

  // Prepares `document` (a MIF file) into a new temporary file in its directory.
  explicit frameMifPass(const vFile& document);
  // Deletes the temporary file.
  ~frameMifPass() override;

  // Writes the file of the object of `kind` with `id` to `output` (created, or emptied, first):
  // true when the whole prepared document was copied. An ID that names no object gives the
  // document without any of the dropped pages' objects and a flow anchoring that ID.
  bool fPassPassThruMIF(const vFile& output, int kind, std::int32_t id);

  // Whether the preparation succeeded (otherwise every fPassPassThruMIF call fails).
  bool Prepared() const { return prepared_; }
  const vFile& TemporaryFile() const { return temporary_; }
  const vSet& OrigDelTextRectIDSet() const { return origDelTextRectIDSet_; }
  const vSet& OrigDelAFramesSet() const { return origDelAFramesSet_; }
  const vSet& OrigDelTblsSet() const { return origDelTblsSet_; }

 private:
  bool TopKeyword(int code) override;
  void Frame();
  void Tbl();
  void TblFormat(bool chosen);
  void TextFlow();
  // After a keyword whose argument the scanner copies up to its ">": writes `replacement`
  // instead of it, or copies it when `replacement` is null.
  void Argument(const char* replacement);

  // Follows the references from the IDs of the three work sets (text rectangles, frames,
  // tables) and calls `record`(kind 0/1/2, ID) once for each ID reached.
  void Closure(vSet rects, vSet frames, vSet tables,
               const std::function<void(int, const vInt&)>& record) const;

  vFile temporary_;
  bool prepared_ = false;
  vSet textRectIDSet_;
  vHash aFramesHash_, tblsHash_, textFlowsHash_;
  vSet origDelTextRectIDSet_, origDelAFramesSet_, origDelTblsSet_;
  vSet delTextRectIDSet_, delAFramesSet_, delTblsSet_;
  int kind_ = 0;
  std::int32_t id_ = 0;
  std::int32_t flowTextRect_ = -1;
};

#endif  // DOCWEAVE_MIF_FRAMEMIFPASS_H_
