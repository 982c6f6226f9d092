// The split table of one document: link key (a paragraph, marker or cross-reference unique
// number in decimal, a link tag, or "" for the document itself) -> framevIntAndvString.
#ifndef DOCWEAVE_PASSES_FRAMEHASH_VINTANDVSTRING_H_
#define DOCWEAVE_PASSES_FRAMEHASH_VINTANDVSTRING_H_

#include "passes/framevIntAndvString.h"
#include "support/vHash.h"

class frameHash_vIntAndvString : public vHash {
 public:
  // Sets the record of `key` to the three values, creating it when absent (a later
  // registration of the same key overwrites the earlier one).
  void Register(const vString& key, std::int32_t fileIndex, const vString& fileNumber,
                const vString& tag);
  // The record of `key`, or null.
  const framevIntAndvString* Find(const vString& key) const;

  // "frameHash_vIntAndvString: " followed by the number of keys.
  vString describe() const;

  vClassID classID() const override { return frameHash_vIntAndvStringID; }
  std::unique_ptr<vCollectable> copy() const override;
};

#endif  // DOCWEAVE_PASSES_FRAMEHASH_VINTANDVSTRING_H_
