// Terminal dialogs of the setup: the texts of the six dialogs and the reading of an answer.
#include "installer/kvSetupDialogs.h"

#include <cctype>

namespace {

// Shows the setup's dialogs as text and turns the line typed in reply into one of four endings.
// show finds the wording in one table by its number, prints it with the detail, and passes the
// line it reads to parseAnswer; an unattended run returns before the prompt. Boxes go to a stream
// of their own, with pending dialog output flushed first so that the two appear in order on one
// terminal.
struct DialogText {
  int number;
  const char* title;
  const char* text;
  const char* prompt;
};

// The six dialogs of the setup in one table: their wording and the answers they offer.
constexpr DialogText kDialogs[] = {
    {kvWelcomeDialog, "Welcome",
     "Setup installs the HTML converter docweave, its FrameMaker plug-in and their documents\n"
     "into your FrameMaker home directory and registers the plug-in in its maker.ini.",
     "Continue, Back or Exit? [C/b/e] "},
    {kvReadyDialog, "Ready to install",
     "Setup is ready to copy the files into the FrameMaker home directory that your profile's\n"
     "win.ini names ([FrameMaker5] FMHome).",
     "Continue, Back or Exit? [C/b/e] "},
    {kvQuitDialog, "Leave Setup",
     "Docweave is not installed yet. If you leave Setup now, nothing is written.",
     "Exit Setup or Continue with it? [e/C] "},
    {kvErrorEndDialog, "Setup failed",
     "Setup ended because of an error (outcome 1024); Docweave is not completely installed.",
     "Press Enter to finish. "},
    {kvQuitEndDialog, "Setup ended", "Setup ended before anything was installed (outcome 1025).",
     "Press Enter to finish. "},
    {kvFinishedDialog, "Setup complete",
     "Docweave is installed. In FrameMaker, the Utilities menu offers HTML Convert,\n"
     "HTML Mappings... and HTML Info....",
     "Press Enter to finish. "},
};

// A number without a row gives null, which show answers with Exit, so a new dialog needs its row
// in the table.
const DialogText* find(int number) {
  for (const DialogText& d : kDialogs) {
    if (d.number == number) return &d;
  }
  return nullptr;
}

// Blanks are dropped everywhere, not just at the ends: " E xit" becomes "exit". The cast is needed
// because tolower is undefined for negative values other than EOF.
std::string lower(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != ' ' && c != '\t' && c != '\r') {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

}  // namespace

kvDialogEvent kvTerminalDialogs::parseAnswer(std::string_view answer) {
  const std::string a = lower(answer);
  // An empty line means Continue in each dialog, so plain Enter at the quit question stays in the
  // setup.
  if (a.empty() || a == "c" || a == "continue") return kvDialogEvent::kContinue;
  if (a == "b" || a == "back") return kvDialogEvent::kBack;
  if (a == "e" || a == "exit" || a == "q" || a == "quit") return kvDialogEvent::kExit;
  return kvDialogEvent::kReactivate;
}

kvDialogEvent kvTerminalDialogs::show(int number, std::string_view detail) {
  const DialogText* d = find(number);
  if (d == nullptr) return kvDialogEvent::kExit;
  std::fprintf(out_, "\n== Korvane Docweave Setup: %s (%d) ==\n%s\n", d->title, number, d->text);
  if (!detail.empty()) {
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(out_, "%.*s\n", static_cast<int>(detail.size()), detail.data());
  }
  if (unattended_) {
    std::fflush(out_);
    return kvDialogEvent::kContinue;
  }
  std::fputs(d->prompt, out_);
  // The prompt has no line feed, so without the flush it could stay in the buffer while the
  // program waits for input.
  std::fflush(out_);
  std::string line;
  for (int c; (c = std::fgetc(in_)) != '\n';) {
    if (c == EOF) {
      std::fputc('\n', out_);
      // A last line without a line feed still counts as an answer. With nothing typed, the end of
      // the input must not pass for an empty line, which would continue the setup.
      return line.empty() ? kvDialogEvent::kExit : parseAnswer(line);
    }
    // Characters past the 64th are read but dropped, so the rest of a long line does not answer
    // the next dialog.
    if (line.size() < 64) line += static_cast<char>(c);
  }
  return parseAnswer(line);
}

void kvTerminalDialogs::warning(std::string_view text) {
  error("Docweave Setup", text);
}

void kvTerminalDialogs::error(std::string_view title, std::string_view text) {
  std::fflush(out_);
  std::fprintf(err_, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
               static_cast<int>(text.size()), text.data());
  std::fflush(err_);
}
