// vAssociation: key and value as nested objects.
#include "support/vAssociation.h"

#include "support/vPersist.h"
#include "support/vPortableStream.h"

// Makes the key stand for the whole entry in comparing, hashing and matching, while copying and
// storing take in the value too. A null key or value is allowed and stays null in a copy.
std::unique_ptr<vCollectable> vAssociation::copy() const {
  return std::make_unique<vAssociation>(key_ ? vCollectablePtr(key_->copy()) : nullptr,
                                        value_ ? vCollectablePtr(value_->copy()) : nullptr);
}

int vAssociation::compareTo(const vCollectable& other) const {
  auto* a = dynamic_cast<const vAssociation*>(&other);
  // Unless both entries have a key, the order falls back to identity.
  if (!a || !key_ || !a->key_) return vCollectable::compareTo(other);
  return key_->compareTo(*a->key_);
}

unsigned vAssociation::hash() const {
  return key_ ? key_->hash() : 0;
}

bool vAssociation::isEqual(const vCollectable& other) const {
  auto* a = dynamic_cast<const vAssociation*>(&other);
  if (!a) return false;
  // With a key missing, the pointers are equal only if both are null, so two keyless entries match
  // whatever their values.
  if (!key_ || !a->key_) return key_ == a->key_;
  return key_->isEqual(*a->key_);
}

void vAssociation::saveContents(vPOStream& out) const {
  vPersist::save(key_.get(), out);
  vPersist::save(value_.get(), out);
}

void vAssociation::restoreContents(vPIStream& in) {
  key_ = vPersist::restore(in);
  // After a failed key the value is not read and becomes null, so no old value survives.
  value_ = in.good() ? vPersist::restore(in) : nullptr;
}
