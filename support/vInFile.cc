// Input files.
#include "support/vInFile.h"

#include "support/vFileSystem.h"
#include "support/vPersistTag.h"

vInFile::vInFile(const vFile& file) : vFile(file) {
  stream_.setstate(std::ios::failbit);
  if (!check()) return;
  // Only ordinary files: a FIFO or a device would block the converter or never end.
  if ((mode() & vFileSystem::kTypeMask) != vFileSystem::kRegularType) return;
  stream_.clear();
  stream_.open(fullPath().str(), std::ios::in | std::ios::binary);
  if (stream_.is_open() && hasTypeTag()) tagFailed_ = !skipTag(stream_, type());
}

vInFile::~vInFile() = default;

std::unique_ptr<vCollectable> vInFile::copy() const {
  return std::make_unique<vInFile>(static_cast<const vFile&>(*this));
}
