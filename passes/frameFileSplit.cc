// The split table of all documents.
#include "passes/frameFileSplit.h"

#include <string>

#include "support/vFactory.h"

namespace {
// Registers the class's creator under its ID during static initialization.
const vRegistration kRegistration(frameFileSplitID, vCreate<frameFileSplit>);
}  // namespace

// The cast makes the result null both for an absent document and for a stored value of another
// class.
frameHash_vIntAndvString* frameFileSplit::Document(const vCollectable& document) const {
  return dynamic_cast<frameHash_vIntAndvString*>(find(document));
}

frameHash_vIntAndvString& frameFileSplit::DocumentCreate(const vCollectable& document) {
  if (frameHash_vIntAndvString* keys = Document(document)) return *keys;
  auto keys = std::make_shared<frameHash_vIntAndvString>();
  // The reference is taken before the pointer is moved into the table; the object itself stays
  // where it is, so the reference remains good.
  frameHash_vIntAndvString& result = *keys;
  // The key is a copy, so the table doesn't depend on the lifetime of the caller's object.
  insertOrAssign(vCollectablePtr(document.copy()), std::move(keys));
  return result;
}

void frameFileSplit::Register(const vCollectable& document, const vString& key,
                              std::int32_t fileIndex, const vString& fileNumber,
                              const vString& tag) {
  DocumentCreate(document).Register(key, fileIndex, fileNumber, tag);
}

vString frameFileSplit::describe() const {
  return vString("frameFileSplit: " + std::to_string(size()));
}

std::unique_ptr<vCollectable> frameFileSplit::copy() const {
  return std::make_unique<frameFileSplit>(*this);
}
