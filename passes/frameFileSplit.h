// The split table the scan pass builds and the convert pass resolves links with: for every
// document (a file object, matched like file objects are, by full path ignoring case) the
// table of its link keys. It lives in the template's run-time dictionary under
// "FileSet SplitInfo" between the passes of one command.
#ifndef DOCWEAVE_PASSES_FRAMEFILESPLIT_H_
#define DOCWEAVE_PASSES_FRAMEFILESPLIT_H_

#include "passes/frameHash_vIntAndvString.h"
#include "support/vHash.h"

class frameFileSplit : public vHash {
 public:
  // The key table of `document`, or null when the split table has none.
  frameHash_vIntAndvString* Document(const vCollectable& document) const;
  // The key table of `document`, created (for a copy of `document`) when absent.
  frameHash_vIntAndvString& DocumentCreate(const vCollectable& document);
  // Registers `key` of `document` with the three values (see frameHash_vIntAndvString).
  void Register(const vCollectable& document, const vString& key, std::int32_t fileIndex,
                const vString& fileNumber, const vString& tag);

  // "frameFileSplit: " followed by the number of documents.
  vString describe() const;

  vClassID classID() const override { return frameFileSplitID; }
  std::unique_ptr<vCollectable> copy() const override;
};

#endif  // DOCWEAVE_PASSES_FRAMEFILESPLIT_H_
