// The host automation: keystroke requests on the host's socket, and the waits for its files.
#include "app/frameCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <utility>

#include "app/frameDefaultTemplate.h"
#include "channel/channelKeystrokes.h"
#include "channel/channelSocket.h"
#include "passes/frameStatus.h"
#include "support/vFactory.h"
#include "support/vLog.h"
#include "support/vPortableStream.h"
#include "support/vRunProgram.h"

namespace {

// Drives the host application by sending it key strings, then watches the file system to learn
// when its output is complete. The operations on documents go through SendKeys, which connects on
// first use and sends nothing once failed_ is set. openFiles_ mirrors the documents the host
// accepted, and Print and Close do nothing for a file that is not in it. Print and SaveAsMif
// remove the old output before they send keys, then leave the polling to WaitForFile. The waits
// between steps are scaled by timings_.roundMs.
const vRegistration kRegistration(frameCommandID, vCreate<frameCommand>);

frameCommand::MessageWaiter& TheWaiter() {
  static frameCommand::MessageWaiter waiter;
  return waiter;
}

vLogStream& Log() {
  return vLogCategory("frameCommand");
}

// Accepts only a whole decimal number from 0 to 86,400,000: "250" gives 250, while "250ms" stops
// at the "m" and gives the fallback, as does "-1". An empty value is caught first, because strtol
// would turn it into an accepted 0.
int EnvironmentMs(const char* name, int fallback) {
  const char* value = std::getenv(name);
  if (!value || !*value) return fallback;
  char* end = nullptr;
  const long ms = std::strtol(value, &end, 10);
  return (*end == '\0' && ms >= 0 && ms <= 86'400'000) ? static_cast<int>(ms) : fallback;
}

// The host's path names are typed into its dialogs as they are.
std::string Typed(const vString& path) {
  // Key strings use characters such as + and % as notation, so a path like "a+b (1).mif" has to be
  // converted before it is joined to them.
  return channelSendKeysLiteral(path.view());
}

}  // namespace

frameCommandTimings frameCommandTimings::FromEnvironment() {
  frameCommandTimings timings;
  timings.roundMs = EnvironmentMs("DOCWEAVE_HOST_ROUND_MS", timings.roundMs);
  timings.startLimitMs = EnvironmentMs("DOCWEAVE_HOST_START_MS", timings.startLimitMs);
  return timings;
}

void frameCommand::SetMessageWaiter(MessageWaiter waiter) {
  TheWaiter() = std::move(waiter);
}

void frameCommand::Install() {
  frameHostCommand::SetMaker(
      [](const vFile& directory) { return std::make_shared<frameCommand>(directory); });
}

frameCommand::frameCommand() : timings_(frameCommandTimings::FromEnvironment()) {}

frameCommand::frameCommand(const vFile& directory, frameCommandTimings timings)
    : timings_(timings), workingDirectory_(directory) {
  // The current directory belongs to the whole process, so it is put back after Connect, which
  // also returns normally when the host cannot be reached.
  const vFile here = vFile::currentDirectory();
  workingDirectory_.changeTo();
  Connect();
  here.changeTo();
}

// startedHost_ is left out on purpose of ownership: it stays false in the copy, so destroying a
// copy does not tell the host to exit while the record that started it is still in use.
frameCommand::frameCommand(const frameCommand& other)
    : frameHostCommand(other),
      timings_(other.timings_),
      failed_(other.failed_),
      printing_(other.printing_),
      connected_(other.connected_),
      workingDirectory_(other.workingDirectory_),
      openFiles_(other.openFiles_),
      lastDocument_(other.lastDocument_) {}

frameCommand::~frameCommand() {
  // A host started for the conversion ends with it; one the user runs stays.
  if (startedHost_ && connected_ && !failed_) SendKeys("%Fx");
}

std::unique_ptr<vCollectable> frameCommand::copy() const {
  return std::make_unique<frameCommand>(*this);
}

// The order of the fields must match restoreContents. Open files, timings and the connection state
// are not stored, so a restored record begins with an empty list.
void frameCommand::saveContents(vPOStream& out) const {
  out.putNumber(failed_);
  out.putNumber(printing_);
  workingDirectory_.saveContents(out);
  lastDocument_.saveContents(out);
}

void frameCommand::restoreContents(vPIStream& in) {
  long long failed = 0;
  long long printing = 0;
  // Both numbers are read before a member changes, so a stream that ends early leaves the flags as
  // they were. A restored failed_ of 1 keeps SendKeys from connecting.
  if (!in.getNumber(failed) || !in.getNumber(printing)) return;
  failed_ = failed != 0;
  printing_ = printing != 0;
  workingDirectory_.restoreContents(in);
  lastDocument_.restoreContents(in);
}

bool frameCommand::HostAnswers() const {
  channelConnection connection;
  std::string error;
  return connection.Connect(channelHostSocket, &error);
}

void frameCommand::Connect() {
  // Set before the outcome is known: it records that the search was made, and failed_ records that
  // it did not succeed. SendKeys therefore does not search twice.
  connected_ = true;
  if (HostAnswers()) return;
  frameStatus("Attempting to start FrameMaker 4.0...");
  std::string program = frameFMHome().str();
  if (!program.empty() && program.back() != '/') program += '/';
  program += "frame";
  // The host serves its socket until it is told to exit; it reads no script.
  if (vRunProgram("\"" + program + "\" --serve", false)) {
    Log() << "Unable to start " << program << "." << std::endl;
    failed_ = 1;
    return;
  }
  startedHost_ = true;
  // The limit is in real milliseconds, not scaled by the round, and the steady clock keeps it
  // unaffected by changes of the system time. The loop probes before it compares, so even a limit
  // of 0 allows one probe after the start.
  const auto limit =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timings_.startLimitMs);
  while (!HostAnswers()) {
    if (std::chrono::steady_clock::now() >= limit) {
      Log() << "The host " << program << " did not answer within " << timings_.startLimitMs
            << " ms." << std::endl;
      failed_ = 1;
      return;
    }
    WaitMessages(2000);
  }
}

void frameCommand::WaitMessages(int ms) {
  // Multiplied as long long because the product can exceed an int before the division. With a
  // round of 5, a wait of 5000 becomes 25 ms.
  const int scaled = static_cast<int>(static_cast<long long>(ms) * timings_.roundMs / 1000);
  if (TheWaiter()) {
    TheWaiter()(scaled);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(scaled));
  }
}

// Blocks the thread without dispatching messages, unlike WaitMessages.
void frameCommand::Sleep(int ms) const {
  std::this_thread::sleep_for(
      std::chrono::milliseconds(static_cast<long long>(ms) * timings_.roundMs / 1000));
}

bool frameCommand::SendKeys(const std::string& keys) {
  if (!connected_ && !failed_) Connect();
  if (failed_) return false;
  std::string error;
  // The host answers once the keys have run, a save or print included: as long as the longest
  // wait for a file.
  const int answerMs = std::max(1000, 100 * timings_.roundMs);
  // With the default round answerMs is 100,000; with a round of 5 the product 500 is raised to the
  // floor of 1000.
  if (channelExecute(channelHostSocket, "frame", "system", channelSendKeysRequest(keys), answerMs,
                     &error))
    return true;
  // A refusal leaves failed_ alone, so later keys are still tried.
  Log() << "The host did not take the keys " << keys << ": " << error << std::endl;
  return false;
}

bool frameCommand::IsOpen(const vFile& file) const {
  return std::any_of(openFiles_.begin(), openFiles_.end(),
                     [&file](const vFile& f) { return f.isEqual(file); });
}

void frameCommand::Open(const vFile& file) {
  Log() << "Opening file " << file.fullPath().view() << "." << std::endl;
  // The list mirrors the host: a file the host refused to open is not in it.
  if (!IsOpen(file) && SendKeys("%FO" + Typed(file.fullPath()) + "{enter}"))
    openFiles_.push_back(file);
  // This wait also runs when the file was already open or the host refused it.
  WaitMessages(5000);
}

void frameCommand::Close(const vFile& file) {
  Log() << "Closing file " << file.fullPath().view() << "." << std::endl;
  auto it = std::find_if(openFiles_.begin(), openFiles_.end(),
                         [&file](const vFile& f) { return f.isEqual(file); });
  if (it == openFiles_.end()) return;
  vFile checked = file;
  checked.check();
  // A MIF file gets its own key string and is not kept in lastDocument_, so WaitForFile does not
  // look for stray output beside it.
  if (checked.type() == vFile::kMifFile || checked.type() == vFile::kMifBook) {
    Log() << "Last File was a MIF file" << std::endl;
    SendKeys("%FCN");
  } else {
    Log() << "Last File was NOT a MIF file" << std::endl;
    SendKeys("%FC");
    lastDocument_ = file;
  }
  openFiles_.erase(it);
}

void frameCommand::Exit() {
  SendKeys("%Fx");
  openFiles_.clear();
  printing_ = 0;
}

// A dot before the last slash belongs to a directory, not to an extension: "/d.e/x" gives
// "/d.e/x.ps", while "/d/x.y.mif" gives "/d/x.y.ps".
std::string frameCommand::PostScriptName(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ".ps";
  return name.substr(0, dot + 1) + "ps";
}

void frameCommand::Print(const vFile& file) {
  Log() << "Printing file " << file.fullPath().view() << "." << std::endl;
  if (!IsOpen(file)) return;
  const std::string name = PostScriptName(file.name().str());
  printing_ = 1;
  // The host writes a bare print name beside the document: that is the file to replace.
  vFile(vString(PostScriptName(file.fullPath().str()))).remove();
  // The old print has to be gone before the keys are sent, or WaitForFile could find its "%%EOF"
  // and return at once.
  Sleep(1000);
  if (SendKeys("%FPP+{tab}+{tab}+{tab}+{tab}+{tab}+{tab}" + Typed(vString(name)) + "{enter}"))
    WaitForFile(file, "%%EOF");
  printing_ = 0;
}

void frameCommand::SaveAsMif(const vFile& file) {
  Log() << "Saving file " << file.fullPath().view() << " as MIF." << std::endl;
  // The most recently opened document is taken as the one being saved. Its type, not that of the
  // target, selects the end marker below; with an empty list it is a blank vFile.
  const vFile document = openFiles_.empty() ? vFile() : openFiles_.back();
  vFile target = file;
  target.remove();
  Sleep(1000);
  const bool sent = SendKeys("%FA" + Typed(file.fullPath()) + "{tab}{tab}{tab}{tab}{tab}I{enter}");
  if (failed_) {
    Log() << "Failed on \"send()\" command to FrameMaker for file:" << document.fullPath().view()
          << std::endl;
    return;
  }
  if (!sent) return;  // refused: no file will come
  vFile checked = document;
  checked.check();
  const vString& type = checked.type();
  if (type == vFile::kFrameFile || type == vFile::kMifFile) {
    WaitForFile(file, "# End of MIFFile");
  } else if (type == vFile::kFrameBook || type == vFile::kMifBook) {
    WaitForFile(file, "# End of Book");
  }
}

int frameCommand::View(const vFile& file) {
  Log() << "Viewing file " << file.fullPath().view() << "." << std::endl;
  Open(file);
  return failed_ ? 0 : 1;
}

// Works in two stages: up to 100 rounds until the file exists, then polling of its tail for the
// marker. It returns nothing in either case, so a caller cannot tell a finished file from a wait
// that ran out.
void frameCommand::WaitForFile(const vFile& file, const std::string& marker) {
  vFile target = file;
  if (marker == "%%EOF") {
    target = vFile(vString(PostScriptName(file.fullPath().str())));
    WaitMessages(10000);
  }
  const std::string path = target.fullPath().str();
  for (int i = 0; i < 100; ++i) {
    Log() << "Waiting on file " << path << " to be created, i = " << i << std::endl;
    if (target.exists()) break;
    WaitMessages(1000);
    // The search for a stray file begins after the twelfth wait (i = 11) and needs a document that
    // was closed earlier.
    if (i >= 11 && !lastDocument_.fullPath().empty()) {
      // The host may have written it beside the last document it closed.
      const std::size_t slash = path.find_last_of('/');
      const vFile stray(vString(path.substr(slash + 1)), lastDocument_, vString());
      // Without the comparison with the target, a file that had just appeared in the right place
      // would be removed as the old one.
      if (!stray.isMissing() && !stray.isEqual(target)) {
        vFile old = target;
        old.remove();
        if (stray.copyTo(target)) {
          Log() << "Moving file: " << stray.fullPath().view() << " because FrameMaker got confused."
                << std::endl;
          // The stray is removed only after the copy succeeded, so a failed copy does not lose the
          // output.
          vFile(stray).remove();
        } else {
          Log() << "Unable to move file: " << stray.fullPath().view()
                << " to counter FrameMaker bug." << std::endl;
        }
      }
    }
  }
  if (!target.exists()) return;
  std::uint64_t largest = 0;
  // tries counts only the polls without growth. Growth does not reset it, so the loop ends after
  // 200 quiet polls in total, however long the file keeps growing between them.
  for (int tries = 0; tries < 200;) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff end = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    const std::uint64_t size = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    Log() << "Waiting on file " << path << " (" << size
          << ") to be finished, number of tries = " << tries << "." << std::endl;
    if (end >= 0 && size >= marker.size()) {
      // Only the last 30 bytes are searched, which leaves room for line ends after the marker. A
      // file of 1000 bytes is read from offset 970, one of 20 bytes from its start.
      const std::streamoff tail = std::min<std::streamoff>(end, 30);
      std::string last(static_cast<std::size_t>(tail), '\0');
      in.seekg(end - tail);
      if (in.read(last.data(), tail) && last.find(marker) != std::string::npos) return;
    }
    // Each try opens the file anew, and it is not held open during the sleep while the host may be
    // writing.
    in.close();
    Sleep(1000);
    target.examine();
    if (!target.isMissing() && target.size() > largest) {
      largest = target.size();  // still growing: the try does not count
    } else {
      ++tries;
    }
  }
}
