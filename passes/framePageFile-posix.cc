// POSIX implementation of whole-or-nothing pages: an exclusively created file beside the page,
// renamed over it at the end (a rename within one directory replaces the name in one step).
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <utility>

#include "passes/framePageFile.h"
#include "passes/framePageTemporaries.h"

namespace {

// Longest part of the page's name kept in the temporary name, so that the suffix still fits
// within the system's limit of 255 bytes for one name.
constexpr std::size_t kNameKept = 200;
constexpr int kAttempts = 64;

// Eight characters from the system's random source; should it fail, a counter mixed with the
// process id and the time still gives distinct names, and O_EXCL keeps them safe regardless.
std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<std::uint64_t> counter{0};
  unsigned char bytes[8];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    std::uint64_t mix = (static_cast<std::uint64_t>(::getpid()) << 32) ^ ++counter ^
                        static_cast<std::uint64_t>(std::time(nullptr));
    for (unsigned char& b : bytes) {
      mix = mix * 6364136223846793005u + 1442695040888963407u;
      b = static_cast<unsigned char>(mix >> 56);
    }
  }
  std::string suffix;
  for (unsigned char b : bytes) suffix += kLetters[b % (sizeof kLetters - 1)];
  return suffix;
}

}  // namespace

framePageFile::framePageFile(std::string path) : path_(std::move(path)) {
  if (path_.empty() || path_.find('\0') != std::string::npos) return;
  std::size_t slash = path_.find_last_of('/');
  std::string directory = slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  if (base.empty()) return;
  if (base.size() > kNameKept) base.resize(kNameKept);
  // What an interrupted converter left beside this page goes now.
  framePageTemporaryRemoveStale(directory, base);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string candidate =
        directory + framePageTemporaryName(base, static_cast<long>(::getpid()), RandomSuffix());
    // O_EXCL refuses any existing name, a symbolic link included.
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temporary_ = std::move(candidate);
      framePageTemporaryAdd(temporary_);
      break;
    }
    if (errno != EEXIST && errno != EINTR) return;
  }
  if (fd_ < 0) return;
  // Replacing a page must not change who may read it.
  struct stat existing;
  if (::stat(path_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      ::fchmod(fd_, existing.st_mode & 0777) != 0) {
    failed_ = true;
  }
}

framePageFile::~framePageFile() {
  discard();
}

bool framePageFile::write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool framePageFile::finish() {
  if (fd_ < 0) return !failed_ && !temporary_.empty();
  int fd = std::exchange(fd_, -1);
  // The bytes reach the disk before the name does: after a crash the page is the old one or
  // the whole new one. A failed close can mean bytes that never reached the disk (a full or
  // remote file system).
  bool ok = !failed_ && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    failed_ = true;
    discard();
  }
  return ok;
}

bool framePageFile::commit(bool syncDirectory) {
  if (temporary_.empty() || !finish()) return false;
  if (::rename(temporary_.c_str(), path_.c_str()) == 0) {
    framePageTemporaryRemove(temporary_);
    temporary_.clear();
    // The rename itself is made durable with its directory.
    if (syncDirectory) framePageSyncDirectories({path_});
    return true;
  }
  failed_ = true;
  discard();
  return false;
}

void framePageSyncDirectories(const std::vector<std::string>& paths) {
  std::vector<std::string> done;
  for (const std::string& path : paths) {
    std::size_t slash = path.find_last_of('/');
    std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    if (std::find(done.begin(), done.end(), directory) != done.end()) continue;
    int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    done.push_back(std::move(directory));
  }
}

void framePageFile::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    framePageTemporaryRemove(temporary_);
  }
  temporary_.clear();
}
