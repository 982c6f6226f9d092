// vInFile (class 769): a file object with an input stream on it. Opening types the file; a file
// written by the system itself has its type tag read past, so the caller's first read is the
// content (the template reader then checks the type for the tag it expects).
#ifndef DOCWEAVE_SUPPORT_VINFILE_H_
#define DOCWEAVE_SUPPORT_VINFILE_H_

#include <fstream>
#include <istream>

#include "support/vFile.h"

class vInFile : public vFile {
 public:
  // Not open; what the creator registry makes.
  vInFile() = default;
  // Copies `file` and types it (check). An ordinary file that is there is opened for reading in
  // binary mode; a missing file, a directory or a device is not opened.
  explicit vInFile(const vFile& file);
  vInFile(const vInFile&) = delete;
  vInFile& operator=(const vInFile&) = delete;
  ~vInFile() override;

  bool isOpen() const { return stream_.is_open(); }
  // The stream positioned after the type tag; failed when the file is not open.
  std::istream& stream() { return stream_; }
  // True when the file's type tag could not be read past (the content then cannot be trusted).
  bool tagFailed() const { return tagFailed_; }

  vClassID classID() const override { return vInFileID; }
  // A new input file on the same file, opened afresh.
  std::unique_ptr<vCollectable> copy() const override;

 private:
  std::ifstream stream_;
  bool tagFailed_ = false;
};

#endif  // DOCWEAVE_SUPPORT_VINFILE_H_
