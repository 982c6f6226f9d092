// The setup information file SMPSETUP.INF and the copy list: each section names the files of one
// destination as `NAME=SOURCE` lines (the name in the destination, the path below the source
// directory); the copy list gathers one section's files and copies them, each file whole or not
// at all.
#ifndef DOCWEAVE_INSTALLER_KVCOPYLIST_H_
#define DOCWEAVE_INSTALLER_KVCOPYLIST_H_

#include <string>
#include <vector>

#include "support/vProfile.h"

class kvCopyList {
 public:
  explicit kvCopyList(const vProfile* info) : info_(info) {}

  void clear() { files_.clear(); }
  // Adds the files of `section` (directories end with "/"). Fails, with the reason, when the
  // section lists no file, a name is not a plain file name, or a source is not an ordinary file.
  bool addSection(const std::string& section, const std::string& sourceDir,
                  const std::string& destDir, std::string* error);
  // Copies every listed file: each is written beside its target under a temporary name and then
  // renamed into place, so a target is the old file or the new one, never part of one. Missing
  // destination directories are created. Stops at the first failure, with the reason.
  bool copy(std::string* error) const;

 private:
  struct Entry {
    std::string from, to;
  };
  const vProfile* info_;
  std::vector<Entry> files_;
};

#endif  // DOCWEAVE_INSTALLER_KVCOPYLIST_H_
