// frameMifPrep: the page preparation filter, the first step of making a MIF file in which one
// anchored frame or one table stands alone. It copies a document, dropping every page but the
// reference pages and the text flows on the dropped pages, puts one synthetic body page (its text
// rectangle has the ID 99999) in front of the first page, makes the page size 8.5 by 11 inches,
// writes a PgfNumFormat in front of each PgfNumString, and records which text rectangles were
// dropped and which frames, tables and text rectangles refer to which (for frameMifPass).
// Everything else is copied byte for byte.
#ifndef DOCWEAVE_MIF_FRAMEMIFPREP_H_
#define DOCWEAVE_MIF_FRAMEMIFPREP_H_

#include <cstdint>
#include <string>

#include "mif/frameMifFilter.h"
#include "support/vFile.h"
#include "support/vHash.h"
#include "support/vSet.h"

class frameMifPrep : private frameMifFilter {
 public:
  // The text rectangle of the synthetic body page.
  static constexpr std::int32_t kSyntheticTextRect = 99999;

  explicit frameMifPrep(const vFile& input);

  // Writes the prepared document to `output` (created, or emptied, first) and hands over what it
  // recorded, successful or not:
  //   textRectIDSet  vInt: the text rectangles of the dropped pages, those in their frames too
  //   aFramesHash    frame ID (vInt) -> vSet of the vInt IDs of the text rectangles inside it
  //   tblsHash       TblID (vInt) -> vPair(vSet frames, vSet tables) anchored in the table
  //   textFlowsHash  text rectangle ID (vInt) -> vPair(vSet frames, vSet tables) anchored in the
  //                  lines of text flows in it
  // A frame without an ID is recorded under -1, and so is a flow before any TextRectID. False
  // when the input cannot be read or the copy stopped before the end of input.
  bool fPrepPassThruMIF(const vFile& output, vSet* textRectIDSet, vHash* aFramesHash,
                        vHash* tblsHash, vHash* textFlowsHash);

 private:
  bool TopKeyword(int code) override;
  // Statement handlers, entered after their keyword.
  void Document();
  void Frame();
  void Tbl();
  void Page();
  void TextFlow();
  // A paragraph's PgfNumString, which gets a PgfNumFormat in front: true when `code` is one.
  bool Paragraph(int code);
  void PgfNumString();
  // Ends the lines of the flow in `rect`: stores (or adds) their anchors under it.
  void CloseTextRect(std::int32_t rect);

  vFile input_;
  vSet textRectIDSet_;
  vHash aFramesHash_, tblsHash_, textFlowsHash_;
  bool pageWritten_ = false;
  std::int32_t currentTextRect_ = -1;
  vSet flowFrames_, flowTbls_;
};

#endif  // DOCWEAVE_MIF_FRAMEMIFPREP_H_
