// The host automation of the "Foundry" edition: finds or starts the host application, types its
// menu commands and file names into it with keystroke requests on its socket, and watches the
// file system until the file the host writes is complete.
#ifndef DOCWEAVE_APP_FRAMECOMMAND_H_
#define DOCWEAVE_APP_FRAMECOMMAND_H_

#include <functional>
#include <string>
#include <vector>

#include "passes/frameHostCommand.h"
#include "support/vFile.h"
#include "support/vString.h"

enum : vClassID { frameCommandID = 1795 };

// How long the automation waits. Every wait is counted in rounds: the host's steps are measured
// in seconds, and a round is one of them (tests shorten it). The wait for a host being started is
// bounded, and so is the wait for the host's answer to one keystroke request.
struct frameCommandTimings {
  int roundMs = 1000;        // DOCWEAVE_HOST_ROUND_MS
  int startLimitMs = 60000;  // DOCWEAVE_HOST_START_MS: give up on a host that does not come up
  // The defaults, changed by the environment variables named above.
  static frameCommandTimings FromEnvironment();
};

class frameCommand : public frameHostCommand {
 public:
  // Waits `ms` milliseconds while the converter's messages are dispatched. The windowed
  // converter installs its event loop here; without one the wait is a local loop that sleeps.
  using MessageWaiter = std::function<void(int ms)>;
  static void SetMessageWaiter(MessageWaiter waiter);
  // Installs the maker of frameCommand records for the Foundry steps (the converter program
  // calls it at start-up).
  static void Install();

  // A record with nothing open that has not looked for the host yet (made by the registry when a
  // stored record is read): it looks for the host, and starts it, at its first keystroke.
  frameCommand();
  // Finds or starts the host, with `directory` as the current directory meanwhile.
  explicit frameCommand(const vFile& directory,
                        frameCommandTimings timings = frameCommandTimings::FromEnvironment());
  // A host that this record started is told to exit.
  ~frameCommand() override;
  frameCommand(const frameCommand& other);
  frameCommand& operator=(const frameCommand&) = delete;

  const vFile& WorkingDirectory() const override { return workingDirectory_; }
  int Failed() const override { return failed_; }
  int Printing() const { return printing_; }
  const vFile& LastDocument() const { return lastDocument_; }
  const std::vector<vFile>& OpenFiles() const { return openFiles_; }

  void Open(const vFile& file) override;
  void Close(const vFile& file) override;
  void SaveAsMif(const vFile& file) override;
  void Print(const vFile& file) override;
  int View(const vFile& file);
  void Exit();

  // Types `keys` (SendKeys notation) into the host. False when nothing was sent (failed, or the
  // host could not be reached) or the host refused the keys; the reason is logged.
  bool SendKeys(const std::string& keys);
  // Waits until `file` (for the marker "%%EOF": its PostScript file) exists and ends with
  // `marker`.
  void WaitForFile(const vFile& file, const std::string& marker);
  // Waits `ms` milliseconds of the host's time (scaled by the round) with messages dispatched.
  void WaitMessages(int ms);

  // The name a print of `name` gets: the text after its last dot replaced by "ps", or ".ps"
  // appended when there is no dot.
  static std::string PostScriptName(const std::string& name);

  vClassID classID() const override { return frameCommandID; }
  std::unique_ptr<vCollectable> copy() const override;
  void saveContents(vPOStream& out) const override;
  void restoreContents(vPIStream& in) override;

 private:
  void Connect();  // steps 3 and 4 of construction: find the host, or start it
  bool HostAnswers() const;
  void Sleep(int ms) const;
  bool IsOpen(const vFile& file) const;

  frameCommandTimings timings_;
  int failed_ = 0;
  int printing_ = 0;
  bool connected_ = false;    // the host answered (the keystroke library is "loaded")
  bool startedHost_ = false;  // this record started the host
  vFile workingDirectory_;
  std::vector<vFile> openFiles_;
  vFile lastDocument_;
};

#endif  // DOCWEAVE_APP_FRAMECOMMAND_H_
