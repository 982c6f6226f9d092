// vFile (class 257): every file the converter touches — template, document, MIF file, output
// pages, images, logs — described by its name as given, its absolute path, what the file system
// last reported about it, and a type word found from the caller, the file system or the file's
// first bytes. Also the file operations the converter needs and starting other programs.
#ifndef DOCWEAVE_SUPPORT_VFILE_H_
#define DOCWEAVE_SUPPORT_VFILE_H_

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "support/vCollectable.h"
#include "support/vFileSystem.h"
#include "support/vString.h"

class vFile : public vCollectable {
 public:
  // Type words. A file written by the system itself carries a type tag instead, for example
  // "veltrane-kdt-fileset-95".
  static constexpr const char* kDirectory = "directory";
  static constexpr const char* kMifFile = "miffile";
  static constexpr const char* kMifBook = "mifbook";
  static constexpr const char* kFrameFile = "framefile";
  static constexpr const char* kFrameBook = "framebook";
  static constexpr const char* kGif = "gif";
  static constexpr const char* kHtml = "html";
  static constexpr const char* kJpeg = "jpeg";
  static constexpr const char* kAscii = "ascii";
  static constexpr const char* kBinary = "binary";

  // An empty name, examined (so it is missing).
  vFile();
  // `name` with its environment references expanded and its separators normalised; a relative
  // name is made absolute against the current directory; an empty name stands for the current
  // directory. Examined.
  explicit vFile(const vString& name, const vString& type = vString());
  // Like the above without environment expansion; a relative name is resolved against the
  // base's directory (the base itself when its type is "directory", else the directory of its
  // full path; a relative directory is taken from the current directory). Examined.
  vFile(const vString& name, const vFile& base, const vString& type);
  // A copy of `file` whose name is resolved again against the base's directory. Examined.
  vFile(const vFile& file, const vFile& base);
  // All fields copied (an empty full path is made from the current directory); then examined,
  // so the copy describes the file as it is now.
  vFile(const vFile& other);
  vFile& operator=(const vFile& other);
  // All fields copied as the other's last examination found them (an empty full path is made
  // from the current directory), without asking the file system again: for a copy that only
  // names the file, taken where a system call per copy would cost.
  vFile& assignWithoutExamining(const vFile& other);
  ~vFile() override;

  const vString& name() const { return name_; }
  const vString& fullPath() const { return fullPath_; }
  const vString& type() const { return type_; }
  void setType(const vString& type) { type_ = type; }
  std::uint64_t size() const { return status_.size; }
  std::int64_t modificationTime() const { return status_.modified; }
  std::int64_t accessTime() const { return status_.accessed; }
  std::int64_t creationTime() const { return status_.created; }
  std::uint32_t ownerId() const { return status_.owner; }
  std::uint32_t groupId() const { return status_.group; }
  std::uint32_t mode() const { return status_.mode; }
  bool isMissing() const { return missing_; }
  bool isDirectory() const { return type_ == kDirectory; }
  // True when the type is a type tag of the system's own persistent files.
  bool hasTypeTag() const { return type_.containsIgnoreCase("veltrane"); }

  // Reads the file system's status of the full path. A directory gets the type "directory"; a
  // file expected to be a directory that is something else becomes missing with an empty type.
  void examine();
  // Examines; true when the file is there.
  bool exists();
  // Examines and, unless it is a directory, finds the type from the file's first 1024 bytes and
  // its name (a file that cannot be read keeps its type). True when the file is there.
  bool check();
  // The type that a file's first bytes (at most 1024 are looked at) and its name give, as
  // check() finds it: a type tag, a content word, or "ascii"/"binary" refined by the extension.
  static vString typeFromContent(std::string_view head, std::string_view name);
  // True when the file, examined again now, has the missing flag, size, modification time and
  // creation time recorded by the last examination.
  bool unchanged() const;

  // A new, empty file with a unique name made of the first five characters of `prefix` in the
  // directory (`directory` itself when it is a directory, else its full path's directory), of
  // type `prefix`. `status` gets 0, or -1 when no file could be made (the result is then empty).
  static vFile temporaryIn(const vFile& directory, const vString& prefix, int* status);
  // Deletes the file: 0 on success, -1 for a directory or when the system refuses.
  int remove();
  // Copies the file to the target's full path; false when the target exists or the copy fails.
  bool copyTo(const vFile& target) const;
  // The current directory.
  static vFile currentDirectory();
  // Makes the full path the current directory; false when the system refuses.
  bool changeTo() const;
  // `to` named relative to `from`'s directory, resolved against it, with `to`'s type.
  static vFile relativeName(const vFile& from, const vFile& to);
  // One line in the manner of a directory listing: permissions, owner, group, size, time, name.
  // `now` decides whether the time of day or the year is shown.
  vString listingLine(std::time_t now) const;
  vString listingLine() const;

  // Collectable protocol: compared, hashed and equal by full path ignoring case. Stored as the
  // name (nested object), size, modification, creation and access time, owner, group, mode and
  // the type (nested object). Restoring takes the name as the full path and does not examine
  // (the missing flag keeps its value; an object made by the registry is missing).
  vClassID classID() const override { return vFileID; }
  std::unique_ptr<vCollectable> copy() const override;
  int compareTo(const vCollectable& other) const override;
  unsigned hash() const override;
  bool isEqual(const vCollectable& other) const override;
  void saveContents(vPOStream& out) const override;
  void restoreContents(vPIStream& in) override;

 protected:
  enum class Resolution { kExpand, kVerbatim };
  // Sets name and full path; a null directory stands for the current one.
  void assignName(const vString& name, const vString* directory, Resolution resolution);
  void copyFields(const vFile& other);
  void completePath();  // an empty full path from the name and the current directory

 private:
  vString fullPath_;
  vString name_;
  // As the last examination (or a restore) left it; all zero while missing.
  vFileStatus status_;
  vString type_;
  bool missing_ = true;
};

#endif  // DOCWEAVE_SUPPORT_VFILE_H_
