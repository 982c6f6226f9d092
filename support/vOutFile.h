// vOutFile (class 770): a file object with an output stream on it. Writing a typed file is:
// make a file object whose type is the tag, open a vOutFile on it (which writes the tag), and
// save the content object through a portable stream on stream().
#ifndef DOCWEAVE_SUPPORT_VOUTFILE_H_
#define DOCWEAVE_SUPPORT_VOUTFILE_H_

#include <fstream>
#include <ostream>

#include "support/vFile.h"

enum class vOpenMode { kWrite, kAppend };

class vOutFile : public vFile {
 public:
  // Not open; what the creator registry makes.
  vOutFile() = default;
  // Copies `file` and opens its full path for writing in binary mode, created when missing:
  // kWrite replaces the content, kAppend adds to it. A file whose type holds "veltrane" gets
  // its type tag first.
  explicit vOutFile(const vFile& file, vOpenMode mode = vOpenMode::kWrite);
  vOutFile(const vOutFile&) = delete;
  vOutFile& operator=(const vOutFile&) = delete;
  ~vOutFile() override;

  bool isOpen() const { return stream_.is_open(); }
  // The stream after the tag; failed when the file could not be opened.
  std::ostream& stream() { return stream_; }
  // Flushes and closes; false when opening, writing or closing failed at any point.
  bool close();

  vClassID classID() const override { return vOutFileID; }
  // Output files are not duplicated: the copy is a closed output file with the same fields.
  std::unique_ptr<vCollectable> copy() const override;

 private:
  std::ofstream stream_;
};

#endif  // DOCWEAVE_SUPPORT_VOUTFILE_H_
