// The "Docweave Notes" item of the group "Frame Products": a freedesktop desktop entry in the
// user's applications folder that opens the setup's readme.wri with xdg-open.
#ifndef DOCWEAVE_INSTALLER_KVNOTESENTRY_H_
#define DOCWEAVE_INSTALLER_KVNOTESENTRY_H_

#include <string>

// The applications folder: $XDG_DATA_HOME/applications when that is an absolute path, else
// $HOME/.local/share/applications; empty when neither is set.
std::string kvApplicationsDirectory();

// The entry's text for opening `document`; the path is quoted as the desktop entry format asks,
// so blanks, quotes, "$", "%" and backslashes in it reach xdg-open as they are. Empty when the
// path holds a control character, which an entry cannot carry.
std::string kvNotesEntryText(const std::string& document);

// Writes the entry (file korvane-docweave-notes.desktop) into the applications folder, creating
// the folder when needed. False with the reason.
bool kvCreateNotesEntry(const std::string& document, std::string* error);

#endif  // DOCWEAVE_INSTALLER_KVNOTESENTRY_H_
