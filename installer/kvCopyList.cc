// The copy list: SMPSETUP.INF's sections turned into source and target paths, and the copying.
#include "installer/kvCopyList.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "support/vFileSystem.h"

namespace {

// Turns sections of the setup information file into pairs of source and target paths, then copies
// them. addSection checks each entry and appends to the list only after the whole section has
// passed, so a refused section leaves the list as it was. copy takes the list in order and stops
// at the first failure; the files renamed before it stay in place.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// A source path below the source directory: relative, without "..".
bool belowSource(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos) return false;
  // Whole path components are compared, so "a..b/c" passes while "a/../c" is refused.
  for (const auto& part : std::filesystem::path(path)) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

bool kvCopyList::addSection(const std::string& section, const std::string& sourceDir,
                            const std::string& destDir, std::string* error) {
  const auto entries = info_->entries(section);
  if (entries.empty()) {
    *error = "the setup information file lists no files in section [" + section + "]";
    return false;
  }
  std::vector<Entry> added;
  for (const auto& [name, source] : entries) {
    if (!plainName(name) || !belowSource(source)) {
      *error = "[" + section + "] " + name + "=" + source +
               ": the name must be a plain file name and the source a path below the set";
      return false;
    }
    // The paths are joined as plain strings, which is why both directories must end with "/".
    Entry e{sourceDir + source, destDir + name};
    auto st = vFileSystem::status(e.from);
    if (!st || (st->mode & vFileSystem::kTypeMask) != vFileSystem::kRegularType) {
      *error = e.from + ": no such file in the installation set";
      return false;
    }
    added.push_back(std::move(e));
  }
  files_.insert(files_.end(), added.begin(), added.end());
  return true;
}

bool kvCopyList::copy(std::string* error) const {
  namespace fs = std::filesystem;
  for (const Entry& e : files_) {
    const std::string dir = fs::path(e.to).parent_path().string();
    std::error_code ec;
    // The error code is not looked at here; a directory that cannot be written shows in the next
    // step, which reports it.
    fs::create_directories(dir, ec);
    const std::string name = fs::path(e.to).filename().string();
    auto temp = vFileSystem::createTemporary(dir, "." + name + ".");
    if (!temp) {
      *error = "cannot write in " + dir + ": " + std::strerror(errno);
      return false;
    }
    vFileSystem::removeFile(*temp);
    if (!vFileSystem::copyExclusive(e.from, *temp)) {
      // Kept before the cleanup, because removeFile may change errno and the message would then
      // give the wrong reason.
      const int cause = errno;
      vFileSystem::removeFile(*temp);
      *error = "cannot copy " + e.from + " to " + dir + ": " + std::strerror(cause);
      return false;
    }
    // Both names lie in the same directory, so the rename replaces an existing file in one step.
    // It fails when a directory stands at the target.
    fs::rename(*temp, e.to, ec);
    if (ec) {
      vFileSystem::removeFile(*temp);
      *error = "cannot put " + e.to + " in place: " + ec.message();
      return false;
    }
  }
  return true;
}
