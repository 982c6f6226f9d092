// The host's menus and dialogs, one key at a time.
#include "host/hostKeyboard.h"

#include <cctype>
#include <string_view>

namespace {

// The Save As dialog in tab order: the file name, four buttons and choices, the format list.
constexpr int kSaveAsControls = 6;
// Zero-based tab index. The dialog opens with focus 0 on the file name, so five Tabs or a single
// Shift+Tab reach the list.
constexpr int kSaveAsFormatList = 5;
// The Print dialog in tab order: "Print Only to File" (in front when it opens), the print file's
// name, five other settings and buttons.
constexpr int kPrintControls = 7;
// Only with focus on this control does the letter P switch printing to a file on or off.
constexpr int kPrintToFile = 0;
constexpr int kPrintFileName = 1;

// The cast to unsigned char is needed because std::toupper is undefined for negative values other
// than EOF, which a plain char above 0x7f can be.
char upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The document's name with the text after its last dot made "ps" (".ps" appended without one).
std::string printName(const std::string& path) {
  // The directories go first so that a dot in one of them is not taken for the start of an
  // extension: "/d.x/a.b.mif" gives "a.b.ps", and "/d.x/a" gives "a.ps".
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name + ".ps" : name.substr(0, dot + 1) + "ps";
}

}  // namespace

std::string hostKeyboard::State() const {
  switch (mode_) {
    case Mode::kIdle:
      return "document";
    case Mode::kFileMenu:
      return "File menu";
    case Mode::kOpen:
      return "Open dialog";
    case Mode::kSaveAs:
      return "Save As dialog";
    case Mode::kPrint:
      return "Print dialog";
    case Mode::kClosePrompt:
      return "save-changes question";
  }
  return "document";
}

// Returns to the document with no dialog state left over. FileMenu is reached only from that idle
// state, so the Open dialog, which clears just the text, can count on fieldFresh_ being false
// already.
void hostKeyboard::Reset() {
  mode_ = Mode::kIdle;
  field_.clear();
  fieldFresh_ = false;
  focus_ = 0;
  format_ = hostFormat::kDocument;
  toFile_ = false;
}

// Feeds the keys one by one to Key, which acts on the mode the earlier ones left. An empty list
// succeeds and changes nothing. On failure *error gives the one-based position and what was in
// front: Alt+F then Z gives "key 2 (File menu): ...". Commands completed by earlier keys are not
// undone.
bool hostKeyboard::Type(const std::vector<hostKey>& keys, std::string* error) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::string why;
    // Taken before Key runs, because a command that fails has usually called Reset by then and
    // State would say "document".
    const std::string where = State();
    if (!Key(keys[i], &why)) {
      *error = "key " + std::to_string(i + 1) + " (" + where + "): " + why;
      Reset();
      return false;
    }
  }
  return true;
}

// Returns true when the key was used up, even if nothing changed, as with Backspace in an empty
// field. False leaves the text alone and lets Key word the error for its dialog.
bool hostKeyboard::Field(const hostKey& key) {
  if (key.kind == hostKey::kBackspace) {
    // Backspace on selected text removes all of it, not just the last character; after that the
    // field is edited normally.
    if (fieldFresh_)
      field_.clear();
    else if (!field_.empty())
      field_.pop_back();
    fieldFresh_ = false;
    return true;
  }
  // Characters with Alt or Ctrl are not text, so they are refused rather than added to the name.
  if (key.kind != hostKey::kChar || key.alt || key.ctrl) return false;
  if (fieldFresh_) field_.clear();
  fieldFresh_ = false;
  field_ += key.ch;
  return true;
}

// Runs or opens what a command letter stands for, in either case. O and X come first because they
// work without a document. Unknown letters are refused before the document check, so the error
// names the real cause even when nothing is open.
bool hostKeyboard::FileMenu(char letter, std::string* error) {
  switch (upper(letter)) {
    case 'O':
      mode_ = Mode::kOpen;
      field_.clear();
      return true;
    case 'X':
      Reset();
      target_.Exit();
      return true;
    default:
      break;
  }
  if (std::string_view("CSAP").find(upper(letter)) == std::string_view::npos) {
    *error = std::string("the File menu has no command \"") + letter + "\"";
    return false;
  }
  if (!target_.HasDocument()) {
    *error = std::string("\"") + letter + "\" needs an open document";
    return false;
  }
  switch (upper(letter)) {
    case 'C':
      // An unmodified document closes at once; a modified one stays open until the question is
      // answered in Key.
      if (target_.ActiveModified()) {
        mode_ = Mode::kClosePrompt;
      } else {
        Reset();
        target_.CloseActive();
      }
      return true;
    case 'S':
      if (!target_.ActivePath().empty()) {
        Reset();
        if (!target_.SaveActive(target_.ActivePath(), hostFormat::kDocument)) {
          *error = "the save failed";
          return false;
        }
        return true;
      }
      [[fallthrough]];  // never saved: Save is Save As
    case 'A':
      mode_ = Mode::kSaveAs;
      field_ = target_.ActivePath();
      fieldFresh_ = true;
      focus_ = 0;
      format_ = hostFormat::kDocument;
      return true;
    case 'P':
      mode_ = Mode::kPrint;
      // The suggested name has no directory, and a document that was never saved gives
      // "Untitled.ps".
      field_ = printName(target_.ActivePath().empty() ? "Untitled" : target_.ActivePath());
      fieldFresh_ = true;
      focus_ = kPrintToFile;
      toFile_ = false;
      return true;
    default:
      return false;
  }
}

// Handles one key according to mode_. Enter in a dialog copies the fields it needs, calls Reset,
// and only then calls the target, so the dialog is closed whether or not the command succeeds. The
// copies must come first because Reset clears the fields.
bool hostKeyboard::Key(const hostKey& key, std::string* error) {
  // Esc closes whatever is in front; Tab and Shift+Tab move round a dialog's controls.
  if (key.kind == hostKey::kEscape) {
    Reset();
    return true;
  }
  if (key.kind == hostKey::kTab && (mode_ == Mode::kSaveAs || mode_ == Mode::kPrint)) {
    const int controls = mode_ == Mode::kSaveAs ? kSaveAsControls : kPrintControls;
    // Stepping back adds controls - 1 instead of subtracting 1, since the remainder of a negative
    // number would be negative. In Save As, Shift+Tab from 0 gives (0 + 5) % 6 = 5, and Tab from 5
    // gives 0.
    focus_ = (focus_ + (key.shift ? controls - 1 : 1)) % controls;
    return true;
  }
  switch (mode_) {
    case Mode::kIdle:
      if (key.kind == hostKey::kChar && key.alt) {
        if (upper(key.ch) == 'F') {
          mode_ = Mode::kFileMenu;
          return true;
        }
        *error = std::string("this host has no menu on Alt+") + key.ch;
        return false;
      }
      return true;  // typed into the document, which this host does not edit

    case Mode::kFileMenu:
      if (key.kind != hostKey::kChar) {
        *error = "the File menu takes a command letter";
        return false;
      }
      return FileMenu(key.ch, error);

    case Mode::kOpen:
      if (key.kind == hostKey::kEnter) {
        const std::string path = field_;
        Reset();
        // An empty name fails here without the target being asked.
        if (path.empty() || !target_.OpenDocument(path)) {
          *error = "cannot open \"" + path + "\"";
          return false;
        }
        return true;
      }
      if (Field(key)) return true;
      *error = "the Open dialog takes a file name and Enter";
      return false;

    case Mode::kSaveAs:
      if (key.kind == hostKey::kEnter) {
        const std::string path = field_;
        const hostFormat format = format_;
        Reset();
        if (path.empty() || !target_.SaveActive(path, format)) {
          *error = "cannot save as \"" + path + "\"";
          return false;
        }
        return true;
      }
      // Text is taken only while the file name has the focus; elsewhere a letter either chooses a
      // format or is an error.
      if (focus_ == 0 && Field(key)) return true;
      if (focus_ == kSaveAsFormatList && key.kind == hostKey::kChar) {
        switch (upper(key.ch)) {
          case 'D':
            format_ = hostFormat::kDocument;
            return true;
          case 'I':
            format_ = hostFormat::kMif;
            return true;
          case 'T':
            format_ = hostFormat::kText;
            return true;
          default:
            break;
        }
        *error = std::string("the format list has no format starting with \"") + key.ch + "\"";
        return false;
      }
      *error = "the Save As control in front (" + std::to_string(focus_) + ") does not take it";
      return false;

    case Mode::kPrint:
      if (key.kind == hostKey::kEnter) {
        const std::string path = field_;
        const bool toFile = toFile_;
        Reset();
        // Enter prints from any control, but only if P was typed on the first one beforehand. A
        // full sequence is P, Tab, the file name, Enter.
        if (!toFile) {
          *error = "no printer is set up; print with \"Print Only to File\"";
          return false;
        }
        if (path.empty() || !target_.PrintActive(path)) {
          *error = "cannot print to \"" + path + "\"";
          return false;
        }
        return true;
      }
      if (focus_ == kPrintToFile && key.kind == hostKey::kChar && upper(key.ch) == 'P') {
        toFile_ = !toFile_;
        return true;
      }
      if (focus_ == kPrintFileName && Field(key)) return true;
      *error = "the Print control in front (" + std::to_string(focus_) + ") does not take it";
      return false;

    case Mode::kClosePrompt:
      if (key.kind == hostKey::kChar && upper(key.ch) == 'C') {
        Reset();
        return true;
      }
      if (key.kind == hostKey::kChar && upper(key.ch) == 'N') {
        Reset();
        target_.CloseActive();
        return true;
      }
      if (key.kind == hostKey::kChar && upper(key.ch) == 'Y') {
        const std::string path = target_.ActivePath();
        Reset();
        // The document is closed only after a successful save, so a failed one leaves it open with
        // its changes.
        if (path.empty() || !target_.SaveActive(path, hostFormat::kDocument)) {
          *error = "the save before closing failed";
          return false;
        }
        target_.CloseActive();
        return true;
      }
      *error = "the question takes Y (save), N (do not save) or Esc";
      return false;
  }
  return false;
}
