// POSIX implementation of the operating-system seam: statx/stat, mkstemp, posix_spawn with a new
// session. Only this file includes system headers.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "support/vFileSystem.h"

// The environment handed to started programs, so changes made through setEnvironment() reach them.
extern char** environ;

namespace {

// Closes a descriptor on every path out of a function.
class Descriptor {
 public:
  // Takes ownership of `fd`; a negative value, as a failed open() gives, is held as invalid and
  // never closed.
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor twice.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports whether the close succeeded (a failed close can lose written data).
  bool close() {
    // The member is cleared first, so the destructor cannot close the number again after the
    // system has given it to another file. Closing an empty object counts as success.
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }
  // Hands the descriptor over without closing it.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// write() may accept fewer bytes than asked, so the loop moves on by what was taken. A false
// result can leave part of the data written; callers discard the file then.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A path the system calls can take: not empty, and no zero byte that would cut it short.
bool isUsablePath(const std::string& path) {
  return !path.empty() && path.find('\0') == std::string::npos;
}

// The path up to its last slash: "a/b" gives "a", "b" gives "." and "/b" gives "/", which would
// otherwise come out empty.
std::string directoryPart(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Opens an ordinary file for reading and gives its status in `st`; -1 when it cannot be opened
// or is something else. The open does not block, so a FIFO in its place cannot stall the
// converter; reads on the result block as usual.
int openOrdinary(const std::string& path, struct stat& st) {
  Descriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  // The check is made on the open descriptor, not the path, so the file examined is the very one
  // that will be read.
  if (!in.valid() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  int flags = ::fcntl(in.get(), F_GETFL);
  if (flags >= 0) ::fcntl(in.get(), F_SETFL, flags & ~O_NONBLOCK);
  // Released only on success; on the failure path above the Descriptor closes it.
  return in.release();
}

// Children started without waiting; reaped by later spawn calls.
std::vector<pid_t>& unwaitedChildren() {
  static std::vector<pid_t> children;
  return children;
}

// Each child is polled by its own pid, so the exit status of a child that run() or spawn() waits
// for is not taken. A result of 0 means still running and keeps the entry; ECHILD means there is
// nothing left to reap.
void reapFinishedChildren() {
  auto& children = unwaitedChildren();
  std::erase_if(children, [](pid_t pid) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace

std::optional<vFileStatus> vFileSystem::status(const std::string& path) {
  if (!isUsablePath(path)) return std::nullopt;
  vFileStatus out;
  struct statx sx;
  if (::statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME,
              &sx) == 0) {
    out.size = sx.stx_size;
    out.modified = sx.stx_mtime.tv_sec;
    out.accessed = sx.stx_atime.tv_sec;
    // Not every file system records a birth time; the mask tells whether this one did, and the
    // status change time stands in when it did not.
    out.created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
    out.owner = sx.stx_uid;
    out.group = sx.stx_gid;
    out.mode = sx.stx_mode;
    return out;
  }
  // Only a kernel without statx goes on to stat(); other errors, such as a missing file, are
  // final. Both calls follow symbolic links.
  if (errno != ENOSYS) return std::nullopt;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  out.size = static_cast<std::uint64_t>(st.st_size);
  out.modified = st.st_mtime;
  out.accessed = st.st_atime;
  out.created = st.st_ctime;
  out.owner = st.st_uid;
  out.group = st.st_gid;
  out.mode = st.st_mode;
  return out;
}

std::optional<std::string> vFileSystem::createTemporary(const std::string& directory,
                                                        std::string_view prefix) {
  // A separator in the prefix would move the file out of `directory`. The explicit length 3 keeps
  // the zero byte in the searched set.
  if (prefix.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
      directory.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  std::string pattern = directory.empty() ? std::string(".") : directory;
  if (pattern.back() != '/') pattern += '/';
  pattern.append(prefix);
  pattern += "XXXXXX";
  // mkstemp() creates the file and overwrites the X's in place, so `pattern` becomes the real
  // name: "/tmp" and "abc" give "/tmp/abc" plus six characters. The empty file stays behind to
  // hold the name.
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return pattern;
}

int vFileSystem::removeFile(const std::string& path) {
  if (!isUsablePath(path)) return -1;
  struct stat st;
  // lstat() does not follow links, so a symbolic link to a directory is itself removed, while a
  // real directory is refused.
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return -1;
  return ::unlink(path.c_str()) == 0 ? 0 : -1;
}

bool vFileSystem::copyExclusive(const std::string& from, const std::string& to) {
  if (!isUsablePath(from) || !isUsablePath(to)) return false;
  struct stat st;
  Descriptor in(openOrdinary(from, st));
  if (!in.valid()) return false;
  // O_EXCL makes an existing target fail here, before anything is changed. It also proves that the
  // target is ours, which is what allows the unlink below after an error. Mode 0600 keeps the copy
  // private until it is complete.
  Descriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!out.valid()) return false;
  bool ok = true;
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    if (!writeAll(out.get(), buffer, static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  // Applied to the descriptor, so the umask does not interfere; the mask 0777 drops set-user-ID
  // and similar bits.
  if (ok) ok = ::fchmod(out.get(), st.st_mode & 0777) == 0;
  if (!out.close()) ok = false;
  if (!ok) ::unlink(to.c_str());
  return ok;
}

// Gives fewer than `limit` bytes when the file is shorter, and an empty string for an empty file;
// no value means that it could not be opened or read.
std::optional<std::string> vFileSystem::readPrefix(const std::string& path, std::size_t limit) {
  if (!isUsablePath(path)) return std::nullopt;
  // Only ordinary files are read: a FIFO or a device would block or never end.
  struct stat st;
  Descriptor in(openOrdinary(path, st));
  if (!in.valid()) return std::nullopt;
  // The buffer grows with what is actually read, never to `limit` up front.
  std::string data;
  char buffer[1 << 14];
  while (data.size() < limit) {
    // Never asks for more than is still missing: a limit of 1024 is requested as 1024 bytes, not a
    // full buffer.
    std::size_t want = std::min(sizeof buffer, limit - data.size());
    ssize_t n = ::read(in.get(), buffer, want);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

// Writes a temporary file and renames it over `path`, so a reader finds either the old content or
// the new, and a failure leaves the old file as it was.
bool vFileSystem::replaceContent(const std::string& path, std::string_view content) {
  if (!isUsablePath(path)) return false;
  // Without a slash find_last_of() gives npos, and adding 1 wraps to 0, so the whole path is the
  // base name.
  std::string base = path.substr(path.find_last_of('/') + 1);
  // The temporary must be in the target's directory, because rename() cannot cross file systems:
  // "out/p.html" uses "out/.p.html." plus six characters.
  std::string temp = directoryPart(path) + "/." + base + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  Descriptor out(fd);
  mode_t mode = 0644;
  struct stat st;
  // mkstemp() creates with mode 0600, so the permissions of the replaced file are carried over, or
  // 0644 used for a new one.
  if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 0777;
  bool ok = writeAll(out.get(), content.data(), content.size()) && ::fchmod(out.get(), mode) == 0 &&
            ::fsync(out.get()) == 0;
  // Closing and syncing come before the rename, so an error in storing the data is known while the
  // old file still exists.
  if (!out.close()) ok = false;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

std::string vFileSystem::currentDirectory() {
  std::string buffer(PATH_MAX, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means that the buffer is too small, so it doubles; any other error, or a buffer
    // already above 1 MiB, ends with an empty string.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

bool vFileSystem::changeDirectory(const std::string& path) {
  if (!isUsablePath(path)) return false;
  return ::chdir(path.c_str()) == 0;
}

std::string vFileSystem::executableDirectory() {
  std::string buffer(PATH_MAX, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink() adds no terminator and cuts silently, so a result that fills the buffer may be
  // incomplete and is rejected.
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return std::string();
  buffer.resize(static_cast<std::size_t>(n));
  return directoryPart(buffer);
}

bool vFileSystem::isExecutable(const std::string& path) {
  if (!isUsablePath(path)) return false;
  struct stat st;
  // The type is checked as well because directories normally carry execute permission too.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// No value means unset; a variable set to nothing gives an empty string.
std::optional<std::string> vFileSystem::environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool vFileSystem::setEnvironment(const char* name, const std::string& value) {
  // c_str() would end at the zero byte and store a shortened value.
  if (value.find('\0') != std::string::npos) return false;
  return ::setenv(name, value.c_str(), 1) == 0;
}

std::string vFileSystem::systemName() {
  struct utsname u;
  if (::uname(&u) != 0) return std::string();
  std::string name = u.sysname;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

std::string vFileSystem::processorName() {
  struct utsname u;
  if (::uname(&u) != 0) return std::string();
  return u.machine;
}

namespace {

// Starts argv[0] as spawn() describes; false when it could not be started.
bool startChild(const std::vector<std::string>& argv, pid_t* child) {
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) {
    if (a.find('\0') != std::string::npos) return false;
    // The pointers refer to the strings of `argv`, which outlive the spawn call; the cast only
    // satisfies the older signature.
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  // No handles are inherited: the standard streams go to the null device, all else is closed.
  bool setup = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
               posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
               posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0 &&
               posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
  // Blocked and ignored signals survive exec, so the child gets an empty mask and default handling
  // of SIGPIPE and SIGCHLD whatever this process has set.
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  setup = setup && posix_spawnattr_setsigmask(&attr, &none) == 0 &&
          posix_spawnattr_setsigdefault(&attr, &defaults) == 0 &&
          posix_spawnattr_setflags(
              &attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
  pid_t pid = -1;
  // Any failed setup step prevents the start, so no program runs with inherited handles.
  // posix_spawnp() searches PATH when the name has no slash.
  bool started = setup && posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ) == 0;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  *child = pid;
  return started;
}

}  // namespace

// True means that the program was started, not that it succeeded; its exit status is not reported
// even after waiting.
bool vFileSystem::spawn(const std::vector<std::string>& argv, bool wait) {
  reapFinishedChildren();
  pid_t pid = -1;
  if (!startChild(argv, &pid)) return false;
  if (!wait) {
    // Remembered so that a later spawn() or run() can reap it; until then a finished child remains
    // a zombie.
    unwaitedChildren().push_back(pid);
    return true;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

// `exitStatus` must not be null. It stays -1 unless the program exits by itself, so a program
// ended by a signal gives kEnded with -1.
vRunOutcome vFileSystem::run(const std::vector<std::string>& argv, int timeoutMs, int* exitStatus) {
  reapFinishedChildren();
  *exitStatus = -1;
  pid_t pid = -1;
  if (!startChild(argv, &pid)) return vRunOutcome::kNotStarted;
  // The steady clock keeps the limit independent of changes to the system time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status)) *exitStatus = WEXITSTATUS(status);
      return vRunOutcome::kEnded;
    }
    if (done < 0 && errno != EINTR) return vRunOutcome::kEnded;
    // Tested after the poll, so even a timeout of 0 checks the child once before ending it.
    if (std::chrono::steady_clock::now() >= deadline) break;
    // Polls every 5 ms, which bounds how late an exit or the deadline is noticed.
    struct timespec pause = {0, 5'000'000};
    ::nanosleep(&pause, nullptr);
  }
  // The program runs in a session of its own: end it with whatever it started.
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  // The killed child still has to be reaped, or it would stay a zombie.
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return vRunOutcome::kTimedOut;
}
