// Sortable file objects.
#include "support/vSFile.h"

#include "support/vPortableStream.h"

namespace {

// Orders file objects by the field that the left operand's selector names, comparing with "<"
// instead of subtracting, which could overflow or wrap.
template <class T>
int order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

std::unique_ptr<vCollectable> vSFile::copy() const {
  return std::make_unique<vSFile>(*this);
}

int vSFile::compareTo(const vCollectable& other) const {
  const auto* file = dynamic_cast<const vFile*>(&other);
  // Any vFile is accepted as the right operand; its own selector, if it has one, plays no part.
  if (file == nullptr) return -1;
  switch (selector_) {
    case kByPath:
      return order(fullPath().view(), file->fullPath().view());
    case kBySize:
      return order(size(), file->size());
    case kByModified:
      return order(modificationTime(), file->modificationTime());
    case kByOwner:
      return order(ownerId(), file->ownerId());
    case kByGroup:
      return order(groupId(), file->groupId());
    default:
      return -1;
  }
}

void vSFile::saveContents(vPOStream& out) const {
  vFile::saveContents(out);
  out.putNumber(selector_);
}

void vSFile::restoreContents(vPIStream& in) {
  vFile::restoreContents(in);
  // Read last, as saveContents() wrote it; after a failed read the selector keeps its value.
  if (in.good()) in.getNumber(selector_);
}
