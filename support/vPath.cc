// Path operations written directly on the text (each runs in one linear pass, so a hostile
// name of any length costs no more than reading it), except environment expansion, which uses
// the reference pattern.
#include "support/vPath.h"

#include <cstdlib>
#include <string>

#include "support/vLog.h"
#include "support/vPattern.h"

namespace {

// Treats path names purely as text: drive() splits off a Windows drive, forEachComponent walks the
// rest, and the callers join the pieces again with the style's separator. splitPath gives elements
// that carry their leading separator; relativePath compares these and translate strips the
// separator to put in its own. expandEnvironment also reads the process environment. Much of the
// work is done on views, so the text behind them must stay unchanged until the result is built.
bool isDriveLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The non-empty components of `path`, in order.
template <typename F>
void forEachComponent(std::string_view path, F f) {
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && vPath::isSeparator(path[i])) ++i;
    std::size_t j = i;
    while (j < path.size() && !vPath::isSeparator(path[j])) ++j;
    // After a trailing run of separators both indexes are at the end, and this test keeps an empty
    // component from being reported.
    if (j > i) f(path.substr(i, j - i));
    i = j;
  }
}

std::size_t lastSeparator(std::string_view path) {
  return path.find_last_of("/\\");
}

}  // namespace

std::string_view vPath::drive(std::string_view path, vPathStyle style) {
  if (style == vPathStyle::kWindows && path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':')
    return path.substr(0, 2);
  return {};
}

void vPath::normaliseSeparators(vString& path, vPathStyle style) {
  std::string_view text = path.view();
  std::string_view d = drive(text, style);
  std::string out(d);
  const char sep = separator(style);
  std::size_t components = 0;
  std::size_t i = d.size();
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && isSeparator(text[j])) ++j;
    if (j == text.size()) break;  // a trailing run is dropped
    // At the start of a relative path j equals i, so "a/b" gains no leading separator while "//a"
    // gets exactly one.
    if (j > i) out.push_back(sep);
    i = j;
    while (j < text.size() && !isSeparator(text[j])) ++j;
    out.append(text.substr(i, j - i));
    ++components;
    i = j;
  }
  // Covers the empty path, a bare drive and a path of separators only: "C:" becomes "C:\".
  if (components == 0) out.push_back(sep);
  // The views text and d point into path, so it is replaced only after the last read.
  path = vString(out);
}

bool vPath::isRelative(std::string_view path, vPathStyle style) {
  if (!path.empty() && isSeparator(path[0])) return false;
  return drive(path, style).empty();
}

vString vPath::resolve(std::string_view directory, std::string_view name, vPathStyle style) {
  const char sep = separator(style);
  // Built by appends only: GCC 12 at -O3 misreads assignment from a view here as a read of
  // uninitialised bytes.
  std::string working;
  if (!drive(name, style).empty()) {
    working.append(name);
  } else if (!name.empty() && isSeparator(name[0])) {
    // In the Windows style "\tmp\x" against "C:\work" becomes "C:\tmp\x"; the directory's own
    // components are dropped.
    working.append(drive(directory, style));
    working.append(name);
  } else {
    working.append(directory);
    working.push_back(sep);
    working.append(name);
  }
  std::string_view w = working;
  std::string_view d = drive(w, style);
  // The stack holds views into working, which must not change from here on.
  std::vector<std::string_view> stack;
  forEachComponent(w.substr(d.size()), [&](std::string_view c) {
    if (c == ".") return;
    if (c == "..") {
      // With "C:\a" and "..\..\..\x" the first ".." removes "a", the other two find the stack
      // empty, and the result is "C:\x".
      if (!stack.empty()) stack.pop_back();
      return;
    }
    stack.push_back(c);
  });
  std::string out(d);
  for (std::string_view c : stack) {
    out.push_back(sep);
    out.append(c);
  }
  if (stack.empty()) out.push_back(sep);
  return vString(out);
}

vString vPath::fileName(std::string_view path) {
  std::size_t s = lastSeparator(path);
  return vString(s == std::string_view::npos ? path : path.substr(s + 1));
}

vString vPath::directoryOf(std::string_view path) {
  std::size_t s = lastSeparator(path);
  return vString(s == std::string_view::npos ? std::string_view() : path.substr(0, s));
}

vString vPath::extension(std::string_view path) {
  std::size_t dot = path.rfind('.');
  return vString(dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1));
}

std::vector<vString> vPath::splitPath(std::string_view path, vPathStyle style) {
  std::vector<vString> out;
  std::string_view d = drive(path, style);
  // The drive is an element of its own, so paths on different drives already differ at element 0
  // in relativePath.
  if (!d.empty()) out.emplace_back(d);
  const char sep = separator(style);
  forEachComponent(path.substr(d.size()), [&](std::string_view c) {
    std::string element(1, sep);
    element.append(c);
    out.emplace_back(element);
  });
  return out;
}

vString vPath::relativePath(std::string_view from, std::string_view to, bool fromIsFile,
                            vPathStyle style) {
  std::vector<vString> a = splitPath(from, style);
  std::vector<vString> b = splitPath(to, style);
  // The file name is no directory to climb out of, so it must not add a "..".
  if (fromIsFile && !a.empty()) a.pop_back();
  const bool windows = style == vPathStyle::kWindows;
  auto same = [&](const vString& x, const vString& y) {
    return windows ? x.equalsIgnoreCase(y.view()) : x == y;
  };
  std::size_t common = 0;
  while (common < a.size() && common < b.size() && same(a[common], b[common])) ++common;
  // The POSIX root plays the part of a common drive.
  const bool sharedRoot = !windows && !isRelative(from, style) && !isRelative(to, style);
  std::string out;
  // Two Windows paths without a drive that differ in their first element also end here: "\b\y.gif"
  // seen from "\a\x.html" stays as it is.
  if (common == 0 && !sharedRoot) {
    for (const vString& e : b) out.append(e.view());
    // "To itself": a relative target keeps its relative form.
    if (isRelative(to, style) && !out.empty() && isSeparator(out[0])) out.erase(0, 1);
    return vString(out);
  }
  const char sep = separator(style);
  // From C:\site\a\x.html to C:\site\b\y.gif, two elements are common and "\a" is left over, which
  // gives "\..", then "\b\y.gif" is appended.
  for (std::size_t i = common; i < a.size(); ++i) {
    out.push_back(sep);
    out.append("..");
  }
  for (std::size_t i = common; i < b.size(); ++i) out.append(b[i].view());
  // Each piece brought its own separator, so the first must go or the result would look absolute.
  // Identical paths leave nothing to erase and give the empty string.
  if (!out.empty() && isSeparator(out[0])) out.erase(0, 1);
  return vString(out);
}

void vPath::expandEnvironment(vString& path) {
  // Static, so the pattern is compiled once. Both alternatives need at least one name character,
  // which leaves "%%" and a lone "$" as plain text.
  static const vPattern reference("%[^%]+%|\\$[^/$\\\\]+");
  const vString original = path;  // shares the text; the scan reads it while `out` grows
  std::string_view text = original.view();
  // The scan remembers each alternative's next match, so a text full of "$" names is not searched
  // again for "%" at every step. The start positions passed to it must not go backwards.
  vPatternScan scan(reference, text);
  std::string out;
  std::ptrdiff_t done = 0;
  for (vMatch m = scan.search(0); m.found(); m = scan.search(m.end())) {
    out.append(
        text.substr(static_cast<std::size_t>(done), static_cast<std::size_t>(m.start - done)));
    std::string_view match =
        text.substr(static_cast<std::size_t>(m.start), static_cast<std::size_t>(m.length));
    std::string name(match[0] == '$' ? match.substr(1) : match.substr(1, match.size() - 2));
    // A name the environment cannot hold is not set; passing it on would look up its prefix.
    const char* value = name.find_first_of(std::string_view("=\0", 2)) == std::string::npos
                            ? std::getenv(name.c_str())
                            : nullptr;
    if (value != nullptr) out.append(value);
    done = m.end();
  }
  // Matches are never empty, so any match would have moved done past 0.
  if (done == 0) return;  // nothing matched: the text is unchanged and stays shared
  out.append(text.substr(static_cast<std::size_t>(done)));
  path = vString(out);
}

vString vPath::translate(std::string_view name, int notation, vPathStyle style) {
  vLogCategory("vFileTrans") << "Translating: " << name << " to: " << notation << std::endl;
  std::string out;
  // A number outside the known range falls through both branches and leaves the result empty.
  if (notation == kHost) {
    out = name;
  } else if (notation >= kMif && notation <= kDos) {
    const bool relative = isRelative(name, style);
    const std::string_view sep = notation == kMif ? "<c\\>" : notation == kDos ? "\\" : "/";
    const std::string_view parent = notation == kMif ? "<u\\>" : "..";
    if (notation == kMif && !relative) out = "<v\\>";
    bool first = true;
    for (const vString& element : splitPath(name, style)) {
      std::string e(element.view());
      // Elements other than a drive begin with the host's separator, which gives way to the
      // notation's own.
      if (!e.empty() && isSeparator(e[0])) e.erase(0, 1);
      if (e.empty()) continue;
      if (e == "..") e = parent;
      vLogCategory("vFileTrans") << "  First component is: " << e << std::endl;
      if (first) {
        if (notation == kMif) {
          // In MIF "<u\>" takes no "<c\>" before it, here or for later components: "a\..\b"
          // becomes "<c\>a<u\><c\>b".
          if (e != parent) out.append(sep);
        } else if (!relative) {
          // Only the first component is tested, since a drive can stand nowhere else; "C:" becomes
          // "/C|" once the separator is in front.
          if ((notation == kHtml || notation == kHtmlUrl) && e.back() == ':') e.back() = '|';
          out.append(sep);
        }
        first = false;
      } else if (!(notation == kMif && e == parent)) {
        out.append(sep);
      }
      out.append(e);
      vLogCategory("vFileTrans") << "  Translation in process is: " << out << std::endl;
    }
    if (notation == kHtmlUrl && !relative) out.insert(0, "file://");
  }
  vLogCategory("vFileTrans") << "Final translation is: " << out << std::endl;
  return vString(out);
}
