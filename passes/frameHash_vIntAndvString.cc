// The per-document split table.
#include "passes/frameHash_vIntAndvString.h"

#include <string>

#include "support/vFactory.h"

namespace {
const vRegistration kRegistration(frameHash_vIntAndvStringID, vCreate<frameHash_vIntAndvString>);
}  // namespace

void frameHash_vIntAndvString::Register(const vString& key, std::int32_t fileIndex,
                                        const vString& fileNumber, const vString& tag) {
  if (auto* record = dynamic_cast<framevIntAndvString*>(find(key))) {
    record->set(fileIndex, fileNumber, tag);
    return;
  }
  // A value of another class under this key (only a restored graph could hold one) is replaced.
  insertOrAssign(std::make_shared<vString>(key),
                 std::make_shared<framevIntAndvString>(fileIndex, fileNumber, tag));
}

const framevIntAndvString* frameHash_vIntAndvString::Find(const vString& key) const {
  return dynamic_cast<const framevIntAndvString*>(find(key));
}

vString frameHash_vIntAndvString::describe() const {
  return vString("frameHash_vIntAndvString: " + std::to_string(size()));
}

std::unique_ptr<vCollectable> frameHash_vIntAndvString::copy() const {
  return std::make_unique<frameHash_vIntAndvString>(*this);
}
