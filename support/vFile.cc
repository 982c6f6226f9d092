// File objects: naming, examination, typing by content and name, and the file operations.
#include "support/vFile.h"

#include <cstdio>
#include <string_view>

#include "support/vFactory.h"
#include "support/vFileSystem.h"
#include "support/vInFile.h"
#include "support/vOutFile.h"
#include "support/vPath.h"
#include "support/vPersist.h"
#include "support/vPersistError.h"
#include "support/vPortableStream.h"
#include "support/vSFile.h"

namespace {

// The file classes register together, so that any program using file objects can restore all
// of them.
const vRegistration registrations[] = {
    {vFileID, vCreate<vFile>},
    {vSFileID, vCreate<vSFile>},
    {vInFileID, vCreate<vInFile>},
    {vOutFileID, vCreate<vOutFile>},
};

// How many bytes typing looks at.
constexpr std::size_t kProbeBytes = 1024;

// Set by the probing error hook; nothing but the probe reads it.
bool probeFailed = false;

vString currentDirectoryPath() {
  return vString(vFileSystem::currentDirectory());
}

// The directory a name is resolved against when `base` is given: the base itself when it is a
// directory, else the directory of its full path; a relative directory counts from the
// current directory.
vString baseDirectory(const vFile& base) {
  vString dir = base.isDirectory() ? base.fullPath() : vPath::directoryOf(base.fullPath());
  if (dir.empty() && !vPath::isRelative(base.fullPath())) dir = vString(1, vPath::separator());
  if (vPath::isRelative(dir)) dir = vPath::resolve(currentDirectoryPath(), dir);
  return dir;
}

bool rangeIs(std::string_view data, std::size_t position, std::string_view text) {
  // Positions count from 1, as the formats' descriptions do.
  std::size_t start = position - 1;
  return data.size() >= start + text.size() && data.compare(start, text.size(), text) == 0;
}

}  // namespace

vFile::vFile() {
  examine();
}

vFile::vFile(const vString& name, const vString& type) : type_(type) {
  assignName(name, nullptr, Resolution::kExpand);
  examine();
}

vFile::vFile(const vString& name, const vFile& base, const vString& type) : type_(type) {
  vString dir = baseDirectory(base);
  assignName(name, &dir, Resolution::kVerbatim);
  examine();
}

vFile::vFile(const vFile& file, const vFile& base) : vCollectable(file) {
  copyFields(file);
  vString dir = baseDirectory(base);
  assignName(file.name_, &dir, Resolution::kVerbatim);
  examine();
}

vFile::vFile(const vFile& other) : vCollectable(other) {
  copyFields(other);
  completePath();
  examine();
}

vFile& vFile::operator=(const vFile& other) {
  if (this != &other) copyFields(other);
  completePath();
  examine();
  return *this;
}

vFile& vFile::assignWithoutExamining(const vFile& other) {
  if (this != &other) copyFields(other);
  completePath();
  return *this;
}

void vFile::copyFields(const vFile& other) {
  fullPath_ = other.fullPath_;
  name_ = other.name_;
  status_ = other.status_;
  type_ = other.type_;
  missing_ = other.missing_;
}

void vFile::completePath() {
  if (!fullPath_.empty()) return;
  vString cwd = currentDirectoryPath();
  fullPath_ = name_.empty() ? cwd : vPath::isRelative(name_) ? vPath::resolve(cwd, name_) : name_;
}

vFile::~vFile() = default;

void vFile::assignName(const vString& given, const vString* directory, Resolution resolution) {
  vString name = given;
  if (resolution == Resolution::kExpand) vPath::expandEnvironment(name);
  if (!name.empty()) vPath::normaliseSeparators(name);
  if (!name.empty() && !vPath::isRelative(name)) {
    fullPath_ = name;
    name_ = name;
    return;
  }
  // Only relative names need the directory, which costs a system call when it is the current one.
  vString dir = directory != nullptr ? *directory : currentDirectoryPath();
  fullPath_ = name.empty() ? dir : vPath::resolve(dir, name);
  name_ = name.empty() ? dir : name;
}

void vFile::examine() {
  std::optional<vFileStatus> st;
  if (!fullPath_.empty()) st = vFileSystem::status(fullPath_.str());
  status_ = st.value_or(vFileStatus{});
  missing_ = !st;
  if (!st) return;
  // The whole type field, not the single bit: sockets and block devices share that bit.
  if ((status_.mode & vFileSystem::kTypeMask) == vFileSystem::kDirectoryBit) {
    type_ = kDirectory;
  } else if (type_ == kDirectory) {
    // A directory was expected and something else is there.
    type_.clear();
    missing_ = true;
  }
}

bool vFile::exists() {
  examine();
  return !missing_;
}

bool vFile::check() {
  examine();
  if (!isDirectory()) {
    if (auto head = vFileSystem::readPrefix(fullPath_.str(), kProbeBytes))
      type_ = typeFromContent(*head, name_);
  }
  return !missing_;
}

vString vFile::typeFromContent(std::string_view head, std::string_view name) {
  head = head.substr(0, kProbeBytes);
  // A file of the system's own starts with its type tag, a stored string. The probe's errors
  // must never end the process, so the hook only records them from now on.
  vSetPersistErrorHook([](std::string_view) { probeFailed = true; });
  probeFailed = false;
  {
    vPIStream in{head};
    std::shared_ptr<vString> tag = vPersist::restoreAs<vString>(in);
    if (!probeFailed && tag && tag->containsIgnoreCase("veltrane")) return *tag;
  }
  if (rangeIs(head, 2, "MIFFile")) return kMifFile;
  if (rangeIs(head, 2, "Book")) return kMifBook;
  if (rangeIs(head, 1, "GIF")) return kGif;
  if (rangeIs(head, 2, "MakerFile")) return kFrameFile;
  if (rangeIs(head, 2, "BOOKFILE")) return kFrameBook;
  bool binary = head.find('\0') != std::string_view::npos;
  vString ext = vPath::extension(name).toLower();
  if (!binary) return (ext == "html" || ext == "htm") ? kHtml : kAscii;
  return (ext == "jpg" || ext == "jpeg" || ext == "jpe") ? kJpeg : kBinary;
}

bool vFile::unchanged() const {
  vFile now(*this);
  return now.missing_ == missing_ && now.status_.size == status_.size &&
         now.status_.modified == status_.modified && now.status_.created == status_.created;
}

vFile vFile::temporaryIn(const vFile& directory, const vString& prefix, int* status) {
  vString dir = baseDirectory(directory);
  auto path = vFileSystem::createTemporary(dir.str(), prefix.view().substr(0, 5));
  if (!path) {
    if (status != nullptr) *status = -1;
    return vFile();
  }
  if (status != nullptr) *status = 0;
  vFile base;
  base.fullPath_ = dir;
  base.type_ = kDirectory;
  return vFile(vString(*path), base, prefix);
}

int vFile::remove() {
  if (isDirectory()) return -1;
  return vFileSystem::removeFile(fullPath_.str());
}

bool vFile::copyTo(const vFile& target) const {
  if (fullPath_.empty() || target.fullPath_.empty()) return false;
  return vFileSystem::copyExclusive(fullPath_.str(), target.fullPath_.str());
}

vFile vFile::currentDirectory() {
  vFile dir;
  dir.fullPath_ = currentDirectoryPath();
  dir.name_ = dir.fullPath_;
  dir.examine();
  return dir;
}

bool vFile::changeTo() const {
  return vFileSystem::changeDirectory(fullPath_.str());
}

vFile vFile::relativeName(const vFile& from, const vFile& to) {
  vString relative = vPath::relativePath(from.fullPath_, to.fullPath_, !from.isDirectory());
  return vFile(relative, from, to.type_);
}

vString vFile::listingLine(std::time_t now) const {
  std::string line = "-";
  static constexpr char kLetters[] = "rwxrwxrwx";
  for (int bit = 0; bit < 9; ++bit) line += (status_.mode & (0x100u >> bit)) ? kLetters[bit] : '-';
  char columns[64];
  std::snprintf(columns, sizeof columns, " %8s %8s %8llu ", "docweave", "veltra",
                static_cast<unsigned long long>(status_.size));
  line += columns;
  // Old or future times show the year instead of the time of day.
  std::time_t when = static_cast<std::time_t>(status_.modified);
  bool distant = when < now - 15552000 || when > now + 3600;
  char date[64] = "";
  if (const std::tm* local = std::localtime(&when)) {
    std::strftime(date, sizeof date, distant ? "%b %e  %Y" : "%b %e %H:%M", local);
  }
  line += date;
  line += ' ';
  line.append(vPath::fileName(name_).view());
  return vString(line);
}

vString vFile::listingLine() const {
  return listingLine(std::time(nullptr));
}

std::unique_ptr<vCollectable> vFile::copy() const {
  return std::make_unique<vFile>(*this);
}

int vFile::compareTo(const vCollectable& other) const {
  const auto* file = dynamic_cast<const vFile*>(&other);
  if (file == nullptr) return static_cast<int>(classID()) - static_cast<int>(other.classID());
  return fullPath_.compareIgnoreCase(file->fullPath_.view());
}

unsigned vFile::hash() const {
  return fullPath_.hashIgnoreCase();
}

bool vFile::isEqual(const vCollectable& other) const {
  // By path even in subclasses that order by something else, to agree with hash().
  return dynamic_cast<const vFile*>(&other) != nullptr && vFile::compareTo(other) == 0;
}

void vFile::saveContents(vPOStream& out) const {
  vPersist::save(&name_, out);
  out.putNumber(status_.size);
  out.putNumber(status_.modified);
  out.putNumber(status_.created);
  out.putNumber(status_.accessed);
  out.putNumber(status_.owner);
  out.putNumber(status_.group);
  out.putNumber(status_.mode);
  vPersist::save(&type_, out);
}

void vFile::restoreContents(vPIStream& in) {
  // The name and type are restored in place: the read table may refer to them later.
  vFileStatus st;
  if (!vPersist::restore(in, name_)) return;
  fullPath_ = name_;
  if (!in.getNumber(st.size) || !in.getNumber(st.modified) || !in.getNumber(st.created) ||
      !in.getNumber(st.accessed) || !in.getNumber(st.owner) || !in.getNumber(st.group) ||
      !in.getNumber(st.mode)) {
    in.setFailed();
    return;
  }
  status_ = st;
  vPersist::restore(in, type_);
}
