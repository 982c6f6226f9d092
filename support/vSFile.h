// vSFile (class 261): a file object with a sort key selector, so that lists of files can be
// ordered by path, size, modification time, owner or group.
#ifndef DOCWEAVE_SUPPORT_VSFILE_H_
#define DOCWEAVE_SUPPORT_VSFILE_H_

#include <cstdint>

#include "support/vFile.h"

class vSFile : public vFile {
 public:
  enum Selector : std::int32_t {
    kByPath = 0,
    kBySize = 1,
    kByModified = 2,
    kByOwner = 3,
    kByGroup = 4
  };

  vSFile() = default;
  explicit vSFile(const vFile& file, std::int32_t selector = kByPath)
      : vFile(file), selector_(selector) {}

  std::int32_t selector() const { return selector_; }
  void setSelector(std::int32_t selector) { selector_ = selector; }

  // Ordered by this object's selector, ascending: full paths byte by byte, sizes, modification
  // times, owner ids or group ids; any other selector gives -1. Hash and equality are vFile's.
  vClassID classID() const override { return vSFileID; }
  std::unique_ptr<vCollectable> copy() const override;
  int compareTo(const vCollectable& other) const override;
  // The vFile contents, then the selector.
  void saveContents(vPOStream& out) const override;
  void restoreContents(vPIStream& in) override;

 private:
  std::int32_t selector_ = kByPath;
};

#endif  // DOCWEAVE_SUPPORT_VSFILE_H_
