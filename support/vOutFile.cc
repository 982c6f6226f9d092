// Output files.
#include "support/vOutFile.h"

#include "support/vPersistTag.h"

// Opens a stream on a copied file object, puts the type tag ahead of any content, and records
// failures in the stream's state for close() to report.
vOutFile::vOutFile(const vFile& file, vOpenMode mode) : vFile(file) {
  // A name with a zero byte would silently open a shorter one.
  if (fullPath().empty() || fullPath().contains(std::string_view("\0", 1))) {
    stream_.setstate(std::ios::badbit);
    return;
  }
  std::ios::openmode how = std::ios::out | std::ios::binary;
  how |= mode == vOpenMode::kAppend ? std::ios::app : std::ios::trunc;
  stream_.open(fullPath().str(), how);
  if (stream_.is_open() && hasTypeTag() && !writeTag(stream_, type())) {
    stream_.setstate(std::ios::badbit);
  }
}

vOutFile::~vOutFile() = default;

bool vOutFile::close() {
  // A second close() also returns false.
  if (!stream_.is_open()) return false;
  stream_.flush();
  // Read after the flush, so errors from buffered writes count.
  bool ok = stream_.good();
  stream_.close();
  return ok && !stream_.fail();
}

std::unique_ptr<vCollectable> vOutFile::copy() const {
  auto out = std::make_unique<vOutFile>();
  static_cast<vFile&>(*out) = *this;
  return out;
}
