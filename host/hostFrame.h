// The host stand-in `frame`: its open documents (MIF files) and the active one, the Utilities
// menu its plug-ins fill, the operations it hands them, its socket (the open request and the
// keystroke request), and the line script that drives it. What a user would see goes to the
// output stream as lines ("alert: TEXT", "menu: TAG LABEL", "open: PATH", ...); what went wrong
// with the host itself goes to the error stream.
#ifndef DOCWEAVE_HOST_HOSTFRAME_H_
#define DOCWEAVE_HOST_HOSTFRAME_H_

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "channel/CommandChannel.h"
#include "host/hostClients.h"
#include "host/hostKeyboard.h"
#include "plugin/dwHostSession.h"

struct dwParams {
  std::map<int, int> values;
};

class hostFrame : public hostKeyboardTarget {
 public:
  // `home` is FMHome (where maker.ini and the plug-ins are).
  hostFrame(std::string home, std::ostream& out, std::ostream& err);
  ~hostFrame() override;
  hostFrame(const hostFrame&) = delete;
  hostFrame& operator=(const hostFrame&) = delete;

  // Loads and starts the plug-ins of maker.ini.
  void LoadClients();
  // Opens the socket "FrameFamily4.0MdiFrame". False when another host answers there already.
  bool OpenSocket();
  // Runs the script from `fd` (read as it arrives, serving the socket meanwhile) until `quit`,
  // an exit typed on the keyboard, or its end. Returns the exit status: 0, or 1 when a line
  // failed. `name` is used in messages ("stdin" or the file's name).
  int Run(int fd, const std::string& name);
  // One script line; false (with the reason on the error stream) when it failed.
  bool RunLine(const std::string& line);
  // Sends the quit notification to the plug-ins that asked for it and shuts them down.
  void Quit();
  bool quitting() const { return quit_; }

  // The socket's requests: "[FileOpen(path)]" and "[SendKeys(keys)]"; 1 accepted, 0 refused.
  int Execute(const std::string& request);

  // hostKeyboardTarget
  bool HasDocument() const override { return active_ != 0; }
  std::string ActivePath() const override;
  bool ActiveModified() const override;
  bool OpenDocument(const std::string& path) override;
  void CloseActive() override;
  bool SaveActive(const std::string& path, hostFormat format) override;
  bool PrintActive(const std::string& path) override;
  void Exit() override { quit_ = true; }

  // The host operations, as the plug-ins' table calls them.
  struct Document {
    std::string path;  // empty for an untitled document
    std::string text;  // its MIF text
    bool modified = false;
  };
  struct Command {
    std::size_t client;
    int number;
    std::string tag, label;
  };
  struct Context {  // what one plug-in's session points to
    hostFrame* frame;
    std::size_t client;
  };
  dwObject ActiveDocument() const;
  dwObject NewDocument();
  Document* Find(dwObject id);
  bool Save(dwObject id, const std::string& path, hostFormat format, bool rename);
  dwObject InteractiveSave(dwObject id);
  dwObject DefineCommand(std::size_t client, int number, const std::string& tag,
                         const std::string& label);
  void AddToMenu(dwObject item);
  void RequestNotification(std::size_t client, int notification, bool on);
  void Alert(const std::string& text) { out_ << "alert: " << text << std::endl; }
  const std::string& home() const { return home_; }
  dwParams* NewParams();
  void FreeParams(dwParams* params);

 private:
  bool Serve(int timeoutMs, int scriptFd);
  bool Wait(double seconds);
  std::string Absolute(const std::string& path) const;

  std::string home_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<hostClient> clients_;
  std::vector<std::unique_ptr<Context>> contexts_;
  std::vector<dwHostSession> sessions_;
  std::map<std::size_t, bool> notify_;  // clients that asked for the quit notification
  std::map<dwObject, Document> documents_;
  std::vector<dwObject> order_;  // open documents, the active one last
  dwObject active_ = 0;
  dwObject nextId_ = 1;
  std::vector<Command> commands_;  // of the Utilities menu, by object id - commandBase
  std::vector<std::unique_ptr<dwParams>> params_;
  std::deque<std::string> saveAnswers_;  // for the interactive save dialog: a path or "cancel"
  std::unique_ptr<CommandChannel> channel_;
  std::vector<int> connections_;
  hostKeyboard keyboard_;
  bool quit_ = false;
  bool quitDone_ = false;
};

#endif  // DOCWEAVE_HOST_HOSTFRAME_H_
