// frameMifSilentPass: a pass that records nothing, for fuzzing and for measuring the reader
// alone. It counts the calls so that the work cannot be optimised away.
#ifndef DOCWEAVE_MIF_FRAMEMIFSILENTPASS_H_
#define DOCWEAVE_MIF_FRAMEMIFSILENTPASS_H_

#include <cstdint>

#include "mif/framePass.h"

// Takes the place of a real pass behind the framePass interface: the handlers overridden here
// ignore their arguments and add one to a shared counter, so a run leaves only a total and the
// file it was given.
class frameMifSilentPass : public framePass {
 public:
  // The default argument is a temporary that dies once construction ends, so the pass keeps its
  // own vFile rather than a reference to the parameter.
  explicit frameMifSilentPass(const vFile& file = vFile()) : file_(file) {}

  // Nothing here resets it, so a pass used for two runs holds the sum of both.
  std::uint64_t calls = 0;

  // Not counted, as it is a query; the reference is valid only while this pass lives.
  const vFile& MifFile() override { return file_; }
  void Pgf_End() override { ++calls; }
  void Para_PgfNumString(const vString&) override { ++calls; }
  void Para_End() override { ++calls; }
  void ConditionCatalog_Condition(const vString&, int) override { ++calls; }
  void ParaLine_String(const vString&) override { ++calls; }
  void ParaLine_Char(int, const vString&) override { ++calls; }
  // The pointer is never dereferenced, so null is harmless here.
  void ParaLine_AFrame(const vInt*) override { ++calls; }
  void ParaLine_ATbl(const vInt*) override { ++calls; }
  void ParaLine_End() override { ++calls; }
  void Font_FTag(const vString&) override { ++calls; }
  void Font_End() override { ++calls; }
  void Frame_Unique(const vInt*, const vInt*) override { ++calls; }
  void Tbl_Unique(const vInt*, const vInt*) override { ++calls; }
  void ImportObject_FileDI(const vString&, const vInt*, const vInt*) override { ++calls; }
  void Marker_End() override { ++calls; }
  void Unconditional() override { ++calls; }
  void BookComponent_FileName(const vString&) override { ++calls; }
  void Conditional_End() override { ++calls; }
  void XRef_SrcText(const vString&) override { ++calls; }
  void XRef_SrcFile(const vString&) override { ++calls; }
  void XRef_End() override { ++calls; }
  void XRefEnd() override { ++calls; }
  void TextFlow_End() override { ++calls; }

 private:
  vFile file_;
};

#endif  // DOCWEAVE_MIF_FRAMEMIFSILENTPASS_H_
