// The host stand-in: documents, the plug-ins' operations, the socket and the script.
#include "host/hostFrame.h"

#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "channel/channelKeystrokes.h"
#include "channel/channelSocket.h"
#include "host/hostMif.h"
#include "host/hostSendKeys.h"
#include "support/vFileSystem.h"
#include "support/vProfile.h"

namespace {

// Object numbers of the menu and its items; documents count from 1.
constexpr dwObject kUtilitiesMenu = 0x10000;
constexpr dwObject kSeparator = 0x10001;
constexpr dwObject kCommandBase = 0x20000;

// The opaque pointer a plug-in passes back must be the Context that LoadClients stored in
// `session.host`; both helpers cast it unchecked.
hostFrame& F(void* host) {
  return *static_cast<hostFrame::Context*>(host)->frame;
}
// Gives the caller's index in `clients_`, so that a command or a notification request is booked to
// the plug-in that made it.
std::size_t C(void* host) {
  return static_cast<hostFrame::Context*>(host)->client;
}

// The text crosses the plug-in boundary as malloc memory and comes back through freeString, so the
// two must keep using malloc and free as a pair. Null when the allocation fails.
char* copy(const std::string& s) {
  char* out = static_cast<char*>(std::malloc(s.size() + 1));
  if (out) std::memcpy(out, s.c_str(), s.size() + 1);
  return out;
}

// Object 0 is the session itself. A result of 0 covers both an unknown property and the case that
// no document is open.
dwObject getId(void* host, dwObject object, int property) {
  return object == 0 && property == dwPropActiveDocument ? F(host).ActiveDocument() : 0;
}
char* getString(void* host, dwObject object, int property) {
  hostFrame& f = F(host);
  if (object == 0 && property == dwPropHomeDirectory) {
    // The directory is handed out ending in a slash: "/opt/fm" becomes "/opt/fm/", "/opt/fm/"
    // stays as it is, and an empty home stays empty.
    return copy(f.home().empty() || f.home().back() == '/' ? f.home() : f.home() + "/");
  }
  // An unknown or closed document gives null, while an untitled one gives an allocated empty
  // string.
  hostFrame::Document* d = f.Find(object);
  return d && property == dwPropPathName ? copy(d->path) : nullptr;
}
void freeString(void*, char* text) {
  std::free(text);
}
dwObject named(void*, int type, const char* name) {
  if (type == dwObjectMenu && std::strcmp(name, "UtilitiesMenu") == 0) return kUtilitiesMenu;
  if (type == dwObjectMenuItem && std::strcmp(name, "Separator1") == 0) return kSeparator;
  return 0;
}
// A defined command was already announced by DefineCommand, so what matters here is the separator;
// items for other menus are dropped.
void addToMenu(void* host, dwObject menu, dwObject item) {
  if (menu == kUtilitiesMenu) F(host).AddToMenu(item);
}
dwObject define(void* host, int number, dwObject menu, const char* tag, const char* label,
                const char*) {
  if (menu != kUtilitiesMenu || !tag || !label) return 0;
  return F(host).DefineCommand(C(host), number, tag, label);
}
void requestNotification(void* host, int notification, int on) {
  F(host).RequestNotification(C(host), notification, on != 0);
}
// The suggested path and the mode are ignored: the destination comes from the script's queued save
// answers.
dwObject simpleSave(void* host, dwObject document, const char*, int) {
  return F(host).InteractiveSave(document);
}
dwParams* newParams(void* host) {
  return F(host).NewParams();
}
void setParam(void*, dwParams* params, int parameter, int value) {
  if (params) params->values[parameter] = value;
}
void freeParams(void* host, dwParams* params) {
  F(host).FreeParams(params);
}
// Gives the document's own id back on success and 0 on failure. A null path is turned away before
// a std::string is built from it.
dwObject save(void* host, dwObject document, const char* path, const dwParams* params) {
  // MIF is chosen by a stored format of 1; missing parameters, a missing format or another value
  // give the document format. `count` goes first because `at` throws on a missing key.
  const bool mif =
      params && params->values.count(dwSaveFormat) && params->values.at(dwSaveFormat) == 1;
  // A save through the interface writes a copy: the document keeps its name.
  return path && F(host).Save(document, path, mif ? hostFormat::kMif : hostFormat::kDocument, false)
             ? document
             : 0;
}
// OpenDocument makes the document active when it succeeds, so the active id is the one to return,
// also for a file that was open before.
dwObject open(void* host, const char* path, const dwParams*) {
  hostFrame& f = F(host);
  return path && f.OpenDocument(path) ? f.ActiveDocument() : 0;
}
void alert(void* host, const char* text, int) {
  F(host).Alert(text ? text : "");
}

// The length test keeps the pointer inside the string; case is ignored, so "A.MIF" counts too.
bool endsWithMif(const std::string& path) {
  return path.size() >= 4 && ::strcasecmp(path.c_str() + path.size() - 4, ".mif") == 0;
}

// The length test keeps head and tail from overlapping and the subtraction below from wrapping.
// "[FileOpen(/a.mif)]" has 18 characters: 10 of head and 2 of tail leave the 6 of "/a.mif". A
// mismatch and an empty middle both give an empty string.
std::string between(const std::string& s, const std::string& head, const std::string& tail) {
  if (s.size() < head.size() + tail.size() || s.compare(0, head.size(), head) != 0 ||
      s.compare(s.size() - tail.size(), tail.size(), tail) != 0) {
    return std::string();
  }
  return s.substr(head.size(), s.size() - head.size() - tail.size());
}

}  // namespace

hostFrame::hostFrame(std::string home, std::ostream& out, std::ostream& err)
    : home_(std::move(home)), out_(out), err_(err), keyboard_(*this) {}

// Quit does nothing when Run has already called it. Otherwise the plug-ins shut down here, while
// the members they may call back into still exist.
hostFrame::~hostFrame() {
  Quit();
  for (int fd : connections_) ::close(fd);
}

// Normalising is purely textual: in /w, "a/../b.mif" becomes "/w/b.mif", but symbolic links are
// not followed, so two links to one file count as two documents. The error code keeps a failure
// from throwing.
std::string hostFrame::Absolute(const std::string& path) const {
  std::error_code ec;
  return std::filesystem::absolute(path, ec).lexically_normal().string();
}

// A plug-in that cannot be loaded or started is reported and skipped, and the rest still load.
void hostFrame::LoadClients() {
  vProfile ini;
  const std::string iniPath = home_ + "/maker.ini";
  if (!ini.load(iniPath)) {
    err_ << "frame: " << iniPath << " is missing; no plug-ins are loaded" << std::endl;
    return;
  }
  for (const auto& [name, entry] : ini.entries("APIClients")) {
    hostClient client;
    std::string error;
    if (!hostLoadClient(home_, name, entry, &client, &error)) {
      err_ << "frame: " << iniPath << ": [APIClients] " << name << ": " << error << "; skipped"
           << std::endl;
      continue;
    }
    // Taken before the client is appended, so it equals the position the client will get. The
    // context lives on the heap because `session.host` must stay valid while the vector grows.
    const std::size_t index = clients_.size();
    contexts_.push_back(std::make_unique<Context>(Context{this, index}));
    dwHostSession session{};
    session.size = sizeof(dwHostSession);
    session.host = contexts_.back().get();
    session.GetIdProperty = getId;
    session.GetStringProperty = getString;
    session.FreeString = freeString;
    session.GetNamedObject = named;
    session.AddCommandToMenu = addToMenu;
    session.DefineAndAddCommand = define;
    session.RequestNotification = requestNotification;
    session.SimpleSave = simpleSave;
    session.GetSaveDefaultParams = newParams;
    session.GetOpenDefaultParams = newParams;
    session.SetParam = setParam;
    session.FreeParams = freeParams;
    session.Save = save;
    session.Open = open;
    session.Alert = alert;
    // The client joins the list before its startup, since a plug-in may define commands during
    // that call and these refer to it by index.
    clients_.push_back(client);
    if (clients_.back().startup(&session) != 0) {
      err_ << "frame: " << iniPath << ": [APIClients] " << name
           << ": the plug-in refused to start; skipped" << std::endl;
      hostUnloadClient(&clients_.back());
      // Client and context go together, which keeps both lists equally long; the next plug-in then
      // takes over this index.
      clients_.pop_back();
      contexts_.pop_back();
      continue;
    }
    clients_.back().initialize(1);
  }
}

// A failed open still returns true: the host carries on without a socket, and the null `channel_`
// tells Serve to leave it out.
bool hostFrame::OpenSocket() {
  channel_ = std::make_unique<CommandChannel>(
      "frame", "system", channelHostSocket,
      [this](const std::string& request) { return Execute(request); });
  channel_->AcknowledgeWhenRun();
  std::string error;
  switch (channel_->Open(&error)) {
    case CommandChannel::OpenResult::kOpen:
      return true;
    case CommandChannel::OpenResult::kAnswered:
      err_ << "frame: " << error << std::endl;
      channel_.reset();
      return false;
    case CommandChannel::OpenResult::kFailed:
      err_ << "frame: no socket, so the converter cannot reach this host: " << error << std::endl;
      channel_.reset();
      return true;
  }
  return true;
}

// The open request is tried first; one with an empty path falls through and ends up refused like
// an unknown request.
int hostFrame::Execute(const std::string& request) {
  const std::string path = between(request, "[FileOpen(", ")]");
  if (!path.empty()) return OpenDocument(path) ? 1 : 0;
  std::string text;
  if (channelSendKeysOf(request, &text)) {
    std::vector<hostKey> keys;
    std::string error;
    // The whole text must parse before the keyboard gets its first key, so a mistake in the
    // notation types nothing.
    if (!hostParseSendKeys(text, &keys, &error) || !keyboard_.Type(keys, &error)) {
      err_ << "frame: keys refused: " << error << std::endl;
      return 0;
    }
    return 1;
  }
  err_ << "frame: refused the request \"" << request << "\"" << std::endl;
  return 0;
}

dwObject hostFrame::ActiveDocument() const {
  return active_;
}

hostFrame::Document* hostFrame::Find(dwObject id) {
  auto it = documents_.find(id);
  return it == documents_.end() ? nullptr : &it->second;
}

// Empty both when no document is open and when the active one is untitled; HasDocument tells the
// two apart.
std::string hostFrame::ActivePath() const {
  auto it = documents_.find(active_);
  return it == documents_.end() ? std::string() : it->second.path;
}

bool hostFrame::ActiveModified() const {
  auto it = documents_.find(active_);
  return it != documents_.end() && it->second.modified;
}

dwObject hostFrame::NewDocument() {
  const dwObject id = nextId_++;
  documents_[id] = Document{"", "<MIFFile 5.00> # an untitled document\n", false};
  // The active document is kept last in `order_`, so CloseActive can find its successor there.
  order_.push_back(id);
  active_ = id;
  out_ << "new: untitled " << id << std::endl;
  return id;
}

bool hostFrame::OpenDocument(const std::string& given) {
  const std::string path = Absolute(given);
  // Reopening a file keeps the text in memory and does not read the disk again.
  for (dwObject id : order_) {
    if (documents_[id].path == path) {  // already open: it comes to the front
      // `id` is a copy, as a reference into `order_` would shift under the erase. Erasing also
      // invalidates the loop's iterators, so the return below must stay.
      std::erase(order_, id);
      order_.push_back(id);
      active_ = id;
      out_ << "open: " << path << std::endl;
      return true;
    }
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Alert("Cannot open " + given + ": " + std::strerror(errno) + ".");
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!hostIsMif(text)) {
    Alert("Cannot open " + given + ": this host opens MIF files only.");
    return false;
  }
  // Nothing has been changed up to here, so a failed open leaves the previous document active. Ids
  // count upwards and are not reused after a close.
  const dwObject id = nextId_++;
  // A document read from MIF is converted on opening, so it counts as changed until saved.
  documents_[id] = Document{path, std::move(text), endsWithMif(path)};
  order_.push_back(id);
  active_ = id;
  out_ << "open: " << path << std::endl;
  return true;
}

// Closes without asking or saving; ActiveModified lets the caller put that question first.
void hostFrame::CloseActive() {
  if (!active_) return;
  out_ << "close: " << (documents_[active_].path.empty() ? "untitled" : documents_[active_].path)
       << std::endl;
  documents_.erase(active_);
  std::erase(order_, active_);
  // The document used before this one comes back: with 1, 2, 3 in order, closing 3 makes 2 active.
  active_ = order_.empty() ? 0 : order_.back();
}

// Builds the content, keeps a backup if needed, writes the file, and only then touches the
// document's name and state. `d->text` is never altered, so a later save in the document format
// still writes the hidden text.
bool hostFrame::Save(dwObject id, const std::string& given, hostFormat format, bool rename) {
  Document* d = Find(id);
  if (!d || given.empty()) return false;
  const std::string path = Absolute(given);
  std::string content;
  switch (format) {
    case hostFormat::kDocument:
      content = d->text;
      break;
    case hostFormat::kMif:
      content = hostMifWithoutHidden(d->text);
      break;
    case hostFormat::kText:
      // Plain text has one line for each paragraph, taken after the hidden text is removed.
      for (const std::string& line : hostParagraphTexts(hostMifWithoutHidden(d->text))) {
        content += line + "\n";
      }
      break;
  }
  // The document's own file loses its hidden text only with a copy of it kept beside.
  if (path == d->path && content != d->text) {
    const std::string backup = path + ".bak";
    // An earlier backup makes room for the new one, so just the latest is kept. If the copy fails,
    // the save stops before the document's file is written.
    vFileSystem::removeFile(backup);
    if (!vFileSystem::copyExclusive(path, backup)) {
      Alert("Cannot keep " + path + " as " + backup + "; the document was not saved.");
      return false;
    }
  }
  if (!vFileSystem::replaceContent(path, content)) {
    Alert("Cannot save " + path + ": " + std::strerror(errno) + ".");
    return false;
  }
  out_ << "save: " << path << (format == hostFormat::kMif ? " (MIF)" : "") << std::endl;
  // Without `rename` the document also stays marked as modified, because its own file may not hold
  // the changes.
  if (rename) {
    d->path = path;
    d->modified = false;
  }
  return true;
}

bool hostFrame::SaveActive(const std::string& path, hostFormat format) {
  return Save(active_, path, format, true);
}

bool hostFrame::PrintActive(const std::string& given) {
  Document* d = Find(active_);
  if (!d) return false;
  // A name without a directory goes beside the document.
  std::filesystem::path target(given);
  // With /w/a.mif active, "chap.ps" goes to /w/chap.ps. For an untitled document the name is taken
  // from the current directory instead.
  if (target.is_relative() && !d->path.empty()) {
    target = std::filesystem::path(d->path).parent_path() / target;
  }
  const std::string path = Absolute(target.string());
  const std::string title = d->path.empty() ? "Untitled" : d->path;
  if (!vFileSystem::replaceContent(
          path, hostPostScript(title, hostParagraphTexts(hostMifWithoutHidden(d->text))))) {
    Alert("Cannot print to " + path + ": " + std::strerror(errno) + ".");
    return false;
  }
  out_ << "print: " << path << std::endl;
  return true;
}

dwObject hostFrame::InteractiveSave(dwObject id) {
  // Checked first so that an unknown document does not use up an answer.
  if (!Find(id)) return 0;
  if (saveAnswers_.empty()) {
    err_ << "frame: the save dialog had no answer (save-answer); it was cancelled" << std::endl;
    return 0;
  }
  // Copied before the pop, which destroys the element. One call consumes one answer, even if it is
  // "cancel" or the save then fails.
  const std::string answer = saveAnswers_.front();
  saveAnswers_.pop_front();
  if (answer == "cancel") return 0;
  return Save(id, answer, hostFormat::kDocument, true) ? id : 0;
}

dwObject hostFrame::DefineCommand(std::size_t client, int number, const std::string& tag,
                                  const std::string& label) {
  commands_.push_back({client, number, tag, label});
  out_ << "menu: " << tag << " " << label << std::endl;
  // The id is the base plus the position, so the third command gets 0x20002. Commands are not
  // removed from the list, which keeps the ids valid.
  return kCommandBase + static_cast<dwObject>(commands_.size() - 1);
}

void hostFrame::AddToMenu(dwObject item) {
  if (item == kSeparator) out_ << "menu: Separator1 -" << std::endl;
}

void hostFrame::RequestNotification(std::size_t client, int notification, bool on) {
  // Other notifications are ignored; a later request with `on` false withdraws an earlier one.
  if (notification == dwNotifyQuit) notify_[client] = on;
}

dwParams* hostFrame::NewParams() {
  // Held by pointer so that the address given to the plug-in survives growth of the list. Sets
  // that are not freed go with the frame.
  params_.push_back(std::make_unique<dwParams>());
  return params_.back().get();
}

void hostFrame::FreeParams(dwParams* params) {
  // A pointer that is not in the list removes nothing.
  std::erase_if(params_,
                [params](const std::unique_ptr<dwParams>& p) { return p.get() == params; });
}

// `quit_` merely asks the loops to stop, while `quitDone_` records that the teardown has begun. It
// is set first, so a nested or second call returns at once.
void hostFrame::Quit() {
  if (quitDone_) return;
  quitDone_ = true;
  quit_ = true;
  // All notifications go out before the first shutdown, so each plug-in hears of the quit while
  // the others are still loaded.
  for (std::size_t i = 0; i < clients_.size(); ++i) {
    if (notify_[i]) clients_[i].notify(dwNotifyQuit, 0, nullptr, 0);
  }
  for (hostClient& client : clients_) {
    client.shutdown();
    hostUnloadClient(&client);
  }
  clients_.clear();
  channel_.reset();
}

// Serves the socket for at most `timeoutMs` (-1: until something happens), also returning when
// `scriptFd` (if not -1) has input. True when the script has input.
bool hostFrame::Serve(int timeoutMs, int scriptFd) {
  std::vector<pollfd> fds;
  if (scriptFd >= 0) fds.push_back({scriptFd, POLLIN, 0});
  if (channel_) {
    fds.push_back({channel_->ListenFd(), POLLIN, 0});
    for (int fd : connections_) fds.push_back({fd, POLLIN, 0});
  }
  if (fds.empty()) {
    // With nothing to poll, the sleep uses up the time; otherwise Wait would spin.
    if (timeoutMs > 0) ::usleep(static_cast<useconds_t>(timeoutMs) * 1000);
    return false;
  }
  // A timeout and a poll error, such as an interrupting signal, look alike here; the callers loop
  // and try again.
  if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return false;
  bool input = false;
  // `fds` is a snapshot, so `connections_` may grow and shrink during the loop. A connection
  // accepted now is polled from the next call on.
  for (const pollfd& p : fds) {
    if (!p.revents) continue;
    if (p.fd == scriptFd) {
      // The input is only reported; Run does the reading.
      input = true;
    } else if (channel_ && p.fd == channel_->ListenFd()) {
      const int fd = channel_->Accept();
      if (fd >= 0) connections_.push_back(fd);
    } else if (channel_ && !channel_->Serve(p.fd)) {
      std::erase(connections_, p.fd);  // the channel has closed it
    }
    // A request may have typed the exit, and then the remaining ready descriptors are left
    // unserved.
    if (quit_) break;
  }
  return input;
}

bool hostFrame::Wait(double seconds) {
  using clock = std::chrono::steady_clock;
  const auto end = clock::now() + std::chrono::duration_cast<clock::duration>(
                                      std::chrono::duration<double>(seconds));
  // Serve returns after one round of events, so the time left is worked out anew each time. A rest
  // below one millisecond truncates to 0 and ends the wait; `quit_` ends it early.
  while (!quit_) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
    if (left <= 0) break;
    Serve(static_cast<int>(left), -1);
  }
  return true;
}

bool hostFrame::RunLine(const std::string& raw) {
  std::string line = raw;
  // Scripts with CR LF line ends would otherwise carry the CR into the argument.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line[start] == '#') return true;
  line = line.substr(start);
  const std::size_t blank = line.find_first_of(" \t");
  const std::string word = line.substr(0, blank);
  std::string arg;
  // The argument runs to the end of the line, so paths may contain blanks: "open  a b.mif" gives
  // "open" and "a b.mif". Blanks alone after the word give an empty argument.
  if (blank != std::string::npos) {
    arg = line.substr(line.find_first_not_of(" \t", blank) == std::string::npos
                          ? line.size()
                          : line.find_first_not_of(" \t", blank));
  }
  auto fail = [&](const std::string& why) {
    err_ << "frame: " << why << std::endl;
    return false;
  };
  if (word == "open") {
    if (arg.empty()) return fail("open needs a path");
    // `fail` returns false, so it serves as the second operand: it runs, and prints, only if the
    // open failed.
    return OpenDocument(arg) || fail("cannot open " + arg);
  }
  // With an argument, the words that take none fall through to the "no such command" message.
  if (word == "new" && arg.empty()) {
    NewDocument();
    return true;
  }
  if (word == "close" && arg.empty()) {
    if (!active_) return fail("close: no document is open");
    CloseActive();
    return true;
  }
  if (word == "menu") {
    for (const Command& c : commands_) {
      if (c.tag != arg) continue;
      // Quit empties `clients_` but leaves the commands, so the index is checked; the line still
      // counts as done.
      if (c.client < clients_.size()) clients_[c.client].command(c.number);
      return true;
    }
    return fail("the menus have no command \"" + arg + "\"");
  }
  if (word == "save-answer") {
    if (arg.empty()) return fail("save-answer needs a path or cancel");
    // Just queued: InteractiveSave takes the answers in this order, so they must precede the menu
    // command that needs them.
    saveAnswers_.push_back(arg);
    return true;
  }
  if (word == "wait") {
    char* end = nullptr;
    const double seconds = std::strtod(arg.c_str(), &end);
    // `*end` catches trailing text, as in "5x" or "soon", and the negated comparison also rejects
    // NaN. The limit of one day is 86,400,000 ms, which fits the int that Wait passes on.
    if (arg.empty() || *end != '\0' || !(seconds >= 0) || seconds > 86400) {
      return fail("wait needs a number of seconds, not \"" + arg + "\"");
    }
    return Wait(seconds);
  }
  if (word == "keys") {
    // Goes through the same request text as the socket, so script and converter share one path for
    // keys.
    if (Execute(channelSendKeysRequest(arg))) return true;
    return fail("the keys were not all taken");
  }
  if (word == "quit" && arg.empty()) {
    // Sets just the flag; Run leaves its loop and does the teardown.
    quit_ = true;
    return true;
  }
  return fail("no such command \"" + line +
              "\" (open PATH, new, close, menu TAG, "
              "save-answer PATH|cancel, wait SECONDS, keys TEXT, quit)");
}

// Complete lines are run before more input is read. A failed line does not stop the script; it
// makes the final status 1.
int hostFrame::Run(int fd, const std::string& name) {
  std::string buffer;
  bool ended = false;
  bool failed = false;
  std::size_t number = 0;
  while (!quit_) {
    const std::size_t end = buffer.find('\n');
    // After "new\nqu" has arrived, "new" runs and "qu" waits for its rest. A last line without a
    // newline runs once the input has ended.
    if (end != std::string::npos || (ended && !buffer.empty())) {
      const std::string line = buffer.substr(0, end);
      buffer.erase(0, end == std::string::npos ? buffer.size() : end + 1);
      // Blank lines and comments count too, so the number matches the script's own lines.
      ++number;
      if (!RunLine(line)) {
        err_ << "frame: (" << name << ", line " << number << ")" << std::endl;
        failed = true;
      }
      // Back to the loop's test of `quit_`, so lines buffered behind a quit are not run.
      continue;
    }
    if (ended) break;  // the script's end is its quit
    // False means that just the socket was served; reading `fd` then could block and hold up its
    // requests.
    if (!Serve(-1, fd)) continue;
    char chunk[4096];
    const ssize_t n = ::read(fd, chunk, sizeof(chunk));
    if (n < 0 && errno == EINTR) continue;
    // A read error other than an interruption is treated as the end of the script.
    if (n <= 0) {
      ended = true;
    } else {
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
  }
  Quit();
  return failed ? 1 : 0;
}
