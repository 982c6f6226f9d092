// vPair: two collectables held as members 0 and 1 of a vSlist (class 513); compared, hashed
// and matched by the first member.  Stored as its list, a nested object.
#pragma once

#include "support/vCollectable.h"
#include "support/vSlist.h"

class vPair : public vCollectable {
 public:
  // Two null members.
  vPair();
  vPair(vCollectablePtr first, vCollectablePtr second);
  vPair(const vPair& other) = default;  // copies both members
  vPair& operator=(const vPair& other) = default;
  ~vPair() override = default;

  vCollectable* first() const { return list_.at(0); }
  vCollectable* second() const { return list_.at(1); }
  // Member 0 or 1 (null when absent, as after restoring a short list).
  vCollectable* at(std::size_t index) const { return list_.at(index); }
  const vSlist& list() const { return list_; }

  vClassID classID() const override { return vPairID; }
  std::unique_ptr<vCollectable> copy() const override;
  int compareTo(const vCollectable& other) const override;
  unsigned hash() const override;
  bool isEqual(const vCollectable& other) const override;
  void saveContents(vPOStream& out) const override;
  void restoreContents(vPIStream& in) override;

 protected:
  vSlist list_;
};
