// The setup's dialogs and message boxes on a terminal: each dialog is a text and a prompt whose
// answer ends it with one of the endings EXIT, REACTIVATE, CONTINUE or BACK; message boxes go to
// standard error. Unattended runs answer CONTINUE everywhere.
#ifndef DOCWEAVE_INSTALLER_KVSETUPDIALOGS_H_
#define DOCWEAVE_INSTALLER_KVSETUPDIALOGS_H_

#include <cstdio>
#include <string>
#include <string_view>

enum class kvDialogEvent { kExit, kReactivate, kContinue, kBack };

// The dialog numbers of the setup.
enum kvDialog : int {
  kvWelcomeDialog = 100,
  kvReadyDialog = 150,
  kvQuitDialog = 200,
  kvErrorEndDialog = 400,
  kvQuitEndDialog = 600,
  kvFinishedDialog = 700,
};

class kvSetupDialogs {
 public:
  virtual ~kvSetupDialogs() = default;
  // Shows dialog `number` with `detail` added to its text and returns how it ended.
  virtual kvDialogEvent show(int number, std::string_view detail) = 0;
  // A warning box titled "Docweave Setup" or an error box with its own title.
  virtual void warning(std::string_view text) = 0;
  virtual void error(std::string_view title, std::string_view text) = 0;
};

// Dialogs read from `in` and written to `out`, boxes written to `err`. With `unattended`, every
// dialog is shown and ends with CONTINUE without reading. An answer: empty or "c"/"continue"
// continues, "b"/"back" goes back, "e"/"exit"/"q"/"quit" leaves; anything else shows the dialog
// again (REACTIVATE); the end of the input leaves.
class kvTerminalDialogs : public kvSetupDialogs {
 public:
  kvTerminalDialogs(std::FILE* in, std::FILE* out, std::FILE* err, bool unattended)
      : in_(in), out_(out), err_(err), unattended_(unattended) {}
  kvDialogEvent show(int number, std::string_view detail) override;
  void warning(std::string_view text) override;
  void error(std::string_view title, std::string_view text) override;

  // The ending that an answer line gives.
  static kvDialogEvent parseAnswer(std::string_view answer);

 private:
  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;
  bool unattended_;
};

#endif  // DOCWEAVE_INSTALLER_KVSETUPDIALOGS_H_
