// Where the channel's sockets live and one connection to them: the runtime directory that only
// this user can enter, and a stream connection that checks its peer is this user too, sends
// frames and waits for them with a time limit.
#ifndef DOCWEAVE_CHANNEL_CHANNELSOCKET_H_
#define DOCWEAVE_CHANNEL_CHANNELSOCKET_H_

#include <string>

#include "channel/channelFrame.h"

// The converter's socket and the host's ("the window of class ... exists").
inline constexpr const char* channelConverterSocket = "KorvaneVintner";
inline constexpr const char* channelHostSocket = "FrameFamily4.0MdiFrame";

// $XDG_RUNTIME_DIR/korvane, else korvane-UID in the system's temporary directory; created with
// mode 0700 when missing. False with the reason when it cannot be made, is no directory (a
// symbolic link counts as none), another user owns it, or others can enter it.
bool channelRuntimeDirectory(std::string* path, std::string* error);

// One connected stream socket, closed with the object.
class channelConnection {
 public:
  channelConnection() = default;
  explicit channelConnection(int fd) : fd_(fd) {}
  ~channelConnection();
  channelConnection(channelConnection&& other) noexcept;
  channelConnection& operator=(channelConnection&& other) noexcept;
  channelConnection(const channelConnection&) = delete;
  channelConnection& operator=(const channelConnection&) = delete;

  // Connects to socket `name` in the runtime directory. False with the reason when nobody
  // listens there or the listener is another user.
  bool Connect(const std::string& name, std::string* error);
  bool Send(const channelFrame& frame, std::string* error);
  // Waits at most `timeoutMs` for the next frame. False when none came in time, the peer closed
  // the connection or sent a malformed frame.
  bool Receive(channelFrame* frame, int timeoutMs, std::string* error);
  int fd() const { return fd_; }
  void Close();

 private:
  int fd_ = -1;
  channelFrameReader reader_;
};

// One execute request to a listener that speaks the conversation: an initiate naming
// `application` and `topic`, its answer naming them back, the execute with `text`, and the
// acknowledgement. True when the listener accepted the text; false with the reason otherwise.
bool channelExecute(const std::string& socketName, const std::string& application,
                    const std::string& topic, const std::string& text, int timeoutMs,
                    std::string* error);

#endif  // DOCWEAVE_CHANNEL_CHANNELSOCKET_H_
