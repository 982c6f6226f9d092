// Path names as text: splitting into drive and components, normalising separators, resolving
// "." and "..", relative paths between files, environment references, and translation into the
// notations of other systems (MIF device-independent names, URLs, Unix, DOS). The file objects
// and the macro language's file-name macro are built on these.
//
// Every operation works in one of two styles: Windows (drives such as "C:", results separated
// by "\") and POSIX (no drives, results separated by "/"). In both, "/" and "\" separate
// components on input, since MIF files written on Windows carry backslashes. The build's own
// style is vPath::kNative.
#ifndef DOCWEAVE_SUPPORT_VPATH_H_
#define DOCWEAVE_SUPPORT_VPATH_H_

#include <string_view>
#include <vector>

#include "support/vString.h"

enum class vPathStyle { kWindows, kPosix };

class vPath {
 public:
#ifdef _WIN32
  static constexpr vPathStyle kNative = vPathStyle::kWindows;
#else
  static constexpr vPathStyle kNative = vPathStyle::kPosix;
#endif

  // Notation numbers of translate().
  enum Notation {
    kHost = 0,     // the name unchanged
    kMif = 1,      // MIF device-independent names: <v\>, <c\>, <u\>
    kHtml = 2,     // URL path, a drive's colon becomes "|"
    kHtmlUrl = 3,  // as kHtml, absolute names get "file://" in front
    kUnix = 4,
    kDos = 5,
    kMac = 6,  // no translation defined: gives the empty name
  };

  // The separator results use in `style`.
  static char separator(vPathStyle style = kNative) {
    return style == vPathStyle::kWindows ? '\\' : '/';
  }
  static bool isSeparator(char c) {
    return c == '/' || c == '\\';
  }
  // The leading drive ("C:") in the Windows style; empty otherwise.
  static std::string_view drive(std::string_view path, vPathStyle style = kNative);

  // Keeps a leading drive; every run of separators becomes one separator, a trailing run is
  // dropped, and a path left without components becomes the root (after the drive).
  // C:/a//b/ -> C:\a\b, a/b -> a\b, C:/ -> C:\ (Windows); a//b/ -> a/b, // -> / (POSIX).
  static void normaliseSeparators(vString& path, vPathStyle style = kNative);

  // True unless the path starts with a separator or (Windows) a drive.
  static bool isRelative(std::string_view path, vPathStyle style = kNative);

  // `name` joined to `directory` (a name with a drive stands alone; one starting with a
  // separator keeps only the directory's drive), then "." and empty components dropped and
  // ".." applied (extra ".." at the root are ignored). Always starts with the drive (if any)
  // and a separator; letter case is kept.
  static vString resolve(std::string_view directory, std::string_view name,
                         vPathStyle style = kNative);

  // The text after the last separator (the whole path when there is none).
  static vString fileName(std::string_view path);
  // The text before the last separator (empty when there is none; "C:" for C:\x).
  static vString directoryOf(std::string_view path);
  // The text after the last "." of the whole path (so C:\my.dir\file gives dir\file); empty
  // when there is no ".".
  static vString extension(std::string_view path);

  // The drive (Windows, when there is one), then the style's separator followed by each
  // non-empty component, in order.
  static std::vector<vString> splitPath(std::string_view path, vPathStyle style = kNative);

  // The path that leads from `from` (its directory when `fromIsFile`) to `to`: ".." for every
  // element of `from` after the common leading ones, then the rest of `to`. With nothing in
  // common (different drives, or an absolute and a relative path) the result is `to` itself.
  // Windows compares elements ignoring letter case; POSIX, whose file systems tell case
  // apart, compares exactly, and two absolute paths always share the root there.
  static vString relativePath(std::string_view from, std::string_view to, bool fromIsFile,
                              vPathStyle style = kNative);

  // Replaces each reference %NAME% or $NAME (a name runs to "/", "$", "\" or the end) with the
  // variable's value, or with nothing when it is not set. Inserted values are not expanded
  // again; "%%" is no reference.
  static void expandEnvironment(vString& path);

  // The name in the given notation (see Notation); the empty name for a notation without a
  // translation. Writes its steps to the trace log under the category "vFileTrans".
  static vString translate(std::string_view name, int notation, vPathStyle style = kNative);
};

#endif  // DOCWEAVE_SUPPORT_VPATH_H_
