// The runtime directory and stream connections on Unix domain sockets.
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <utility>

#include "channel/channelSocket.h"
#include "support/vFileSystem.h"

namespace {

// Finds and checks the user's runtime directory, then connects to a socket in it and moves frames
// over that stream. Connect must succeed before Send or Receive can work, unless the object was
// built on an open descriptor. Send writes one encoded frame completely; Receive feeds whatever
// bytes arrive to reader_ until that yields a frame. The descriptor and the reader belong together
// and are reset together by Close.
std::string systemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

}  // namespace

bool channelRuntimeDirectory(std::string* path, std::string* error) {
  std::string dir;
  if (auto runtime = vFileSystem::environment("XDG_RUNTIME_DIR"); runtime && !runtime->empty()) {
    dir = *runtime + "/korvane";
  } else {
    std::error_code ec;
    std::string tmp = std::filesystem::temp_directory_path(ec).string();
    if (ec || tmp.empty()) tmp = "/tmp";
    // The temporary directory is shared between users, so the user id keeps their directories
    // apart.
    dir = tmp + "/korvane-" + std::to_string(::getuid());
  }
  // An existing entry is no failure here; the checks below decide whether it can be used.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = systemError("cannot make the runtime directory " + dir);
    return false;
  }
  struct stat st {};
  // lstat looks at a symbolic link itself, not its target, so a link fails the directory test
  // below.
  if (::lstat(dir.c_str(), &st) != 0) {
    *error = systemError("cannot examine the runtime directory " + dir);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    *error = "the runtime directory " + dir + " is not a directory";
    return false;
  }
  if (st.st_uid != ::getuid()) {
    *error = "the runtime directory " + dir + " belongs to another user";
    return false;
  }
  if (st.st_mode & 0011) {
    *error = "the runtime directory " + dir + " can be entered by other users";
    return false;
  }
  *path = dir;
  return true;
}

channelConnection::~channelConnection() {
  Close();
}

// Leaving -1 behind makes the destructor of the moved-from object close nothing.
channelConnection::channelConnection(channelConnection&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), reader_(std::move(other.reader_)) {}

channelConnection& channelConnection::operator=(channelConnection&& other) noexcept {
  // Without this test a self-move would close the descriptor it is meant to keep.
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    reader_ = std::move(other.reader_);
  }
  return *this;
}

void channelConnection::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // A fresh reader drops half-received bytes and the bad state, so neither carries over into a
  // later connection.
  reader_ = channelFrameReader();
}

bool channelConnection::Connect(const std::string& name, std::string* error) {
  Close();
  std::string dir;
  if (!channelRuntimeDirectory(&dir, error)) return false;
  const std::string path = dir + "/" + name;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Equality is refused too, because the copy below also needs room for the terminating zero.
  if (path.size() >= sizeof(address.sun_path)) {
    *error = "the socket name " + path + " is too long";
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = systemError("cannot make a socket");
    return false;
  }
  // The message is built before the close, which could change errno.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    *error = systemError("nothing answers at " + path);
    ::close(fd);
    return false;
  }
  ucred peer{};
  socklen_t size = sizeof(peer);
  // A failed query counts as a foreign peer, since the owner is then unknown.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
    *error = "the program listening at " + path + " belongs to another user";
    ::close(fd);
    return false;
  }
  // Stored only after the last check, so a failed Connect leaves the object closed.
  fd_ = fd;
  return true;
}

bool channelConnection::Send(const channelFrame& frame, std::string* error) {
  if (frame.payload.size() > channelMaxText) {
    *error = "a text of " + std::to_string(frame.payload.size()) + " bytes is longer than " +
             std::to_string(channelMaxText) + " bytes";
    return false;
  }
  const std::string bytes = channelEncode(frame);
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would end
    // the process. send may take only part of the bytes, hence the loop.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = systemError("cannot send on the channel");
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool channelConnection::Receive(channelFrame* frame, int timeoutMs, std::string* error) {
  for (;;) {
    // The reader is asked before the socket, because one recv can bring several frames and poll
    // would not report those already buffered.
    switch (reader_.Next(frame, error)) {
      case channelFrameReader::Result::kFrame:
        return true;
      case channelFrameReader::Result::kBad:
        return false;
      case channelFrameReader::Result::kMore:
        break;
    }
    pollfd waiting{fd_, POLLIN, 0};
    // A negative timeoutMs waits without limit.
    const int ready = ::poll(&waiting, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      *error = "no answer within " + std::to_string(timeoutMs) + " ms";
      return false;
    }
    char buffer[4096];
    // When poll failed, recv is skipped and n becomes -1, so the error branch below reports poll's
    // errno.
    const ssize_t n = ready < 0 ? -1 : ::recv(fd_, buffer, sizeof(buffer), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n == 0 ? "the other end closed the connection" : systemError("cannot read");
      return false;
    }
    reader_.Append(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
}
