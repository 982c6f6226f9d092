// The converter's end of the command channel on a Unix domain socket.
#include <errno.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "channel/CommandChannel.h"
#include "channel/channelSocket.h"
#include "support/vLog.h"

namespace {

// Runs the listening end of a Unix stream socket: it claims a socket file in the runtime
// directory, admits clients of the same user and answers their framed messages. Open must succeed
// before Accept can return a client. Accept gives each client a frame reader of its own in
// clients_; Serve fills that reader and passes each whole frame to Answer, which runs the handler
// and replies through sendAll. The sockets do not block, so reading stops when nothing is waiting,
// but a command holds up Serve until its handler returns.
bool address(const std::string& path, sockaddr_un* out) {
  *out = sockaddr_un{};
  out->sun_family = AF_UNIX;
  // The `>=` keeps room for the terminating zero: with the 108 bytes Linux gives sun_path, 107
  // characters is the longest path.
  if (path.size() >= sizeof(out->sun_path)) return false;
  std::memcpy(out->sun_path, path.c_str(), path.size() + 1);
  return true;
}

void sendAll(int fd, const channelFrame& frame) {
  // A client that has gone costs nothing: its answers are dropped.
  const std::string bytes = channelEncode(frame);
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // Without MSG_NOSIGNAL, writing to a client that has closed would raise SIGPIPE and by default
    // end the process. send may take only part of the bytes, hence the loop.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace

CommandChannel::CommandChannel(std::string application, std::string topic, std::string socketName,
                               Handler handler)
    : application_(std::move(application)),
      topic_(std::move(topic)),
      socketName_(std::move(socketName)),
      handler_(std::move(handler)) {}

CommandChannel::~CommandChannel() {
  for (auto& [fd, reader] : clients_) ::close(fd);
  if (listen_ >= 0) {
    ::close(listen_);
    // Only the socket file this channel made: a newer converter may have replaced it.
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && st.st_ino == inode_) ::unlink(path_.c_str());
  }
}

CommandChannel::OpenResult CommandChannel::Open(std::string* error) {
  std::string dir;
  if (!channelRuntimeDirectory(&dir, error)) return OpenResult::kFailed;
  path_ = dir + "/" + socketName_;
  sockaddr_un where;
  if (!address(path_, &where)) {
    *error = "the socket name " + path_ + " is too long";
    return OpenResult::kFailed;
  }
  struct stat st {};
  // lstat looks at the entry itself, so a symbolic link is refused even when it points to a
  // socket.
  if (::lstat(path_.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      *error = path_ + " is in the way: it is not a socket";
      return OpenResult::kFailed;
    }
    // A socket file outlives the process that bound it, so its presence proves nothing; a
    // successful connection shows that a converter is alive.
    channelConnection probe;
    std::string ignored;
    if (probe.Connect(socketName_, &ignored)) {
      *error = "a converter is running already and answers at " + path_;
      return OpenResult::kAnswered;
    }
    ::unlink(path_.c_str());  // left by a converter that is gone
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *error = std::string("cannot make a socket: ") + std::strerror(errno);
    return OpenResult::kFailed;
  }
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) != 0) {
    // Kept because close may overwrite errno before it is used below.
    const int code = errno;
    ::close(fd);
    // Another converter made it between the test above and now.
    *error = "cannot listen at " + path_ + ": " + std::strerror(code);
    return code == EADDRINUSE ? OpenResult::kAnswered : OpenResult::kFailed;
  }
  if (::listen(fd, 16) != 0) {
    *error = "cannot listen at " + path_ + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(path_.c_str());
    return OpenResult::kFailed;
  }
  // Remembered so that the destructor can tell this file from one that has since taken its place.
  if (::lstat(path_.c_str(), &st) == 0) inode_ = st.st_ino;
  listen_ = fd;
  return OpenResult::kOpen;
}

int CommandChannel::Accept() {
  if (listen_ < 0) return -1;
  // The flags are given again because on Linux an accepted socket does not inherit them from the
  // listening one.
  const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return -1;
  ucred peer{};
  socklen_t size = sizeof(peer);
  // The kernel supplies the peer's user id, so the client cannot choose it. A refused client
  // returns -1 just as an empty queue does, so a caller looping until -1 stops here and takes the
  // rest at its next wakeup.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
    vLogCategory("CommandChannel") << "refused a client of user " << peer.uid << std::endl;
    ::close(fd);
    return -1;
  }
  clients_.emplace(fd, channelFrameReader());
  return fd;
}

void CommandChannel::Drop(int fd) {
  clients_.erase(fd);
  ::close(fd);
}

bool CommandChannel::Serve(int fd) {
  auto client = clients_.find(fd);
  if (client == clients_.end()) return false;
  bool closed = false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n > 0) {
      client->second.Append(std::string_view(buffer, static_cast<std::size_t>(n)));
      // Enough for many messages; the rest is read when these are answered.
      if (client->second.pending() > 64 * 1024) break;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN only means that nothing more has arrived, so the connection stays; a read of 0 or
    // another error ends it, after the buffered frames are answered.
    closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    break;
  }
  // Every whole message is answered, also when the client closed right after sending it.
  channelFrame frame;
  std::string error;
  for (;;) {
    const channelFrameReader::Result result = client->second.Next(&frame, &error);
    if (result == channelFrameReader::Result::kMore) break;
    if (result == channelFrameReader::Result::kBad) {
      vLogCategory("CommandChannel") << error << std::endl;
      Drop(fd);
      return false;
    }
    Answer(fd, frame);
    // The command may have taken long; the map may have changed meanwhile.
    client = clients_.find(fd);
    if (client == clients_.end()) return false;
  }
  if (closed) {
    // The loop above ended with kMore, so bytes still held here are the start of a frame that can
    // no longer be completed.
    if (client->second.pending()) vLogCategory("CommandChannel") << "a frame cut off" << std::endl;
    Drop(fd);
    return false;
  }
  return true;
}

// The handler runs inside this call, and the client may be gone from clients_ when it returns. The
// replies that follow a run therefore check the map first, so as not to write to a closed
// descriptor.
void CommandChannel::Answer(int fd, const channelFrame& frame) {
  switch (frame.type) {
    case channelType::kInitiate: {
      std::string application, topic;
      if (!channelSplitNames(frame.payload, &application, &topic) || application != application_ ||
          topic != topic_) {
        return;  // another program's conversation: no answer
      }
      sendAll(fd, {channelType::kAck, 0, 0, channelNames(application_, topic_)});
      if (!acknowledgeWhenRun_) sendAll(fd, {channelType::kKorvaneMessage, 0, channelBlockSize, ""});
      return;
    }
    case channelType::kExecute: {
      // The text up to its terminating zero, as the block held it.
      const std::string text = frame.payload.substr(0, frame.payload.find('\0'));
      // One reply, after the run: a handler result of 3 sends channelAccepted, while 0 or an
      // absent handler sends 0.
      if (acknowledgeWhenRun_) {
        const bool accepted = handler_ && handler_(text) != 0;
        if (clients_.count(fd)) sendAll(fd, {channelType::kAck, accepted ? channelAccepted : 0, 0, ""});
        return;
      }
      // Sent before the run, so a client that does not want the result can leave at once.
      sendAll(fd, {channelType::kAck, channelAccepted, 0, ""});
      const int result = handler_ ? handler_(text) : 0;
      if (clients_.count(fd)) {
        sendAll(fd, {channelType::kKorvaneMessage, static_cast<std::uint32_t>(result), 0, ""});
      }
      return;
    }
    case channelType::kAck:
    // These types go from this end to the client; one that arrives here is ignored and the
    // connection stays open.
    case channelType::kKorvaneMessage:
      return;
  }
}
