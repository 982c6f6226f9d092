// The notes item as a desktop entry.
#include "installer/kvNotesEntry.h"

#include <filesystem>
#include <system_error>

#include "support/vFileSystem.h"

// Writes a desktop entry that opens one document through xdg-open. kvCreateNotesEntry settles the
// folder first and the text second; an empty string from either helper means failure and gets its
// own message. The folder is created only after both have succeeded, so a refused path leaves
// nothing behind.
std::string kvApplicationsDirectory() {
  if (auto data = vFileSystem::environment("XDG_DATA_HOME"); data && data->starts_with('/')) {
    return *data + "/applications";
  }
  if (auto home = vFileSystem::environment("HOME"); home && !home->empty()) {
    return *home + "/.local/share/applications";
  }
  return std::string();
}

std::string kvNotesEntryText(const std::string& document) {
  // Exec quoting: the argument in double quotes with ", `, $ and \ escaped by a backslash, "%"
  // doubled; the value itself is a string, whose backslashes are escaped once more.
  std::string exec = "xdg-open \"";
  for (char c : document) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and being
    // refused as control characters. A line feed would end the Exec line early.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::string();
    if (c == '"' || c == '`' || c == '$') {
      // Two backslashes are written: reading the value as a string leaves one, and that one
      // escapes the sign inside the quotes. "$x" becomes "\\$x".
      exec += "\\\\";
      exec += c;
    } else if (c == '\\') {
      // One backslash becomes four, halved once by each of the two readings.
      exec += "\\\\\\\\";
    } else if (c == '%') {
      exec += "%%";
    } else {
      exec += c;
    }
  }
  exec += '"';
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Docweave Notes\n"
         "Comment=Notes on Korvane Docweave (Frame Products)\n"
         "Exec=" +
         exec +
         "\n"
         "Terminal=false\n"
         "Categories=Office;Documentation;\n"
         "X-Korvane-Group=Frame Products\n";
}

bool kvCreateNotesEntry(const std::string& document, std::string* error) {
  const std::string dir = kvApplicationsDirectory();
  if (dir.empty()) {
    *error = "neither XDG_DATA_HOME nor HOME names a folder for the entry";
    return false;
  }
  const std::string text = kvNotesEntryText(document);
  if (text.empty()) {
    *error = "the path " + document + " cannot stand in a desktop entry";
    return false;
  }
  std::error_code ec;
  // The error code is ignored because the write below decides whether the entry could be made.
  std::filesystem::create_directories(dir, ec);
  const std::string path = dir + "/korvane-docweave-notes.desktop";
  if (!vFileSystem::replaceContent(path, text)) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}
