// One record of the split table: where a link key landed — the file index of its document,
// the number of the output file it falls into (as decimal text) and its original tag (the
// unique number of the paragraph that holds it, which the convert pass writes as the anchor).
#ifndef DOCWEAVE_PASSES_FRAMEVINTANDVSTRING_H_
#define DOCWEAVE_PASSES_FRAMEVINTANDVSTRING_H_

#include <cstdint>

#include "support/vCollectable.h"
#include "support/vString.h"

// Class identifiers of the passes' persistent classes.
enum : vClassID {
  framevIntAndvStringID = 1792,
  frameHash_vIntAndvStringID = 1793,
  frameFileSplitID = 1794,
  frameMarginTextID = 1796,
};

class framevIntAndvString : public vCollectable {
 public:
  framevIntAndvString() = default;
  framevIntAndvString(std::int32_t fileIndex, const vString& fileNumber, const vString& tag)
      : fileIndex_(fileIndex), fileNumber_(fileNumber), tag_(tag) {}

  std::int32_t fileIndex() const { return fileIndex_; }
  const vString& fileNumber() const { return fileNumber_; }
  const vString& tag() const { return tag_; }
  void set(std::int32_t fileIndex, const vString& fileNumber, const vString& tag);

  // "framevIntAndvString: " index ", " file number "," tag — the record's trace-log form.
  vString describe() const;

  vClassID classID() const override { return framevIntAndvStringID; }
  std::unique_ptr<vCollectable> copy() const override;
  // Ordered by index, then file number, then tag.
  int compareTo(const vCollectable& other) const override;
  unsigned hash() const override;
  bool isEqual(const vCollectable& other) const override;
  // The index as a number, then the file number and the tag as strings.
  void saveContents(vPOStream& out) const override;
  void restoreContents(vPIStream& in) override;

 private:
  std::int32_t fileIndex_ = 0;
  vString fileNumber_;
  vString tag_;
};

#endif  // DOCWEAVE_PASSES_FRAMEVINTANDVSTRING_H_
