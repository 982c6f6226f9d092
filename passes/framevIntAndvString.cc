// The split table's record class.
#include "passes/framevIntAndvString.h"

#include <string>

#include "support/vFactory.h"
#include "support/vPortableStream.h"

namespace {
// Registers a creator under the class identifier at program start, then implements a record of
// three fields. Order, equality and hash draw on the same fields, so records that compare equal
// also hash equal. Saving and restoring walk the fields in one shared order, and a change to
// either must be made in both.
const vRegistration kRegistration(framevIntAndvStringID, vCreate<framevIntAndvString>);
}  // namespace

void framevIntAndvString::set(std::int32_t fileIndex, const vString& fileNumber,
                              const vString& tag) {
  fileIndex_ = fileIndex;
  fileNumber_ = fileNumber;
  tag_ = tag;
}

vString framevIntAndvString::describe() const {
  return "framevIntAndvString: " + vString(std::to_string(fileIndex_)) + ", " + fileNumber_ + "," +
         tag_;
}

std::unique_ptr<vCollectable> framevIntAndvString::copy() const {
  return std::make_unique<framevIntAndvString>(*this);
}

int framevIntAndvString::compareTo(const vCollectable& other) const {
  if (other.classID() != classID()) return vCollectable::compareTo(other);
  const auto& o = static_cast<const framevIntAndvString&>(other);
  if (fileIndex_ != o.fileIndex_) return fileIndex_ < o.fileIndex_ ? -1 : 1;
  if (int c = fileNumber_.compare(o.fileNumber_)) return c;
  return tag_.compare(o.tag_);
}

unsigned framevIntAndvString::hash() const {
  // The shift keeps the two strings from cancelling out: with equal text, an unshifted
  // exclusive-or of their hashes would be 0.
  return static_cast<unsigned>(fileIndex_) ^ fileNumber_.hash() ^ (tag_.hash() << 1);
}

bool framevIntAndvString::isEqual(const vCollectable& other) const {
  return other.classID() == classID() && compareTo(other) == 0;
}

void framevIntAndvString::saveContents(vPOStream& out) const {
  out.putNumber(fileIndex_);
  fileNumber_.saveContents(out);
  tag_.saveContents(out);
}

void framevIntAndvString::restoreContents(vPIStream& in) {
  // When the index cannot be read, both strings keep their earlier values.
  if (!in.getNumber(fileIndex_)) return;
  fileNumber_.restoreContents(in);
  tag_.restoreContents(in);
}
