// The host's menus and dialogs as keys reach them: the File menu (Alt+F, then O Open, C Close,
// S Save, A Save As, P Print, X Exit), the dialogs each opens and the question a close asks about
// a document that was converted from MIF. It is the keyboard side of the host; what a command
// does to the documents is the target's.
#ifndef DOCWEAVE_HOST_HOSTKEYBOARD_H_
#define DOCWEAVE_HOST_HOSTKEYBOARD_H_

#include <string>
#include <vector>

#include "host/hostSendKeys.h"

enum class hostFormat { kDocument, kMif, kText };

class hostKeyboardTarget {
 public:
  virtual ~hostKeyboardTarget() = default;
  virtual bool HasDocument() const = 0;
  virtual std::string ActivePath() const = 0;
  // Converted from MIF and not saved since: closing asks whether to save.
  virtual bool ActiveModified() const = 0;
  // Each returns false when it failed (and has said why).
  virtual bool OpenDocument(const std::string& path) = 0;
  virtual void CloseActive() = 0;
  virtual bool SaveActive(const std::string& path, hostFormat format) = 0;
  virtual bool PrintActive(const std::string& path) = 0;
  virtual void Exit() = 0;
};

class hostKeyboard {
 public:
  explicit hostKeyboard(hostKeyboardTarget& target) : target_(target) {}

  // Types `keys` in order. False with the reason at the first key that the menu or dialog in
  // front has no use for, or when the command it completes fails; what is open then closes and
  // the keys after it are not typed. The state stays between calls, as on a screen.
  bool Type(const std::vector<hostKey>& keys, std::string* error);
  // What is in front: "document", "File menu", "Open dialog", ...
  std::string State() const;

 private:
  enum class Mode { kIdle, kFileMenu, kOpen, kSaveAs, kPrint, kClosePrompt };
  bool Key(const hostKey& key, std::string* error);
  bool FileMenu(char letter, std::string* error);
  bool Field(const hostKey& key);  // typing into the focused text field
  void Reset();

  hostKeyboardTarget& target_;
  Mode mode_ = Mode::kIdle;
  std::string field_;        // the text field of the dialog in front
  bool fieldFresh_ = false;  // its text is selected: the first key typed replaces it
  int focus_ = 0;            // the focused control of the dialog, in tab order
  hostFormat format_ = hostFormat::kDocument;
  bool toFile_ = false;
};

#endif  // DOCWEAVE_HOST_HOSTKEYBOARD_H_
