// INI profile files: the converter's configuration (win.ini's [FrameMaker5] FMHome, korvane.ini's
// InstallDirectory) and the host's maker.ini that the installer registers the plug-in in. Reading
// follows the classic profile rules; writing edits one key and keeps every other line as it was.
#ifndef DOCWEAVE_SUPPORT_VPROFILE_H_
#define DOCWEAVE_SUPPORT_VPROFILE_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The lines of one profile file. Lookup rules: section and key names compare ignoring ASCII case;
// a section that appears more than once is read as one, in file order; the first occurrence of a
// key wins; names and values are trimmed of blanks and tabs, and a value enclosed in a pair of
// double or single quotes is read without them; lines starting with ";" or "#" are comments;
// lines before the first section and lines without "=" carry no key.
class vProfile {
 public:
  vProfile() = default;

  // Reads a profile file. A missing or unreadable file gives an empty profile and false.
  bool load(const std::string& path);
  // Uses `text` as the file's content (lines end with LF or CR LF).
  void parse(std::string_view text);

  // The value of `key` in `section`, or `fallback` when the section or the key is absent.
  std::string value(std::string_view section, std::string_view key,
                    std::string_view fallback = {}) const;
  bool contains(std::string_view section, std::string_view key) const;
  // The keys and values of a section in file order (first occurrences only).
  std::vector<std::pair<std::string, std::string>> entries(std::string_view section) const;

  // Sets `key` in `section` as the profile-writing call of the platform does: the first
  // occurrence of the key gets the new value; otherwise the key is added at the end of the
  // section's first occurrence; otherwise a new section is appended. A value with blanks at an
  // end or enclosing quotes is written in quotes, so it reads back as given. Refuses (false,
  // nothing changed) names or values that could not be read back as given: line breaks, a zero
  // byte, an empty name, "]" in a section name, "=" in a key or a key that would read as a comment
  // or a section.
  bool set(std::string_view section, std::string_view key, std::string_view value);

  // The file's content: the lines as read, with the edits, in the file's own line ending.
  std::string text() const;
  // Writes text() to `path` as one replacement step (readers see the old or the new file).
  bool save(const std::string& path) const;

  // The profile directory: $KORVANE_PROFILE_DIR when set, else $XDG_CONFIG_HOME/korvane when that
  // is an absolute path, else $HOME/.config/korvane; empty when none of them is set.
  static std::string directory();
  // `fileName` in the profile directory (empty when there is no profile directory).
  static std::string pathOf(std::string_view fileName);
  // The value of a key of a profile file in the profile directory (the classic private-profile
  // lookup): `fallback` when the file, the section or the key is missing.
  static std::string read(std::string_view fileName, std::string_view section, std::string_view key,
                          std::string_view fallback);

 private:
  struct Located {
    std::size_t line;
    std::size_t valueBegin;  // where the value's text starts on that line
  };
  // Index of the line after which a new key of `section` belongs, or npos when it is absent.
  std::size_t sectionEnd(std::string_view section) const;
  bool find(std::string_view section, std::string_view key, Located* where) const;

  std::vector<std::string> lines_;
  bool crlf_ = false;
};

#endif  // DOCWEAVE_SUPPORT_VPROFILE_H_
