// CommandChannel: the converter's end of the command channel. It listens on the socket
// "KorvaneVintner" in the runtime directory and answers each conversation in order: an initiate
// naming its application and topic gets the acknowledgement and the notice 1024; an execute is
// copied, acknowledged with 0x8000, run by the command handler and answered with the handler's
// result. It owns no event loop: the window watches its descriptors and calls it when one is
// readable, so a command runs to its end before the next message is read.
#ifndef DOCWEAVE_CHANNEL_COMMANDCHANNEL_H_
#define DOCWEAVE_CHANNEL_COMMANDCHANNEL_H_

#include <functional>
#include <map>
#include <string>

#include "channel/channelFrame.h"

// The names both ends use.
inline constexpr const char* channelApplication = "KORVANEVINTNER";
inline constexpr const char* channelTopic = "korvane";
// The size of the command block: the notice after an initiate carries it.
inline constexpr std::uint32_t channelBlockSize = 1024;

class CommandChannel {
 public:
  using Handler = std::function<int(const std::string& text)>;
  enum class OpenResult {
    kOpen,      // listening
    kAnswered,  // a live converter answers on the socket already
    kFailed,    // no runtime directory, or the socket could not be made
  };

  // Nothing is opened yet; `socketName` is the socket's name in the runtime directory.
  CommandChannel(std::string application, std::string topic, std::string socketName,
                 Handler handler);
  ~CommandChannel();
  CommandChannel(const CommandChannel&) = delete;
  CommandChannel& operator=(const CommandChannel&) = delete;

  // Opens the channel: a socket file left by a converter that is gone is replaced; one that a
  // live converter answers is left alone (kAnswered). `error` says why when not kOpen.
  OpenResult Open(std::string* error);
  const std::string& path() const { return path_; }
  // The host's way of answering, for the host's own socket: an initiate gets only its
  // acknowledgement, and an execute is acknowledged once it has run, accepted (0x8000) when the
  // handler returned non-zero and refused (0) otherwise. Call before serving.
  void AcknowledgeWhenRun() { acknowledgeWhenRun_ = true; }
  // The listening descriptor (-1 when closed); readable when a client is waiting.
  int ListenFd() const { return listen_; }

  // Takes one waiting client. Returns its descriptor, or -1 when none was waiting or the client
  // is another user (whose connection is closed at once).
  int Accept();
  // Reads what the client on `fd` sent and answers every whole message, running the command of
  // each execute. False when the connection is finished: the peer closed it, or sent a
  // malformed or overlong frame; the channel has then closed it and goes on serving the others.
  bool Serve(int fd);
  std::size_t connections() const { return clients_.size(); }

 private:
  void Answer(int fd, const channelFrame& frame);
  void Drop(int fd);

  std::string application_, topic_, socketName_;
  Handler handler_;
  std::string path_;
  int listen_ = -1;
  unsigned long long inode_ = 0;  // of the socket file this channel made
  bool acknowledgeWhenRun_ = false;
  std::map<int, channelFrameReader> clients_;
};

#endif  // DOCWEAVE_CHANNEL_COMMANDCHANNEL_H_
