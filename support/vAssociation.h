// vAssociation: one key-value entry of a vHash as it is stored (class 32776, the platform's
// association class): the key as a nested object, then the value as a nested object.
#pragma once

#include "support/vCollectable.h"

class vAssociation : public vCollectable {
 public:
  vAssociation() = default;
  vAssociation(vCollectablePtr key, vCollectablePtr value)
      : key_(std::move(key)), value_(std::move(value)) {}

  vCollectable* key() const { return key_.get(); }
  vCollectable* value() const { return value_.get(); }
  const vCollectablePtr& sharedKey() const { return key_; }
  const vCollectablePtr& sharedValue() const { return value_; }
  void setValue(vCollectablePtr value) { value_ = std::move(value); }

  // Compared, hashed and matched by the key.
  vClassID classID() const override { return vAssociationID; }
  std::unique_ptr<vCollectable> copy() const override;
  int compareTo(const vCollectable& other) const override;
  unsigned hash() const override;
  bool isEqual(const vCollectable& other) const override;
  void saveContents(vPOStream& out) const override;
  void restoreContents(vPIStream& in) override;

 private:
  vCollectablePtr key_;
  vCollectablePtr value_;
};
