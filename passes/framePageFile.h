// framePageFile: how the convert pass puts a page on disk, whole or not at all. The bytes go to
// a new file beside the page, which takes the page's name only once every byte is written and
// the file is closed without error; a converter that stops or fails half-way leaves the page
// that was there before, never a truncated one under its name.
#ifndef DOCWEAVE_PASSES_FRAMEPAGEFILE_H_
#define DOCWEAVE_PASSES_FRAMEPAGEFILE_H_

#include <string>
#include <string_view>
#include <vector>

class framePageFile {
 public:
  // Removes what a stopped converter left of this page (framePageTemporaryRemoveStale), then
  // creates, exclusively, a new empty file with a unique hidden name (".PAGE.PID." and random
  // characters) in the directory of `path`; SIGINT and SIGTERM remove it (framePageTemporaries).
  // A new page gets the permissions of any new file (read and write for all, less the process's
  // umask); a page that replaces a file keeps that file's permission bits. isOpen() is false when
  // nothing could be created.
  explicit framePageFile(std::string path);
  // Removes the temporary file unless commit() put it in place.
  ~framePageFile();
  framePageFile(const framePageFile&) = delete;
  framePageFile& operator=(const framePageFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // Appends bytes; false (and every later call false) once a write has failed.
  bool write(std::string_view bytes);
  // Flushes the temporary file to the disk and closes it, keeping it for commit(): true when
  // every byte was written and is on the disk; otherwise the temporary file is gone.
  bool finish();
  // finish(), then renames the temporary file over the page. True only when every byte was
  // written, the close succeeded and the rename was done; otherwise the temporary file is gone
  // and whatever had the page's name is untouched. Runs once. The page's directory is then
  // flushed, so that the rename outlasts a crash; a caller that commits many pages passes false
  // and flushes their directories once, after the last (framePageSyncDirectories).
  bool commit(bool syncDirectory = true);

  // The page's path.
  const std::string& path() const { return path_; }
  // The temporary file's path while it exists, else empty.
  const std::string& temporaryPath() const { return temporary_; }

 private:
  void discard();

  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  bool failed_ = false;
};

// Flushes to the disk each directory that holds one of the pages `paths`, once.
void framePageSyncDirectories(const std::vector<std::string>& paths);

#endif  // DOCWEAVE_PASSES_FRAMEPAGEFILE_H_
