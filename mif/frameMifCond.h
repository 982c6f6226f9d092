// frameMifCond: the conditional-text filter. It copies a MIF document and sets every condition
// of its catalog to shown when the template's condition table names its tag, hidden otherwise,
// and turns the document's show-all switch off, so that the host, saving the result again,
// drops the text of the hidden conditions. Everything else is copied byte for byte.
#ifndef DOCWEAVE_MIF_FRAMEMIFCOND_H_
#define DOCWEAVE_MIF_FRAMEMIFCOND_H_

#include <memory>
#include <string>

#include "mif/frameMifFilter.h"
#include "support/vFile.h"
#include "support/vHash.h"

class frameMifCond : private frameMifFilter {
 public:
  explicit frameMifCond(const vFile& input);

  // Writes the filtered document to `output` (created, or emptied, first). `conditions` is keyed
  // by condition tag (vString); only whether a tag is a key counts. False when the input cannot
  // be read (the output is then empty) or the copy stopped before the end of input.
  bool fCondPassThruMIF(const vFile& output, const vHash& conditions);

 private:
  bool TopKeyword(int code) override;
  void Condition();
  void RewriteValue(std::string_view value);

  vFile input_;
  std::unique_ptr<vHash> conditions_;
};

#endif  // DOCWEAVE_MIF_FRAMEMIFCOND_H_
