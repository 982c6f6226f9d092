// vMime: a MIME type as a vPair of type and subtype strings (class 260).
#pragma once

#include "support/vPair.h"
#include "support/vString.h"

class vMime : public vPair {
 public:
  vMime();
  vMime(const vString& type, const vString& subtype);

  // The type and subtype texts (empty when a member is missing or not a string).
  vString type() const;
  vString subtype() const;

  vClassID classID() const override { return vMimeID; }
  std::unique_ptr<vCollectable> copy() const override;
};
